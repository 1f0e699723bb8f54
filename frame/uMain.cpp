#include "frame/uMain.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "frame/ActionConnect.h"
#include "frame/Backups.h"
#include "frame/ConSqlIni.h"
#include "frame/Paths.h"
#include "frame/QueryMenu.h"
#include "frame/SaveKeyWindow.h"
#include "frame/about.h"
#include "frame/core/FormIds.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/OperationLog.h"
#include "frame/core/SystemUsers.h"
#include "frame/core/TableLayouts.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uLogin.h"
#include "frame/uMDIBase.h"
#include "frame/uSysDate.h"
#include "platform/db/Connection.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Dialogs.h"

namespace erp {

namespace {

const QString kMainLogModule = QStringLiteral("系统");

// The input methods of this desktop, in a fixed order.
QStringList mainInstalledInputMethods() {
    QStringList found;
    const QList<QPair<QString, QString>> known = {
        {QStringLiteral("fcitx5"), QStringLiteral("fcitx5")},
        {QStringLiteral("fcitx"), QStringLiteral("fcitx")},
        {QStringLiteral("ibus-daemon"), QStringLiteral("ibus")},
    };
    for (const auto& [program, name] : known)
        if (!QStandardPaths::findExecutable(program).isEmpty()) found << name;
    return found;
}

// The window is of the class, of a class derived from it, or was created for
// that class name by the form registry.
bool mainFormIsOf(const TFrmBaseD* form, const char* className) {
    return form->inherits(className) ||
           form->property(kFormClassProperty).toByteArray() == QByteArray(className);
}

TFrmMain* gFrmMain = nullptr;

bool mainIsBuiltInItem(const QString& name) {
    static const QStringList builtIn = {
        QStringLiteral("NExit"), QStringLiteral("MenuItemContents"), QStringLiteral("N41"),
        QStringLiteral("N44"),   QStringLiteral("MenuItemAbout"),    QStringLiteral("NSelectIme")};
    return builtIn.contains(name);
}

// The work-window area. Its keys (Ctrl+Tab and Ctrl+Shift+Tab to the next and previous work
// window) are taken only in the main window: in a dialog opened from a work window they are the
// dialog's, and the work window behind it stays in front.
class MainWorkArea : public QMdiArea {
  public:
    using QMdiArea::QMdiArea;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
            watched->isWidgetType() && static_cast<QWidget*>(watched)->window() != window())
            return false;
        return QMdiArea::eventFilter(watched, e);
    }
};

}  // namespace

TFrmMain::TFrmMain(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowFlags(Qt::Window);
    setWindowTitle(QStringLiteral("岚拓生产企业管理系统"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(MainMenu1);

    MdiArea = new MainWorkArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(QColor(128, 128, 128));
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Closing the front window returns to the one used before it.
    MdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    layout->addWidget(MdiArea, 1);
    // Ctrl+F10 maximizes the front work window, and restores it again, as the
    // multiple-document windows of the desktop do: a wide list is read whole
    // by keyboard.
    auto* maximize = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10), this);
    maximize->setObjectName(QStringLiteral("MaximizeKey"));
    ConnectAction(this, maximize, &QShortcut::activated, [this] {
        if (QMdiSubWindow* frame = MdiArea->activeSubWindow())
            frame->isMaximized() ? frame->showNormal() : frame->showMaximized();
    });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int widths[3] = {230, 180, 180};
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(StatusBar1);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanel[i]->setAlignment(Qt::AlignCenter);
        StatusPanel[i]->setMinimumWidth(widths[i]);
        StatusPanel[i]->setFrameShape(QFrame::StyledPanel);
        StatusBar1->addWidget(StatusPanel[i]);
    }
    StatusPanel[0]->setText(QStringLiteral("岚拓生产企业管理系统"));
    layout->addWidget(StatusBar1);

    buildMenu();
    resize(1024, 700);
    gFrmMain = this;
}

TFrmMain::~TFrmMain() {
    if (gFrmMain == this) gFrmMain = nullptr;
}

TFrmMain* FrmMain() {
    return gFrmMain;
}

QString TFrmMain::ExitQuestion() {
    return QStringLiteral("确定退出岚拓生产企业管理系统？");
}

// ---------------------------------------------------------------- the menu

