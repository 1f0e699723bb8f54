/*
 * Builds the common voucher window and runs the skeleton of its actions. A click goes through wire
 * to a virtual handler, which checks the right, switches the buttons and then calls SetState; a
 * second slot repairs the keyboard focus. EditState and the save key change together in SetState,
 * and saving, cancelling and closing consult that key through keyed() before they go on. The
 * constructor only builds controls: rights, titles and log rows need InitForm, which sets
 * ModuleCode. The base handlers store, delete and print no document themselves, so derived classes
 * add that after the inherited call.
 */
#include "frame/uMDIBase.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/MyEdit.h"
#include "frame/Paths.h"
#include "frame/SaveKeyWindow.h"
#include "frame/core/BillStore.h"
#include "frame/core/OperationLog.h"
#include "frame/core/RuntimeSettings.h"
#include "frame/core/SaveKeys.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/Refusal.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGrid.h"
#include "zdlib/uZdMsgDlg.h"

namespace erp {

namespace {

// The same colour is written as numbers in ColourPanels for the grids that take no style sheet;
// change both together.
const char* const kMdiBarColour = "background-color: rgb(242, 228, 185);";

// The object name has a use in styling too: ColourPanels colours the button bar through the
// selector QFrame#PanelBt.
QFrame* mdiNewPanel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

QToolButton* mdiNewSpeedButton(QWidget* parent, QHBoxLayout* row, const char* name,
                               const QString& caption, const QString& hint) {
    QToolButton* button = NamedToolButton(parent, name, caption, hint);
    row->addWidget(button);
    return button;
}

QPushButton* mdiNewBarButton(QWidget* parent, QHBoxLayout* row, const char* name,
                             const QString& caption, const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // In a dialog an auto-default button would be pressed by Enter, which the header edits and the
    // line grid use to move on.
    button->setAutoDefault(false);
    // Reached by Tab but not focused by a mouse click, so a click on "保存(&S)" leaves the cursor in
    // the edit being typed in. That is one reason why BtSaveClick resolves pending lookups itself.
    button->setFocusPolicy(Qt::TabFocus);
    row->addWidget(button);
    return button;
}

// After a button's action: a state change disables the header (a save or a
// cancel pressed with Alt in a header box), the box loses the focus and the
// window would be left without one, deaf to its keys. Back in browse the
// keyboard goes where the window opens (`opening`, "新增(&A)": a cancelled
// document leaves nothing shown whose lines could draw it); while a document
// is being entered the lines take it.
void mdiKeepKeyboard(QWidget* form, QWidget* lines, QWidget* opening) {
    // The action may have closed or hidden the window (BtExitClick does so through closeForm); a
    // hidden form must not pull the focus.
    if (!form->isVisible()) return;
    const QWidget* focus = form->window()->focusWidget();
    // A focus widget that can still take keys is left alone, so an ordinary click does not move
    // the user's cursor.
    if (focus && focus->isEnabled() && focus->isVisible()) return;
    if (opening)
        opening->setFocus(Qt::OtherFocusReason);
    else if (lines && lines->isEnabled() && lines->isVisible())
        lines->setFocus(Qt::OtherFocusReason);
    else
        form->setFocus(Qt::OtherFocusReason);
}

}  // namespace

TMDIBase::TMDIBase(QWidget* parent) : TFrmBaseD(parent) {
    // Virtual calls made during construction would not reach a derived class, so only controls are
    // created here; steps that families override wait for InitForm.
    buildForm();
}

TMDIBase::~TMDIBase() = default;

QWidget* TMDIBase::OpeningFocus() const {
    // isVisibleTo(this) and not isVisible(): the question is asked while the window may not be on
    // screen yet, when isVisible() would be false for every child. A family that hides or disables
    // the button falls back to the base's choice.
    if (EditState == Browse && BtAdd && BtAdd->isEnabled() && BtAdd->isVisibleTo(this))
        return BtAdd;
    return TFrmBaseD::OpeningFocus();
}

// The panels are stacked in the order of the outer->addWidget calls: tools, header, lines, totals,
// buttons. All of them exist when a derived constructor body starts, so it can add its own
// controls to the header and totals layouts.
void TMDIBase::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetMinimumSize);  // the button bar is never cut

    Panel5 = mdiNewPanel(this, "Panel5");
    auto* tools = new QHBoxLayout(Panel5);
    tools->setContentsMargins(4, 2, 4, 2);
    BtHelp = mdiNewSpeedButton(Panel5, tools, "BtHelp", QStringLiteral("帮助(&H)"),
                               QStringLiteral("显示当前帮助,快捷键[Alt+H]"));
    BtInterface = mdiNewSpeedButton(Panel5, tools, "BtInterface", QStringLiteral("表格列"),
                                    QStringLiteral("修改表格列宽度和名称"));
    BtPrior = mdiNewSpeedButton(Panel5, tools, "BtPrior", QStringLiteral("前单"),
                                QStringLiteral("查看前一张单"));
    BtNext = mdiNewSpeedButton(Panel5, tools, "BtNext", QStringLiteral("后单"),
                               QStringLiteral("查看后一张单"));
    BtFind = mdiNewSpeedButton(Panel5, tools, "BtFind", QStringLiteral("查单(&F)"),
                               QStringLiteral("查找单据,快捷键[Alt+F]"));
    tools->addStretch();
    outer->addWidget(Panel5);

    Panel1 = mdiNewPanel(this, "Panel1");
    Panel1->setMinimumHeight(72);
    headerLayout_ = new QVBoxLayout(Panel1);
    headerLayout_->setContentsMargins(6, 4, 6, 4);
    auto* captionRow = new QHBoxLayout;
    LbCaption = new QLabel(Panel1);
    LbCaption->setObjectName(QStringLiteral("LbCaption"));
    LbCaption->setStyleSheet(QStringLiteral(
        "color: navy; font-weight: bold; font-size: 19px; font-family: \"楷体_GB2312\";"));
    LbState = new QLabel(QStringLiteral("状态:"), Panel1);
    LbState->setObjectName(QStringLiteral("LbState"));
    LbState->setStyleSheet(QStringLiteral("color: navy; font-style: italic;"));
    Lbcheck = new QLabel(QStringLiteral("未审核"), Panel1);
    Lbcheck->setObjectName(QStringLiteral("Lbcheck"));
    Lbcheck->setStyleSheet(QStringLiteral("color: navy; font-weight: bold; font-style: italic;"));
    captionRow->addWidget(LbState);
    captionRow->addStretch();
    captionRow->addWidget(LbCaption);
    captionRow->addStretch();
    captionRow->addWidget(Lbcheck);
    headerLayout_->addLayout(captionRow);
    outer->addWidget(Panel1);

    Panel3 = mdiNewPanel(this, "Panel3");
    auto* client = new QVBoxLayout(Panel3);
    client->setContentsMargins(0, 0, 0, 0);
    // A plain table that stands in the client panel until SetLineGrid puts another grid in its
    // place. DBGrid1 is therefore never null after construction.
    auto* grid = new QTableView(Panel3);
    client->addWidget(grid);
    DBGrid1 = grid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The stretch of 1 gives the spare height to the lines; the other panels are added with none.
    outer->addWidget(Panel3, 1);

    // The totals panel grows with its rows, so that every caption, figure and
    // button stays whole from 1024x768 up.
    Panel4 = mdiNewPanel(this, "Panel4");
    Panel4->setMinimumHeight(32);
    footerRows_ = new QVBoxLayout(Panel4);
    footerRows_->setContentsMargins(6, 2, 6, 2);
    footerRows_->setSpacing(2);
    // The totals row is the first of the footer's rows, so what a family appends to footerRows()
    // comes below it, while footerLayout() extends the row itself.
    footerLayout_ = new QHBoxLayout;
    footerRows_->addLayout(footerLayout_);
    outer->addWidget(Panel4);

    PanelBt = mdiNewPanel(this, "PanelBt");
    PanelBt->setFixedHeight(43);
    auto* bar = new QHBoxLayout(PanelBt);
    bar->setContentsMargins(6, 4, 6, 4);
    BtAdd = mdiNewBarButton(PanelBt, bar, "BtAdd", QStringLiteral("新增(&A)"),
                            QStringLiteral("保存并增加新单,,快捷键[Alt+A]"));
    BtEdit = mdiNewBarButton(PanelBt, bar, "BtEdit", QStringLiteral("修改(&M)"),
                             QStringLiteral("修改显示的单据,快捷键[Alt+M]"));
    BtSave = mdiNewBarButton(PanelBt, bar, "BtSave", QStringLiteral("保存(&S)"),
                             QStringLiteral("保存新增或修改,快捷键[Alt+S]"));
    BtClose = mdiNewBarButton(PanelBt, bar, "BtClose", QStringLiteral("取消(&C)"),
                              QStringLiteral("取消前面操作,清除数据,快捷键[Alt+C]"));
    BtDelete = mdiNewBarButton(PanelBt, bar, "BtDelete", QStringLiteral("删除(&D)"),
                               QStringLiteral("删除显示的单据,快捷键[Alt+D]"));
    BtCopy = mdiNewBarButton(PanelBt, bar, "BtCopy", QStringLiteral("复制(&Z)"),
                             QStringLiteral("复制当前单据,快捷键[Alt+Z]"));
    BtPrint = mdiNewBarButton(PanelBt, bar, "BtPrint", QStringLiteral("打印(&P)"),
                              QStringLiteral("打印当前单据,快捷键[Alt+P]"));
    BtCheck = mdiNewBarButton(PanelBt, bar, "BtCheck", QStringLiteral("审核(&K)"),
                              QStringLiteral("保存并审核当前单据,快捷键[Alt+K]"));
    BtReCheck = mdiNewBarButton(PanelBt, bar, "BtReCheck", QStringLiteral("反审核(&R)"),
                                QStringLiteral("反审核当前单据,快捷键[Alt+R]"));
    BtExit = mdiNewBarButton(PanelBt, bar, "BtExit", QStringLiteral("关闭(&E)"),
                             QStringLiteral("关闭本窗口,快捷键[Alt+E]"));
    outer->addWidget(PanelBt);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N4 = PopupMenu2->addAction(QStringLiteral("报表预览"));
    N4->setObjectName(QStringLiteral("N4"));
    N5 = PopupMenu2->addAction(QStringLiteral("报表修改"));
    N5->setObjectName(QStringLiteral("N5"));
    ConnectAction(this, N4, &QAction::triggered, [this] { N4Click(); });
    ConnectAction(this, N5, &QAction::triggered, [this] { N5Click(); });

    // These member pointers name virtual functions, so a click runs the override of the actual
    // window although the base class is written here.
    wire(BtAdd, &TMDIBase::BtAddClick);
    wire(BtEdit, &TMDIBase::BtEditClick);
    wire(BtSave, &TMDIBase::BtSaveClick);
    wire(BtClose, &TMDIBase::BtCloseClick);
    wire(BtDelete, &TMDIBase::BtDeleteClick);
    wire(BtCopy, &TMDIBase::BtCopyClick);
    wire(BtPrint, &TMDIBase::BtPrintClick);
    wire(BtCheck, &TMDIBase::BtCheckClick);
    wire(BtReCheck, &TMDIBase::BtReCheckClick);
    wire(BtExit, &TMDIBase::BtExitClick);
    wire(BtHelp, &TMDIBase::BtHelpClick);
    wire(BtInterface, &TMDIBase::BtInterfaceClick);
    wire(BtPrior, &TMDIBase::BtPriorClick);
    wire(BtNext, &TMDIBase::BtNextClick);
    wire(BtFind, &TMDIBase::BtFindClick);

    resize(860, 540);
}

