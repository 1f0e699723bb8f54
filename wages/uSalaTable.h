#pragma once

// TFrmSalaTable "工资表": creates, re-dates, deletes and opens wage tables,
// newest first; TFrmSalaTableEdit enters the name and the date. A table whose
// month was closed can be neither changed nor deleted.

#include "platform/db/RowStamp.h"
#include "wages/WageLists.h"

class QDateEdit;
class QLineEdit;

namespace erp::wages {

class TFrmSalaTableEdit : public TFrmBaseDataEdit {
    Q_OBJECT
  public:
    explicit TFrmSalaTableEdit(QWidget* parent = nullptr);
    QLineEdit* EditCode = nullptr;  // "工资名称:"
    QDateEdit* DTPDate = nullptr;   // "建表日期:"
    QString TableId;                // modify: the table

    void EditCodeExit();
    bool ValidateData() override;
    bool SaveData() override;

  protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    db::RowStamp stamp_;  // modify: the table's, read with its date
};

class TFrmSalaTable : public TWageList {
    Q_OBJECT
  public:
    explicit TFrmSalaTable(QWidget* parent = nullptr);

    void BtEditClick() override;
    void BtDeleteClick() override;
    bool CanDelete() override;
    // "录入数据(&S)": the wage entry of the current table.
    void BtPrintClick() override;

  protected:
    QString ListSql() const override;
    std::unique_ptr<TFrmBaseDataEdit> CreateEdit() override;
    // The table an add created is the current one.
    QString AddedId(const TFrmBaseDataEdit& dlg) const override;
};

}  // namespace erp::wages
