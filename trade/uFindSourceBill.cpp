/*
 * Lets the user find a source document by date, number, partner and goods, and hands back its
 * number and partner. The SourcePick given at construction decides the statements, the partner
 * column, the labels and the extra columns. InitForm presets the partner, ListStatement turns the
 * condition boxes into a filter, and Chosen stores the answer in the public fields. The partner
 * and goods boxes each keep a "code" property beside their text: a lookup sets it, typing drops it
 * and ListStatement reads it. Code that fills these boxes must therefore keep text and property in
 * step.
 */
#include "trade/uFindSourceBill.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <memory>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::trade {

namespace {

// Copies the statement text and its parameters into the type the picker base takes; both must
// travel together, as the parameters belong to that text.
TradeStatement fsbStatement(const SourceStatement& st) {
    TradeStatement out;
    out.sql = st.sql;
    out.params = st.params;
    return out;
}

QToolButton* fsbButton(QWidget* parent, const char* name) {
    return LookupButton(parent, QString::fromLatin1(name));
}

}  // namespace

// True for the kinds whose partner is a supplier; the other kinds deal with customers. It reads
// pick_, so it can't be used before the member initialisers have run.
bool TFrmFindSourceBill::purchase() const {
    return pick_ == SourcePick::ReturnIn || pick_ == SourcePick::InvoiceIn;
}

// The base is built before pick_ is initialised, so its statement is made from the parameter pick
// and not from the member.
TFrmFindSourceBill::TFrmFindSourceBill(SourcePick pick, const QString& caption, QWidget* parent)
    : TFrmPickLinesBase(caption, fsbStatement(SourceLinesStatement(pick)), parent), pick_(pick) {
    const bool invoice = pick == SourcePick::InvoiceIn || pick == SourcePick::InvoiceOut;
    // The conditions area carries its caption.
    auto* group = new QLabel(QStringLiteral("查询条件"), Panel1);
    group->setObjectName(QStringLiteral("GroupBox1"));
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);
    // Relies on Panel1 having a horizontal box layout, as the cast isn't checked. Index 0 puts the
    // caption before the widgets already there.
    static_cast<QHBoxLayout*>(Panel1->layout())->insertWidget(0, group);
    // These labels belong to the base and are found by object name; if one is renamed there, its
    // text is simply left alone.
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label1")))
        l->setText(QStringLiteral("开始日期："));
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label2")))
        l->setText(QStringLiteral("结束日期："));
    QHBoxLayout* bar = ConditionBar();
    // Common set-up of a condition box. The event filter is what brings its key presses to
    // eventFilter below. The code is dropped on textEdited, which Qt emits for the user's typing
    // but not for setText, so a lookup can fill in the text without losing the code it sets.
    auto condition = [this](QLineEdit* e, const char* name, int width) {
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(width);
        e->setProperty("pickCondition", true);
        e->installEventFilter(this);
        // A code chosen through the lookup (or preset) holds only while its
        // text stands: typing over the text searches by the text alone.
        ConnectAction(this, e, &QLineEdit::textEdited, [e] { e->setProperty("code", QVariant()); });
    };
    auto* lbNo = new QLabel(QStringLiteral("单号/票号："), Panel1);
    lbNo->setObjectName(QStringLiteral("Label3"));
    ed_billno = new QLineEdit(Panel1);
    condition(ed_billno, "ed_billno", 110);
    LbObj =
        new QLabel(purchase() ? QStringLiteral("供应商：") : QStringLiteral("客  户："), Panel1);
    LbObj->setObjectName(QStringLiteral("LbObj"));
    EditObj = new QLineEdit(Panel1);
    condition(EditObj, "EditObj", 120);
    SBtObj = fsbButton(Panel1, "SBtObj");
    auto* lbGoods = new QLabel(QStringLiteral("商  品"), Panel1);
    lbGoods->setObjectName(QStringLiteral("Label4"));
    EditGoods = new QLineEdit(Panel1);
    condition(EditGoods, "EditGoods", 110);
    SpeedButton1 = fsbButton(Panel1, "SpeedButton1");
    for (QWidget* w : std::initializer_list<QWidget*>{lbNo, ed_billno, LbObj, EditObj, SBtObj,
                                                      lbGoods, EditGoods, SpeedButton1})
        bar->addWidget(w);
    ConnectAction(this, SBtObj, &QToolButton::clicked, [this] { SBtObjClick(); });
    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });

    // The partner's name column is the code column's name with "Name" appended. Chosen builds the
    // same pair, so the list statement has to supply both.
    const QString partner = SourcePartnerColumn(pick);
    const QString partnerTitle = purchase() ? QStringLiteral("供应商") : QStringLiteral("客户");
    DBGrid1->AddColumn(QStringLiteral("BillNo"), QStringLiteral("单号"), 99);
    DBGrid1->AddColumn(QStringLiteral("Dates"), QStringLiteral("日期"), 108);
    DBGrid1->AddColumn(QStringLiteral("TotalSum"), QStringLiteral("总金额"), 108);
    DBGrid1->AddColumn(partner + QStringLiteral("Name"), partnerTitle, 124);
    DBGrid1->AddColumn(QStringLiteral("OriginalNo"), QStringLiteral("票号"), 95);
    DBGrid2->AddColumn(QStringLiteral("IsSelect"), QStringLiteral("选定"), 33);
    DBGrid2->AddColumn(QStringLiteral("GoodsId"), QStringLiteral("商品编码"), 68);
    DBGrid2->AddColumn(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 104);
    DBGrid2->AddColumn(QStringLiteral("Unit"), QStringLiteral("单位"), 37);
    DBGrid2->AddColumn(QStringLiteral("Model"), QStringLiteral("型号"), 53);
    DBGrid2->AddColumn(QStringLiteral("Standard"), QStringLiteral("规格"), 51);
    DBGrid2->AddColumn(QStringLiteral("Quantity"), QStringLiteral("数量"), 62);
    DBGrid2->AddColumn(QStringLiteral("Price"), QStringLiteral("单价"), 60);
    DBGrid2->AddColumn(QStringLiteral("Sums"), QStringLiteral("金额"), 68);
    if (invoice) DBGrid2->AddColumn(QStringLiteral("NotQty"), QStringLiteral("未开数"), 62);
    // Esc on any button closes the dialog as in the conditions and the
    // document list; the invoices' pickers close from their line list too.
    WireFormKeys({bt_find, SBtObj, SpeedButton1, BtAll, bt_ok, bt_cancel});
    if (invoice) WireFormKeys({DBGrid2});
    resize(900, 520);
}

