#pragma once

// TFrmSetSalaStru "工资项目设定": the titles, use, widths and order of the wage
// items. The edits stay in the dialog until OK stores the items edited here,
// each under the change stamp it was read with, in one transaction, which also
// takes every addition or deduction out of use out of the wage lines. OK
// closes the dialog either way: a refused or failed save is told, rolled back
// and its edits are gone; cancel drops them.

#include <QList>
#include <memory>

#include "frame/uBaseD.h"
#include "wages/core/Wages.h"

class QPushButton;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::wages {

class TFrmSetSalaStru : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmSetSalaStru(QWidget* parent = nullptr);
    ~TFrmSetSalaStru() override;

    TDBGridEh* DBGrid1Eh = nullptr;  // "DBGridEh1"
    QPushButton* BitBtn1 = nullptr;  // "确定"
    QPushButton* BitBtn2 = nullptr;  // "取消"
    db::SqlQuery* ADOqStru = nullptr;

    // OK's save: true when the items were stored.
    bool BitBtn1Click();

  protected:
    void InitForm() override;
    bool FormClose() override;

  private:
    // The items as the grid holds them, with the stamps they were read with.
    QList<WageItem> gridItems();
    QList<WageItem> read_;  // as read when the dialog was set up
    std::unique_ptr<db::SqlQuery> query_;
    std::unique_ptr<db::DataSource> source_;
};

}  // namespace erp::wages
