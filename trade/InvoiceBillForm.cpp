/*
 * Adds the invoice fields and rules to the trade bill form, for purchase and sales invoices alike.
 * The constructor puts the extra fields into the inherited header, and InitForm supplies the
 * connection and creates the posting object, so it has to run before a bill is checked or saved.
 * ValidateBill copies the header into that object and checks the lines with it, and SaveSteps asks
 * the same object for the steps. Lines get their defaults one by one or come from a picker of
 * source bills, which replaces those already there.
 */
#include "trade/InvoiceBillForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/BillDateEdit.h"
#include "frame/MyEdit.h"
#include "frame/core/Formats.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "trade/core/TradeStatements.h"
#include "trade/uFindSourceBill.h"
#include "zdlib/DBGrid.h"

namespace erp::trade {

TInvoiceBillForm::TInvoiceBillForm(TradeDoc doc, QWidget* parent) : TTradeBillForm(doc, parent) {
    const bool sales = isSales();
    // The base constructor creates these buttons, so they can only be hidden here.
    BtOrder->hide();
    Btprice->hide();
    auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, Panel2);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    DateGive = new TBillDateEdit(Panel2);
    DateGive->setObjectName(QStringLiteral("DateGive"));
    EditPlace = new QLineEdit(Panel2);
    EditPlace->setObjectName(QStringLiteral("EditPlace"));
    EditPlace->setMaxLength(200);
    // The invoice number takes what its column holds.
    EditOriginal->setMaxLength(30);
    EditRemark = new QLineEdit(Panel2);
    EditRemark->setObjectName(QStringLiteral("EditRemark"));
    EditRemark->setMaxLength(200);
    // The cells used here must stay free in the base form's grid, because QGridLayout accepts two
    // widgets in one cell and would draw them over each other. The remark spans columns 1 to 5 of
    // its row.
    QGridLayout* grid = HeaderGrid();
    grid->addWidget(label("LbGiveDate", QStringLiteral("开票日期:")), 1, 2);
    grid->addWidget(DateGive, 1, 3);
    grid->addWidget(label("LbPlace", QStringLiteral("发票单位:")), 1, 4);
    grid->addWidget(EditPlace, 1, 5);
    grid->addWidget(label("LbRemark", QStringLiteral("备  注:")), 2, 0);
    grid->addWidget(EditRemark, 2, 1, 1, 5);
    // Each call puts its second widget right after its first, so the calls have to follow the
    // chain from field to field.
    QWidget::setTabOrder(EditOriginal, DateGive);
    QWidget::setTabOrder(DateGive, EditPlace);
    QWidget::setTabOrder(EditPlace, EditRemark);
    WatchHeaderKeys({DateGive, EditPlace, EditRemark});

    BtShort = new QToolButton(Panel5);
    BtShort->setObjectName(QStringLiteral("BtShort"));
    BtShort->setText(sales ? QStringLiteral("选择未开票销售单")
                           : QStringLiteral("选择未开票进货单"));
    BtShort->setToolTip(BtShort->text());
    BtShort->setAutoRaise(true);
    BtShort->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The cast is unchecked, so Panel5 must keep a horizontal box layout. The new button goes
    // right after BtData; were BtData not in the layout, indexOf would give -1 and the button
    // would land in front.
    auto* tools = static_cast<QHBoxLayout*>(Panel5->layout());
    tools->insertWidget(tools->indexOf(BtData) + 1, BtShort);
    ConnectAction(this, BtShort, &QToolButton::clicked, [this] { BtShortClick(); });

    // Created without a connection, which InitForm sets.
    AdoqPartner = std::make_unique<db::SqlQuery>();
    AdoqPartner->name = QStringLiteral("AdoqPartner");
}

TInvoiceBillForm::~TInvoiceBillForm() = default;

void TInvoiceBillForm::InitForm() {
    AdoqPartner->setConnection(&DMData().ADOConnection1());
    TTradeBillForm::InitForm();
    // A repeated InitForm keeps the existing object. ExportStock is dereferenced here and must
    // exist by now.
    if (!invoices_)
        invoices_ = std::make_unique<InvoicePosting>(DMData().ADOConnection1(), *ExportStock,
                                                     invoiceKind());
    DateGive->setDate(Rt().SysDate);
}

void TInvoiceBillForm::ClearHeader() {
    TTradeBillForm::ClearHeader();
    DateGive->setDate(Rt().SysDate);
    EditPlace->clear();
    EditRemark->clear();
}

void TInvoiceBillForm::BtEditClick() {
    // Calls TMDIBaseBill by name, so a version in TTradeBillForm is passed over. The focus moves
    // only if the form really ended up in Modify.
    TMDIBaseBill::BtEditClick();
    if (EditState == Modify) EditPartner->setFocus();
}

void TInvoiceBillForm::BtCopyClick() {
    TMDIBaseBill::BtCopyClick();
}

bool TInvoiceBillForm::CanDeleteBill() {
    // No bill is refused here, and the base class is not asked.
    return true;
}

bool TInvoiceBillForm::ValidateBill() {
    // h refers to the header inside invoices_, so filling it is all that is needed to hand the
    // values over. It is reset first so that nothing of an earlier check remains.
    InvoiceHeader& h = invoices_->Header;
    h = InvoiceHeader{};
    h.Dates = DateTime->date();
    h.PartnerId = partnerCode();
    h.PartnerName = partnerText();
    h.OriginalNo = EditOriginal->text();
    h.PiaoUnit = EditPlace->text();
    h.Pdate = DateGive->date();
    h.Remark = EditRemark->text();
    const DocAsk ask = CheckAsk(false);
    return RunLineChecks([&](db::DataSet& lines) { return invoices_->Validate(lines, ask); },
                         h.TotalSum);
}

