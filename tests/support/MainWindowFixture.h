#pragma once

// The main window as a user meets it in the window tests: the data module on
// a connection of its own, the windows of the test registered, the
// administrator logged in and the business date answered through the scripted
// dialogs; closed again with every child window and the registrations.

#include <QDate>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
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

class MainWindowFixture {
  public:
    // Opens the main window on `conn` at `businessDate` after `registerForms`;
    // the login and the date dialog are answered through `dialogs` (the caller
    // checks that both were used).
    void open(std::unique_ptr<db::Connection> conn, const QDate& businessDate,
              ScriptedDialogs& dialogs, const std::function<void()>& registerForms) {
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("系统管理员");
        SetDMData(std::make_unique<TDMData>(std::move(conn)));
        ClearMenuRegistrations();
        registerForms();
        main_ = std::make_unique<TFrmMain>();
        main_->resize(1100, 760);
        dialogs.onDialog([](QDialog* d) {
            auto* login = qobject_cast<TFrmLogin*>(d);
            if (!login) return int(QDialog::Rejected);
            login->CmbId->setEditText(QStringLiteral("Admin"));
            login->BitBtn1->click();
            return login->result();
        });
        dialogs.onDialog([businessDate](QDialog* d) {
            auto* date = qobject_cast<TFrmSysDate*>(d);
            if (!date) return int(QDialog::Rejected);
            date->DTPDate->setDate(businessDate);
            date->BitBtn1->click();
            return date->result();
        });
        main_->show();
    }

    // Closes the child windows and the main window, then drops the
    // registrations and the data module (nothing when never opened).
    void close() {
        if (!main_) return;
        for (QMdiSubWindow* frame : main_->MdiArea->subWindowList()) delete frame;
        main_.reset();
        ClearMenuRegistrations();
        SetDMData(nullptr);
    }

    TFrmMain* get() const { return main_.get(); }
    TFrmMain* operator->() const { return main_.get(); }

  private:
    std::unique_ptr<TFrmMain> main_;
};

}  // namespace erp::test
