/*
 * Asks for the business date and keeps it in the shared runtime value SysDate, which both takeDate
 * and FormClose set from the picker. The comparison with the account set's start month is a free
 * function, BusinessDateAllowed, that needs neither the dialog nor the database.
 */
#include "frame/uSysDate.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/core/AcctInfo.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"

namespace erp {

TFrmSysDate::TFrmSysDate(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmSysDate"));
    setWindowTitle(QStringLiteral("业务日期"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("请确认业务日期："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DTPDate = new ui::TDatePicker(this);
    DTPDate->setObjectName(QStringLiteral("DTPDate"));
    DTPDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPDate->setCalendarPopup(true);
    DTPDate->setMinimumWidth(150);
    BitBtn1 = new QPushButton(QStringLiteral("确认"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(DTPDate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addLayout(row);
    layout->addLayout(buttons);

    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] {
        // A refused date leaves the dialog open after the message, so another one can be picked.
        if (takeDate()) accept();
    });
    // Enter in the date moves to "确认".
    ConnectAction(this, DTPDate, &QDateEdit::editingFinished, [this] {
        // editingFinished also fires when the focus leaves the field. The focus test keeps only
        // the Enter case, so a click elsewhere is not pulled back to the button.
        if (DTPDate->hasFocus()) BitBtn1->setFocus();
    });
    // Esc in the date closes the dialog (taking the date); on "确认" it does nothing.
    WireFormKeysOfEdits();
}

void TFrmSysDate::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("业务日期"));
    // The picker starts from the computer's date, not from the SysDate set earlier.
    DTPDate->setDate(QDate::currentDate());
    DTPDate->setFocus();
}

bool TFrmSysDate::FormClose() {
    // Closed any other way than by "确认": the picked date, not compared.
    Rt().SysDate = DTPDate->date();
    return true;
}

QDate TFrmSysDate::startDate() const {
    return AcctInfoStartDate(DMData().ADOConnection1());
}

bool TFrmSysDate::takeDate() {
    Rt().SysDate = DTPDate->date();
    if (BusinessDateAllowed(Rt().SysDate, startDate())) return true;
    ShowInfo(QStringLiteral("业务日期不能小于建帐日期!"), this);
    return false;
}

bool BusinessDateAllowed(const QDate& businessDate, const QDate& startDate) {
    if (!startDate.isValid()) return true;
    // The year decides first and the day is ignored. With a start in mid-March, the first of that
    // March passes (3 >= 3), February of the same year fails (2 >= 3), and January of the next
    // year passes by its year alone.
    if (businessDate.year() != startDate.year()) return businessDate.year() > startDate.year();
    return businessDate.month() >= startDate.month();
}

void ShowBusinessDateDialog(QWidget* parent) {
    TFrmSysDate dialog(parent);
    ui::ExecModal(&dialog);
}

}  // namespace erp