BillSteps TInvoiceBillForm::SaveSteps(bool isNew, const QString& billNo) {
    return invoices_->Steps(*Store(), isNew, billNo);
}

void TInvoiceBillForm::ShowBill() {
    TTradeBillForm::ShowBill();
    // Without a master row the extra fields keep what they show.
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    db::DataSet& m = *AdoqBillMast;
    // A column missing from the result reads as empty text instead of failing.
    auto text = [&m](const char* name) {
        db::Field* f = m.findField(QString::fromLatin1(name));
        return f ? f->asString().trimmed() : QString();
    };
    EditPlace->setText(storedText(m, "PiaoUnit"));
    EditRemark->setText(storedText(m, "Remark"));
    const QDate given = DateFromText(text("Pdate"));
    // A stored text that gives no valid date shows the system date instead.
    DateGive->setDate(given.isValid() ? given : Rt().SysDate);
}

void TInvoiceBillForm::FillLineDefaults() {
    db::DataSet& ds = *AdoqBillDlt;
    // Fields can be set only in an editing state; a line being inserted is in one already and must
    // not be switched.
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    const QString goods = ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    // Price and rebate depend on the goods and on the partner chosen at this moment, the tax rate
    // only on the settings.
    const InvoiceLineDefaults d = InvoiceDefaults(DMData().ADOConnection1(), invoiceKind(), goods,
                                                  partnerCode(), Rt().PriceDeci);
    ds.fieldByName(QStringLiteral("Price")).setValue(d.price);
    ds.fieldByName(QStringLiteral("Rebate")).setValue(d.rebate);
    ds.fieldByName(QStringLiteral("TaxRate")).setValue(Rt().TaxRate);
}

void TInvoiceBillForm::BtShortClick() {
    if (EditState != Add && EditState != Modify) return;
    // The picker also has this form as its parent. Deleting it here is in order, since a QObject
    // takes itself off its parent's list when destroyed.
    std::unique_ptr<TFrmFindSourceBill> picker;
    if (isSales())
        picker = std::make_unique<TFrmFindOutPiaoBill>(this);
    else
        picker = std::make_unique<TFrmFindInPiaoBill>(this);
    picker->PartyId = partnerCode();
    picker->PartyName = partnerText();
    ui::ExecModal(picker.get());
    // An empty bill number means nothing was chosen. The lines have to be taken before the picker
    // and its data set are destroyed at the end of this method.
    if (!picker->ChosenBillNo.isEmpty()) TakePicked(*picker);
}

// Takes over the partner and the ticked lines of the picked bill, and writes the number of that
// bill into the source column of each new line.
void TInvoiceBillForm::TakePicked(TFrmFindSourceBill& picker) {
    SetPartner(picker.PartyId, picker.PartyName);
    // The lines typed so far give way to the picked ones.
    AdoqBillDlt->close();
    AdoqBillDlt->open();
    db::DataSet& picked = *picker.AdoqFindDlt;
    // With no open result in the picker the bill is left with the new partner and no added lines.
    if (!picked.active()) return;
    // The quantity is what is still to invoice of the source line.
    AppendTickedLines(picked,
                      {"GoodsId", "GoodsName", "Unit", "Standard", "Model", "Unit1", "QtyRate",
                       "QtyUnit", "Price", "Rebate", "TaxRate"},
                      QStringLiteral("NotQty"),
                      {{InvoiceNames::Of(invoiceKind()).sourceColumn, picker.ChosenBillNo}});
    AdoqBillDlt->first();
    RefreshTotals();
}

bool TInvoiceBillForm::HeaderKey(QWidget* w, int key) {
    // Return is the main key and Enter the one on the number pad.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (w == EditRemark) {
        // The remark goes on to the lines on Enter; Esc there does nothing.
        if (key == Qt::Key_Escape) return true;
        if (enter) {
            FocusGoodsColumn();
            return true;
        }
    }
    // True means the key is used up; what is not handled above is left to the base form.
    return TTradeBillForm::HeaderKey(w, key);
}

void TInvoiceBillForm::BuildMasterPrintSql() {
    const bool sales = isSales();
    const InvoiceNames& n = InvoiceNames::Of(invoiceKind());
    // ADOqPrint is only prepared here and stays closed, while the partner's row is opened at once.
    ADOqPrint->close();
    ADOqPrint->setSql(InvoicePrintSql(sales, n.masterTable, n.detailTable, n.partnerColumn));
    ADOqPrint->setParam(QStringLiteral("BillNo"), EditNo->text().trimmed());
    AdoqPartner->close();
    AdoqPartner->setSql(PartnerRowSql());
    AdoqPartner->setParam(QStringLiteral("Text"), partnerText());
    AdoqPartner->setParam(QStringLiteral("Code"), partnerCode());
    AdoqPartner->open();
}

TFrmBillInpiao::TFrmBillInpiao(QWidget* parent) : TInvoiceBillForm(TradeDoc::InvoiceIn, parent) {
    // The object name has a capital P that the class name lacks, so a search by name must use this
    // spelling.
    setObjectName(QStringLiteral("frmBillInPiao"));
}

TFrmBillOutpiao::TFrmBillOutpiao(QWidget* parent) : TInvoiceBillForm(TradeDoc::InvoiceOut, parent) {
    setObjectName(QStringLiteral("frmBillOutPiao"));
}

}  // namespace erp::trade