void TMDIBase::wire(QAbstractButton* button, void (TMDIBase::*handler)()) {
    // The virtual call reaches the family's handler; then the keyboard stays
    // in the window (the slots run in the order they were connected).
    ConnectAction(this, button, &QAbstractButton::clicked, [this, handler] { (this->*handler)(); });
    ConnectAction(this, button, &QAbstractButton::clicked, [this] {
        // The state is read after the handler has run. A save that ended in browse state offers
        // OpeningFocus(); in Add or Modify nullptr is passed, which sends the keyboard to the
        // lines. DBGrid1 is also read at click time, so a grid replaced later is found.
        mdiKeepKeyboard(this, DBGrid1, EditState == Browse ? OpeningFocus() : nullptr);
    });
}

// Null and the grid already in place are ignored; without the second test the current grid would
// be scheduled for deletion and then put back. Otherwise the panel becomes the parent, and so the
// owner, of the new grid.
void TMDIBase::SetLineGrid(QWidget* grid) {
    if (!grid || grid == DBGrid1) return;
    // The cast relies on buildForm having given Panel3 a QVBoxLayout; another layout type there
    // would break it.
    auto* client = static_cast<QVBoxLayout*>(Panel3->layout());
    if (DBGrid1) {
        client->removeWidget(DBGrid1);
        // Deletion waits for the event loop, so the old grid may still finish an event it is
        // handling. Pointers to it kept elsewhere are not to be used after this call.
        DBGrid1->deleteLater();
    }
    grid->setParent(Panel3);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    client->addWidget(grid);
    DBGrid1 = grid;
}

