/*
 * Lets the user pick one of four ways to clear data and runs it with a progress bar. The checked
 * radio button's id is the clearing mode, and the year and month count only for clearing up to a
 * month, which must already be closed. BitBtn1Click checks that month first, then calls ClearData
 * under the wait cursor, and only afterwards shows the outcome. A success rereads the month
 * settings held in Rt(), since they may no longer match the data.
 */
#include "admin/uClearData.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "admin/core/ClearData.h"
#include "admin/uMonthStat.h"
#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/core/MonthGuard.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/Refusal.h"
#include "platform/ui/Dialogs.h"

namespace erp::admin {

TFrmClearData::TFrmClearData(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmClearData"));
    setWindowTitle(QStringLiteral("清理数据"));
    Rg = new QGroupBox(this);
    Rg->setObjectName(QStringLiteral("Rg"));
    RgButtons = new QButtonGroup(this);
    auto* modes = new QVBoxLayout(Rg);
    const char* captions[] = {"清理全部数据资料(包括基础资料和业务数据)",
                              "清理全部业务数据(仅业务数据)", "清理库存中数量和金额都为零的数据",
                              "清理到指定年月的业务数据(已经月结的数据)"};
    // The button id is the position in captions and is later cast straight to ClearMode, so the
    // order of the captions must match the values of that enum.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(captions[i]), Rg);
        b->setObjectName(QStringLiteral("Rg%1").arg(i));
        RgButtons->addButton(b, i);
        modes->addWidget(b);
    }
    EditYear = new QLineEdit(this);
    EditYear->setObjectName(QStringLiteral("EditYear"));
    EditYear->setValidator(new QIntValidator(0, 9999, EditYear));
    EditYear->setMaximumWidth(70);
    EditMonth = new QLineEdit(this);
    EditMonth->setObjectName(QStringLiteral("EditMonth"));
    // The validator only keeps the entry to digits in range: 13 passes here, and an empty edit can
    // still be read. ParseClearMonth and isValid() decide whether the month is usable.
    EditMonth->setValidator(new QIntValidator(0, 99, EditMonth));
    EditMonth->setMaximumWidth(50);
    EditYear->installEventFilter(this);
    auto* month = new QHBoxLayout;
    month->addWidget(new QLabel(QStringLiteral("年份："), this));
    month->addWidget(EditYear);
    month->addWidget(new QLabel(QStringLiteral("(4位-yyyy)"), this));
    month->addSpacing(12);
    month->addWidget(new QLabel(QStringLiteral("月份："), this));
    month->addWidget(EditMonth);
    month->addWidget(new QLabel(QStringLiteral("(2位-mm)"), this));
    month->addStretch();
    modes->addLayout(month);

    auto* note = new QLabel(QStringLiteral("注意: 清理数据前请先备份数据。"), this);
    note->setStyleSheet(QStringLiteral("color: red"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = NamedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Rg);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    // Starts on the mode limited to closed months, not on one that clears everything.
    SetItemIndex(3);
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    // "取消" answers Esc from any control of the dialog.
    SetFormKeysFromEveryControl(true);
    resize(460, 260);
}

int TFrmClearData::ItemIndex() const {
    // Gives -1 when no button is checked; the constructor checks one, and the exclusive group then
    // keeps one checked.
    return RgButtons->checkedId();
}

void TFrmClearData::SetItemIndex(int index) {
    // An index without a button, such as 4, leaves the selection as it is.
    if (QAbstractButton* b = RgButtons->button(index)) b->setChecked(true);
}

bool TFrmClearData::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the year moves on to the month.
    if (watched == EditYear && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditMonth->setFocus();
            EditMonth->selectAll();
            // The key is swallowed here; passed on, Enter would reach the dialog and press its
            // default button, starting the clearing before a month is typed.
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

void TFrmClearData::BitBtn1Click() {
    const auto mode = static_cast<ClearMode>(ItemIndex());
    // Filled only for UpToMonth; the other modes hand ClearData the default value.
    YearMonth month;
    if (mode == ClearMode::UpToMonth) {
        try {
            month = ParseClearMonth(EditYear->text(), EditMonth->text());
        } catch (const Refusal& r) {
            ShowInfo(r.message(), this);
            return;
        }
    }
    // isValid() is tested first, so the database is not asked about the first day of a month that
    // does not exist.
    if (mode == ClearMode::UpToMonth &&
        (!month.isValid() || !IsMonthClosed(DMData().ADOConnection1(), month.firstDay()))) {
        ShowInfo(QStringLiteral("此年月还没有月结,不能清理!"), this);
        return;
    }
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    std::exception_ptr failed;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            ClearData(DMData().ADOConnection1(), mode, month, Rt().SumDeci, [this](int p) {
                ProgressBar1->setValue(p);
                // The clearing runs inside this click handler, so no event loop turns meanwhile;
                // repaint() draws the new value at once, where an update would wait until the end.
                ProgressBar1->repaint();
            });
        } catch (const std::exception&) {
            failed = std::current_exception();
        }
        // The exception is kept in failed so that the cursor is restored on both paths before a
        // message box opens.
        QApplication::restoreOverrideCursor();
    }
    if (failed) {
        ProgressBar1->hide();
        try {
            // Thrown again to sort it by type: a Refusal shows its own message, while other errors
            // go through ReportActionFailure.
            std::rethrow_exception(failed);
        } catch (const Refusal& r) {
            ShowInfo(r.message(), this);
        } catch (const std::exception& e) {
            // "清理不成功!" with the reason on a line after it (logged as well);
            // the zero stock rows' failure in the error box; a commit whose
            // outcome the server could not tell as unknown.
            ReportActionFailure(
                e, this, mode == ClearMode::ZeroStock ? QString() : QStringLiteral("清理不成功!"));
        }
        return;
    }
    RefreshMonthSettings();
    ShowInfo(QStringLiteral("清理成功!"), this);
    // After clearing zero stock rows the dialog stays open; the other three modes close it.
    if (mode != ClearMode::ZeroStock) accept();
}

void TFrmClearData::BitBtn2Click() {
    reject();
}

}  // namespace erp::admin
