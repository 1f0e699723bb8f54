/*
 * Shows the invoice statistics of sales and purchases at three depths: per partner, per partner
 * and goods, and as single lines. One window class covers them, steered by sales_ and level_, and
 * two dialog classes supply the conditions. RunQuery turns WhereText, the level and the line
 * list's type box into a select. From a partner summary the user drills down: the handler obtains
 * the target window, writes a condition limited to the current partner and the captions into it,
 * and calls its RunQuery last, because that reads what was written.
 */
#include "queries/InvoiceStats.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <span>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/core/QuerySelect.h"
#include "frame/uDMData.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uMain.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "queries/core/InvoiceStatQuery.h"
#include "zdlib/DBGridEh.h"

namespace erp::queries {

namespace {

// Names the partner's code column; with Name appended it gives the name column, so sales yields
// Client and ClientName, purchases Supplier and SupplierName.
QString psPartner(bool sales) {
    return sales ? QStringLiteral("Client") : QStringLiteral("Supplier");
}
QString psPartnerLabel(bool sales) {
    return sales ? QStringLiteral("客  户：") : QStringLiteral("供应商：");
}
QString psSummaryLabel(bool sales) {
    return sales ? QStringLiteral("客户:") : QStringLiteral("供应商:");
}

// The document forms a line list opens, by the number's first two letters.
struct PsDocument {
    const char* prefix;
    const char* form;
    const char* module;
};
// XP occurs in both tables with different forms, so the side has to pick the table before a prefix
// is looked up.
const PsDocument kPsSales[] = {{"XP", forms::TFrmBillOutpiao, "frmBillOutPiao"},
                               {"XS", forms::TFrmBillOut, "frmBillOut"},
                               {"XT", forms::TFrmBillOutT, "frmBillOutT"}};
const PsDocument kPsPurchase[] = {{"XP", forms::TFrmBillInpiao, "frmBillInPiao"},
                                  {"JH", forms::TFrmBillIn, "frmBillIn"},
                                  {"JT", forms::TFrmBillInT, "frmBillInT"}};

}  // namespace

// ---------------------------------------------------------------- dialogs

TFrmPiaoCond::TFrmPiaoCond(bool sales, QWidget* parent) : TFrmBaseCond(parent), sales_(sales) {
    setObjectName(sales ? QStringLiteral("FrmOutPiaoCond") : QStringLiteral("FrmInPiaoCond"));
    WholeDays = sales;
    EditClient =
        AddLookupEdit(sales ? QStringLiteral("EditClient") : QStringLiteral("EditSupplier"),
                      psPartnerLabel(sales), QStringLiteral("SpeedButton1"),
                      sales ? forms::TFrmFindClient : forms::TFrmFindSupplier);
    EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单  号："));
    AddDates(sales ? QStringLiteral("销售日期从：") : QStringLiteral("日期从："));
    EditOriginalNo = AddEdit(QStringLiteral("EditOriginalNo"), QStringLiteral("发票号："));
    EditGoods =
        AddLookupEdit(QStringLiteral("EditGoods"), QStringLiteral("商  品："),
                      sales ? QStringLiteral("SpeedButton3") : QStringLiteral("SpeedButton2"),
                      forms::TFrmFindGoods);
    // Neither edit forgets its chosen code when retyped.
    KeepCodeOnTyping(EditClient);
    KeepCodeOnTyping(EditGoods);
}

// Joins the filled edits with the dates. Both summary levels use the result, and the drill-down
// carries it from the partner summary to the goods summary, so the columns named here must be
// known to the selects of both levels.
void TFrmPiaoCond::BuildCondition() {
    const QString partner = psPartner(sales_);
    WhereText = DateFilter();
    WhereText &= CodeFilter(EditClient, partner, {partner + QStringLiteral("Name")});
    WhereText &= CodeFilter(EditGoods, QStringLiteral("GoodsId"), {QStringLiteral("GoodsName")});
    WhereText &= TextFilter(EditBillNo, QStringLiteral("BillNo"));
    WhereText &= TextFilter(EditOriginalNo, QStringLiteral("OriginalNo"));
    AddCondText(QStringLiteral("单号:"), EditBillNo->text());
    AddCondText(psSummaryLabel(sales_), EditClient->text());
    AddCondText(QStringLiteral("商品:"), EditGoods->text());
    AddCondText(QStringLiteral("发票号:"), EditOriginalNo->text());
}

TFrmPiaoDltCond::TFrmPiaoDltCond(bool sales, QWidget* parent)
    : TFrmBaseCond(parent), sales_(sales) {
    setObjectName(sales ? QStringLiteral("FrmOutPiaoDltCond") : QStringLiteral("FrmInPiaoDltCond"));
    WholeDays = sales;
    EditClient = AddLookupEdit(QStringLiteral("EditClient"), psPartnerLabel(sales),
                               QStringLiteral("SpeedButton1"),
                               sales ? forms::TFrmFindClient : forms::TFrmFindSupplier);
    EditGoods = AddLookupEdit(QStringLiteral("EditGoods"), QStringLiteral("商  品："),
                              QStringLiteral("SpeedButton2"), forms::TFrmFindGoods);
    // The two buttons exclude each other because they share this parent: Qt groups radio buttons
    // by parent widget. BuildCondition asks Radio2 alone and relies on that.
    auto* radios = new QWidget(Panel1);
    auto* row = new QHBoxLayout(radios);
    row->setContentsMargins(0, 0, 0, 0);
    Radio1 = new QRadioButton(QStringLiteral("按商品编码"), radios);
    Radio1->setObjectName(QStringLiteral("Radio1"));
    Radio2 = new QRadioButton(QStringLiteral("按商品类别"), radios);
    Radio2->setObjectName(QStringLiteral("Radio2"));
    row->addWidget(Radio1);
    row->addWidget(Radio2);
    row->addStretch();
    AddRow(QString(), radios);
    AddDates();
    EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单  号："));
    Radio1->setChecked(true);
    ConnectAction(this, Radio1, &QRadioButton::clicked, [this] { Radio1Click(); });
    ConnectAction(this, Radio2, &QRadioButton::clicked, [this] { Radio2Click(); });
}

// Text and chosen code both go, since they may belong to a category. Left in place, a category
// code such as 01 would be compared with GoodsId by BuildCondition once Radio2 is off.
void TFrmPiaoDltCond::Radio1Click() {
    EditGoods->clear();
    SetEditCode(EditGoods, QString());
    SetEditPicker(EditGoods, QString());
}

void TFrmPiaoDltCond::Radio2Click() {
    // The edit stays as it stands, text and code.
    SetEditPicker(EditGoods, forms::TFrmGoodsSort, true);
}

void TFrmPiaoDltCond::BuildCondition() {
    const QString partner = psPartner(sales_);
    WhereText = DateFilter();
    WhereText &= NumberFilter(EditBillNo, {QStringLiteral("OriginalNo"), QStringLiteral("BillNo")});
    WhereText &= CodeFilter(EditClient, partner, {partner + QStringLiteral("Name")});
    // The same edit holds a category or a goods item; the button decides which columns it is
    // compared with.
    if (Radio2->isChecked()) {
        WhereText &= PickedCategoryFilter(EditGoods, QStringLiteral("SortCode"));
    } else {
        QStringList names{QStringLiteral("GoodsName")};
        // Sales lines can be searched by bar code too: names is then GoodsName and Barcode, for
        // purchases GoodsName alone.
        if (sales_) names << QStringLiteral("Barcode");
        WhereText &= CodeFilter(EditGoods, QStringLiteral("GoodsId"), names);
    }
    AddCondText(QStringLiteral("单号:"), EditBillNo->text());
    AddCondText(psSummaryLabel(sales_), EditClient->text());
    AddCondText(QStringLiteral("商品:"), EditGoods->text(), false);
}

// ---------------------------------------------------------------- windows

TPiaoStatWindow::TPiaoStatWindow(bool sales, Level level, QWidget* parent)
    : TMDIBaseQuery(parent), sales_(sales), level_(level) {
    // Each case has to create BtLook, because it is connected after the switch whatever the level.
    // BtLook2 and CbxType stay null where their case does not make them, so code using them must
    // test level_ first.
    switch (level) {
        case Level::Partner:
            setObjectName(sales ? QStringLiteral("FrmClientPiao")
                                : QStringLiteral("FrmSupplierPiao"));
            CondDialogClass = sales ? forms::TFrmOutPiaoCond : forms::TFrmInPiaoCond;
            BtLook = NamedToolButton(ToolBar1, "BtLook", QStringLiteral("商品明细"),
                                     QStringLiteral("商品明细"));
            BtLook2 = NamedToolButton(ToolBar1, "BtLook2", QStringLiteral("查看明细"),
                                      QStringLiteral("查看明细"));
            // On a bar A B C D the first call puts BtLook before C. The actions are read afresh
            // for the second, where index 3 is C, so BtLook2 lands right behind BtLook. On a
            // shorter bar value() gives null and insertWidget appends.
            ToolBar1->insertWidget(ToolBar1->actions().value(2), BtLook);
            ToolBar1->insertWidget(ToolBar1->actions().value(3), BtLook2);
            DBGridEh1->setToolTip(QStringLiteral("双击查看明细"));
            ConnectAction(this, BtLook2, &QToolButton::clicked, [this] { BtLook2Click(); });
            // One list serves both sides: it names the Out and the In columns together, whichever
            // side the window shows.
            FooterFields = {QStringLiteral("OutSum"),        QStringLiteral("OutPiaoSum"),
                            QStringLiteral("NotOutPiaoSum"), QStringLiteral("InSum"),
                            QStringLiteral("InPiaoSum"),     QStringLiteral("NotInPiaoSum")};
            break;
        case Level::PartnerGoods:
            setObjectName(sales ? QStringLiteral("FrmClientPiaoDlt")
                                : QStringLiteral("FrmSupplierPiaoDlt"));
            CondDialogClass = sales ? forms::TFrmOutPiaoCond : forms::TFrmInPiaoCond;
            // A row here names no document: the button opens none.
            BtLook = NamedToolButton(ToolBar1, "BtLook", QStringLiteral("查看单据"),
                                     QStringLiteral("查看单据"));
            ToolBar1->insertWidget(ToolBar1->actions().value(2), BtLook);
            BtLook->setEnabled(false);
            FooterFields = {QStringLiteral("OutSum"),        QStringLiteral("OutPiaoSum"),
                            QStringLiteral("NotOutPiaoSum"), QStringLiteral("OutQty"),
                            QStringLiteral("OutPiaoQty"),    QStringLiteral("NotOutPiaoQty"),
                            QStringLiteral("InSum"),         QStringLiteral("InPiaoSum"),
                            QStringLiteral("NotInPiaoSum"),  QStringLiteral("InQty"),
                            QStringLiteral("InPiaoQty"),     QStringLiteral("NotInPiaoQty")};
            break;
        case Level::Lines:
            setObjectName(sales ? QStringLiteral("FrmOutPiaoDlt") : QStringLiteral("FrmInPiaoDlt"));
            CondDialogClass = sales ? forms::TFrmOutPiaoDltCond : forms::TFrmInPiaoDltCond;
            BtLook = NamedToolButton(ToolBar1, "BtLook", QStringLiteral("查看单据(&L)"),
                                     QStringLiteral("双击查看单据"));
            ToolBar1->insertWidget(ToolBar1->actions().value(2), BtLook);
            DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
            CbxType = new QComboBox(Panel1);
            CbxType->setObjectName(QStringLiteral("CbxType"));
            // The order is fixed by RunQuery, which casts the index straight to PiaoRows: choosing
            // the last entry gives PiaoRows(3). Moving or adding an entry means changing that enum
            // in step.
            CbxType->addItems({QStringLiteral("全部"),
                               sales ? QStringLiteral("销售") : QStringLiteral("进货"),
                               QStringLiteral("退货"), QStringLiteral("发票")});
            CbxType->setCurrentIndex(0);
            if (auto* row = qobject_cast<QHBoxLayout*>(Panel1->layout()))
                row->insertWidget(0, CbxType);
            // activated comes from a choice by the user, even of the entry already shown, and not
            // from setCurrentIndex, so setting the index in code starts no query.
            ConnectAction(this, CbxType, &QComboBox::activated, [this] { CbxTypeChange(); });
            FooterFields = {QStringLiteral("BackSum"), QStringLiteral("PiaoSum"),
                            QStringLiteral("BackQty"), QStringLiteral("PiaoQty")};
            break;
    }
    ConnectAction(this, BtLook, &QToolButton::clicked,
                  [this] { level_ == Level::Lines ? OpenDocument() : BtLookClick(); });
    // The summary per partner and goods has no branch here: a double click there does nothing, in
    // keeping with its disabled button.
    DBGridEh1->OnDblClick = [this](QObject*) {
        runAction([this] {
            if (level_ == Level::Lines)
                OpenDocument();
            else if (level_ == Level::Partner)
                BtLookClick();
        });
    };
}

QString TPiaoStatWindow::PartnerColumn() const {
    return psPartner(sales_);
}

void TPiaoStatWindow::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpPage = QStringLiteral("xshz.htm");
    WireFormKeysOfEdits();  // the line list's type box: Esc there closes the window
}

