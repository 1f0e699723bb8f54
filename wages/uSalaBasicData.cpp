/*
 * Lists and edits the SalaBasic rows through the shared wage list and wage dialog, adding what
 * those do not know about this table. salaBasicConfig names the table, its three text fields and
 * the messages, and TWageDataEdit works from that description. The dialog adds the stop mark,
 * which is stored as a word in IfPay, and the staff lookup. Leaving the code or the name and
 * picking from the lookup all end in EditClerkExit, which settles the code first and then fills
 * the name. On saving, the mark goes into the row before the base class saves it.
 */
#include "wages/uSalaBasicData.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/core/MasterNames.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "master/uFindData.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "wages/core/Wages.h"

namespace erp::wages {

namespace {

// The field names given here are the keys Edit() is called with throughout the dialog, so renaming
// one means changing those calls as well.
WageEditConfig salaBasicConfig() {
    WageEditConfig c;
    c.table = QStringLiteral("SalaBasic");
    c.caption = QStringLiteral("基本工资");
    c.codeField = QStringLiteral("ClerkId");
    c.emptyMessage = QStringLiteral("员工必须填写！");
    c.duplicateMessage = WageDuplicateClerkMessage();
    c.fields = {
        {QStringLiteral("ClerkId"), QStringLiteral("员工编码:"), QStringLiteral("EditClerk")},
        {QStringLiteral("ClerkName"), QStringLiteral("员工姓名:"), QStringLiteral("EditName")},
        {QStringLiteral("BasicPay"), QStringLiteral("基本工资:"), QStringLiteral("EditPrice"),
         true}};
    return c;
}

}  // namespace

TFrmSalaBasicDataEdit::TFrmSalaBasicDataEdit(QWidget* parent)
    : TWageDataEdit(salaBasicConfig(), parent) {
    setObjectName(QStringLiteral("FrmSalaBasicDataEdit"));
    // group_, form_ and the configured line edits come from the base constructor, so the checkbox
    // and the lookup button can be added only after it has run.
    ChkStop = new QCheckBox(QStringLiteral("是否停发"), group_);
    ChkStop->setObjectName(QStringLiteral("ChkStop"));
    form_->addRow(QString(), ChkStop);
    SpeedButton4 = AddLookup(QStringLiteral("ClerkId"), QStringLiteral("SpeedButton4"),
                             [this] { SpeedButton4Click(); });
    Edit(QStringLiteral("ClerkId"))->setAttribute(Qt::WA_InputMethodEnabled, false);
    BtSaveAdd->setText(QStringLiteral("保存增加(&A)"));
    // Leaving the code (CodeLeft) or the name: EditClerkExit.
    master::OnLeave(Edit(QStringLiteral("ClerkName")), [this] { EditClerkExit(); });
    // The name is filled in from the code, so Enter in either field skips ahead to the pay.
    for (const char* f : {"ClerkId", "ClerkName"})
        EnterMovesTo(Edit(QString::fromLatin1(f)), Edit(QStringLiteral("BasicPay")));
}

void TFrmSalaBasicDataEdit::FormShow() {
    TWageDataEdit::FormShow();
    Edit(QStringLiteral("ClerkId"))->setFocus();
}

// In modify mode (EditMode 2) the box follows IfPay: exactly "停发" ticks it and any other content
// leaves it clear. In another mode, or without a data set, it is unticked too.
void TFrmSalaBasicDataEdit::ShowRowExtras() {
    db::DataSet* ds = EditDataSet();
    ChkStop->setChecked(EditMode == 2 && ds &&
                        ds->fieldByName(QStringLiteral("IfPay")).asString() ==
                            QStringLiteral("停发"));
}

void TFrmSalaBasicDataEdit::PrepareNewRow() {
    TWageDataEdit::PrepareNewRow();
    ChkStop->setChecked(false);
}

void TFrmSalaBasicDataEdit::EditClerkExit() {
    QLineEdit* code = Edit(QStringLiteral("ClerkId"));
    // Taken before CodeExit, which may empty the field. Text that was there and is gone afterwards
    // is how a refused code is recognised.
    const QString typed = code->text();
    // A code taken by another row is refused and cleared; the name stays.
    CodeExit();
    if (!typed.isEmpty() && code->text().isEmpty()) return;
    // The looked-up name replaces whatever the name field holds, so a name typed by hand is
    // overwritten on leaving it.
    const QString name = MasterName(DMData().ADOConnection1(), "Operationer", typed);
    Edit(QStringLiteral("ClerkName"))->setText(name);
}

void TFrmSalaBasicDataEdit::SpeedButton4Click() {
    master::TFrmFindOperationer lookup(this);
    lookup.SelectedId = Edit(QStringLiteral("ClerkId"))->text();
    ui::ExecModal(&lookup);
    if (!lookup.SelectedId.isEmpty()) Edit(QStringLiteral("ClerkId"))->setText(lookup.SelectedId);
    // Setting the text from code does not count as leaving the field, so the duplicate check and
    // the name lookup are run here by hand.
    EditClerkExit();
    Edit(QStringLiteral("ClerkId"))->setFocus();
}

bool TFrmSalaBasicDataEdit::ValidateData() {
    if (Edit(QStringLiteral("BasicPay"))->text().trimmed().isEmpty() ||
        Edit(QStringLiteral("ClerkId"))->text().isEmpty()) {
        ui::ShowMessage(QStringLiteral("提示"), QStringLiteral("员工必须填写！"), this);
        Edit(QStringLiteral("ClerkId"))->setFocus();
        return false;
    }
    return TWageDataEdit::ValidateData();
}

// StoreControls fills the row from the controls, then the mark is added, and the base class saves
// last; a mark set after that call would miss the save. An unticked box clears the field to null
// and does not write a second word.
bool TFrmSalaBasicDataEdit::SaveData() {
    StoreControls();
    db::Field& ifPay = EditDataSet()->fieldByName(QStringLiteral("IfPay"));
    if (ChkStop->isChecked())
        ifPay.setAsString(QStringLiteral("停发"));
    else
        ifPay.clear();
    return TWageDataEdit::SaveData();
}

TFrmSalaBasicData::TFrmSalaBasicData(QWidget* parent)
    : TWageList(QStringLiteral("FrmSalaBasicData"), QStringLiteral("基本工资"),
                QStringLiteral("SalaBasic"), QStringLiteral("Id"), QStringLiteral("Id"),
                {{QStringLiteral("ClerkId"), QStringLiteral("员工编码"), 100},
                 {QStringLiteral("ClerkName"), QStringLiteral("员工姓名"), 120},
                 {QStringLiteral("BasicPay"), QStringLiteral("基本工资"), 100},
                 {QStringLiteral("IfPay"), QStringLiteral("是否停发"), 80}},
                parent) {
    // The base list's find, print and layout buttons stay (the find does nothing).
    BtInterface->show();
}

void TFrmSalaBasicData::BtEditClick() {
    // Nothing to modify, nothing asked.
    if (!ADOqData->active() || ADOqData->isEmpty()) return;
    TWageList::BtEditClick();
}

std::unique_ptr<TFrmBaseDataEdit> TFrmSalaBasicData::CreateEdit() {
    return std::make_unique<TFrmSalaBasicDataEdit>(this);
}

}  // namespace erp::wages
