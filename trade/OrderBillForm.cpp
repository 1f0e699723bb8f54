/*
 * Gives order and quotation windows their header fields, checks and conversions on top of the
 * trade form base. InitForm creates the posting object order_, whose Header ValidateBill fills
 * from the screen and whose Steps then supply the save, so InitForm has to run before either.
 * Delivery date and place exist for orders alone; in quotations both pointers stay null, which is
 * why they are tested before use. Every conversion button goes through ConvertInto, which reads
 * the stored document, closes this window and fills a new document elsewhere. Shortage rows reach
 * a purchase order through AppendShortageLines, from its own button or from the main menu.
 */
#include "trade/OrderBillForm.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/BillDateEdit.h"
#include "frame/MyEdit.h"
#include "frame/core/ExportStock.h"
#include "frame/core/FormIds.h"
#include "frame/core/Formats.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMain.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "trade/core/ShortageList.h"
#include "trade/core/TradeFormReads.h"
#include "trade/core/TradeStatements.h"
#include "trade/uFindGoodsC.h"
#include "trade/uInputCostPrice.h"
#include "zdlib/DBGrid.h"

namespace erp::trade {

namespace {

// ConvertInto treats this text in EditNo like an empty number: the document has not been stored
// yet.
const QString kOrderNewBill = QStringLiteral("新单");

QToolButton* orderToolButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Ignores case, so a grid column is found whatever the spelling of its field name. The second name
// is read as Latin-1 and suits plain column names only.
bool orderSameName(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

TOrderBillForm::TOrderBillForm(TradeDoc doc, QWidget* parent) : TTradeBillForm(doc, parent) {
    // isOrder() can be asked here because the base constructor has already received doc. For a
    // quotation this block is skipped and DateGive and EditPlace remain null.
    if (isOrder()) {
        DateGive = new TBillDateEdit(Panel2);
        DateGive->setObjectName(QStringLiteral("DateGive"));
        EditPlace = new QLineEdit(Panel2);
        EditPlace->setObjectName(QStringLiteral("EditPlace"));
        EditPlace->setMaxLength(50);
        auto label = [this](const char* name, const QString& caption) {
            auto* l = new QLabel(caption, Panel2);
            l->setObjectName(QString::fromLatin1(name));
            return l;
        };
        HeaderGrid()->addWidget(label("LbGiveDate", QStringLiteral("到货日期:")), 1, 2);
        HeaderGrid()->addWidget(DateGive, 1, 3);
        HeaderGrid()->addWidget(label("LbGivePlace", QStringLiteral("到货地点:")), 1, 4);
        HeaderGrid()->addWidget(EditPlace, 1, 5);
        // HeaderKey has a case of its own for EditPlace, so the field belongs in this list along
        // with the date.
        WatchHeaderKeys({DateGive, EditPlace});
        // Enter goes from the header's last field through the delivery place.
        QWidget::setTabOrder(EditOriginal, DateGive);
        QWidget::setTabOrder(DateGive, EditPlace);
    }
    // The base's order button is the sales order's "转进货订单(&O)" only.
    if (doc == TradeDoc::OrderOut)
        BtOrder->setText(QStringLiteral("转进货订单(&O)"));
    else
        BtOrder->hide();

    // The order's stock menu fills in the quantities on order as well; the
    // quotation's leaves its items as they read.
    if (isOrder())
        ConnectAction(this, PopupMenu4, &QMenu::aboutToShow, [this] { StockMenuPopup(); });

    // The query gets no connection yet; InitForm sets it before the form is used, and
    // BuildMasterPrintSql hands the query on for printing.
    AdoqPartner = std::make_unique<db::SqlQuery>();
    AdoqPartner->name = QStringLiteral("AdoqPartner");
}

// Defined here, where the SqlQuery header is included, so that the unique_ptr members are
// destroyed with complete types.
TOrderBillForm::~TOrderBillForm() = default;

// Translates the form's document type into the kind the posting functions expect. OrderIn has no
// case of its own and takes the default, so a new document type would count as a purchase order
// until it gets a case.
OrderKind TOrderBillForm::orderKind() const {
    switch (doc()) {
        case TradeDoc::OrderOut:
            return OrderKind::SalesOrder;
        case TradeDoc::QuoteIn:
            return OrderKind::PurchaseQuote;
        case TradeDoc::QuoteOut:
            return OrderKind::SalesQuote;
        default:
            return OrderKind::PurchaseOrder;
    }
}

// ValidateBill and SaveSteps dereference order_ without a test, so this has to run before either
// of them.
void TOrderBillForm::InitForm() {
    AdoqPartner->setConnection(&DMData().ADOConnection1());
    TTradeBillForm::InitForm();
    // Created once: a repeated InitForm keeps the posting object, and with it the header it holds.
    if (!order_)
        order_ =
            std::make_unique<OrderPosting>(DMData().ADOConnection1(), *ExportStock, orderKind());
    if (DateGive) DateGive->setDate(Rt().SysDate);
}

void TOrderBillForm::ClearHeader() {
    TTradeBillForm::ClearHeader();
    if (DateGive) DateGive->setDate(Rt().SysDate);
    if (EditPlace) EditPlace->clear();
}

// The base shows the common fields first. Without an open master row the delivery fields are left
// as they are.
void TOrderBillForm::ShowBill() {
    TTradeBillForm::ShowBill();
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    if (EditPlace) EditPlace->setText(storedText(*AdoqBillMast, "GivePlace"));
    if (DateGive)
        if (db::Field* f = AdoqBillMast->findField(QStringLiteral("GiveDate"))) {
            // The column may arrive as a date or as text. Only a plain QDate is taken directly;
            // anything else, a date with time included, goes through its text form. A value that
            // yields no valid date shows the system date instead.
            const QVariant v = f->value();
            const QDate d =
                v.typeId() == QMetaType::QDate ? v.toDate() : DateFromText(v.toString());
            DateGive->setDate(d.isValid() ? d : Rt().SysDate);
        }
}

// Collects the header from the screen, lets order_ check it together with the lines, and writes
// the total back. On a refusal it shows the reason and returns false with the total and payment
// fields untouched.
bool TOrderBillForm::ValidateBill() {
    // A reference into order_, not a copy: what is filled in here is what the posting object works
    // with. The reset on the next line removes values left by an earlier attempt.
    OrderHeader& h = order_->Header;
    h = OrderHeader{};
    readPartyHeader(h);
    if (DateGive) h.GiveDate = DateGive->date();
    if (EditPlace) h.GivePlace = EditPlace->text();
    h.Pay = editValue(EditPay);
    if (EditAccount) h.AccountNo = EditAccount->text().trimmed();
    // Validate puts its question about a later date through this callback. The dialog's default
    // button is No, so pressing Enter without reading does not confirm it.
    DocAsk ask;
    ask.confirmLaterDate = [this](const QString& question) {
        return ui::AskYesNo(QStringLiteral("提示！"), question, ui::DefaultButton::No, this);
    };
    // A line still being edited is posted first; otherwise Validate would look at the lines
    // without the values just typed.
    if (AdoqBillDlt->active() && AdoqBillDlt->state() != db::DataSetState::Browse)
        AdoqBillDlt->post();
    const DocRefusal r = order_->Validate(*AdoqBillDlt, ask);
    if (r) {
        ShowRefusal(r);
        return false;
    }
    // TotalSum is read after Validate, through the reference taken at the top. Rounding and
    // display use the same number of decimals: with SumDeci 2, a total of 12.5 appears as 12.50.
    Edit2->setText(QString::number(RoundDigits(Rt().SumDeci, h.TotalSum), 'f', Rt().SumDeci));
    // Only the display is completed here; h.Pay was read before the check.
    if (EditPay && EditPay->text().trimmed().isEmpty()) EditPay->setText(QStringLiteral("0"));
    return true;
}

// Works on the same order_ whose Header ValidateBill filled, so the check has to come before the
// save.
BillSteps TOrderBillForm::SaveSteps(bool isNew, const QString& billNo) {
    return order_->Steps(*Store(), isNew, billNo);
}

// A refusal converts to true, hence the negation: deletion may go ahead when there is none.
// ShowRefusal is given the result in both cases.
bool TOrderBillForm::CanDeleteBill() {
    const DocRefusal r =
        CanDeleteOrder(DMData().ADOConnection1(), orderKind(), EditNo->text().trimmed());
    ShowRefusal(r);
    return !r;
}

// The stored document is checked before the form enters editing. The call then goes to
// TMDIBaseBill by name, passing over any version in TTradeBillForm.
void TOrderBillForm::BtEditClick() {
    if (StoredRefused([this](const QString& no) {
            return CanModifyOrder(DMData().ADOConnection1(), orderKind(), no);
        }))
        return;
    TMDIBaseBill::BtEditClick();
    EditPartner->setFocus();
}

// Copying asks for no check of the stored document, unlike BtEditClick, since this class leaves
// the original as it is.
void TOrderBillForm::BtCopyClick() {
    TMDIBaseBill::BtCopyClick();
}

// Expects GoodsId to be set in the current line already: price and discount are looked up by
// goods, partner and order kind. The values are set but not posted, so the line stays in editing.
void TOrderBillForm::FillLineDefaults() {
    db::DataSet& ds = *AdoqBillDlt;
    // A line being inserted or edited stays in that state; only a browsed one has to be switched,
    // as its fields could not be set otherwise.
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    const QString goods = ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    const OrderLineDefaults d = LineDefaultsOf(DMData().ADOConnection1(), orderKind(), goods,
                                               partnerCode(), Rt().PriceDeci);
    ds.fieldByName(QStringLiteral("Price")).setValue(d.price);
    ds.fieldByName(QStringLiteral("Rebate")).setValue(d.rebate);
    ds.fieldByName(QStringLiteral("TaxRate")).setValue(Rt().TaxRate);
    // Forms without a warehouse field leave the line's warehouse columns alone.
    if (EditStorage) {
        ds.fieldByName(QStringLiteral("StorageNo")).setValue(storageCode());
        ds.fieldByName(QStringLiteral("StorageName")).setValue(EditStorage->text().trimmed());
    }
}

// Runs each time the menu is about to open, so the figures are read afresh for the current line.
// If a menu item, the line or its goods is missing, the captions stay as they were.
void TOrderBillForm::StockMenuPopup() {
    QAction* nstock = PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"));
    if (!nstock || !NOrdIn || !NOrdOut || !AdoqBillDlt->active() || AdoqBillDlt->isEmpty()) return;
    const QString goods = AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    if (goods.isEmpty()) return;
    db::Field* storageField = AdoqBillDlt->findField(QStringLiteral("StorageNo"));
    const QString storage = storageField ? storageField->asString().trimmed() : QString();
    // The line's warehouse; a quotation's line names none: all warehouses.
    const StockFigures v = ReadStockFigures(DMData().ADOConnection1(), goods, storage);
    // The numbers as the captions show them: rounded, without trailing zeros.
    auto text = [](double x) { return QString::number(RoundDigits(Rt().QuantDeci, x), 'g', 15); };
    // For example, with QuantDeci 2 a stock of 12.504 is rounded to 12.5 and reads 12.5, not
    // 12.50.
    nstock->setText(QStringLiteral("库存数量:") + text(v.quantity));
    NOrdIn->setText(QStringLiteral("进货订购数量:") + text(v.ordInQty));
    NOrdOut->setText(QStringLiteral("销售订出数量:") + text(v.ordOutQty));
}

void TOrderBillForm::BuildMasterPrintSql() {
    SetMasterPrintSql(OrderPrintColumns(isSales(), isOrder()), *AdoqPartner);
}

// Returns true for a key it has dealt with; everything else is left to the base.
bool TOrderBillForm::HeaderKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The order's delivery place, and the quotation's reference, go on to the lines.
    if (enter && ((EditPlace && w == EditPlace) || (!isOrder() && w == EditOriginal))) {
        LineGrid->setFocus();
        // The goods column is looked up by field name, so its position in the grid does not
        // matter. If there is none, the grid keeps its selected column.
        for (int i = 0; i < LineGrid->Columns()->Count(); ++i)
            if (orderSameName(LineGrid->Columns()->GetColumn(i)->FieldName(), "GoodsId"))
                LineGrid->SetSelectedIndex(i);
        return true;
    }
    return TTradeBillForm::HeaderKey(w, key);
}

TTradeBillForm* TOrderBillForm::ConvertInto(
    const QString& targetClass, const QString& rightModule, const QString& unsavedText,
    const std::function<void(TTradeBillForm&, const StoredOrderHeader&)>& header,
    const QVariantMap& extra, const QString& numberColumn) {
    // An empty rightModule skips this check, which the quotations use. A refused right ends the
    // conversion while this window is still open.
    if (!rightModule.isEmpty() && !CheckRight(rightModule, QStringLiteral("RAdd"), true))
        return nullptr;
    // Number and header are taken before closeForm, while the window still shows the document. The
    // content comes from the database by this number, so changes on screen that were not saved do
    // not reach the target.
    const QString no = EditNo->text().trimmed();
    if (no.isEmpty() || no == kOrderNewBill) {
        ui::ShowMessage(QString(), unsavedText, this);
        return nullptr;
    }
    db::Connection& conn = DMData().ADOConnection1();
    // A number whose order is gone gives an empty header and no lines.
    StoredOrderHeader stored;
    ReadOrderHeader(conn, orderKind(), no, stored);
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    // orderKind() and the callers' arguments are still used after this call, so closing must not
    // destroy the form object before the function returns.
    closeForm();
    auto* target = dynamic_cast<TTradeBillForm*>(main->ShowMDIChild(targetClass));
    // A null result from here on means this window has already been closed, though no document was
    // filled.
    if (!target || !target->BeginAdd()) return nullptr;
    // The open rests are read after the add: it may just have saved a
    // document of the target window that took from this one.
    const QList<OpenLine> lines = OpenLines(conn, orderKind(), no, Rt().QuantDeci, Rt().PriceDeci);
    // Header first, then the warehouse, then the lines, so that the target's header is complete
    // when AppendLine runs.
    header(*target, stored);
    if (!stored.firstStorage.isEmpty())
        target->SetStorage(stored.firstStorage, stored.firstStorageName);
    for (const OpenLine& line : lines) {
        QVariantMap values = line.values;
        // insert replaces an existing key, so an entry in extra wins over the value read from the
        // order line.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            values.insert(it.key(), it.value());
        // Gives each new line the number of the document it came from, in the column the caller
        // names: OrderNo for an order, BjNo for a quotation. With an empty column name the lines
        // carry no such link.
        if (!numberColumn.isEmpty()) values.insert(numberColumn, no);
        target->AppendLine(values);
    }
    return target;
}

// ---------------------------------------------------------------- purchase order

TFrmOrderIn::TFrmOrderIn(QWidget* parent) : TOrderBillForm(TradeDoc::OrderIn, parent) {
    setObjectName(QStringLiteral("FrmOrderIn"));
    setWindowTitle(QStringLiteral("采购订单"));
    // The cast is unchecked: Panel5 has to carry a horizontal box layout.
    auto* tools = static_cast<QHBoxLayout*>(Panel5->layout());
    BtConvert = orderToolButton(Panel5, QStringLiteral("BtToIn"), QStringLiteral("生成进货单(&O)"));
    BtShort = orderToolButton(Panel5, QStringLiteral("BtShort"), QStringLiteral("选择缺货(&Q)"));
    // Both buttons go in at the same index, and the second pushes the first to the right. With
    // Btprice at 3, at is 4: BtShort lands on 4, then BtConvert takes 4 and BtShort moves to 5.
    const int at = tools->indexOf(Btprice) + 1;
    tools->insertWidget(at, BtShort);
    tools->insertWidget(at, BtConvert);
    ConnectAction(this, BtConvert, &QToolButton::clicked, [this] { BtConvertClick(); });
    ConnectAction(this, BtShort, &QToolButton::clicked, [this] { BtShortClick(); });
}

// The supplier goes along with reference and clerk, as the receipt is for the same partner.
void TFrmOrderIn::BtConvertClick() {
    ConvertInto(
        forms::TFrmBillIn, QStringLiteral("FrmBillIn"), QStringLiteral("单号不存在,请先保存!"),
        [](TTradeBillForm& t, const StoredOrderHeader& h) {
            t.SetOriginal(h.originalNo);
            t.SetPartner(h.partnerId, h.partnerName);
            t.SetClerk(h.clerkId, h.clerkName);
        },
        {}, QStringLiteral("OrderNo"));
}

void TFrmOrderIn::BtShortClick() {
    // Lines can be added only while the document is being entered or modified; otherwise the
    // button does nothing.
    if (EditState != Add && EditState != Modify) return;
    TFrmFindGoodsC picker(this);
    if (ui::ExecModal(&picker) != QDialog::Accepted) return;
    // The picker is a local object that outlives its dialog, so its query can still be read here.
    AppendShortageLines(*picker.ADOQuery1);
}

void TFrmOrderIn::AppendShortageLines(db::DataSet& list) {
    if (!list.active()) return;
    // Settles an edit still pending in the list before the cursor moves, so that a tick just set
    // is not missed.
    list.checkBrowseMode();
    for (list.first(); !list.eof(); list.next()) {
        // A row without the IsSelect column counts as not ticked.
        db::Field* sel = list.findField(QStringLiteral("IsSelect"));
        if (!sel || !sel->asBoolean()) continue;
        QVariantMap line;
        // Columns the list does not have are simply left out of the line. OverQty below is fetched
        // with fieldByName instead, because the quantity depends on it.
        for (const char* col : {"GoodsId", "GoodsName", "Unit", "Standard", "Model", "Unit1",
                                "QtyRate", "StorageNo", "StorageName", "Factory"})
            if (db::Field* f = list.findField(QString::fromLatin1(col)))
                line.insert(QString::fromLatin1(col), f->value());
        // The shortage as read, without the binary noise of its subtraction
        // (10 - 9.7 reads 0.30000000000000071): with the noise, a receipt of
        // the whole shortage would leave the line open.
        line.insert(QStringLiteral("Quantity"),
                    RoundDigits(8, list.fieldByName(QStringLiteral("OverQty")).asFloat()));
        line.insert(QStringLiteral("ReMarks"), QString());
        // No amount until one of the line's fields is typed.
        AppendLine(line, true, false);
    }
    list.first();
}

// ---------------------------------------------------------------- sales order

TFrmOrderOut::TFrmOrderOut(QWidget* parent) : TOrderBillForm(TradeDoc::OrderOut, parent) {
    setObjectName(QStringLiteral("FrmOrderOut"));
    setWindowTitle(QStringLiteral("销售订单"));
    auto* tools = static_cast<QHBoxLayout*>(Panel5->layout());
    BtConvert =
        orderToolButton(Panel5, QStringLiteral("BtToSale"), QStringLiteral("生成销售单(&O)"));
    tools->insertWidget(tools->indexOf(Btprice) + 1, BtConvert);
    ConnectAction(this, BtConvert, &QToolButton::clicked, [this] { BtConvertClick(); });
}

// Besides the partner and clerk, the order's delivery place becomes the delivery address. That
// field is looked up by object name because TTradeBillForm is the only type known here; a target
// without it is filled all the same.
void TFrmOrderOut::BtConvertClick() {
    ConvertInto(
        forms::TFrmBillOut, QStringLiteral("FrmBillOut"), QStringLiteral("单号不存在,请先保存!"),
        [](TTradeBillForm& t, const StoredOrderHeader& h) {
            t.SetOriginal(h.originalNo);
            t.SetPartner(h.partnerId, h.partnerName);
            t.SetClerk(h.clerkId, h.clerkName);
            if (auto* addr = t.findChild<QLineEdit*>(QStringLiteral("EditDeliAddr")))
                addr->setText(h.givePlace);
        },
        {}, QStringLiteral("OrderNo"));
}

// The partner is not handed over: the sales order's customer is not the supplier, who remains to
// be chosen in the new order.
void TFrmOrderOut::BtOrderClick() {
    // The purchase order carries no link back to the sales order.
    ConvertInto(
        forms::TFrmOrderIn, QStringLiteral("FrmOrderIn"),
        QStringLiteral("单号不存在,请先查单或保存!"),
        [](TTradeBillForm& t, const StoredOrderHeader& h) {
            t.SetOriginal(h.originalNo);
            t.SetClerk(h.clerkId, h.clerkName);
        },
        {}, QString());
}

// ---------------------------------------------------------------- quotations

namespace {

// What tells the two quotations apart: their window and the order they turn into.
struct QuoteTexts {
    const char* objectName;
    // Title and caption hold Chinese text and are decoded as UTF-8; the object name and target
    // class are read as Latin-1.
    const char* title;
    const char* convertCaption;
    const char* targetClass;
};

// The tables are static, so the returned reference stays valid after the quotation window has
// closed. Anything but QuoteIn gets the sales texts.
const QuoteTexts& quoteTexts(TradeDoc doc) {
    static const QuoteTexts purchase{"frmBillInbj", "采购报价单", "生成进货订单(&O)",
                                     forms::TFrmOrderIn};
    static const QuoteTexts sales{"frmBillOutBj", "销售报价单", "生成销售订单(&O)",
                                  forms::TFrmOrderOut};
    return doc == TradeDoc::QuoteIn ? purchase : sales;
}

}  // namespace

TQuoteBillForm::TQuoteBillForm(TradeDoc doc, QWidget* parent) : TOrderBillForm(doc, parent) {
    const QuoteTexts& t = quoteTexts(doc);
    setObjectName(QString::fromLatin1(t.objectName));
    setWindowTitle(QString::fromUtf8(t.title));
    auto* tools = static_cast<QHBoxLayout*>(Panel5->layout());
    BtConvert =
        orderToolButton(Panel5, QStringLiteral("BtToOrder"), QString::fromUtf8(t.convertCaption));
    tools->insertWidget(tools->indexOf(Btprice) + 1, BtConvert);
    ConnectAction(this, BtConvert, &QToolButton::clicked, [this] { BtConvertClick(); });
}

// Each order line receives the quotation's number in BjNo.
void TQuoteBillForm::BtConvertClick() {
    const QuoteTexts& t = quoteTexts(doc());
    ConvertInto(
        // The order's add asks for its right itself, after this window has closed.
        QString::fromLatin1(t.targetClass), QString(), QStringLiteral("单号不存在,请先保存!"),
        [](TTradeBillForm& target, const StoredOrderHeader& h) {
            target.SetOriginal(h.originalNo);
            target.SetPartner(h.partnerId, h.partnerName);
            target.SetClerk(h.clerkId, h.clerkName);
        },
        {}, QStringLiteral("BjNo"));
}

// Only the document type differs; name, title, caption and target follow from it through
// quoteTexts.
TFrmBillInbj::TFrmBillInbj(QWidget* parent) : TQuoteBillForm(TradeDoc::QuoteIn, parent) {}

TFrmBillOutBj::TFrmBillOutBj(QWidget* parent) : TQuoteBillForm(TradeDoc::QuoteOut, parent) {}

// ---------------------------------------------------------------- main menu

void OpenPurchaseOrderFromMenu() {
    TFrmMain* main = FrmMain();
    if (!main) return;
    // The shortage query runs only when IfAutoOrd is on. With the option off or nothing short, the
    // order window just opens, without starting a new document.
    if (!Rt().IfAutoOrd || !AnyShortage(DMData().ADOConnection1())) {
        main->ShowMDIChild(forms::TFrmOrderIn);
        return;
    }
    TFrmFindGoodsC picker(main);
    // The answer is kept instead of returning at once, because the order window opens after a
    // cancel too; only the new document and its lines depend on it.
    const bool ok = ui::ExecModal(&picker) == QDialog::Accepted;
    auto* order = dynamic_cast<TFrmOrderIn*>(main->ShowMDIChild(forms::TFrmOrderIn));
    // BeginAdd has to succeed before lines are appended, since they need a new document to go
    // into.
    if (!ok || !order || !order->BeginAdd()) return;
    order->AppendShortageLines(*picker.ADOQuery1);
}

}  // namespace erp::trade