void TPiaoStatWindow::RunQuery() {
    PiaoRows rows = PiaoRows::All;
    if (level_ == Level::Lines) {
        // currentIndex is -1 when the box has no selection; max turns that into 0, the first
        // entry, before the cast.
        if (!ignoreTypeOnce_) rows = PiaoRows(std::max(0, CbxType->currentIndex()));
        // Used up by a single run. A drill-down thus shows the rows of all types while the box
        // keeps its choice, and that choice counts again from the next run.
        ignoreTypeOnce_ = false;
    }
    // Level and PiaoLevel are separate enums, matched by name so that the order of their values
    // does not matter.
    const PiaoLevel level = level_ == Level::Partner        ? PiaoLevel::Partner
                            : level_ == Level::PartnerGoods ? PiaoLevel::PartnerGoods
                                                            : PiaoLevel::Lines;
    OpenQuery(PiaoStatSelect(sales_, level, WhereText, rows));
}

// Leaves quietly when there is no current row to take the partner from, or when the main window or
// the target window is not to be had.
void TPiaoStatWindow::BtLookClick() {
    if (level_ != Level::Partner) return;
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return;
    TFrmMain* main = FrmMain();
    if (!main) return;
    const QString partner = PartnerColumn();
    const QVariant code = ADOQueryBill->fieldByName(partner).value();
    auto* target = qobject_cast<TPiaoStatWindow*>(
        main->ShowMDIChild(sales_ ? forms::TFrmClientPiaoDlt : forms::TFrmSupplierPiaoDlt));
    if (!target) return;
    // The && is QueryCondition's own operator and gives a joined condition, not a bool. If this
    // summary was limited to June, the target shows June and Client = C01 for a row of customer
    // C01.
    target->WhereText = WhereText && QueryCondition::equals(partner, code);
    // The date caption goes along; the summary's condition text does not, and
    // none of the window's before stays to head its new rows.
    target->DateCaption = DateCaption;
    target->CondText.clear();
    target->LbCaption->setText(DateCaption);
    target->RunQuery();
}

