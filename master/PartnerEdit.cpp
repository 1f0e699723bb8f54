/*
 * Extends the master edit dialog with what partners share: a category row with a picker, a
 * separate window for long remarks, and extra fields filled on saving. A category has two halves,
 * the name shown in EditSort and the code kept in that edit's tooltip. setCategory writes both
 * together, from the stored row or the picker, and SaveData reads both back.
 */
#include "master/PartnerEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QValidator>

#include "frame/ActionConnect.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "master/uPartnerDetail.h"
#include "master/uSortData.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"

namespace erp::master {

TFrmPartnerEdit::TFrmPartnerEdit(const MasterEditConfig& config, int firstColumnRows,
                                 QWidget* parent)
    : TFrmMasterEdit(config, parent) {
    // The cast is unchecked and relies on the base class having given Panel1 a form layout.
    auto* form = static_cast<QFormLayout*>(Panel1->layout());
    auto* sortRow = new QHBoxLayout;
    EditSort = new QLineEdit(Panel1);
    EditSort->setObjectName(QStringLiteral("EditSort"));
    SpeedButton2 = new QToolButton(Panel1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    SpeedButton2->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    sortRow->addWidget(EditSort, 1);
    sortRow->addWidget(SpeedButton2);
    int row = 0;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(control(QStringLiteral("Contact")), &row, &role);
    // The category goes directly under the contact: with Contact in row 4 it becomes row 5, and
    // later rows move down.
    form->insertRow(row + 1, QStringLiteral("类别:"), sortRow);
    if (auto* remarks = qobject_cast<QPlainTextEdit*>(control(QStringLiteral("Remarks")))) {
        remarks->setToolTip(QStringLiteral("注:双击可打开备注内容!"));
        AddNote(QStringLiteral("Remarks"), QStringLiteral("注:双击可打开备注内容!"));
        // Mouse events of a text edit arrive at its viewport, so the double click is watched
        // there.
        OnDoubleClick(remarks->viewport(), [this] { EditRemarksDblClick(); });
    }
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    OnPickKey(EditSort, [this] { SpeedButton2Click(); });
    // This comes after the insertion, so the category row is already among the rows being split
    // into columns.
    ArrangeFieldColumns({firstColumnRows},
                        {QStringLiteral("基本信息"), QStringLiteral("其他信息")});
    resize(sizeHint());
}

namespace {

// Typing never makes the text longer than `limit` characters; a text put in
// by the dialog may be longer, and is edited down from there.
class TypedLengthValidator : public QValidator {
  public:
    TypedLengthValidator(int characters, QObject* parent)
        : QValidator(parent), typed_(characters), limit_(characters) {}
    // The limit is worked out afresh from typed_ each time. With 10 allowed, a stored name of 14
    // raises it to 14, and a later name of 6 brings it back to 10.
    void allowShown(int shownLength) { limit_ = qMax(typed_, shownLength); }
    State validate(QString& input, int&) const override {
        return input.size() <= limit_ ? Acceptable : Invalid;
    }

  private:
    int typed_;
    int limit_;
};

}  // namespace

void TFrmPartnerEdit::limitTypedCategory(int characters) {
    // The edit is the validator's parent and so deletes it.
    EditSort->setValidator(new TypedLengthValidator(characters, EditSort));
}

void TFrmPartnerEdit::setCategory(const QString& code, const QString& name) {
    // The limit is adjusted before the text goes in, so the validator accepts a longer name.
    // Without limitTypedCategory the cast gives null and nothing is limited.
    if (auto* v =
            dynamic_cast<TypedLengthValidator*>(const_cast<QValidator*>(EditSort->validator())))
        v->allowShown(int(name.size()));
    EditSort->setText(name);
    EditSort->setToolTip(code);
}

void TFrmPartnerEdit::showRowCategory() {
    db::DataSet* ds = EditDataSet();
    const auto stored = [&](const char* column) {
        const QString text = ds->fieldByName(QString::fromLatin1(column)).asString();
        return config().textsAsTyped ? text : text.trimmed();
    };
    setCategory(stored("SortCode"), stored("SortName"));
}

void TFrmPartnerEdit::SpeedButton2Click() {
    const std::unique_ptr<TFrmSortData> picker = createCategoryPicker();
    picker->PickMode = 1;
    ui::ExecModal(picker.get());
    setCategory(picker->SelectedCode, picker->SelectedName);
    EditSort->setFocus();
}

void TFrmPartnerEdit::EditRemarksDblClick() {
    auto* remarks = qobject_cast<QPlainTextEdit*>(control(QStringLiteral("Remarks")));
    if (!remarks) return;
    const std::unique_ptr<TFrmPartnerMemo> memo = createMemo();
    QString text = remarks->toPlainText();
    // The text goes back only when the memo reports true; otherwise the remarks stay untouched.
    if (EditRemarksInMemo(*memo, text)) remarks->setPlainText(text);
}

// Fills the fields that have no plain control of their own, then leaves the actual saving to the
// base class. Without an open dataset it returns false and changes nothing.
bool TFrmPartnerEdit::SaveData() {
    db::DataSet* ds = EditDataSet();
    if (!ds || !ds->active()) return false;
    // Fields can be written only in an edit or insert state, so a row merely being browsed is
    // switched first.
    if (ds->state() == db::DataSetState::Browse) ds->edit();
    StoreControls();
    ds->fieldByName(QStringLiteral("SortCode")).setAsString(EditSort->toolTip());
    ds->fieldByName(QStringLiteral("SortName")).setAsString(EditSort->text());
    if (ds->state() == db::DataSetState::Insert)
        stampFirstDate(ds->fieldByName(QStringLiteral("FirstDate")));
    // StoreControls has to run earlier, because these codes are derived from the name just
    // entered.
    const ImeCodes ime = GetImeCodes(ds->fieldByName(QStringLiteral("Name")).asString().trimmed());
    ds->fieldByName(QStringLiteral("PY")).setAsString(ime.PY);
    ds->fieldByName(QStringLiteral("WBH")).setAsString(ime.WBH);
    ds->fieldByName(QStringLiteral("WB")).setAsString(ime.WB);
    return TFrmMasterEdit::SaveData();
}

}  // namespace erp::master