// Besides the label, this decides the life of the save key. Start runs on every call with Add,
// even when the window is already in Add, so do not call it merely to refresh the label; Modify
// and Browse both clear the key.
void TMDIBase::SetState(int value) {
    EditState = value;
    if (value == Add)
        saveKey_.Start(KeyedKind());
    else
        saveKey_.Clear();
    LbState->setText(value == Add      ? QStringLiteral("(新增)")
                     : value == Modify ? QStringLiteral("(修改)")
                                       : QStringLiteral("(浏览)"));
}

void TMDIBase::ColourPanels(QFrame* bar, QWidget* grid) {
    // The selector limits the colour to the bar itself; without it the style would spread to the
    // buttons inside. A bar with another object name stays uncoloured.
    bar->setStyleSheet(QStringLiteral("QFrame#PanelBt { %1 }").arg(QLatin1String(kMdiBarColour)));
    // Two kinds of grid are coloured, each in its own way: a QTableView through its header
    // sections, a TZdCustomGrid through its fixed colour. A null or other widget is passed over.
    if (auto* view = qobject_cast<QTableView*>(grid))
        view->setStyleSheet(
            QStringLiteral("QHeaderView::section { %1 }").arg(QLatin1String(kMdiBarColour)));
    else if (auto* lines = qobject_cast<TZdCustomGrid*>(grid))
        lines->SetFixedColor(QColor(242, 228, 185));  // the families' line grids
}

