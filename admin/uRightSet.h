#pragma once

// The user list "权限设置" (TFrmRightSet) with its user dialog TFrmUseradd
// ("用户新增" / "用户修改") and the password change TFrmChangePassword
// ("更改口令") of the logged-in user. The work is done by admin/core/UserAdmin.

#include <QString>
#include <memory>

#include "frame/uBaseD.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::admin {

class TFrmRightSet : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmRightSet(QWidget* parent = nullptr);
    ~TFrmRightSet() override;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;  // "新增(&A)"
    QToolButton* ToolButton2 = nullptr;  // " 修改(&M)"
    QToolButton* ToolButton3 = nullptr;  // "删除(&D)"
    QToolButton* ToolButton4 = nullptr;  // "授权(&R)"
    QToolButton* ToolButton5 = nullptr;  // "退出(&E)"
    TDBGridEh* DBGrid1 = nullptr;
    db::SqlQuery* ADOQueryUser = nullptr;  // the users, by code (never their passwords)

    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton5Click();

  protected:
    void InitForm() override;

  private:
    void reload(const QString& code = QString());
    std::unique_ptr<db::SqlQuery> users_;
    std::unique_ptr<db::DataSource> source_;
};

// The user dialog. Mode 0 adds a user; mode 1 changes the user given in
// UseCode, UseName and Duty. NewUserCode is the code saved, empty when
// nothing was saved. The stored password is never shown: in change mode
// empty password edits keep it. A plain form: Esc does not close it.
class TFrmUseradd : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmUseradd(QWidget* parent = nullptr);

    int Mode = 0;                    // 0 add, 1 change
    QString UseCode, UseName, Duty;  // change mode: the user changed
    QString NewUserCode;

    QLineEdit* EditCode = nullptr;
    QLineEdit* Editname = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Editpassword = nullptr;
    QLineEdit* EditPassword1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "确定"
    QPushButton* BitBtn2 = nullptr;  // "取消"

    void BitBtn1Click();
    void BitBtn2Click();
    void EditPassword1Exit();

  protected:
    void InitForm() override;
    void FormKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class TFrmChangePassword : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmChangePassword(QWidget* parent = nullptr);

    QLineEdit* EditOld = nullptr;
    QLineEdit* EditNew = nullptr;
    QLineEdit* EditNew1 = nullptr;
    QPushButton* BtSave = nullptr;   // "确定"
    QPushButton* BtClose = nullptr;  // "取消"

    void BtSaveClick();
    void BtCloseClick();

  protected:
    void InitForm() override;
    void FormKeyDown(QKeyEvent* event) override;
};

}  // namespace erp::admin
