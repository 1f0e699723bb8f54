/*
 * Lets the user pick an account set of one server and also create, rename or delete sets. Showing
 * the dialog connects if needed and reads the catalogue into rows_; the grid is filled in the same
 * order, so a grid row number is also the index into rows_. Confirming writes the chosen database
 * and name to the runtime data, and both closing buttons drop the server connection and set
 * Result. ChooseAccountSet returns that Result and remembers it for the next dialog.
 */
#include "frame/uSetAccount.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "frame/AccountSets.h"
#include "frame/Backups.h"
#include "frame/ConSqlIni.h"
#include "frame/frmToxMainU.h"
#include "frame/uAccountEt.h"
#include "frame/uAcctLogin.h"
#include "frame/uFunction.h"
#include "frame/uNewAccount.h"
#include "frame/uShowProcMess.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"

namespace erp {

namespace {
// The reason of a catalogue failure a user can act on; the driver's own text
// is not shown.
QString catalogueRefusal(const db::DbError& e) {
    // The text begins with a line break because callers append it to their own message; for other
    // errors the empty text leaves that message as it is.
    if (e.nativeCode() == QLatin1String("42501"))  // insufficient privilege
        return QStringLiteral("\n登录用户没有修改帐套目录的权限。");
    return {};
}

// Returned by reference so that ChooseAccountSet can assign through the call. The value is false
// at program start and is shared by all dialogs of this class.
bool& lastChooseResult() {
    static bool result = false;
    return result;
}
}  // namespace

// Only builds the widgets; the server is first contacted when the dialog is shown.
TFrmSetAccount::TFrmSetAccount(const server::ServerSettings& server, QWidget* parent)
    : EnterTabDialog(parent), settings_(server) {
    setObjectName(QStringLiteral("FrmSetAccount"));
    setWindowTitle(QStringLiteral("帐套选择"));
    auto* layout = new QHBoxLayout(this);
    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("帐套名称"), QStringLiteral("数据库")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 220);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(242, 228, 185); border: 1px "
                       "solid #b0a070; }"));
    // The filter lets the dialog see the grid's key presses before the grid handles them.
    DBGrid1->installEventFilter(this);
    // Tab leaves the list for the buttons (the list's cells are not stops).
    DBGrid1->setTabKeyNavigation(false);
    auto* left = new QVBoxLayout;
    left->addWidget(DBGrid1, 1);
    layout->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    BtConfirm = NamedButton(QStringLiteral("BtConfirm"), QStringLiteral("确定"), this);
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("取消"), this);
    BtNew = NamedButton(QStringLiteral("BtNew"), QStringLiteral("新建"), this);
    BtEdit = NamedButton(QStringLiteral("BtEdit"), QStringLiteral("修改"), this);
    BtDelete = NamedButton(QStringLiteral("BtDelete"), QStringLiteral("删除"), this);
    for (QPushButton* b : {BtConfirm, BtCancel, BtNew, BtEdit, BtDelete}) buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    ConnectAction(this, BtConfirm, &QPushButton::clicked, [this] { BtConfirmClick(); });
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { BtCancelClick(); });
    ConnectAction(this, BtNew, &QPushButton::clicked, [this] { BtNewClick(); });
    ConnectAction(this, BtEdit, &QPushButton::clicked, [this] { BtEditClick(); });
    ConnectAction(this, BtDelete, &QPushButton::clicked, [this] { BtDeleteClick(); });
    ConnectAction(this, DBGrid1, &QTableWidget::cellDoubleClicked, [this] { BtConfirmClick(); });
    // Closing by the close box returns the previous call's result.
    Result = lastChooseResult();
    resize(460, 300);
}

TFrmSetAccount::~TFrmSetAccount() = default;

// A window can receive more than one show event, for instance when restored after being minimised,
// so FormShow has to bear repetition: it keeps an existing connection and reads the list again.
void TFrmSetAccount::showEvent(QShowEvent* e) {
    EnterTabDialog::showEvent(e);
    FormShow();
}