// The order counts: ModuleCode must be set before the module name is read, and the name before the
// log row is written. EnterBrowseState comes last, so an override of it finds code, title and
// entry time ready.
void TMDIBase::InitForm() {
    TFrmBaseD::InitForm();
    SetState(Browse);
    ColourPanels(PanelBt, DBGrid1);
    // The object name doubles as the module id, so a derived window must have its final name
    // before InitForm runs; otherwise title, rights and tables are looked up under the wrong id.
    ModuleCode = objectName();
    // The input method of the main menu reaches the text controls of the form.
    GiveInputMethod(this, Rt().CurrImeName);

    ModuleTitle = ReadModuleName(DMData().ADOConnection1(), ModuleCode);
    // Without a module name the title the window already had is kept, while ModuleTitle stays
    // empty for the log rows.
    if (!ModuleTitle.isEmpty()) setWindowTitle(ModuleTitle);
    // This setting is shared by all windows and holds the name of the one set up last; code tied
    // to a particular window should read its ModuleTitle.
    Rt().ModuleName = ModuleTitle;
    EnterTime = DateTimeText(QDateTime::currentDateTime());
    if (WritesEntryLog)
        WriteSystemLog(DMData().ADOConnection1(), Rt().UseName, ModuleTitle, EnterTime,
                       QStringLiteral("进入"));
    EnterBrowseState();
}

// Sets buttons only and leaves EditState alone, so it has to be paired with SetState(Browse), as
// InitForm and BtCloseClick do. Only "保存(&S)" is off, there being nothing to store.
void TMDIBase::EnterBrowseState() {
    BtAdd->setEnabled(true);
    BtEdit->setEnabled(true);
    BtSave->setEnabled(false);
    BtClose->setEnabled(true);
    BtDelete->setEnabled(true);
    BtCopy->setEnabled(true);
    BtPrint->setEnabled(true);
    BtCheck->setEnabled(true);
    BtReCheck->setEnabled(true);
    BtFind->setEnabled(true);
    BtPrior->setEnabled(true);
    BtNext->setEnabled(true);
    Lbcheck->clear();
}

void TMDIBase::CancelEdit() {
    LbState->setText(QStringLiteral("(浏览)"));
    // Leaving Add also drops the save key, so the next new document cannot be taken for the
    // cancelled one.
    SetState(Browse);
}

