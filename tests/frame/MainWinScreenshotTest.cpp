// Pictures of the login dialog, the business-date dialog and the main window
// with its menu, rendered offscreen. They are written only when
// ERP_SCREENSHOT_DIR names a folder, for a person to look at.

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include "tests/frame/MainWinFixture.h"
#include "frame/uMain.h"

namespace erp::test {
namespace {

// Drives a login, a business-date choice and a main window through scripted dialogs, and saves a
// picture at each stage. The fixture picks the folder and puts the application's style on for the
// run; the test then fills each dialog, grabs it and clicks it on. The menus come last, since they
// need the finished main window.
class ScreenshotTest : public MainWinTest {
protected:
    void SetUp() override {
        folder_ = qEnvironmentVariable("ERP_SCREENSHOT_DIR");
        // File names carry no engine, so a run on a second engine would overwrite the first one's
        // pictures.
        if (folder_.isEmpty() || GetParam() != db::Engine::SQLite)
            GTEST_SKIP() << "set ERP_SCREENSHOT_DIR to write the pictures";
        MainWinTest::SetUp();
        QDir().mkpath(folder_);
        oldSheet_ = qApp->styleSheet();
        ApplyAppStyle();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skip in SetUp; the same condition keeps the base
        // from tearing down what it never set up.
        if (folder_.isEmpty() || GetParam() != db::Engine::SQLite) return;
        // The style sheet belongs to the whole application and would otherwise carry over into
        // later tests.
        qApp->setStyleSheet(oldSheet_);
        MainWinTest::TearDown();
    }
    void save(QWidget* w, const QString& name) {
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(folder_ + QLatin1Char('/') + name));
    }
    QString folder_, oldSheet_;
};

TEST_P(ScreenshotTest, LoginDateAndMainWindow) {
    addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
    addUser(QStringLiteral("002"), QStringLiteral("李四"), QString());
    ScriptedDialogs dialogs;
    dialogs.onDialog([&](QDialog* d) {
        auto* login = static_cast<TFrmLogin*>(d);
        login->CmbId->setEditText(QStringLiteral("001"));
        login->EditPassword->setText(QStringLiteral("secret"));
        login->adjustSize();
        save(login, QStringLiteral("login.png"));
        // The text was there only for the picture; the login itself runs with the field empty.
        login->EditPassword->clear();
        login->BitBtn1->click();
        return login->result();
    });
    dialogs.onDialog([&](QDialog* d) {
        auto* date = static_cast<TFrmSysDate*>(d);
        date->DTPDate->setDate(QDate(2024, 3, 15));
        date->adjustSize();
        save(date, QStringLiteral("business-date.png"));
        date->BitBtn1->click();
        return date->result();
    });
    RegisterForm(QStringLiteral("TFrmTestBill"), [] { return new TFrmTestBill; });
    RegisterForm(QStringLiteral("TFrmBillIn"), [] { return new TFrmTestBill; });
    dm().execute(QStringLiteral("insert into SystemModule (ModuleCode, ModuleName) values (?, ?)"),
                 {QStringLiteral("FrmTestBill"), QStringLiteral("采购入库")});
    TFrmMain main;
    main.resize(1100, 720);
    main.show();
    main.ShowMDIChild(QStringLiteral("TFrmBillIn"));
    save(&main, QStringLiteral("main-window.png"));

    // Each top-level menu opened under its title, drawn onto the window.
    for (QAction* top : main.MainMenu1->actions()) {
        QMenu* menu = top->menu();
        const QRect title = main.MainMenu1->actionGeometry(top);
        // In window coordinates, this point serves twice: mapped to the screen for the popup, and
        // as it is for painting.
        const QPoint at = main.MainMenu1->mapTo(&main, title.bottomLeft());
        menu->popup(main.mapToGlobal(at));
        QApplication::processEvents();
        // A popup menu is a window of its own, so grabbing the main window leaves it out; its
        // picture is painted in.
        QPixmap picture = main.grab();
        QPainter painter(&picture);
        painter.drawPixmap(at, menu->grab());
        painter.end();
        // Named after the action, so object names must differ or one menu's picture replaces
        // another's.
        EXPECT_TRUE(picture.save(folder_ + QStringLiteral("/menu-%1.png").arg(top->objectName())));
        menu->hide();
    }
    Rt().UseCode.clear();
}

ERP_ON_BOTH_ENGINES(ScreenshotTest);

}  // namespace
}  // namespace erp::test
