/*
 * Two dialogs close a month and undo the newest closing, both built on one base that holds the
 * fields, the progress bar and the error handling. FormActivate asks the database which month is
 * due and shows it; the confirm button reads that month back from the edits and passes the work to
 * runMonthWork. The base reruns FormActivate whenever the window becomes active, except while work
 * is going on. After a success RefreshMonthSettings brings the values in Rt() up to date before
 * the dialog accepts.
 */
#include "admin/uMonthStat.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/core/MonthClose.h"
#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/Refusal.h"
#include "platform/db/DbError.h"
#include "platform/ui/Dialogs.h"

namespace erp::admin {

namespace {

QLineEdit* monthEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEnabled(false);  // shows the month; it cannot be typed into
    edit->setMaximumWidth(80);
    return edit;
}

// The destructor restores the cursor however the block is left, which keeps Qt's stack of override
// cursors balanced.
struct HourGlass {
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void RefreshMonthSettings() {
    db::Connection& conn = DMData().ADOConnection1();
    // MonthOpen depends on the business date in Rt(), so it speaks of the month being worked in,
    // while HasClosedMonth is true as soon as any month is closed.
    Rt().MonthOpen = IsMonthOpen(Rt().SysDate);
    Rt().HasClosedMonth = NewestClosedMonth(conn).has_value();
}

// ---------------------------------------------------------------- shared frame

TFrmMonthBase::TFrmMonthBase(const QString& name, const QStringList& memo, QWidget* parent)
    : TFrmBaseD(parent) {
    setObjectName(name);
    EditYear = monthEdit("EditYear", this);
    EditMonth = monthEdit("EditMonth", this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("月结年度"), EditYear);
    fields->addRow(QStringLiteral("月结月份"), EditMonth);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = NamedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(memo.join(QLatin1Char('\n')));
    Memo1->setMinimumHeight(110);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();

    auto* top = new QHBoxLayout;
    top->addLayout(fields);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    top->addStretch();
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Memo1, 1);
    layout->addWidget(ProgressBar1);
    resize(430, 300);
    // "取消" is the dialog's cancel button: Esc closes it from any control.
    SetFormKeysFromEveryControl(true);
}

void TFrmMonthBase::showMonth(int year, int month) {
    // A year of 0 stands for no month and blanks both edits, whatever the month is: (2024, 3)
    // shows "2024" and "3", (0, 0) shows nothing.
    EditYear->setText(year > 0 ? QString::number(year) : QString());
    EditMonth->setText(year > 0 ? QString::number(month) : QString());
}

bool TFrmMonthBase::event(QEvent* event) {
    // Closing a message box also activates the window, so the month is read again then. While
    // working_ is set the reread is skipped, which keeps this query from running on the connection
    // in the middle of the work.
    if (event->type() == QEvent::WindowActivate && isVisible() && !working_)
        runAction([this] { FormActivate(); });
    return TFrmBaseD::event(event);
}

bool TFrmMonthBase::runMonthWork(const std::function<void(const std::function<void(int)>&)>& work,
                                 const QString& failure) {
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const auto progress = [this](int percent) {
        ProgressBar1->setValue(percent);
        // The work blocks the event loop, so the bar must be painted directly to be seen moving.
        ProgressBar1->repaint();
    };
    // Everything was rolled back when the work raises, but for a commit
    // whose answer the server could not give.
    std::exception_ptr failed;
    {
        HourGlass hourglass;
        working_ = true;
        try {
            work(progress);
        } catch (const std::exception&) {
            // Kept for later, so that working_ is reset and the hourglass is gone before a message
            // is shown.
            failed = std::current_exception();
        }
        working_ = false;
    }
    if (!failed) return true;
    ProgressBar1->hide();
    try {
        std::rethrow_exception(failed);
    } catch (const Refusal& r) {
        ShowInfo(r.message(), this);  // the dialog stays
        return false;
    } catch (const std::exception& e) {
        // The window's words with the reason on a line after them (logged as
        // well); an outcome not known is told as unknown, never as a failure.
        ReportActionFailure(e, this, failure);
        // With an unknown commit the month may have been closed or reopened after all, so the
        // settings in Rt() can no longer be relied on and are read again.
        if (const auto* lost = dynamic_cast<const db::DbError*>(&e);
            lost && lost->kind() == db::DbError::Kind::CommitUnknown) {
            try {
                RefreshMonthSettings();  // as the server now knows them, if it answers
            } catch (const std::exception& again) {
                // A failed reread is only logged, so the dialog still gets to reject() below.
                db::LogFailure(again);
            }
        }
    }
    // Reached by every failure except a Refusal, which has already returned with the dialog open.
    reject();
    return false;
}

// ---------------------------------------------------------------- closing

TFrmMonthStat::TFrmMonthStat(QWidget* parent)
    : TFrmMonthBase(QStringLiteral("FrmMonthStat"),
                    {QStringLiteral("请注意："), QString(),
                     QStringLiteral("   月结必须从建帐日期的当月开始,每月一次。"),
                     QStringLiteral("   月结时必须确定录入本月所有数据，并关闭所有窗口。"),
                     QStringLiteral("   月结后不要再录入本月数据，因此在结帐前，应首先检"),
                     QStringLiteral("查本期发生的业务是否都已经入帐。")},
                    parent) {
    setWindowTitle(QStringLiteral("月结"));
    // The base creates the buttons but leaves them unconnected, because the click handlers are not
    // virtual and belong to each derived dialog.
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
}

void TFrmMonthStat::InitForm() {
    TFrmMonthBase::InitForm();
    setWindowTitle(QStringLiteral("月结"));
    // Called directly, as event() ignores activations until the window is visible.
    FormActivate();
}

void TFrmMonthStat::FormActivate() {
    const YearMonth month = ProposedCloseMonth(DMData().ADOConnection1(), Rt().StartDate);
    showMonth(month.year, month.month);
}

void TFrmMonthStat::BitBtn1Click() {
    // The month is taken from the edits, so the month closed is the one the user saw. It is copied
    // before the work starts.
    const YearMonth month{EditYear->text().toInt(), EditMonth->text().toInt()};
    const bool done = runMonthWork(
        [&](const std::function<void(int)>& progress) {
            CloseMonth(DMData().ADOConnection1(), month, Rt().SysDate, Rt().StartDate, progress);
        },
        QStringLiteral("月结不成功!"));
    if (!done) {
        // After a refusal the dialog is still visible and the proposal is read again; after other
        // failures reject() has hidden it.
        if (isVisible()) FormActivate();
        return;
    }
    RefreshMonthSettings();
    ShowInfo(QStringLiteral("月结成功!"), this);
    accept();
}

void TFrmMonthStat::BitBtn2Click() {
    reject();
}

// ---------------------------------------------------------------- undo

TFrmMonthStatRe::TFrmMonthStatRe(QWidget* parent)
    : TFrmMonthBase(QStringLiteral("FrmMonthStatRe"),
                    {QString(), QStringLiteral("请注意："),
                     QStringLiteral("   反月结时必须停止所有的业务操作，并关闭所有窗口。"),
                     QStringLiteral("   反月结后可以继续录入本月数据，恢复到没有月结前的"),
                     QStringLiteral("状态。")},
                    parent) {
    setWindowTitle(QStringLiteral("反月结"));
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
}

void TFrmMonthStatRe::InitForm() {
    TFrmMonthBase::InitForm();
    setWindowTitle(QStringLiteral("反月结"));
    FormActivate();
}

void TFrmMonthStatRe::FormActivate() {
    const std::optional<YearMonth> newest = NewestClosedMonth(DMData().ADOConnection1());
    // Without a closed month both values are 0, which blanks the edits.
    showMonth(newest ? newest->year : 0, newest ? newest->month : 0);
    // Decided anew at each activation: the button is off while nothing is closed and comes back
    // once another workstation has closed a month.
    BitBtn1->setEnabled(newest.has_value());
}

void TFrmMonthStatRe::BitBtn1Click() {
    const YearMonth month{EditYear->text().toInt(), EditMonth->text().toInt()};
    const bool done = runMonthWork(
        [&](const std::function<void(int)>& progress) {
            // Unlike closing, the undo needs neither the business date nor the start date; the
            // month shown is enough.
            UndoMonthClose(DMData().ADOConnection1(), month, progress);
        },
        QStringLiteral("反月结不成功!"));
    if (!done) {
        if (isVisible()) FormActivate();
        return;
    }
    // Run only after success, so that MonthOpen and HasClosedMonth reflect the reopened month
    // before the dialog ends.
    RefreshMonthSettings();
    ShowInfo(QStringLiteral("反月结成功!"), this);
    accept();
}

void TFrmMonthStatRe::BitBtn2Click() {
    reject();
}

}  // namespace erp::admin