void TMDIBase::EnterEditState() {
    // Must stay first: a refusal aborts here, before a button has changed, and BtEditClick then
    // never reaches SetState(Modify).
    CheckCanModify();
    BtAdd->setEnabled(true);
    BtEdit->setEnabled(true);
    BtSave->setEnabled(true);
    BtClose->setEnabled(true);
    BtDelete->setEnabled(false);
    BtCopy->setEnabled(false);
    BtPrint->setEnabled(false);
    BtCheck->setEnabled(true);
    BtReCheck->setEnabled(false);
    BtFind->setEnabled(false);
    BtPrior->setEnabled(false);
    BtNext->setEnabled(false);
}

// Switches the panels back on as well as the buttons, since a window may have locked them while
// showing a stored document. EditState is set by the caller afterwards.
void TMDIBase::EnterAddState() {
    Panel1->setEnabled(true);
    Panel4->setEnabled(true);
    DBGrid1->setEnabled(true);
    // Only grids built on Qt's item views have edit triggers; for another grid the cast gives null
    // and just the enabling above applies.
    if (auto* view = qobject_cast<QAbstractItemView*>(DBGrid1))
        view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    BtAdd->setEnabled(true);
    BtEdit->setEnabled(false);
    BtSave->setEnabled(true);
    BtClose->setEnabled(true);
    BtDelete->setEnabled(false);
    BtCopy->setEnabled(false);
    BtPrint->setEnabled(false);
    BtCheck->setEnabled(true);
    BtReCheck->setEnabled(false);
    BtFind->setEnabled(false);
    BtPrior->setEnabled(false);
    BtNext->setEnabled(false);
    Lbcheck->setText(QStringLiteral("未审核"));
    ApplyStyleSheet(Lbcheck, QStringLiteral("color: navy; font-weight: bold; font-style: italic;"));
}

void TMDIBase::RequireRight(const QString& right) {
    // Abort() does not return, so callers need no result to test: the statements after
    // RequireRight run only when the right was granted.
    if (!CheckRight(ModuleCode, right, true)) Abort();
}

// Right, buttons, state, in that order. An abort in the first two steps, including one in an
// override of EnterAddState, leaves EditState and the save key as they were.
void TMDIBase::BtAddClick() {
    RequireRight(QStringLiteral("RAdd"));
    EnterAddState();
    SetState(Add);
}

void TMDIBase::BtEditClick() {
    RequireRight(QStringLiteral("REdit"));
    EnterEditState();
    SetState(Modify);
}

bool TMDIBase::ResolvePendingLookups() {
    return erp::ResolvePendingLookups(this);
}

KeyedWindow TMDIBase::keyed() {
    // Put together afresh for each call and holding the window's pointer, so it is used at once
    // and not kept beyond the window. The lambdas call virtual functions, which lets the shared
    // save-key code reach a family's own SavedUnderKey, EnterSavedState and ReadSavedBack.
    return {this,
            &saveKey_,
            [this](const QString& key) { return SavedUnderKey(key); },
            [this](const QString& number) { EnterSavedState(number); },
            {},
            [this](const QString& number, bool foundByKey) { ReadSavedBack(number, foundByKey); }};
}

bool TMDIBase::ShowSaved(const QString& number, bool foundByKey) {
    return ShowSavedDocument(keyed(), number, foundByKey);
}

void TMDIBase::ReportSaveFailure(const std::exception& error) {
    ReportKeyedSaveFailure(keyed(), error);
}

void TMDIBase::ReportCurrentSaveFailure() {
    ReportCurrentKeyedSaveFailure(keyed());
}

// The key is asked about only in Add, because SetState clears it in the other states. Either
// refusal aborts, so the storing code that a derived handler runs after this call is not reached.
void TMDIBase::BtSaveClick() {
    // A save whose outcome was lost is looked up first: a document it stored
    // is shown, never stored again, and what was typed since is told unsaved.
    if (EditState == Add && !KeyAllowsSave(keyed())) Abort();
    // Saved while a header lookup still shows the code just chosen in it (by
    // the access key, or by a click on the tool button, which takes no focus,
    // so the edit was never left): it turns into its row's name before the
    // save reads the header, as leaving the edit would; so does a text typed
    // over its row. A lookup that could not be read stops the save (its
    // message said why) rather than saving a header without its code.
    if (!ResolvePendingLookups()) Abort();
    // Comes after the lookups have settled, so an override that reads or checks the header sees
    // the names that will be stored.
    BeforeSave();
}

