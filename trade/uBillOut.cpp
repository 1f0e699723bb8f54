/*
 * Adds a payment term and a delivery address to the shared trade bill form and carries both
 * between the header edits and the bill. The overrides of the bill's life cycle run the base
 * version first and then treat the two extra edits. The address is written from several places,
 * namely the shown bill, the partner's record and a chosen order, and the last writer wins. Price
 * entry gets a handler of its own, which recalculates the line before it checks the price.
 */
#include "trade/uBillOut.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "frame/MyEdit.h"
#include "frame/core/LineAmounts.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "trade/core/TradeFormReads.h"
#include "trade/core/TradeStatements.h"
#include "trade/uSelectOrder.h"
#include "zdlib/DBGrid.h"

namespace erp::trade {

// The base constructor must already have made EditPartner, LbNotpay, Panel2 and the header grid.
// EditClient and Label15 are second pointers to the base's widgets, not widgets of their own. The
// three queries have no connection until InitForm.
TFrmBillOut::TFrmBillOut(QWidget* parent) : TTradeBillForm(TradeDoc::Issue, parent) {
    setObjectName(QStringLiteral("FrmBillOut"));
    setWindowTitle(QStringLiteral("销售出仓单"));
    EditClient = EditPartner;
    Label15 = LbNotpay;

    EditLimitDay = new QLineEdit(Panel2);
    EditLimitDay->setObjectName(QStringLiteral("EditLimitDay"));
    // The validator restrains typing only: setText bypasses it, and the box may be left empty,
    // which ValidateBill deals with.
    EditLimitDay->setValidator(new QIntValidator(0, 32767, EditLimitDay));
    EditLimitDay->setAlignment(Qt::AlignRight);
    EditLimitDay->setMaximumWidth(70);
    EditDeliAddr = new QLineEdit(Panel2);
    EditDeliAddr->setObjectName(QStringLiteral("EditDeliAddr"));
    EditDeliAddr->setMaxLength(200);
    auto* limit = new QHBoxLayout;
    limit->addWidget(EditLimitDay);
    auto* days = new QLabel(QStringLiteral("天"), Panel2);
    days->setObjectName(QStringLiteral("LbDays"));
    limit->addWidget(days);
    limit->addStretch();
    auto* lbLimit = new QLabel(QStringLiteral("收款期限:"), Panel2);
    lbLimit->setObjectName(QStringLiteral("LbLimitDay"));
    auto* lbAddr = new QLabel(QStringLiteral("送货地址:"), Panel2);
    lbAddr->setObjectName(QStringLiteral("LbDeliAddr"));
    HeaderGrid()->addWidget(lbLimit, 2, 2);
    HeaderGrid()->addLayout(limit, 2, 3);
    HeaderGrid()->addWidget(lbAddr, 2, 4);
    HeaderGrid()->addWidget(EditDeliAddr, 2, 5, 1, 3);
    WatchHeaderKeys({EditLimitDay});

    AdoqClient = std::make_unique<db::SqlQuery>();
    AdoqClient->name = QStringLiteral("AdoqClient");
    AdoqTemp2 = std::make_unique<db::SqlQuery>();
    AdoqTemp2->name = QStringLiteral("AdoqTemp2");
    AdoqOrder = std::make_unique<db::SqlQuery>();
    AdoqOrder->name = QStringLiteral("AdoqOrder");

    WatchQuantityExit();
}

TFrmBillOut::~TFrmBillOut() = default;

// The queries get their connection before the base's InitForm, so whatever that starts finds them
// ready.
void TFrmBillOut::InitForm() {
    db::Connection* c = &DMData().ADOConnection1();
    for (db::SqlQuery* q : {AdoqClient.get(), AdoqTemp2.get(), AdoqOrder.get()})
        q->setConnection(c);
    TTradeBillForm::InitForm();
}

void TFrmBillOut::ClearHeader() {
    TTradeBillForm::ClearHeader();
    EditLimitDay->clear();
    EditDeliAddr->clear();
}

// An empty or non-numeric term gives 0 through toInt, and " 30 " gives 30. The address goes in
// untrimmed.
void TFrmBillOut::FillHeader(TradeHeader& h) const {
    TTradeBillForm::FillHeader(h);
    h.LimitDay = EditLimitDay->text().trimmed().toInt();
    h.DeliAddr = EditDeliAddr->text();
}

// The empty term becomes a visible "0" only once the base has accepted the bill; a rejected bill
// keeps its box empty.
bool TFrmBillOut::ValidateBill() {
    if (!TTradeBillForm::ValidateBill()) return false;
    if (EditLimitDay->text().trimmed().isEmpty()) EditLimitDay->setText(QStringLiteral("0"));
    return true;
}

void TFrmBillOut::ShowBill() {
    TTradeBillForm::ShowBill();
    // Without a row there is nothing to read, so both edits stay as they are.
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    db::Field* limit = AdoqBillMast->findField(QStringLiteral("LimitDay"));
    // A null or absent LimitDay shows as an empty box, which keeps it apart from a stored 0.
    EditLimitDay->setText(limit && !limit->isNull() ? QString::number(limit->asInteger())
                                                    : QString());
    EditDeliAddr->setText(storedText(*AdoqBillMast, "DeliAddr"));
}

// Leaving the partner edit replaces the address with the looked-up one, even if another had been
// typed by hand.
void TFrmBillOut::EditPartnerExit() {
    // Before the lookup edit resolves a newly typed text: code and text as held.
    EditDeliAddr->setText(PartnerAddress(DMData().ADOConnection1(), partnerCode(), partnerText()));
    TTradeBillForm::EditPartnerExit();
}

// Set after the base has bound its handlers, so this one takes the place of any the base gave to
// Price. It captures the form, which must therefore outlive its use by the lines.
void TFrmBillOut::BindLineHandlers(db::DataSet& lines) {
    TTradeBillForm::BindLineHandlers(lines);
    if (db::Field* f = lines.findField(QStringLiteral("Price")))
        f->OnSetText = [this](db::Field& fl, const QString& t) { AdoqBillDltPriceSetText(fl, t); };
}

void TFrmBillOut::AdoqBillDltPriceSetText(db::Field& field, const QString& text) {
    db::DataSet& ds = *field.dataSet();
    // Must come first: the check below reads the price back from the field, not from the typed
    // text.
    ApplyLineText(ds, LineField::Price, text, LineArithmetic());
    const QString goods = ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    const QString storage = ds.fieldByName(QStringLiteral("StorageNo")).asString().trimmed();
    if (goods.isEmpty()) return;
    // The message only informs; the price just entered stays in the line.
    const QString warning = SalesPriceWarning(*ExportStock, goods, storage, field.asFloat());
    if (!warning.isEmpty()) ui::ShowMessage(QString(), warning, this);
}

// Takes the address from the picker's current row. A null picker or one of another type fails the
// cast and changes nothing, while an empty GivePlace empties the address.
void TFrmBillOut::AfterOrderChosen(QDialog* picker) {
    auto* p = dynamic_cast<TFrmSelectOrderBase*>(picker);
    if (!p || !p->ADOqFind || !p->ADOqFind->active() || p->ADOqFind->isEmpty()) return;
    if (db::Field* place = p->ADOqFind->findField(QStringLiteral("GivePlace")))
        EditDeliAddr->setText(place->asString());
}

void TFrmBillOut::BuildMasterPrintSql() {
    SetMasterPrintSql(BillOutPrintColumns(), *AdoqClient);
}

}  // namespace erp::trade