// The preset goes in before the base's InitForm, so a list loaded from there is already limited to
// the partner. A blank PartyId leaves the box and its code untouched.
void TFrmFindSourceBill::InitForm() {
    // The caller's partner, shown and kept as the condition's code.
    if (!PartyId.trimmed().isEmpty()) {
        EditObj->setText(PartyName);
        EditObj->setProperty("code", PartyId.trimmed());
    }
    LbObj->setText(purchase() ? QStringLiteral("供应商") : QStringLiteral("客户"));
    TFrmPickLinesBase::InitForm();
    // Comes after the base's InitForm and replaces any title set earlier, so the invoice pickers
    // show this title too.
    setWindowTitle(QStringLiteral("单据查询"));
}

// Reads the boxes afresh at each call. With partner code "S01" shown as "North", the opening list
// filters by S01 alone; a search passes S01 and the text "North". If the user types "S0" over it,
// the code is gone and only the text "S0" is passed.
TradeStatement TFrmFindSourceBill::ListStatement() {
    SourcePickFilter f;
    f.from = Date1->date();
    f.to = Date2->date();
    f.billNo = ed_billno->text();
    f.partnerCode = EditObj->property("code").toString();
    // The list the dialog opens with holds the preset partner's documents
    // only; "查询" also takes the partners whose code contains the text, and
    // an emptied partner edit names no partner at all.
    if (Searching()) {
        f.partnerText = EditObj->text();
        // Typing the box empty has already dropped the code. This also covers a preset with a
        // PartyId but an empty PartyName: the opening list is limited to that partner, while a
        // search is not.
        if (f.partnerText.isEmpty()) f.partnerCode.clear();
    }
    // Unlike the partner's, the goods text and code are both passed whether or not the user is
    // searching.
    f.goodsText = EditGoods->text();
    f.goodsCode = EditGoods->property("code").toString();
    return fsbStatement(SourceBillsStatement(pick_, f));
}