void TMDIBase::BtCloseClick() {
    // A new document whose save's outcome was lost is not dropped unasked:
    // the stored one is shown, or the cancel waits for the server's answer.
    if (!KeyAllowsCancel(keyed())) return;
    // The state goes to Browse before the buttons are set, so an override of EnterBrowseState
    // already sees the new EditState.
    CancelEdit();
    EnterBrowseState();
}

// A copy is a new document: it needs the right to add, not one of its own, and gets its own save
// key through SetState(Add). Filling in the copied contents is left to the override.
void TMDIBase::BtCopyClick() {
    RequireRight(QStringLiteral("RAdd"));
    EnterAddState();
    SetState(Add);
}

void TMDIBase::BtFindClick() {
    RequireRight(QStringLiteral("RBrow"));
}

void TMDIBase::BtPriorClick() {
    RequireRight(QStringLiteral("RBrow"));
    // Adding and modifying switch printing off; moving to a document switches it on again.
    BtPrint->setEnabled(true);
}

void TMDIBase::BtNextClick() {
    RequireRight(QStringLiteral("RBrow"));
    BtPrint->setEnabled(true);
}

// buildForm creates no button for this move or for the last one; MoveBrowse calls both.
void TMDIBase::BtFirstClick() {
    RequireRight(QStringLiteral("RBrow"));
    BtPrint->setEnabled(true);
}

void TMDIBase::BtLastClick() {
    RequireRight(QStringLiteral("RBrow"));
    BtPrint->setEnabled(true);
}

// The steps run in a fixed order: right check, opposite button on, cursor moved, buttons at the
// ends off. A refused right therefore aborts before the order's cursor has moved.
bool TMDIBase::MoveBrowse(BillBrowseOrder& order, BillBrowseOrder::Move how,
                          const std::optional<QString>& onlyOperator, bool disableOnReach) {
    using Move = BillBrowseOrder::Move;
    switch (how) {
        case Move::Prior:
            // The class name in front of the call bypasses the virtual dispatch. A family's
            // BtPriorClick may itself call MoveBrowse, and a virtual call here would then recurse
            // without end.
            TMDIBase::BtPriorClick();
            break;
        case Move::Next:
            TMDIBase::BtNextClick();
            break;
        case Move::First:
            TMDIBase::BtFirstClick();
            break;
        case Move::Last:
            TMDIBase::BtLastClick();
            break;
    }
    // The button opposite the move: after Prior or First there is a next one.
    const bool backwards = how == Move::Prior || how == Move::First;
    (backwards ? BtNext : BtPrior)->setEnabled(true);
    const BillBrowseOrder::Moved moved = order.move(how, onlyOperator);
    // Nothing to show: the caller must not read order.current(), and the button of the direction
    // moved keeps its state.
    if (!moved.found) return false;
    // Example with three documents, standing on the second: Prior reaches the first. With
    // disableOnReach the button goes off at once, as atFirst() is true; without it the button
    // stays on until a move reports bof.
    if (moved.bof || (disableOnReach && backwards && order.atFirst())) BtPrior->setEnabled(false);
    if (moved.eof || (disableOnReach && !backwards && order.atLast())) BtNext->setEnabled(false);
    return true;
}

// The pointers are passed by reference, so the caller's own members are filled. Rows are appended
// to the header layout, which makes the order of calls the order on screen.
void TMDIBase::AddNumberRow(QLabel*& label, QLineEdit*& edit, QFrame*& panel) {
    auto* numberRow = new QHBoxLayout;
    label = NamedLabel(Panel1, "Label5", QStringLiteral("单据编号:"));
    edit = NamedEdit(Panel1, "EditNo");
    edit->setReadOnly(true);
    // Disabled besides read-only, so the number takes no focus and Enter passes over it on the way
    // through the header.
    edit->setEnabled(false);
    edit->setMaximumWidth(160);
    numberRow->addWidget(label);
    numberRow->addWidget(edit);
    numberRow->addStretch();
    headerLayout()->addLayout(numberRow);
    panel = new QFrame(Panel1);
    panel->setObjectName(QStringLiteral("Panel2"));
    headerLayout()->addWidget(panel);
}

