#pragma once

// The operation log viewer "操作日志" (TFrmLog): the SystemLog rows of a range
// of whole days, optionally of the modules whose name contains a text, and
// the clearing of a range, at once. The work is admin/core/LogQuery.

#include <memory>

#include "frame/uBaseD.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::admin {

class TFrmLog : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmLog(QWidget* parent = nullptr);
    ~TFrmLog() override;

    TDBGridEh* DBGridEh1 = nullptr;
    QWidget* Panel1 = nullptr;
    QLineEdit* Edit1 = nullptr;      // "模块名称："
    QDateEdit* Date1 = nullptr;      // "日期：从"
    QDateEdit* Date2 = nullptr;      // "到"
    QPushButton* BitBtn2 = nullptr;  // "查询"
    QPushButton* BitBtn3 = nullptr;  // "清理日志"
    QPushButton* BitBtn1 = nullptr;  // "退出"
    db::SqlQuery* ADOQueryLog = nullptr;

    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn1Click();

  protected:
    void InitForm() override;
    bool FormClose() override;

  private:
    void defaultRange();
    void list(const QString& moduleText);
    std::unique_ptr<db::SqlQuery> log_;
    std::unique_ptr<db::DataSource> source_;
};

}  // namespace erp::admin
