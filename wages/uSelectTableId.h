#pragma once

// TFrmSelectTableId "选择工资表": picks a wage table, listed in the order the
// database gives them. The
// opener reads SelectedTableId after the dialog was left with OK; anything
// else, or an empty SelectedTableId, is no choice.

#include <QString>
#include <memory>

#include "frame/uBaseD.h"

class QPushButton;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::wages {

class TFrmSelectTableId : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmSelectTableId(QWidget* parent = nullptr);
    ~TFrmSelectTableId() override;

    QString SelectedTableId;

    TDBGridEh* DBGrid1 = nullptr;
    QPushButton* BtOk = nullptr;
    QPushButton* BitBtn1 = nullptr;
    db::SqlQuery* ADOQuery1 = nullptr;

    // Makes the current row the choice ("没有可选工资表名!" on an empty list).
    bool BtOkClick();

    // Shows the picker modally; the chosen table, or empty for no choice.
    static QString Pick(QWidget* parent);

  protected:
    void InitForm() override;
    bool FormClose() override;

  private:
    std::unique_ptr<db::SqlQuery> query_;
    std::unique_ptr<db::DataSource> source_;
};

}  // namespace erp::wages