void TPiaoStatWindow::BtLook2Click() {
    if (level_ != Level::Partner) return;
    // Asked before the dialog appears, so that a user without the right does not fill it in for
    // nothing.
    if (!CheckRight(sales_ ? QStringLiteral("FrmClientPiao") : QStringLiteral("FrmInPiaoDlt"),
                    QStringLiteral("RBrow"), true))
        return;
    const QString partner = PartnerColumn();
    // Unlike BtLookClick this goes on without a current row; the dialog then opens with an empty
    // partner name.
    const bool row = ADOQueryBill->active() && !ADOQueryBill->isEmpty();
    const QVariant code = row ? ADOQueryBill->fieldByName(partner).value() : QVariant(QString());
    const QString name =
        row ? ADOQueryBill->fieldByName(partner + QStringLiteral("Name")).asString() : QString();
    TFrmPiaoDltCond dialog(sales_, this);
    // The dialog has this window as its parent; the added flag makes it a window of its own
    // instead of a widget embedded in it.
    dialog.setWindowFlags(dialog.windowFlags() | Qt::Dialog);
    dialog.EditClient->setText(name);  // typed: matched by name
    if (ui::ExecModal(&dialog) != QDialog::Accepted) return;
    TFrmMain* main = FrmMain();
    if (!main) return;
    auto* target = qobject_cast<TPiaoStatWindow*>(
        main->ShowMDIChild(sales_ ? forms::TFrmOutPiaoDlt : forms::TFrmInPiaoDlt));
    if (!target) return;
    // The row's code is joined to whatever the dialog yields. If the user types another partner
    // there, both conditions must hold, so the list does not move on to that other partner.
    target->WhereText = dialog.WhereText && QueryCondition::equals(partner, code);
    target->DateCaption = dialog.DateCaption();
    target->CondText = dialog.CondText;
    target->LbCaption->setText(target->DateCaption);
    // The target may have been open before with its type box on returns, for example; without the
    // flag its first run would hide the other rows.
    target->ignoreTypeOnce_ = true;
    target->RunQuery();
}

