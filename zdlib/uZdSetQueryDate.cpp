/*
 * Runs a month calendar as a modal dialog and writes the chosen day into a field.
 * ShowQueryDateDialogFor sets DateField before the dialog runs, and both Enter and the calendar's
 * activated signal end in PickDate.
 */
#include "zdlib/uZdSetQueryDate.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/db/DataSet.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdDatePad.h"
#include "zdlib/uZdMsgDlg.h"

TFrmSetQueryDate::TFrmSetQueryDate(QWidget* parent) : TFrmDlgBase(parent) {
    setObjectName(QStringLiteral("FrmSetQueryDate"));
    setWindowTitle(QStringLiteral("选择日期"));
    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("MonthCalendar"));
    ApplyZdCalendarNames(Calendar);
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    BodyLayout()->addWidget(Calendar);
    erp::ConnectAction(this, Calendar, &QCalendarWidget::activated, [this] { PickDate(); });
    resize(300, 260);
}

// The calendar opens on today, not on the date the field holds.
void TFrmSetQueryDate::FormShow() {
    TFrmDlgBase::FormShow();
    Calendar->setSelectedDate(QDate::currentDate());
}

void TFrmSetQueryDate::FormKeyDown(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        PickDate();
        return;
    }
    TFrmDlgBase::FormKeyDown(e);
}

void TFrmSetQueryDate::PickDate() {
    if (DateField) {
        try {
            erp::db::DataSet* ds = DateField->dataSet();
            // A record already in Edit or Insert state is left as it is; calling edit() is only
            // for the other states.
            if (ds && ds->state() != erp::db::DataSetState::Edit &&
                ds->state() != erp::db::DataSetState::Insert)
                ds->edit();
            DateField->setText(
                Calendar->selectedDate().toString(erp::zdlib::SysControl().ShortDateFormat));
        } catch (...) {
            // A failed write is reported and the dialog stays open, because the return skips
            // accept(). Without a field nothing is written and the dialog just closes.
            erp::ReportCurrentFailure(this);
            return;
        }
    }
    accept();
}

void ShowQueryDateDialogFor(erp::db::Field* field, QWidget* control) {
    QPointer<TFrmSetQueryDate> dlg = new TFrmSetQueryDate(control ? control->window() : nullptr);
    dlg->DateField = field;
    erp::ui::ExecModal(dlg);
}