bool TFrmSetAccount::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return is the main key and Enter the one on the keypad. Returning true consumes the key,
        // so neither the grid nor the base class acts on it after the choice is made.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            BtConfirmClick();
            return true;
        }
    }
    return EnterTabDialog::eventFilter(watched, event);
}

void TFrmSetAccount::FormShow() {
    if (!server_) {
        try {
            // On failure server_ stays empty and the dialog remains open with an empty list; the
            // handlers that need a server then return at once, and the next show tries again.
            server_ = server::AccountServer::connect(settings_);
        } catch (const db::DbError& e) {
            ShowInfo(ConnectFailureMessage(server::classifyConnectFailure(e.message()), settings_),
                     this);
        } catch (const std::exception&) {
            ShowInfo(ConnectFailureMessage(server::ConnectFailure::Other, settings_), this);
        }
    }
    // Creating and deleting are offered only where the server is this
    // computer (or no server's name is given, whatever its port).
    QString host;
    int port = 0;
    SplitServerName(Rt().ServerName, &host, &port);
    // The port is split off but plays no part in the decision. The buttons are set before the
    // return below, so their state is right even without a connection.
    const bool here = host.trimmed().isEmpty() || ServerIsThisComputer();
    BtNew->setEnabled(here);
    BtDelete->setEnabled(here);
    if (!server_) return;
    try {
        // Done before the list is read, so that entries removed here no longer appear in it.
        server_->removeMissingEntries();
    } catch (const std::exception&) {
        // The list is still shown; rows of missing databases stay until next time.
    }
    requery();
}

void TFrmSetAccount::requery(bool keepRow) {
    // The row must be read before rows_ is cleared, since currentRow checks against it. It is kept
    // by position: with row 2 of three current and two rows left after rereading, 2 is out of
    // range and row 0 is selected.
    const int keep = keepRow ? currentRow() : 0;
    rows_.clear();
    if (server_) {
        try {
            rows_ = server_->accountSets();
        } catch (const db::DbError& e) {
            ShowInfo(QStringLiteral("不能读取帐套目录！") + catalogueRefusal(e), this);
        } catch (const std::exception&) {
            ShowInfo(QStringLiteral("不能读取帐套目录！"), this);
        }
    }
    // Also runs after a failed read, when rows_ is empty, so the grid shows no row that rows_
    // lacks. The table owns the items and deletes those it replaces.
    DBGrid1->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(rows_[i].acctName));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(rows_[i].dbName));
    }
    if (!rows_.isEmpty()) DBGrid1->selectRow(keep >= 0 && keep < rows_.size() ? keep : 0);
}

int TFrmSetAccount::currentRow() const {
    const int r = DBGrid1->currentRow();
    // Without a current grid row the first set stands in, so -1 means an empty list and callers
    // need to test for nothing else.
    return r >= 0 && r < rows_.size() ? r : (rows_.isEmpty() ? -1 : 0);
}

void TFrmSetAccount::BtConfirmClick() {
    const int r = currentRow();
    if (r < 0) {
        ShowInfo(QStringLiteral("请选择一个帐套!"), this);
        BtCancel->setFocus();
        return;
    }
    Rt().DBName = rows_[r].dbName;
    Rt().AcctName = rows_[r].acctName;
    // The connection is released before the dialog closes; showing this dialog again would connect
    // anew.
    server_.reset();
    Result = true;
    accept();
}

void TFrmSetAccount::BtCancelClick() {
    server_.reset();
    // Needed because Result starts as the previous call's answer. The close box doesn't come
    // through here and so leaves that answer standing.
    Result = false;
    reject();
}