void TMDIBase::AddTotal(QLabel*& label, QLineEdit*& edit, const char* labelName,
                        const char* editName, const QString& caption, int maxWidth) {
    label = NamedLabel(Panel4, labelName, caption);
    edit = NamedEdit(Panel4, editName);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(maxWidth);
    footerLayout()->addWidget(label);
    footerLayout()->addWidget(edit);
}

int TMDIBase::LineCountOf(const db::DataSet& lines) {
    // A closed data set counts as having no lines, so callers may ask before the lines are opened.
    if (!lines.active()) return 0;
    // A line still being inserted is not in recordCount() yet: four stored lines and one being
    // typed give 5.
    return lines.recordCount() + (lines.state() == db::DataSetState::Insert ? 1 : 0);
}

void TMDIBase::LineGridKeyDown(int& key, const LineGridKeys& keys) {
    erp::LineGridKeyDown(key, keys, EditState == Add || EditState == Modify, this);
}

// `key` is both input and answer: 0 on return tells the caller that the key is used up, any other
// value leaves it to the grid. `keys.lines` must not be null, and the callbacks are called without
// a test, so each one that a key can reach has to be set.
void LineGridKeyDown(int& key, const LineGridKeys& keys, bool editing, QWidget* parent) {
    db::DataSet& lines = *keys.lines;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = 0;
            keys.moveOn();
            return;
        case Qt::Key_Plus:
            // The plus of the main keyboard is left unconsumed, so it can still be typed into a
            // cell as text.
            if (!(keys.mods & Qt::KeypadModifier)) return;
            [[fallthrough]];
        case Qt::Key_F5:
            // In other columns F5 and the keypad plus keep their value and stay the grid's.
            if (keys.itemColumn) {
                key = 0;
                keys.lookUp();
            }
            return;
        case Qt::Key_Down: {
            // Not from a line without item, nor once the document has its
            // most lines, whatever the state. While editing, from the last
            // line it adds a line (the grid's own Down there only moves to
            // the first column, where a code typed would replace that line's
            // item).
            if (!lines.active()) return;
            const int count = TMDIBase::LineCountOf(lines);
            if (!keys.lineHasItem() || count >= Rt().BillLen) {
                key = 0;
            } else if (editing && lines.recNo() >= count && !(keys.mods & ~Qt::KeypadModifier)) {
                key = 0;
                keys.addLine();
            }
            return;
        }
        case Qt::Key_Insert:
            if (!keys.insertAddsLine) return;
            key = 0;
            keys.addLine();
            return;
        case Qt::Key_F4:
            // Neither `editing` nor BillLen is looked at for this key, so addLine is reached in
            // browse state too.
            key = 0;
            keys.addLine();
            return;
        case Qt::Key_F3:
            // Consumed before the tests, so F3 never gets through to the grid, even when there is
            // no line to delete.
            key = 0;
            if (!(editing || keys.deleteInAnyState) || !lines.active() || lines.isEmpty()) return;
            if (AskDeleteLine(parent)) keys.deleteLine();
            return;
        default:
            return;
    }
}

// A false result means that nothing was done and the caller should treat the key as usual. Moving
// follows the tab order, so the order in which a family creates its header controls matters unless
// it sets another.
bool TMDIBase::MoveOnHeaderKey(int key) {
    if (key == Qt::Key_Escape) {
        closeForm();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        focusNextChild();
        return true;
    }
    if (key == Qt::Key_Up) {
        focusPreviousChild();
        return true;
    }
    return false;
}

bool AskDeleteLine(QWidget* parent) {
    return ConfirmBox(QStringLiteral("提示！"), QStringLiteral("是否确定删除此记录？"), 1, parent);
}

bool AskDeleteDocument(QWidget* parent) {
    return ui::AskOkCancel(QStringLiteral("提示！"), QStringLiteral("是否确定删除此单据？"),
                           parent);
}

bool TMDIBase::TakeCellText(db::DataSet& lines) {
    // Cleared first because updateRecord() can start the lookup of the typed code, and a cancel
    // there sets the flag through KeepCancelledCodeCell before the call returns. The result thus
    // speaks of this text only, not of an earlier cancel.
    typedLookupCancelled_ = false;
    // In browse state no edit is open, so there is no cell text to hand over and the answer is
    // true.
    if (lines.state() != db::DataSetState::Browse) lines.updateRecord();
    return !typedLookupCancelled_;
}

