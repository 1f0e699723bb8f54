/*
 * Draws the program's windows to PNG files by running the real frame on a sample account set in a
 * temporary folder. WriteScreenshots puts its own paths, message handler and dialog host in place,
 * opens the main window, tours the registered forms and then takes these hooks out again. Pictures
 * saves and counts the images, while PictureHost answers dialogs that would otherwise wait for a
 * user. A failed save, an exception or an error noted by the host makes the exit code 1.
 */
#include "app/tools/Screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "frame/AccountSets.h"
#include "frame/FormTour.h"
#include "frame/Paths.h"
#include "frame/uDMData.h"
#include "frame/uDMSystem.h"
#include "frame/uFunction.h"
#include "frame/uLogin.h"
#include "frame/uMain.h"
#include "frame/uSysDate.h"
#include "platform/ui/Dialogs.h"

namespace erp {

namespace {

class Pictures {
  public:
    explicit Pictures(const QString& folder) : folder_(folder) {}

    // Lays the widget out, draws it and writes <name>.png.
    bool save(QWidget* w, const QString& name) { return save(grab(w), name); }
    // A failed save is counted and reported but does not stop the run; WriteScreenshots turns the
    // count into its exit code.
    bool save(const QPixmap& picture, const QString& name) {
        const QString path = folder_.filePath(name + QStringLiteral(".png"));
        if (picture.save(path)) {
            ++written_;
            return true;
        }
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
        ++failed_;
        return false;
    }
    static QPixmap grab(QWidget* w) {
        // Delivers pending layout and paint events first, so that the grab shows the widget in its
        // settled state.
        QApplication::processEvents();
        return w->grab();
    }
    int written() const { return written_; }
    int failed() const { return failed_; }

  private:
    QDir folder_;
    int written_ = 0;
    int failed_ = 0;
};

// The dialogs of the run: the login (as the sample set's administrator) and
// the business date are accepted; any other modal dialog is drawn and
// cancelled; message boxes are printed and every question answered No.
class PictureHost : public ui::DialogHost {
  public:
    explicit PictureHost(Pictures& pictures) : pictures_(pictures) {}

    // Set by the tour's second callback and cleared after the tour. While it is empty, errors go
    // to failedOutside and a dialog's picture bears its class name alone.
    QString opener;  // the window whose set-up is running

    void message(QWidget*, const QString& title, const QString& text) override {
        if (title == QStringLiteral("错误")) noteError();
        std::fprintf(stderr, "%s [%s] %s\n", qUtf8Printable(opener), qUtf8Printable(title),
                     qUtf8Printable(text));
    }
    // A window that shows an error box or logs a database failure.
    void noteError() {
        // A window is listed once however many errors it raises, while failedOutside counts each
        // error.
        if (!opener.isEmpty() && !failed.contains(opener)) failed << opener;
        if (opener.isEmpty()) ++failedOutside;
    }
    QStringList failed;
    int failedOutside = 0;
    bool question(QWidget* parent, const QString& title, const QString& text,
                  ui::DefaultButton) override {
        message(parent, title, text);
        return false;
    }
    int questionWithCancel(QWidget* parent, const QString& title, const QString& text) override {
        message(parent, title, text);
        return -1;
    }
    int exec(QDialog* dialog) override {
        // Uses show() instead of the dialog's own exec(), which would start an event loop and wait
        // for a user.
        dialog->show();
        // Keeps the part after the last "::", so "erp::TFrmMain" would give "TFrmMain", which
        // suits a file name.
        const QString cls = QString::fromLatin1(dialog->metaObject()->className())
                                .section(QStringLiteral("::"), -1);
        if (auto* login = qobject_cast<TFrmLogin*>(dialog)) {
            login->CmbId->setEditText(QStringLiteral("Admin"));
            login->EditPassword->clear();
            pictures_.save(login, cls);
            // click() runs the connected handlers before it returns, so result() already holds
            // what they set.
            login->BitBtn1->click();
            return login->result();
        }
        if (auto* date = qobject_cast<TFrmSysDate*>(dialog)) {
            pictures_.save(date, cls);
            date->BitBtn1->click();
            return date->result();
        }
        // With opener "A" and dialog class "B" the file is "A-B.png"; a second dialog of that
        // class from the same opener overwrites it.
        pictures_.save(dialog, opener.isEmpty() ? cls : opener + QLatin1Char('-') + cls);
        dialog->reject();
        dialog->hide();
        return QDialog::Rejected;
    }

