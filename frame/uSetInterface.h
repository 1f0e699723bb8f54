#pragma once

// The column dialog "界面设置": the user edits the rows of his layout of one
// table (TableStructure rows of the table code with IsShow = 1): which columns
// are shown, their titles, widths and order. Nothing is written before "确定";
// "确定" writes every changed row in one transaction. Columns hidden from the
// user by the system (IsShow = 0: the cost columns of a user without the cost
// right, set at each login) never appear.
//
// EditModuleColumnLayout edits the layout of a module's detail or list table
// (found through ModuleTable); EditColumnLayout (uSetInterfaceT.h) that of a
// given table code.

#include <memory>

#include "frame/uBaseD.h"

class QFrame;
class QPushButton;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TFrmSetInterface : public TFrmBaseD {
    Q_OBJECT
  public:
    // `moduleCode`: the calling form's name; `useCode`: whose layout.
    TFrmSetInterface(const QString& moduleCode, const QString& useCode, QWidget* parent = nullptr);
    ~TFrmSetInterface() override;

    // True once "确定" has written the changes.
    bool Result() const { return result_; }
    // The table code whose rows are shown (known after the set-up).
    const QString& TableCode() const { return tableCode_; }
    db::SqlQuery* ADOQuerySet() const { return query_.get(); }

    QFrame* Panel1 = nullptr;
    TDBGridEh* DBGridEh1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "确定"
    QPushButton* BitBtn2 = nullptr;  // "取消"

    void BitBtn1Click();
    void BitBtn2Click();

  protected:
    // The table code of the rows: the module's non-master table.
    virtual QString LoadTableCode();
    void InitForm() override;
    bool FormClose() override;

    QString moduleCode_;
    QString useCode_;

  private:
    void loadRows();
    void writeRows();
    QString tableCode_;
    bool result_ = false;
    bool loaded_ = false;
    std::unique_ptr<db::SqlQuery> query_;
    std::unique_ptr<db::DataSource> source_;
};

// Shows "界面设置" over the user's layout of the module's detail or list
// table. True when the user confirmed and the changes were written.
bool EditModuleColumnLayout(const QString& formName, const QString& useCode,
                            QWidget* parent = nullptr);

}  // namespace erp