// Finds the form from the number: XS0001 in a sales list has the prefix XS and opens TFrmBillOut.
// A prefix that is not in the side's table ends the loop without a form and without a message.
void TPiaoStatWindow::OpenDocument() {
    if (level_ != Level::Lines || !ADOQueryBill->active() || ADOQueryBill->isEmpty()) return;
    const QString billNo = ADOQueryBill->fieldByName(QStringLiteral("BillNo")).asString().trimmed();
    // The first two letters as they stand: another spelling names no form.
    const QString prefix = billNo.left(2);
    // The spans give both branches of the conditional one type, so the two tables may differ in
    // length.
    for (const PsDocument& d :
         sales_ ? std::span<const PsDocument>(kPsSales) : std::span<const PsDocument>(kPsPurchase))
        if (prefix == QLatin1String(d.prefix)) {
            ShowBillDrillDown(QString::fromLatin1(d.form), QString::fromLatin1(d.module), billNo,
                              true);  // located among the form's own documents
            return;
        }
}

// WhereText is left alone, so the new type is applied within the condition of the last dialog or
// drill-down. ignoreTypeOnce_ was already cleared by the run it was set for.
void TPiaoStatWindow::CbxTypeChange() {
    ADOQueryBill->close();
    RunQuery();
}

// ---------------------------------------------------------------- registration