  private:
    Pictures& pictures_;
};

// The offscreen platform's notes on what it cannot do (raise, grab the keyboard,
// size hints) tell a reader nothing. A failure the database layer logs is
// charged to the window being drawn.
QtMessageHandler previousHandler = nullptr;
// Qt's message handler is a plain function without user data, so it reaches the host through this
// pointer, which is null outside a run.
PictureHost* currentHost = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    if (currentHost && type >= QtWarningMsg && context.category &&
        QLatin1String(context.category) == QLatin1String("erp.db"))
        currentHost->noteError();
    if (previousHandler) previousHandler(type, context, text);
}

// The main window, then each of its menus opened under its title.
void drawMainWindow(TFrmMain& main, Pictures& pictures) {
    pictures.save(&main, QStringLiteral("TFrmMain"));
    for (QAction* top : main.MainMenu1->actions()) {
        QMenu* menu = top->menu();
        // A top entry without a submenu has nothing to open and gets no picture.
        if (!menu) continue;
        const QRect title = main.MainMenu1->actionGeometry(top);
        // actionGeometry is relative to the menu bar. The point is mapped to the main window for
        // painting, and from there to the screen for popup().
        const QPoint at = main.MainMenu1->mapTo(&main, title.bottomLeft());
        menu->popup(main.mapToGlobal(at));
        QPixmap picture = Pictures::grab(&main);
        QPainter painter(&picture);
        // The popup is a window of its own and is missing from the main window's grab, so it is
        // painted in at the same point. Whatever reaches past the main window's edge is cut off.
        painter.drawPixmap(at, menu->grab());
        painter.end();
        pictures.save(picture, QStringLiteral("TFrmMain-") + top->objectName());
        menu->hide();
    }
}

}  // namespace

int WriteScreenshots(const QString& folderPath) {
    if (!QDir().mkpath(folderPath)) {
        std::fprintf(stderr, "cannot create the folder %s\n", qUtf8Printable(folderPath));
        return 1;
    }
    // Removed with its contents when the function returns, which is after the data modules have
    // been released below.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot create a scratch folder\n");
        return 1;
    }
    // Set before CreateDMSystem, so that the paths it asks for already lie in the scratch folder.
    Paths::setBaseDirOverride(scratch.path());
    Paths::setConfigDirOverride(scratch.filePath(QStringLiteral("config")));
    previousHandler = qInstallMessageHandler(quietHandler);
    Pictures pictures(folderPath);
    PictureHost host(pictures);
    ui::setDialogHost(&host);
    currentHost = &host;
    int code = 0;
    try {
        ApplyAppStyle();
        Rt().Engine = QStringLiteral("SQLite");
        CreateDMSystem();
        NewAccountSet sample;
        sample.sample = true;
        CreateAccountSet(DMSystem().ADOAcctConn(), sample);
        // The name must be set before CreateDMData, whose connection settings are looked up by it.
        Rt().DBName = kSampleDbName;
        Rt().AcctName = kSampleAcctName;
        CreateDMData(DMSystem().ADOAcctConn().databaseSettings(Rt().DBName));
        {
            // This scope destroys the main window before the data modules are released, also when
            // an exception leaves it.
            TFrmMain main;
            main.resize(1280, 800);
            main.show();  // the login and the business date
            drawMainWindow(main, pictures);
            TourRegisteredForms(
                main, [&](const FormTourStop& stop) { pictures.save(stop.shown, stop.formClass); },
                [&](const QString& formClass) { host.opener = formClass; });
            // Cleared first, so that an error during closing is not charged to the last form
            // toured.
            host.opener.clear();
            for (TFrmBaseD* child : main.MDIChildren()) delete child->mdiFrame();
            main.hide();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        code = 1;
    }
    // Reached after an exception too. The host and the scratch folder are locals, so the global
    // hooks must let go of them before the function returns.
    SetDMData(nullptr);
    SetDMSystem(nullptr);
    currentHost = nullptr;
    ui::setDialogHost(nullptr);
    Paths::setBaseDirOverride({});
    Paths::setConfigDirOverride({});
    qInstallMessageHandler(previousHandler);
    std::printf("%d pictures written to %s\n", pictures.written(),
                qUtf8Printable(QDir(folderPath).absolutePath()));
    // Every window opens clean on the sample set.
    if (!host.failed.isEmpty() || host.failedOutside > 0) {
        std::fprintf(stderr, "errors while opening: %s%s\n",
                     qUtf8Printable(host.failed.join(QStringLiteral(", "))),
                     host.failedOutside > 0 ? " (and outside a window)" : "");
        code = 1;
    }
    // The conditional binds more loosely than ||, so either cause gives 1: 40 pictures written and
    // one failed still returns 1.
    return code != 0 || pictures.failed() > 0 ? 1 : 0;
}

}  // namespace erp