void TMDIBase::KeepCancelledCodeCell(TDBGrid* grid, const QString& column) {
    typedLookupCancelled_ = true;
    // Field names are compared without regard to case. If no column matches, the selected one
    // stays, and the grid still gets the keyboard.
    for (int i = 0; i < grid->Columns()->Count(); ++i)
        if (grid->Columns()->GetColumn(i)->FieldName().compare(column, Qt::CaseInsensitive) == 0) {
            grid->SetSelectedIndex(i);
            break;
        }
    grid->setFocus(Qt::OtherFocusReason);
}

void TMDIBase::BtDeleteClick() {
    RequireRight(QStringLiteral("RDelete"));
}

void TMDIBase::BtPrintClick() {
    RequireRight(QStringLiteral("RPrint"));
}

void TMDIBase::BtInterfaceClick() {
    RequireRight(QStringLiteral("Rface"));
}

namespace {

// The template ReportFile of the report folder; nullopt (the reason told) when it cannot be read.
std::optional<report::ReportTemplate> mdiLoadReport(const QString& reportFile, QString& path,
                                                    QWidget* parent) {
    try {
        // The path goes back to the caller as well, since N5Click passes it on to the designer
        // together with the template.
        path = report::templateFilePath(Paths::reportDir(), reportFile);
        return report::ReportTemplate::loadFile(path);
    } catch (const report::ReportError& e) {
        ShowInfo(e.message(), parent);
        return std::nullopt;
    }
}

}  // namespace

// "报表预览" and "报表修改" print this window's template: the print right.
void TMDIBase::N4Click() {
    RequireRight(QStringLiteral("RPrint"));
    QString path;
    std::optional<report::ReportTemplate> layout = mdiLoadReport(ReportFile, path, this);
    if (!layout) return;
    report::PreparedReport prepared;
    // A template that loads can still fail while being prepared, so this step has its own handler.
    // The template is moved into the report, and `layout` is not to be used afterwards.
    try {
        prepared = report::Report(std::move(*layout)).prepare();
    } catch (const report::ReportError& e) {
        ShowInfo(e.message(), this);
        return;
    }
    report::previewReport(prepared, this);
}

void TMDIBase::N5Click() {
    RequireRight(QStringLiteral("RPrint"));
    QString path;
    std::optional<report::ReportTemplate> layout = mdiLoadReport(ReportFile, path, this);
    if (!layout) return;
    // The designer can live on the stack because ExecModal returns only when the dialog is closed.
    report::ReportDesigner designer(std::move(*layout), path, this);
    ui::ExecModal(&designer);
}

void TMDIBase::BtCheckClick() {
    RequireRight(QStringLiteral("RCheck"));
}

void TMDIBase::BtReCheckClick() {
    RequireRight(QStringLiteral("RReCheck"));
}

void TMDIBase::BtExitClick() {
    closeForm();
}

void TMDIBase::BtHelpClick() {
    OpenHelp(this);
}

void TMDIBase::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // Goes through the button and not straight to the handler, so F1 does what a click does,
        // focus repair included, and does nothing while the button is disabled. F1 with Shift,
        // Ctrl or Alt goes on to the base class.
        BtHelp->click();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

bool TMDIBase::FormClose() {
    // A new document whose save's outcome was lost: the stored one is told,
    // or, while the server cannot answer, the next login tells it.
    switch (KeyOnClose(keyed())) {
        case KeyClose::Stay:
            return false;
        case KeyClose::NotStored:
            if (EditState != Browse && !ConfirmExitUnsaved(this)) return false;
            break;
        case KeyClose::Stored:
        case KeyClose::Leave:
            break;
    }
    // Reached only when the window really may close, so an exit the user refused leaves no row in
    // the log.
    WriteWindowExitLog(ModuleTitle, this);
    return true;
}

BillTables TMDIBase::ReadModuleTables(db::Connection& conn) {
    try {
        return ReadBillTables(conn, ModuleCode);
    } catch (const BillRefused& e) {
        ShowInfo(e.message(), this);
        // Ends the opening after the message; as Abort() does not return, no empty table set can
        // reach the caller. Errors other than BillRefused pass through untouched.
        Abort();
    }
}

}  // namespace erp