void TFrmMain::buildMenu() {
    QHash<QString, QMenu*> menus;
    for (const MenuItemDef& item : MainMenuItems()) {
        QMenu* parentMenu = menus.value(item.parent);
        QAction* action = nullptr;
        if (item.kind == MenuKind::Submenu || item.name == QStringLiteral("NSelectIme")) {
            QMenu* menu =
                parentMenu ? parentMenu->addMenu(item.caption) : MainMenu1->addMenu(item.caption);
            menu->setObjectName(item.name);
            menus.insert(item.name, menu);
            action = menu->menuAction();
            if (item.name == QStringLiteral("NSelectIme")) NSelectIme = menu;
        } else if (item.kind == MenuKind::Separator) {
            action = parentMenu->addSeparator();
        } else {
            action = parentMenu->addAction(item.caption);
            const QString name = item.name;
            ConnectAction(this, action, &QAction::triggered, [this, name] {
                if (const MenuItemDef* def = FindMenuItem(name)) runItem(*def);
            });
        }
        action->setObjectName(item.name);
        if (item.hidden) action->setVisible(false);
        if (item.name == QStringLiteral("MenuItemContents")) {
            // The menu shows F1; the key itself opens the help of the window
            // the focus is in (TFrmBaseD), the start page on the main window.
            action->setShortcut(QKeySequence(Qt::Key_F1));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        if (item.name == QStringLiteral("NExit"))
            action->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
        items_.insert(item.name, action);
    }
    RefreshMenu();
}

bool TFrmMain::itemAvailable(const MenuItemDef& item) const {
    if (item.kind == MenuKind::Submenu || item.kind == MenuKind::Separator) return true;
    if (mainIsBuiltInItem(item.name) || FindMenuCommand(item.name)) return true;
    if (item.kind == MenuKind::System || item.opensLikeWindow() || item.opensLikeDialog())
        return IsFormRegistered(item.formClass);
    if (item.kind == MenuKind::Query) return QueryCommandAvailable(item);
    return false;
}

void TFrmMain::RefreshMenu() {
    for (const MenuItemDef& item : MainMenuItems())
        if (QAction* action = items_.value(item.name)) action->setEnabled(itemAvailable(item));
}

QAction* TFrmMain::MenuItem(const QString& name) const {
    return items_.value(name);
}

bool TFrmMain::ClickMenuItem(const QString& name) {
    QAction* action = items_.value(name);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

void TFrmMain::runItem(const MenuItemDef& item) {
    runAction([this, &item] {
        if (item.name == QStringLiteral("NExit")) return NExitClick();
        if (item.name == QStringLiteral("MenuItemContents")) return MenuItemContentsClick();
        if (item.name == QStringLiteral("N41")) return N41Click();
        if (item.name == QStringLiteral("N44")) return N44Click();
        if (item.name == QStringLiteral("MenuItemAbout")) return MenuItemAboutClick();

        if (item.checksRight() && !CheckRight(item.moduleId, item.right, true)) return;
        if (item.checksMonth() && !CheckMonthOpen()) return;
        if (const MenuCommand* command = FindMenuCommand(item.name)) return (*command)(*this);

        if (item.name == QStringLiteral("NParameter")) return NParameterClick();
        if (item.name == QStringLiteral("NStockAlert")) return NStockAlertClick();
        if (item.name == QStringLiteral("N24")) return N24Click();
        if (item.opensLikeWindow()) {
            ShowMDIChild(item.formClass);
        } else if (item.opensLikeDialog()) {
            showModalForm(item.formClass);
        } else if (item.kind == MenuKind::Query) {
            RunQueryCommand(*this, item);
        }
    });
}

void TFrmMain::showModalForm(const QString& formClass) {
    TFrmBaseD* form = CreateForm(formClass);
    if (!form) return;
    std::unique_ptr<TFrmBaseD> owned(form);
    form->setParent(this, form->windowFlags() | Qt::Dialog);
    ui::ExecModal(form);
    owned.reset();
    // The main window takes the keyboard back: a form that closes itself
    // after its own message box (a month closing) would otherwise leave no
    // window active, and the menu's Alt keys would reach nothing.
    if (isVisible()) activateWindow();
}

// ---------------------------------------------------------------- work windows

TFrmBaseD* TFrmMain::ShowMDIChild(const QString& formClass) {
    if (!IsFormRegistered(formClass)) return nullptr;
    const QByteArray className = formClass.toLatin1();
    return showChild(className.constData(), [formClass] { return CreateForm(formClass); });
}

TFrmBaseD* TFrmMain::FindMDIChild(const QString& formClass) const {
    const QByteArray className = formClass.toLatin1();
    for (TFrmBaseD* form : MDIChildren())
        if (mainFormIsOf(form, className.constData())) return form;
    return nullptr;
}

QList<TFrmBaseD*> TFrmMain::MDIChildren() const {
    QList<TFrmBaseD*> forms;
    QList<QMdiSubWindow*> frames = MdiArea->subWindowList(QMdiArea::StackingOrder);
    std::reverse(frames.begin(), frames.end());  // the front window first
    for (QMdiSubWindow* frame : frames)
        if (auto* form = qobject_cast<TFrmBaseD*>(frame->widget())) forms << form;
    return forms;
}

TFrmBaseD* TFrmMain::showChild(const char* className, const std::function<TFrmBaseD*()>& create) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;

    for (TFrmBaseD* open : MDIChildren()) {
        if (!mainFormIsOf(open, className)) continue;
        QMdiSubWindow* frame = open->mdiFrame();
        if (frame->isMinimized()) frame->showNormal();
        frame->show();
        MdiArea->setActiveSubWindow(frame);
        frame->raise();
        return open;
    }

    TFrmBaseD* form = create();
    if (!form) return nullptr;
    const bool maximized = form->windowState() & Qt::WindowMaximized;
    const QSize formSize = form->size().expandedTo(form->minimumSizeHint());
    QMdiSubWindow* frame = MdiArea->addSubWindow(form);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (maximized) {
        frame->showMaximized();
    } else {
        // Centred, a quarter of the way down, at its own size; a window larger
        // than the work area reaches past it (the area's scroll bars reach it).
        const QSize client = MdiArea->viewport()->size();
        frame->resize(formSize + (frame->size() - frame->contentsRect().size()));
        frame->move((client.width() - frame->width()) / 2, (client.height() - frame->height()) / 4);
        frame->show();
    }
    // A window whose set-up failed has said why: it goes again.
    if (form->LoadFailed()) {
        frame->close();
        return nullptr;
    }
    MdiArea->setActiveSubWindow(frame);
    return form;
}

// ---------------------------------------------------------------- set-up

void TFrmMain::InitForm() {
    TFrmBaseD::InitForm();
    if (initialised_) return;  // once per run
    initialised_ = true;

    const QString code = LoginUser(this);
    if (code.isEmpty()) {
        endProgram();
        return;
    }
    Rt().UseCode = code;
    ShowBusinessDateDialog(this);
    LoadSession(QDateTime(Rt().SysDate, QTime::currentTime()));

    OpenNavigator();
    // The alerts open by themselves only for a user who may open them.
    if (Rt().IfAlert && CheckRight(QStringLiteral("FrmMainAlert"), QStringLiteral("RBrow"), false))
        OpenAlerts();
    ShowStatus();

    Rt().CurrImeName = ReadCurrImeName(Paths::conSqlIni());
    FillImeMenu(mainInstalledInputMethods());
}

void TFrmMain::LoadSession(const QDateTime& entryTime) {
    db::Connection& conn = DMData().ADOConnection1();
    Rt().MonthOpen = IsMonthOpen(Rt().SysDate);
    Rt().HasClosedMonth = AnyMonthClosed(conn);
    Rt().IntoTime = DateTimeText(entryTime);
    WriteSystemLog(conn, Rt().UseName, kMainLogModule, Rt().IntoTime, QStringLiteral("进入"));
    Rt().UseName = UserName(conn, Rt().UseCode).value_or(QString());
    LoadAcctInfoIntoSettings(conn);
    ApplyCostColumnRight(conn, Rt().UseCode,
                         CheckRight(QStringLiteral("SysCostPrice"), QStringLiteral("RRun"), false));
    ApplySecondUnitColumns(conn, Rt().IsOtherUnit);
    ShowCaption();
    ShowStatus();
    // Documents whose save's outcome a window here could not learn before the
    // program ended: which were stored.
    TellUnknownSavesAtLogin(conn, this);
}

bool TFrmMain::CloseWorkWindows() {
    // The navigator and the alerts never refuse: they go last, so that a
    // window that refuses leaves them open.
    QList<QMdiSubWindow*> frames, last;
    for (QMdiSubWindow* frame : MdiArea->subWindowList()) {
        const auto* form = qobject_cast<TFrmBaseD*>(frame->widget());
        const bool guide = form && (mainFormIsOf(form, forms::TFrmMainIDE) ||
                                    mainFormIsOf(form, forms::TFrmMainAlert));
        (guide ? last : frames) << frame;
    }
    for (QMdiSubWindow* frame : frames + last)
        if (!frame->close()) return false;
    return true;
}

void TFrmMain::OpenNavigator() {
    if (TFrmBaseD* navigator = ShowMDIChild(forms::TFrmMainIDE)) {
        navigator->mdiFrame()->move(1, 1);
        NavigatorState = 1;
    }
}

void TFrmMain::OpenAlerts() {
    if (TFrmBaseD* alert = ShowMDIChild(forms::TFrmMainAlert)) alert->mdiFrame()->move(130, 90);
}

void TFrmMain::EndWithoutQuestion() {
    Rt().UseCode.clear();
    endProgram();
}

void TFrmMain::ShowCaption() {
    setWindowTitle(Rt().CorpName + QStringLiteral("     帐套名称：") + Rt().AcctName);
}

void TFrmMain::ShowStatus() {
    StatusPanel[1]->setText(QStringLiteral("当前用户：") + Rt().UseName);
    StatusPanel[2]->setText(QStringLiteral("帐套名称: ") + Rt().AcctName +
                            QStringLiteral("           业务日期:") +
                            Rt().SysDate.toString(QStringLiteral("yyyy年M月d日 ")));
}

void TFrmMain::endProgram() {
    // Nobody logged in: the window closes without question or log row.
    QTimer::singleShot(0, this, [this] { close(); });
}

void TFrmMain::FormKeyDown(QKeyEvent* event) {
    // Esc does not close the main window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        activateWindow();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

bool TFrmMain::FormClose() {
    if (Rt().UseCode.isEmpty()) return true;
    // No keeps the program as it is, every window open.
    if (!ui::AskYesNo(QStringLiteral("提示！"), ExitQuestion(), ui::DefaultButton::Yes, this))
        return false;
    // Then every work window closes through its own close (an unsaved
    // document asks); one refusal cancels the exit.
    if (!CloseWorkWindows()) return false;
    // Leaving never depends on the database: the row is written when it can be.
    WriteExitLog(DMData().ADOConnection1(), Rt().UseName, kMainLogModule,
                 DateTimeText(QDateTime::currentDateTime()));
    // The backup is offered where the server is this computer.
    if (Rt().IfBackup && ServerIsThisComputer()) showModalForm(forms::TFrmBackupExit);
    return true;
}

// ---------------------------------------------------------------- item handlers

void TFrmMain::NExitClick() {
    close();
}

void TFrmMain::MenuItemContentsClick() {
    OpenHelpContents(this);
}

void TFrmMain::N41Click() {
    const QString address = MakerAddress(QStringLiteral("Support"));
    if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
}

void TFrmMain::N44Click() {
    const QString address = MakerAddress(QStringLiteral("Faq"));
    if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
}

void TFrmMain::MenuItemAboutClick() {
    ShowAbout(this);
}

void TFrmMain::NParameterClick() {
    showModalForm(forms::TFrmParameter);
    // Whether the user saved or not, the layouts follow the second-unit setting.
    ApplySecondUnitColumns(DMData().ADOConnection1(), Rt().IsOtherUnit);
    setWindowTitle(Rt().CorpName + QStringLiteral("    ") + Rt().AcctName);
}

void TFrmMain::openUnlisted(const char* moduleId, const char* right, const char* formClass,
                            bool modal) {
    runAction([&] {
        if (moduleId &&
            !CheckRight(QString::fromLatin1(moduleId), QString::fromLatin1(right), true))
            return;
        if (modal)
            showModalForm(QString::fromLatin1(formClass));
        else
            ShowMDIChild(QString::fromLatin1(formClass));
    });
}

void TFrmMain::NMbGradeClick() {
    openUnlisted("FrmMbGradeData", "RRun", forms::TFrmMbGradeData);
}
void TFrmMain::NMbDataClick() {
    openUnlisted("FrmMbData", "RRun", forms::TFrmMbData);
}
void TFrmMain::NMbPresentClick() {
    openUnlisted("FrmMbPresent", "RRun", forms::TFrmMbPresent);
}
void TFrmMain::NQryMbClick() {
    openUnlisted("FrmQryMbData", "RBrow", forms::TFrmQryMbData);
}
void TFrmMain::NMbUpdateClick() {
    openUnlisted("FrmMbupgrade", "RRun", forms::TFrmMbUpgrade, true);
}
void TFrmMain::NSupplierSetClick() {
    openUnlisted(nullptr, nullptr, forms::TFrmSupplierData);
}
void TFrmMain::NInPriceClick() {
    openUnlisted("FrmOrderIn", "RBrow", forms::TFrmSupplierGsPrice);
}
void TFrmMain::NOutPriceClick() {
    openUnlisted("FrmOrderOut", "RBrow", forms::TFrmClientGsPrice);
}

void TFrmMain::NStockAlertClick() {
    ShowMDIChild(forms::TFrmMainAlert);
}

void TFrmMain::NProdInClick() {
    if (!CheckMonthOpen()) return;
    ShowMDIChild(forms::TFrmBillProdIn);
}

void TFrmMain::N24Click() {
    if (NavigatorState == 1) {
        if (TFrmBaseD* navigator = FindMDIChild(forms::TFrmMainIDE)) navigator->closeForm();
        NavigatorState = 2;
        return;
    }
    OpenNavigator();
}

// ---------------------------------------------------------------- input methods

void TFrmMain::FillImeMenu(const QStringList& inputMethods) {
    NSelectIme->clear();
    for (const QString& name : inputMethods) {
        QAction* item = NSelectIme->addAction(name);
        item->setCheckable(true);
        item->setChecked(name == Rt().CurrImeName);
        ConnectAction(this, item, &QAction::triggered, [this, item] { SelectImeItem(item); });
    }
}

void TFrmMain::SelectImeItem(QAction* item) {
    // The action has already toggled itself: unchecked now means it was checked.
    if (!item->isChecked()) {
        Rt().CurrImeName.clear();
    } else {
        for (QAction* other : NSelectIme->actions())
            if (other != item) other->setChecked(false);
        Rt().CurrImeName = item->text();
    }
    WriteCurrImeName(Paths::conSqlIni(), Rt().CurrImeName);
}

// ---------------------------------------------------------------- parameters

// ---------------------------------------------------------------- look

QIcon AppIcon() {
    // A blue tile with the system's first character, drawn at the sizes the
    // window frames and task bars ask for.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x4e, 0x9c));
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        QFont f(QStringLiteral("WenQuanYi Micro Hei"));
        f.setPixelSize(size * 3 / 4);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("岚"));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void ApplyAppStyle() {
    ui::InstallKeyboardRules();
    QApplication::setWindowIcon(AppIcon());
    QApplication::setApplicationVersion(QStringLiteral(ERP_VERSION));
    // The toolkit's own texts in Chinese (Debian: qt6-translations-l10n).
    static QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(12);  // the forms' "宋体" of 12 pixels
    QApplication::setFont(font);
    // The menus and buttons of the system's look: a plain menu with a 24-pixel
    // icon column and a drawn selection, rounded buttons; the button or list that
    // has the keyboard framed in the selection's blue.
    qApp->setStyleSheet(QStringLiteral(
        "QMenuBar { background: #ece9d8; }"
        "QMenuBar::item { padding: 3px 8px; background: transparent; }"
        "QMenuBar::item:selected { background: #c1d2ee; border: 1px solid #316ac5; }"
        "QMenu { background: #ffffff; border: 1px solid #8a867a; }"
        "QMenu::item { padding: 4px 24px 4px 28px; }"
        "QMenu::item:selected { background: #c1d2ee; color: black; }"
        "QMenu::item:disabled { color: #a0a0a0; }"
        "QMenu::separator { height: 1px; background: #c5c2b2; margin: 3px 4px 3px 28px; }"
        "QPushButton { border: 1px solid #7a7a7a; border-radius: 5px; padding: 4px 10px;"
        " background: #f6f6f2; }"
        "QPushButton:focus { border: 2px solid #316ac5; padding: 3px 9px; }"
        "QTableView:focus, QTreeView:focus { border: 1px solid #316ac5; }"
        "QPushButton:hover { background: #fdf0c8; }"
        "QPushButton:pressed { background: #e2ddc8; }"
        "QPushButton:disabled { color: #a0a0a0; border-color: #c0c0c0; }"));
}

}  // namespace erp