// A null row means that nothing was chosen. It clears the partner the opener passed in as well, so
// the opener must look at ChosenBillNo before it takes PartyId or PartyName.
void TFrmFindSourceBill::Chosen(db::SqlQuery* row) {
    if (!row) {
        PartyId.clear();
        PartyName.clear();
        ChosenBillNo.clear();
        return;
    }
    const QString partner = SourcePartnerColumn(pick_);
    PartyId = row->fieldByName(partner).asString().trimmed();
    PartyName = row->fieldByName(partner + QStringLiteral("Name")).asString().trimmed();
    ChosenBillNo = row->fieldByName(QStringLiteral("BillNo")).asString().trimmed();
}

bool TFrmFindSourceBill::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested first because the cast to QKeyEvent is valid for key events only.
    // The number box is left out, as it has no lookup.
    if (event->type() == QEvent::KeyPress && (watched == EditObj || watched == EditGoods) &&
        IsLookupKey(*static_cast<QKeyEvent*>(event), watched)) {
        auto* box = static_cast<QLineEdit*>(watched);
        // The box is read-only while its lookup is open: the key types nothing.
        box->setReadOnly(true);
        // The lambda holds box by reference and the box becomes editable again right after, so the
        // lookup has to finish inside runAction.
        runAction([&] {
            if (box == EditObj)
                SBtObjClick();
            else
                SpeedButton1Click();
        });
        box->setReadOnly(false);
        // Consumes the key, so a "+" that opened the lookup doesn't end up in the box.
        return true;
    }
    return TFrmPickLinesBase::eventFilter(watched, event);
}

// Judges the lookup by its SelectedId, not by the dialog's result: a blank id keeps the old text
// and code. An id " C007 " with the name "North" shows North and stores C007. The form is owned
// here, so its answer is read before it is destroyed on return. If the cast fails, only the focus
// moves.
void TFrmFindSourceBill::SBtObjClick() {
    std::unique_ptr<TFrmBaseD> form(
        CreateForm(purchase() ? forms::TFrmFindSupplier : forms::TFrmFindClient));
    if (auto* lookup = dynamic_cast<TFrmFindCode*>(form.get())) {
        ui::ExecModal(lookup);
        if (!lookup->SelectedId.trimmed().isEmpty()) {
            EditObj->setText(lookup->SelectedName.trimmed());
            EditObj->setProperty("code", lookup->SelectedId.trimmed());
        }
    }
    EditObj->setFocus();
}

// Works like the partner lookup, but opens the same goods form for every kind. Nothing here starts
// a search; the new condition counts when ListStatement is next called.
void TFrmFindSourceBill::SpeedButton1Click() {
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmFindGoods));
    if (auto* lookup = dynamic_cast<TFrmFindCode*>(form.get())) {
        ui::ExecModal(lookup);
        if (!lookup->SelectedId.trimmed().isEmpty()) {
            EditGoods->setText(lookup->SelectedName.trimmed());
            EditGoods->setProperty("code", lookup->SelectedId.trimmed());
        }
    }
    EditGoods->setFocus();
}

// The base's constructor is protected, so openers create one of these classes, which differ only
// in kind, caption and object name.
TFrmFindInBill::TFrmFindInBill(QWidget* parent)
    : TFrmFindSourceBill(SourcePick::ReturnIn, QStringLiteral("单据查询"), parent) {
    setObjectName(QStringLiteral("FrmFindInBill"));
}
TFrmFindOutBill::TFrmFindOutBill(QWidget* parent)
    : TFrmFindSourceBill(SourcePick::ReturnOut, QStringLiteral("单据查询"), parent) {
    setObjectName(QStringLiteral("FrmFindOutBill"));
}
// The invoice kinds also get the NotQty column and Esc in the line list from the base constructor.
TFrmFindInPiaoBill::TFrmFindInPiaoBill(QWidget* parent)
    : TFrmFindSourceBill(SourcePick::InvoiceIn, QStringLiteral(" 查找未开票单据"), parent) {
    setObjectName(QStringLiteral("FrmFindInPiaoBill"));
}
TFrmFindOutPiaoBill::TFrmFindOutPiaoBill(QWidget* parent)
    : TFrmFindSourceBill(SourcePick::InvoiceOut, QStringLiteral(" 查找单据"), parent) {
    setObjectName(QStringLiteral("FrmFindOutPiaoBill"));
}

}  // namespace erp::trade
