/*
 * Closes a business year by creating a new account set from the current one. BitBtn1Click gathers
 * the fields into a request, has CheckYearClose test it before anything is created, and then runs
 * CloseYear with a progress callback. Errors of the closing are held back until the cursor and the
 * bar are reset, and are then reported by type. The dialog closes only after success, so after a
 * refusal or an error the input is still there for another try.
 */
#include "admin/uYearStat.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/core/YearClose.h"
#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uDMSystem.h"
#include "frame/uFunction.h"
#include "platform/Refusal.h"
#include "platform/db/DbError.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"

namespace erp::admin {

TFrmYearStat::TFrmYearStat(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmYearStat"));
    setWindowTitle(QStringLiteral("年结"));
    // Each edit gets this dialog as its event filter; without it eventFilter would not see Enter
    // pressed there.
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    EditYear = edit("EditYear");
    EditYear->setMaximumWidth(80);
    EditDbName = edit("EditDbName");
    EditDbName->setMaxLength(30);
    EditAccount = edit("EditAccount");
    DtpDate = new ui::TDatePicker(this);
    DtpDate->setObjectName(QStringLiteral("DtpDate"));
    DtpDate->setCalendarPopup(true);
    DtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("年结年度"), EditYear);
    fields->addRow(QStringLiteral("新数据库:"), EditDbName);
    fields->addRow(QStringLiteral("新帐套名称:"), EditAccount);
    fields->addRow(QStringLiteral("新建帐日期"), DtpDate);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = NamedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(
        QStringList{QStringLiteral("请注意："), QString(),
                    QStringLiteral("    年结将本年度的所有基础数据和期末数据转入新的帐"),
                    QStringLiteral("套,本帐套不再使用,可供查询,因此在结帐前，应首先检"),
                    QStringLiteral("查本期发生的业务是否都已经入帐,并且都已经月结。")}
            .join(QLatin1Char('\n')));
    Memo1->setMinimumHeight(100);
    Pb1 = new QProgressBar(this);
    Pb1->setObjectName(QStringLiteral("Pb1"));
    // CloseYear reports progress on this scale, and the callback passes its number on unchanged.
    Pb1->setRange(0, 100);
    Pb1->hide();
    auto* top = new QHBoxLayout;
    top->addLayout(fields);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Pb1);
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    // "取消" is the dialog's cancel button: Esc closes it from the edits and
    // from any other control.
    SetFormKeysFromEveryControl(true);
    resize(440, 320);
}

void TFrmYearStat::InitForm() {
    TFrmBaseD::InitForm();
    // The new set's date starts from the computer's clock, while the year in FormActivate comes
    // from the business date Rt().SysDate. The two can differ.
    DtpDate->setDate(QDate::currentDate());
    setWindowTitle(QStringLiteral("年结"));
    FormActivate();
}

void TFrmYearStat::FormActivate() {
    EditYear->setText(QString::number(Rt().SysDate.year()));
    EditDbName->setFocus();
}

bool TFrmYearStat::eventFilter(QObject* watched, QEvent* event) {
    // Enter in an edit moves to the account-set name.
    if (event->type() == QEvent::KeyPress &&
        (watched == EditYear || watched == EditDbName || watched == EditAccount)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the account-set name is not taken here and goes on to the usual handling, where
        // "确定" is the default button.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched != EditAccount) {
            EditAccount->setFocus();
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

void TFrmYearStat::BitBtn1Click() {
    YearCloseRequest request;
    // The year is handed over as typed, without being converted to a number here.
    request.yearText = EditYear->text();
    request.dbName = EditDbName->text();
    request.acctName = EditAccount->text();
    request.registerDate = DtpDate->date();
    request.priceDecimals = Rt().PriceDeci;
    server::AccountServer& server = DMSystem().ADOAcctConn();
    db::Connection& closed = DMData().ADOConnection1();
    try {
        // Both kinds of refusal end the click before the progress bar appears and before CloseYear
        // is called.
        CheckYearClose(server, closed, request);
    } catch (const DatabaseNameTaken& r) {
        ui::ShowMessage(QString(), r.message(), this);
        // A name already in use is cured by typing another one, so the focus goes straight to that
        // field.
        EditDbName->setFocus();
        return;
    } catch (const Refusal& r) {
        ShowInfo(r.message(), this);
        return;
    }
    Pb1->setValue(0);
    Pb1->show();
    // The exception is stored instead of handled in the catch block, so that the wait cursor and
    // the bar are gone before a message box opens.
    std::exception_ptr failed;
    // CloseYear fills this with the name of a new database that it could not remove after a
    // failure; empty means nothing was left behind.
    QString leftOver;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            CloseYear(
                server, closed, request,
                [this](int p) {
                    // A report of 40 sets the bar to 40; at exactly 80 it is hidden and later
                    // reports no longer show.
                    Pb1->setValue(p);
                    // Once the rows are copied the bar goes.
                    if (p == 80) Pb1->hide();
                    Pb1->repaint();
                },
                &leftOver);
        } catch (const std::exception&) {
            failed = std::current_exception();
        }
        QApplication::restoreOverrideCursor();
    }
    Pb1->hide();
    if (failed) {
        // A new database that could not be dropped again is named: no
        // account-set list shows it.
        const QString left = leftOver.isEmpty()
                                 ? QString()
                                 : QStringLiteral(
                                       "\n新数据库“%1”未能删除，仍留在数据库服务器上，"
                                       "请由系统管理员删除。")
                                       .arg(leftOver);
        // Rethrowing lets the handlers choose by type. AccountSetNotCreated must come before
        // std::exception, since the first handler that matches is used.
        try {
            std::rethrow_exception(failed);
        } catch (const AccountSetNotCreated& e) {
            // Shown as plain information, with the note on the left-over database appended when
            // there is one.
            ShowInfo(e.text() + left, this);
        } catch (const std::exception& e) {
            // A failed copy: the standard error box with the reason.
            if (left.isEmpty())
                ReportActionFailure(e, this);
            else
                ShowActionError(db::UserTextOf(e) + left, this);
        }
        return;
    }
    ShowInfo(QStringLiteral("创建成功!"), this);
    accept();
}

void TFrmYearStat::BitBtn2Click() {
    reject();
}

}  // namespace erp::admin