void RegisterInvoiceStats() {
    // The flag must agree with the name: the window constructor puts these same names into
    // CondDialogClass according to its own side.
    RegisterForm(forms::TFrmOutPiaoCond, [] { return new TFrmPiaoCond(true); });
    RegisterForm(forms::TFrmInPiaoCond, [] { return new TFrmPiaoCond(false); });
    RegisterForm(forms::TFrmOutPiaoDltCond, [] { return new TFrmPiaoDltCond(true); });
    RegisterForm(forms::TFrmInPiaoDltCond, [] { return new TFrmPiaoDltCond(false); });
    using L = TPiaoStatWindow::Level;
    // The drill-downs open the detail windows by these names and cast the result to
    // TPiaoStatWindow. A name registered with another class would make the cast null and the click
    // would do nothing.
    RegisterForm(forms::TFrmClientPiao, [] { return new TPiaoStatWindow(true, L::Partner); });
    RegisterForm(forms::TFrmClientPiaoDlt,
                 [] { return new TPiaoStatWindow(true, L::PartnerGoods); });
    RegisterForm(forms::TFrmOutPiaoDlt, [] { return new TPiaoStatWindow(true, L::Lines); });
    RegisterForm(forms::TFrmSupplierPiao, [] { return new TPiaoStatWindow(false, L::Partner); });
    RegisterForm(forms::TFrmSupplierPiaoDlt,
                 [] { return new TPiaoStatWindow(false, L::PartnerGoods); });
    RegisterForm(forms::TFrmInPiaoDlt, [] { return new TPiaoStatWindow(false, L::Lines); });
}

}  // namespace erp::queries
