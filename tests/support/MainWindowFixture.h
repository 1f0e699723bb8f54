#pragma once

// The main window as a user meets it in the window tests: the data module on
// a connection of its own (or the one the test set), the windows of the test
// registered, the administrator logged in and the business date answered
// through the scripted dialogs; closed again with every child window and the
// registrations. The login and date answers serve other tests on their own.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSize>
#include <functional>
#include <memory>

#include "frame/MainMenu.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uLogin.h"
#include "frame/uMain.h"
#include "frame/uSysDate.h"
#include "platform/db/Connection.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::test {

// Queues the answer of the login dialog: `code` with `password`, then "确定".
inline void AnswerLogin(ScriptedDialogs& dialogs, const QString& code = QStringLiteral("Admin"),
                        const QString& password = QString()) {
    dialogs.onDialog([code, password](QDialog* d) {
        auto* login = qobject_cast<TFrmLogin*>(d);
        EXPECT_NE(login, nullptr);
        if (!login) return int(QDialog::Rejected);
        login->CmbId->setEditText(code);
        login->EditPassword->setText(password);
        login->BitBtn1->click();
        return login->result();
    });
}

// Queues the answer of the business date dialog: `businessDate`, then "确定".
inline void AnswerBusinessDate(ScriptedDialogs& dialogs, const QDate& businessDate) {
    dialogs.onDialog([businessDate](QDialog* d) {
        auto* date = qobject_cast<TFrmSysDate*>(d);
        EXPECT_NE(date, nullptr);
        if (!date) return int(QDialog::Rejected);
        date->DTPDate->setDate(businessDate);
        date->BitBtn1->click();
        return date->result();
    });
}

// Queues what the main window's first show asks: the login of `code` and the
// business date.
inline void ScriptLogin(ScriptedDialogs& dialogs, const QDate& businessDate,
                        const QString& code = QStringLiteral("Admin"),
                        const QString& password = QString()) {
    AnswerLogin(dialogs, code, password);
    AnswerBusinessDate(dialogs, businessDate);
}

class MainWindowFixture {
  public:
    // Opens the main window on `conn` at `businessDate` after `registerForms`;
    // the login and the date dialog are answered through `dialogs` (the caller
    // checks that both were used).
    void open(std::unique_ptr<db::Connection> conn, const QDate& businessDate,
              ScriptedDialogs& dialogs, const std::function<void()>& registerForms) {
        logInAsAdministrator();
        SetDMData(std::make_unique<TDMData>(std::move(conn)));
        ownsDataModule_ = true;
        show(businessDate, dialogs, registerForms, QSize(1100, 760));
    }
    // The same on the data module already set, which close() leaves; `size`
    // is the main window's (none: as it opens).
    void open(const QDate& businessDate, ScriptedDialogs& dialogs,
              const std::function<void()>& registerForms, const QSize& size = QSize(1100, 760)) {
        logInAsAdministrator();
        show(businessDate, dialogs, registerForms, size);
    }

    // Closes the child windows and the main window, then drops the
    // registrations and the data module that open() set (nothing when never
    // opened).
    void close() {
        if (!main_) return;
        for (QMdiSubWindow* frame : main_->MdiArea->subWindowList()) delete frame;
        main_.reset();
        ClearMenuRegistrations();
        if (ownsDataModule_) SetDMData(nullptr);
        ownsDataModule_ = false;
    }

    TFrmMain* get() const { return main_.get(); }
    TFrmMain* operator->() const { return main_.get(); }

  private:
    static void logInAsAdministrator() {
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("系统管理员");
    }
    void show(const QDate& businessDate, ScriptedDialogs& dialogs,
              const std::function<void()>& registerForms, const QSize& size) {
        ClearMenuRegistrations();
        registerForms();
        main_ = std::make_unique<TFrmMain>();
        if (size.isValid()) main_->resize(size);
        ScriptLogin(dialogs, businessDate);
        main_->show();
    }

    std::unique_ptr<TFrmMain> main_;
    bool ownsDataModule_ = false;
};

}  // namespace erp::test