void TFrmSetAccount::BtNewClick() {
    if (!server_) return;
    // Suggests names from the number of sets: three sets give uLT004. The zeros are fixed text,
    // not padding, so nine sets give uLT0010.
    const int next = int(rows_.size()) + 1;
    TFrmNewAccount dialog(*server_, this);
    dialog.EditDBName->setText(QStringLiteral("uLT00%1").arg(next));
    dialog.EditAccount->setText(QStringLiteral("岚拓帐套00%1").arg(next));
    ui::ExecModal(&dialog);
    // The dialog's result is not looked at; the list is read again after cancelling too.
    requery();
}

void TFrmSetAccount::BtEditClick() {
    const int r = currentRow();
    if (r < 0 || !server_) return;
    TFrmAccountEt dialog(this);
    if (ui::ExecModal(&dialog) != QDialog::Accepted) return;
    try {
        // A refusal comes back as text, with empty meaning done, while database failures arrive as
        // exceptions. The list is reread in either case, so it shows what the catalogue really
        // holds.
        const QString refusal = RenameAccountSet(*server_, rows_[r].dbName, dialog.NewName());
        if (!refusal.isEmpty()) ShowInfo(refusal, this);
    } catch (const db::DbError& e) {
        ShowInfo(QStringLiteral("修改帐套名称出错！") + catalogueRefusal(e), this);
    } catch (const std::exception&) {
        ShowInfo(QStringLiteral("修改帐套名称出错！"), this);
    }
    requery(/*keepRow=*/true);
}

void TFrmSetAccount::BtDeleteClick() {
    const int r = currentRow();
    if (r < 0 || !server_) return;
    // Held as a separate copy, so the steps below work on the set the user confirmed, whatever
    // happens to rows_ or the current row while dialogs are open.
    const QString dbName = rows_[r].dbName;
    if (!ui::AskOkCancel(QStringLiteral("提示！"),
                         QStringLiteral("是否确定删除此帐套,\n\n请确定无人使用帐套？"), this)) {
        requery();
        return;
    }
    // A set that cannot be opened is the database's failure, told in the
    // error box; it is never opened when it is gone, since opening an
    // embedded file would create it.
    if (!server_->databaseExists(dbName))
        throw db::DbError(db::DbError::Kind::LoginRefused,
                          QStringLiteral("database \"%1\" does not exist").arg(dbName));
    auto conn = db::Connection::open(server_->databaseSettings(dbName));
    // The login dialog works on conn, so the inner block ends its life before conn is reset. The
    // connection must be closed before the deletion, because an open session can keep a database
    // from being dropped.
    bool verified = false;
    {
        TFrmAcctLogin login(*conn, this);
        // Cancelling the login ends the deletion silently. An accepted login still has to be
        // verified, and failing that is told to the user below.
        if (ui::ExecModal(&login) != QDialog::Accepted) return;
        verified = login.Verified;
    }
    conn.reset();
    if (!verified) {
        ShowInfo(QStringLiteral("输入错误,不能通过验证!"), this);
        return;
    }
    TFrmShowProcMess progress(this);
    progress.SetMessage(QStringLiteral("正在删除帐套，请梢候... ..."));
    progress.show();
    try {
        // The callback moves the progress bar while the deletion runs; progress is a local that
        // outlives the call, so capturing it by reference holds.
        DeleteAccountSet(*server_, dbName, [&](int v) { progress.SetPosition(v); });
    } catch (const std::exception&) {
        // Hidden first, so the progress window is gone when the message appears.
        progress.hide();
        ShowInfo(QStringLiteral("删除出错！"), this);
        DBGrid1->setFocus();
        return;
    }
    progress.hide();
    requery();
}

bool ChooseAccountSet(const server::ServerSettings& server) {
    TFrmSetAccount dialog(server);
    ui::ExecModal(&dialog);
    // Remembered for the close box: after a confirmed choice, opening the dialog again and closing
    // it that way returns true once more. That is why Result is used here and not the code from
    // ExecModal.
    lastChooseResult() = dialog.Result;
    return dialog.Result;
}

bool ChooseAccountSet() {
    return ChooseAccountSet(ServerSettingsFromRuntime());
}

}  // namespace erp
