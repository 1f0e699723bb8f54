#pragma once

// The login dialog TFrmLogin and LoginUser: the user picks his code, the
// dialog shows his name, and the password is verified against the stored
// salted hash.

#include <QString>

#include "frame/uBaseD.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace erp {

class TFrmLogin : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmLogin(QWidget* parent = nullptr);

    // The code of the user who logged in; empty until "确定" succeeded.
    QString Result;

    QComboBox* CmbId = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditPassword = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "确定"
    QPushButton* BitBtn2 = nullptr;  // "取消"

  protected:
    void InitForm() override;

  private:
    void CmbIdChange(const QString& text);
    void BitBtn1Click();
};

// Shows the login dialog modally; the code of the user who logged in, or
// empty when the user cancelled or closed the dialog. On success the run-time
// settings UseCode, UseName, UsePassword (the stored hash) and Duty are set.
QString LoginUser(QWidget* parent = nullptr);

}  // namespace erp
