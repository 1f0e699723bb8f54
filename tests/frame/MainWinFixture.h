#pragma once

// Fixture of the main-window, form-base and menu tests: an account set on one
// engine behind DMData, scripted dialogs, and small stand-in forms.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSize>
#include <QSqlQuery>
#include <memory>

#include "frame/Abort.h"
#include "frame/MainMenu.h"
#include "frame/uBaseD.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uLogin.h"
#include "frame/uMDIBase.h"
#include "frame/uMain.h"
#include "frame/uSecrets.h"
#include "frame/uSysDate.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::test {

// A plain work window (a list or query stands in).
class TFrmTestList : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmTestList(QWidget* parent = nullptr) : TFrmBaseD(parent) {
        setObjectName(QStringLiteral("FrmTestList"));
        resize(300, 200);
    }
    int initCount = 0;

  protected:
    void InitForm() override {
        TFrmBaseD::InitForm();
        ++initCount;
    }
};

// A window class derived from another: ShowMDIChild of the base finds it.
class TFrmTestListChild : public TFrmTestList {
    Q_OBJECT
  public:
    using TFrmTestList::TFrmTestList;
};

// A voucher window on the voucher base.
class TFrmTestBill : public TMDIBase {
    Q_OBJECT
  public:
    explicit TFrmTestBill(QWidget* parent = nullptr) : TMDIBase(parent) {
        setObjectName(QStringLiteral("FrmTestBill"));
    }
    int browseSteps = 0;
    bool refuseModify = false;
    void EnterBrowseState() override {
        TMDIBase::EnterBrowseState();
        ++browseSteps;
    }
    void CheckCanModify() override {
        if (refuseModify) {
            ShowInfo(QStringLiteral("单据已审核,不能修改!"));
            Abort();
        }
    }
};

// Stands in for any form of the menu table.
class TFrmStandIn : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmStandIn(QWidget* parent = nullptr) : TFrmBaseD(parent) { resize(240, 160); }
};

class MainWinTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        Rt() = RuntimeSettings{};
        Rt().AcctName = QStringLiteral("测试帐套");
        Rt().DBName = QStringLiteral("uLT001");
        createAccountSetSchema();
        SetDMData(std::make_unique<TDMData>(openAnother()));
        ClearMenuRegistrations();
    }
    void TearDown() override {
        closeMain();
        ClearMenuRegistrations();
        if (HasDMData()) SetDMData(nullptr);
        Rt() = RuntimeSettings{};
        EngineTest::TearDown();
    }

    db::Connection& dm() { return DMData().ADOConnection1(); }

    // The main window of `size` (none: as it opens) with user "001" logged in
    // on 2024-03-15.
    void startMain(const QSize& size = QSize(1000, 700)) {
        main_ = std::make_unique<TFrmMain>();
        if (size.isValid()) main_->resize(size);
        ScriptedDialogs dialogs;
        scriptLogin(dialogs, QStringLiteral("001"), QString(), QDate(2024, 3, 15));
        main_->show();
    }
    // Closes the child windows and the main window (when open), the user
    // logged out.
    void closeMain() {
        if (!main_) return;
        Rt().UseCode.clear();
        for (QMdiSubWindow* frame : main_->MdiArea->subWindowList()) delete frame;
        main_.reset();
    }

    void addUser(const QString& code, const QString& name, const QVariant& passwords,
                 const QString& duty = QStringLiteral("操作员")) {
        dm().execute(QStringLiteral("insert into SystemUser (UseCode, UseName, Duty, Passwords) "
                                    "values (?, ?, ?, ?)"),
                     {code, name, duty, passwords});
    }
    void setRight(const QString& user, const QString& module, const QString& column,
                  const QString& mark) {
        dm().execute(QStringLiteral("delete from UserModule where UseCode = ? and ModuleId = ?"),
                     {user, module});
        dm().execute(QStringLiteral("insert into UserModule (UseCode, ModuleId, ") + column +
                         QStringLiteral(") values (?, ?, ?)"),
                     {user, module, mark});
    }
    void setStartDate(const QDate& date) {
        AcctInfoRow row;
        row.AcctName = Rt().AcctName;
        row.StartDate = date;
        WriteAcctInfo(dm(), row);
    }
    // (UseCode, ModuleCode, IntoTime, Type) of every SystemLog row, in order.
    QList<QStringList> logRows() {
        QList<QStringList> rows;
        QSqlQuery q = dm().select(QStringLiteral(
            "select UseCode, ModuleCode, IntoTime, Type from SystemLog order by LogId"));
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()};
        return rows;
    }

    // Queues the login of `code` with `password` and the business date.
    void scriptLogin(ScriptedDialogs& dialogs, const QString& code, const QString& password,
                     const QDate& businessDate) {
        ScriptLogin(dialogs, businessDate, code, password);
    }

    std::unique_ptr<TFrmMain> main_;
};

}  // namespace erp::test
