/*
 * Runs the entry window behind ten trade documents: receipt, issue, orders, quotations, returns
 * and invoices, for purchase and for sales. The constructor turns the document kind into texts,
 * table names and flags, and the header, footer and tool builders create only the controls those
 * flags ask for, so the optional ones stay null and are tested before use. Typed line values pass
 * through field handlers into one line arithmetic. A save first gathers and checks the header and
 * lines in ValidateBill, then takes its steps from the same posting object. Pickers and other
 * windows add lines through AppendLine.
 */
#include "trade/TradeBillForm.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVariant>
#include <optional>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/BillDateEdit.h"
#include "frame/FormHelpers.h"
#include "frame/FundWindowParts.h"
#include "frame/LineLookups.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/ExportStock.h"
#include "frame/core/FormIds.h"
#include "frame/core/LineAmounts.h"
#include "frame/core/MasterNames.h"
#include "frame/core/StoredQuantity.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "trade/core/TradeFormReads.h"
#include "trade/core/TradeStatements.h"
#include "trade/uAboutPrice.h"
#include "trade/uInputCostPrice.h"
#include "trade/uPayProc.h"
#include "trade/uSelectOrder.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::trade {

namespace {

// StoredRefused and BtPayProcClick treat this text in EditNo like an empty number: there is no
// stored document to check or show yet.
const QString kTradeNewBill = QStringLiteral("新单");
const QString kTradeLookupHint = QStringLiteral("点击按钮或按+/F5键选择设定数据");

// Field names are compared without regard to case, so a column reported as "PRICE" still finds the
// branch for "Price".
bool tradeSameName(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QLabel* tradeLabel(QWidget* parent, const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QLineEdit* tradeEdit(QWidget* parent, const QString& name, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0) e->setMinimumWidth(width);
    return e;
}

// A number edit with four decimals.
QLineEdit* tradeNumberEdit(QWidget* parent, const QString& name, int width) {
    QLineEdit* e = tradeEdit(parent, name, width);
    auto* v = new QDoubleValidator(e);
    v->setDecimals(4);
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale::c());
    e->setValidator(v);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(width + 30);
    return e;
}

QToolButton* tradeLookupButton(QWidget* parent, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("…"));
    b->setToolTip(kTradeLookupHint);
    // A click leaves the focus in the edit, so the edit's exit handler does not run before the
    // button's action. Actions that need the typed partner settled call leavePartnerEditFirst for
    // this reason.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton* tradeToolButton(QWidget* parent, const QString& name, const QString& caption,
                             const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// The edit carries two values: the text shown and the row's code. The form writes both with
// ShowRow and reads the code back from Hint(), so a new caller must not take text() for the code.
TMyEdit* tradeLookupEdit(QWidget* parent, const QString& name, const QString& table) {
    auto* e = new TMyEdit(parent);
    e->setObjectName(name);
    e->SetTableName(table);
    e->SetTableKey(QStringLiteral("Id"));
    e->SetBorderType(btUnder);
    e->setMinimumWidth(130);
    return e;
}

// The value is rounded by RoundDigits before it is formatted, so the program's own rounding
// decides the last digit and not the formatting. The decimals are always written out: 12.5 with
// two decimals gives "12.50".
QString tradeNumberText(double v, int decimals) {
    return QString::number(RoundDigits(decimals, v), 'f', decimals);
}

}  // namespace

// The texts and flags must be complete before the three builders run, because the builders decide
// from them which controls exist. A kind missing from the sales list in the initializer counts as
// purchase, so a new sales document has to be added there as well as in the switch.
TTradeBillForm::TTradeBillForm(TradeDoc doc, QWidget* parent)
    : TMDIBaseBill(parent),
      doc_(doc),
      side_(doc == TradeDoc::Issue || doc == TradeDoc::OrderOut || doc == TradeDoc::QuoteOut ||
                    doc == TradeDoc::ReturnOut || doc == TradeDoc::InvoiceOut
                ? Side::Sales
                : Side::Purchase) {
    const bool sales = side_ == Side::Sales;
    // What holds for a whole side is set first, and the switch then overrides it for single kinds,
    // so the order matters. For a purchase order dataButton starts as "BtData" and ends as
    // "SpeedButton3"; for a sales return deptButton goes from "SpeedButton5" to "SpeedButton6".
    SideTexts& t = texts_;
    t.partnerColumn = sales ? QStringLiteral("Client") : QStringLiteral("Supplier");
    t.needPartner = sales ? QStringLiteral("请首先选择客户!") : QStringLiteral("请首先选择供应商!");
    t.owedLabel = sales ? QStringLiteral("客户欠收") : QStringLiteral("供应商欠付");
    t.prepaidLabel = sales ? QStringLiteral("客户预收") : QStringLiteral("供应商预付");
    // The first caption of the balance label, derived from owedLabel and so set after it. An order
    // replaces it in the switch and then keeps it; on a receipt or issue showOwed changes the
    // label with the sign of the balance.
    t.owedCaption = t.owedLabel + QStringLiteral(":");
    t.partnerLookup = sales ? forms::TFrmFindClient : forms::TFrmFindSupplier;
    t.partnerDetail = sales ? forms::TFrmClientDetail : forms::TFrmSupplierDetail;
    t.partnerLabel = sales ? QStringLiteral("客  户:") : QStringLiteral("供应商:");
    t.clerkLabel = QStringLiteral("业务员:");
    t.storageButton = QStringLiteral("SpeedButton3");
    t.deptButton = sales ? QStringLiteral("SpeedButton5") : QStringLiteral("SpeedButton6");
    t.dataButton = QStringLiteral("BtData");
    t.payLabel = sales ? QStringLiteral("收款金额:") : QStringLiteral("付款金额:");
    t.accountLabel = sales ? QStringLiteral("收款帐户:") : QStringLiteral("付款帐户:");
    t.payHint = sales ? QStringLiteral("请输入收款金额,切换键F8")
                      : QStringLiteral("请输入付款金额,切换键F8");
    switch (doc) {
        case TradeDoc::Receipt:
        case TradeDoc::Issue:
            t.masterTable = sales ? QStringLiteral("GoodsOut") : QStringLiteral("GoodsIn");
            t.detailTable = sales ? QStringLiteral("DetailGsO") : QStringLiteral("DetailGsIn");
            t.needBill =
                sales ? QStringLiteral("请首先选择销售单!") : QStringLiteral("请首先选择进货单!");
            t.reportClass = t.masterTable;
            t.printView = sales ? QStringLiteral("QueryOutDlt") : QStringLiteral("Queryindlt");
            t.helpPage = sales ? QStringLiteral("salesorderd.htm") : QStringLiteral("jhd.htm");
            // The invoice flag brings the invoice type, the whole discount, the reduction and the
            // payment history button; payment brings the partner's balance and the payment row;
            // storage brings the warehouse edit. The invoice flag is not the document kind:
            // InvoiceIn and InvoiceOut do not set it.
            t.invoice = t.payment = t.storage = true;
            break;
        case TradeDoc::OrderIn:
        case TradeDoc::OrderOut:
            t.masterTable =
                sales ? QStringLiteral("GoodsOutOrder") : QStringLiteral("GoodsInOrder");
            t.detailTable =
                sales ? QStringLiteral("DetailOutOrder") : QStringLiteral("DetailInOrder");
            t.reportClass = t.masterTable;
            t.printView = sales ? QStringLiteral("QueryOutOrder") : QStringLiteral("QueryInOrder");
            t.helpPage = sales ? QStringLiteral("salesorder.htm") : QStringLiteral("jhdd.htm");
            t.partnerLabel = sales ? QStringLiteral("客户编码:") : QStringLiteral("供应商编码:");
            t.clerkLabel = sales ? QStringLiteral("业务员:") : QStringLiteral("业务员编码:");
            t.storageButton =
                sales ? QStringLiteral("SpeedButton3") : QStringLiteral("SpeedButton5");
            t.deptButton = QStringLiteral("SpeedButton6");
            t.dataButton = sales ? QStringLiteral("BtData") : QStringLiteral("SpeedButton3");
            t.payLabel = sales ? QStringLiteral("预收订金:") : QStringLiteral("预付订金:");
            t.payHint = sales ? QStringLiteral("请输入订金金额,切换键F8")
                              : QStringLiteral("请输入付款金额,切换键F8");
            t.owedCaption = sales ? QStringLiteral("客户总欠收:") : QStringLiteral("供应商欠付:");
            t.originalLabel = QStringLiteral("票 号:");
            t.payment = t.storage = true;
            break;
        case TradeDoc::QuoteIn:
        case TradeDoc::QuoteOut:
            t.masterTable = sales ? QStringLiteral("GoodsOutbj") : QStringLiteral("GoodsInbj");
            t.detailTable = sales ? QStringLiteral("DetailOutbj") : QStringLiteral("DetailInbj");
            t.reportClass = t.masterTable;
            t.printView = sales ? QStringLiteral("QueryOutbj") : QStringLiteral("QueryInBj");
            t.helpPage = sales ? QStringLiteral("salesorder.htm") : QStringLiteral("jhdd.htm");
            t.partnerLabel = sales ? QStringLiteral("客  户:") : QStringLiteral("供应商编码:");
            t.originalLabel = QStringLiteral("票 号:");
            t.deptButton = QStringLiteral("SpeedButton6");
            break;
        case TradeDoc::ReturnIn:
        case TradeDoc::ReturnOut:
            t.masterTable = sales ? QStringLiteral("GoodsOutT") : QStringLiteral("GoodsInT");
            t.detailTable = sales ? QStringLiteral("DetailGsOutT") : QStringLiteral("DetailGsInT");
            t.reportClass = sales ? QStringLiteral("GoodsOutT1") : QStringLiteral("GoodsInT1");
            t.printView = sales ? QStringLiteral("QueryOutBack") : QStringLiteral("Queryinback");
            t.helpPage = sales ? QStringLiteral("salesthd.htm") : QStringLiteral("jhthd.htm");
            t.deptButton = sales ? QStringLiteral("SpeedButton6") : QStringLiteral("SpeedButton4");
            if (!sales) {
                t.storageLabel = QStringLiteral("退货仓:");
                t.originalLabel = QStringLiteral("票 号:");
            }
            // A return takes the warehouse but not the payment row, so buildFooter creates no
            // EditPay and no EditAccount for it. The return form has a refund account of its own,
            // which is why EditAccount is tested separately from EditPay throughout.
            t.storage = true;
            break;
        case TradeDoc::InvoiceIn:
        case TradeDoc::InvoiceOut:
            t.masterTable = sales ? QStringLiteral("GoodsOutP") : QStringLiteral("GoodsInP");
            t.detailTable = sales ? QStringLiteral("DetailGsOP") : QStringLiteral("DetailGsInP");
            t.reportClass = sales ? QStringLiteral("GoodsOutP") : QStringLiteral("GoodsInp");
            t.printView = sales ? QStringLiteral("QueryOutPiao") : QStringLiteral("QueryInPiao");
            t.helpPage = QStringLiteral("jhd.htm");
            t.partnerLabel = sales ? QStringLiteral("客户编码:") : QStringLiteral("供应商编码:");
            t.originalLabel = QStringLiteral("发票号:");
            t.dataButton = QStringLiteral("SpeedButton3");
            // The clerk and department controls are still created and only hidden, so clerkCode,
            // ClearHeader and ShowBill can use them without a null test.
            t.clerk = false;
            t.businessMonth = !sales;
            break;
    }

    buildHeader();
    buildFooter();
    buildTools();

    DBSumList1->Add(QStringLiteral("TaxSums"));
    // The handler already installed is kept and called first; a plain assignment would drop it and
    // the totals it shows would stop following the lines. TaxSums has to be added to the list
    // above for SumOf to have a sum to return.
    auto totals = DBSumList1->OnSumListChanged;
    DBSumList1->OnSumListChanged = [this, totals](TDBSumList& list) {
        if (totals) totals(list);
        ShowTotalText(Edit3, tradeNumberText(list.SumOf(QStringLiteral("TaxSums")), Rt().SumDeci));
    };
    if (!isPosting() && doc != TradeDoc::ReturnIn && doc != TradeDoc::ReturnOut) {
        // Orders, quotations and invoices: the stock menu names the
        // quantities on order too, and the price column has a menu of prices.
        NOrdIn = PopupMenu4->addAction(QStringLiteral("进货订购数量:"));
        NOrdIn->setObjectName(QStringLiteral("NOrdIn"));
        NOrdOut = PopupMenu4->addAction(QStringLiteral("销售订出数量:"));
        NOrdOut->setObjectName(QStringLiteral("NOrdOut"));
        PopupMenu3 = new QMenu(this);
        PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
        // A sales order or sales quotation offers five prices. The other kinds that reach this
        // block, the sales invoice among them, offer only the purchase price.
        const bool salesPrices = doc == TradeDoc::OrderOut || doc == TradeDoc::QuoteOut;
        QStringList prices;
        if (salesPrices)
            prices << QStringLiteral("零售价") << QStringLiteral("销售价1")
                   << QStringLiteral("销售价2") << QStringLiteral("批发价");
        prices << QStringLiteral("进货价");
        for (const QString& p : prices) PopupMenu3->addAction(p);
    }

    // The line handlers bind to the fields each time the lines open.
    auto afterOpen = AdoqBillDlt->AfterOpen;
    // Chained like the totals handler: an AfterOpen set before still runs, and it runs ahead of
    // the binding.
    AdoqBillDlt->AfterOpen = [this, afterOpen](db::DataSet& ds) {
        if (afterOpen) afterOpen(ds);
        BindLineHandlers(ds);
    };
}

// The grid is destroyed later, with the base classes. A column exit raised on the way down would
// otherwise call into a form whose own part is already gone.
TTradeBillForm::~TTradeBillForm() {
    if (LineGrid) LineGrid->OnColExit = nullptr;
}

// ---------------------------------------------------------------- layout

void TTradeBillForm::buildHeader() {
    // The controls are created in one pass and placed in a second. Creation order gives Qt's
    // default focus chain, which Enter follows through focusNextChild; the grid positions have no
    // influence on it. Moving a creation line therefore changes the way through the header, even
    // if the layout looks the same.
    const bool sales = isSales();
    const SideTexts& t = texts_;
    auto* grid = new QGridLayout;
    headerGrid_ = grid;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // The cast is unchecked: Panel2 must already have a QHBoxLayout when this runs.
    static_cast<QHBoxLayout*>(Panel2->layout())->addLayout(grid, 1);

    auto withButton = [](QWidget* edit, QToolButton* button) {
        auto* box = new QHBoxLayout;
        box->setSpacing(1);
        box->addWidget(edit, 1);
        box->addWidget(button);
        return box;
    };

    DateTime = new TBillDateEdit(Panel2);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    // Suppliers and customers share the table "Client", so both sides look the partner up there.
    // Only the edit's object name differs, and HeaderKey adds the IsSupplier condition for a
    // receipt.
    EditPartner = tradeLookupEdit(
        Panel2, sales ? QStringLiteral("EditClient") : QStringLiteral("EditSupplier"),
        QStringLiteral("Client"));
    EditPartner->setToolTip(kTradeLookupHint);
    SpeedButton2 = tradeLookupButton(Panel2, QStringLiteral("SpeedButton2"));
    SpeedButton1 = tradeLookupButton(Panel2, QStringLiteral("SpeedButton1"));
    SpeedButtonDept = tradeLookupButton(Panel2, t.deptButton);
    if (t.storage) {
        EditStorage =
            tradeLookupEdit(Panel2, QStringLiteral("EditStorage"), QStringLiteral("Storage"));
        EditStorage->setToolTip(kTradeLookupHint);
        SpeedButton3 = tradeLookupButton(Panel2, t.storageButton);
    }
    // Created after the warehouse: Enter moves through the header in this order.
    EditOperationer =
        tradeLookupEdit(Panel2, QStringLiteral("EditOperationer"), QStringLiteral("Operationer"));
    EditOperationer->setToolTip(kTradeLookupHint);
    EditOriginal = tradeEdit(Panel2, QStringLiteral("EditOriginal"), 110);
    EditOriginal->setMaxLength(15);
    if (t.invoice) {
        CmbPiao = new QComboBox(Panel2);
        CmbPiao->setObjectName(QStringLiteral("CmbPiao"));
        CmbPiao->addItems(
            {QStringLiteral("发票"), QStringLiteral("收据"), QStringLiteral("增值税发票")});
        // No type is chosen at first. An index of -1 makes FillHeader pass an empty FormType, and
        // ShowBill returns to it when the stored text is not in the list.
        CmbPiao->setCurrentIndex(-1);
        EditZhe = tradeNumberEdit(Panel2, QStringLiteral("EditZhe"), 60);
    }
    // A plain edit, unlike the partner and clerk: there is no separate code behind it. The lookup
    // writes the chosen id straight into the text, and ShowBill puts the stored Department there.
    EditDept = tradeEdit(Panel2, QStringLiteral("EditDept"), 90);
    EditDept->setToolTip(kTradeLookupHint);
    if (t.payment) {
        LbNotpay = tradeLabel(Panel2, sales ? QStringLiteral("Label15") : QStringLiteral("Label13"),
                              t.owedCaption);
        EditNotpay = tradeEdit(Panel2, QStringLiteral("EditNotpay"), 90);
        EditNotpay->setReadOnly(true);
        EditNotpay->setFocusPolicy(Qt::NoFocus);  // a figure shown, not a field of the entry
        EditNotpay->setAlignment(Qt::AlignRight);
    }

    // Each field keeps its column whatever the kind, so the clerk stays in columns 6 and 7, above
    // the department, even when columns 4 and 5 hold no warehouse.
    int r = 0;
    grid->addWidget(tradeLabel(Panel2, QStringLiteral("LbDate"), QStringLiteral("日期:")), r, 0);
    grid->addWidget(DateTime, r, 1);
    grid->addWidget(tradeLabel(Panel2, QStringLiteral("LbPartner"), t.partnerLabel), r, 2);
    grid->addLayout(withButton(EditPartner, SpeedButton2), r, 3);
    if (EditStorage) {
        grid->addWidget(tradeLabel(Panel2, QStringLiteral("LbStorage"), t.storageLabel), r, 4);
        grid->addLayout(withButton(EditStorage, SpeedButton3), r, 5);
    }
    QLabel* clerkLabel = tradeLabel(Panel2, QStringLiteral("LbOperationer"), t.clerkLabel);
    grid->addWidget(clerkLabel, r, 6);
    grid->addLayout(withButton(EditOperationer, SpeedButton1), r, 7);
    ++r;
    grid->addWidget(tradeLabel(Panel2, QStringLiteral("LbOriginal"), t.originalLabel), r, 0);
    grid->addWidget(EditOriginal, r, 1);
    if (CmbPiao) {
        grid->addWidget(tradeLabel(Panel2, QStringLiteral("LbPiao"), QStringLiteral("开票类型:")),
                        r, 2);
        grid->addWidget(CmbPiao, r, 3);
        grid->addWidget(tradeLabel(Panel2, QStringLiteral("LbZhe"), QStringLiteral("整单折扣:")), r,
                        4);
        auto* box = new QHBoxLayout;
        box->addWidget(EditZhe);
        box->addWidget(tradeLabel(Panel2, QStringLiteral("LbPercent"), QStringLiteral("%")));
        box->addStretch();
        grid->addLayout(box, r, 5);
    }
    QLabel* deptLabel = tradeLabel(Panel2, QStringLiteral("LbDept"), QStringLiteral("部门:"));
    grid->addWidget(deptLabel, r, 6);
    grid->addLayout(withButton(EditDept, SpeedButtonDept), r, 7);
    // The invoices name neither clerk nor department.
    if (!t.clerk)
        for (QWidget* w : std::initializer_list<QWidget*>{clerkLabel, EditOperationer, SpeedButton1,
                                                          deptLabel, EditDept, SpeedButtonDept})
            w->hide();
    ++r;
    if (LbNotpay) {
        grid->addWidget(LbNotpay, r, 0);
        grid->addWidget(EditNotpay, r, 1);
    }
    for (int c : {1, 3, 5, 7}) grid->setColumnStretch(c, 1);

    // Edits that the document kind lacks are null in this list, so WatchHeaderKeys has to accept
    // null pointers.
    WatchHeaderKeys({DateTime, EditPartner, EditStorage, EditOperationer, EditOriginal, CmbPiao,
                     EditZhe, EditDept});

    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    ConnectAction(this, SpeedButtonDept, &QToolButton::clicked, [this] { SpeedButtonDeptClick(); });
    EditPartner->OnExit = [this](TMyEdit*) { runAction([this] { EditPartnerExit(); }); };
    // The balance is the chosen partner's: typing over him leaves none chosen
    // until the edit is left (EditPartnerExit shows the typed one's).
    if (EditNotpay)
        ConnectAction(this, EditPartner, &QLineEdit::textEdited, [this] { EditNotpay->clear(); });
    if (EditStorage) {
        ConnectAction(this, SpeedButton3, &QToolButton::clicked, [this] { SpeedButton3Click(); });
        EditStorage->OnExit = [this](TMyEdit*) { runAction([this] { EditStorageExit(); }); };
    }
    if (EditZhe)
        ConnectAction(this, EditZhe, &QLineEdit::editingFinished, [this] { EditZheExit(); });
}

void TTradeBillForm::buildFooter() {
    const bool sales = isSales();
    Edit3 = tradeEdit(Panel4, QStringLiteral("Edit3"), 80);
    Edit3->setReadOnly(true);
    Edit3->setAlignment(Qt::AlignRight);
    Edit3->setMaximumWidth(140);
    footerLayout()->addWidget(
        tradeLabel(Panel4, QStringLiteral("LbTax"), QStringLiteral("税额合计:")));
    footerLayout()->addWidget(Edit3);
    // Sized by the font in use, so that a total as long as 99999999.99 can be read whole; this
    // replaces the minimum of 80 given when the edit was created.
    Edit3->setMinimumWidth(Edit3->fontMetrics().horizontalAdvance(QStringLiteral("99999999.99")) +
                           16);
    // From here on everything belongs to the payment row. Without the flag EditPay, EditAccount,
    // SpeedButton4 and BtAllPay are not created, and neither is EditDecSum, which needs the
    // payment flag as well as the invoice flag.
    if (!texts_.payment) return;

    // The payment on a row of its own above the totals.
    auto* row = new QHBoxLayout;
    footerRows()->insertLayout(0, row);
    EditPay = tradeNumberEdit(Panel4, QStringLiteral("EditPay"), 80);
    EditPay->setToolTip(texts_.payHint);
    EditAccount = tradeEdit(Panel4, QStringLiteral("EditAccount"), 80);
    EditAccount->setMaximumWidth(110);
    SpeedButton4 = tradeLookupButton(Panel4, QStringLiteral("SpeedButton4"));
    BtAllPay =
        new QPushButton(sales ? QStringLiteral("全收(&K)") : QStringLiteral("全付(&K)"), Panel4);
    BtAllPay->setObjectName(QStringLiteral("BtAllPay"));
    BtAllPay->setToolTip(sales ? QStringLiteral("收全部款,快捷键[Alt+K]")
                               : QStringLiteral("付全部款,快捷键[Alt+K]"));
    // In a dialog, Enter presses an auto-default button. Enter is used here to move between fields
    // and must not fill in the full payment.
    BtAllPay->setAutoDefault(false);

    int at = 0;
    row->insertWidget(at++, tradeLabel(Panel4, QStringLiteral("LbPay"), texts_.payLabel));
    row->insertWidget(at++, EditPay);
    row->insertWidget(at++, tradeLabel(Panel4, QStringLiteral("LbAccount"), texts_.accountLabel));
    row->insertWidget(at++, EditAccount);
    row->insertWidget(at++, SpeedButton4);
    if (texts_.invoice) {
        EditDecSum = tradeNumberEdit(Panel4, QStringLiteral("EditDecSum"), 70);
        EditDecSum->setToolTip(QStringLiteral("请输入优惠金额"));
        row->insertWidget(
            at++, tradeLabel(Panel4, QStringLiteral("LbDecSum"), QStringLiteral("优惠金额:")));
        row->insertWidget(at++, EditDecSum);
    }
    row->insertWidget(at++, BtAllPay);
    row->addStretch();

    WatchHeaderKeys({EditPay, EditAccount, EditDecSum});
    ConnectAction(this, SpeedButton4, &QToolButton::clicked, [this] { SpeedButton4Click(); });
    ConnectAction(this, BtAllPay, &QPushButton::clicked, [this] { BtAllPayClick(); });
    ConnectAction(this, EditAccount, &QLineEdit::editingFinished, [this] { EditAccountExit(); });
}

void TTradeBillForm::buildTools() {
    const bool sales = isSales();
    auto* tools = static_cast<QHBoxLayout*>(Panel5->layout());
    if (texts_.invoice)
        BtPayProc = sales ? tradeToolButton(Panel5, QStringLiteral("BtGetProc"),
                                            QStringLiteral("查看收款(&L)"),
                                            QStringLiteral("查看单据收款,快捷键[Alt+L]"))
                          : tradeToolButton(Panel5, QStringLiteral("BtPayProc"),
                                            QStringLiteral("查看付款(&L)"),
                                            QStringLiteral("查看本单付款,快捷键[Alt+L]"));
    BtData =
        tradeToolButton(Panel5, texts_.dataButton,
                        sales ? QStringLiteral("客户(&Z)") : QStringLiteral("供应商(&Z)"),
                        sales ? QStringLiteral("查看客户资料") : QStringLiteral("查看供应商资料"));
    Btprice = tradeToolButton(Panel5, QStringLiteral("Btprice"), QStringLiteral("参考价"),
                              QStringLiteral("参考价"));
    // Each insert uses the same position and pushes the earlier button to the right, so the
    // buttons are inserted in reverse. With BtOrder at index 4, "at" is 5 and the result is
    // BtPayProc at 5, BtData at 6 and Btprice at 7; without BtPayProc the other two stand at 5 and
    // 6.
    const int at = tools->indexOf(BtOrder) + 1;
    tools->insertWidget(at, Btprice);
    tools->insertWidget(at, BtData);
    if (BtPayProc) tools->insertWidget(at, BtPayProc);

    // BtOrder's click is the form's: the base leaves it to the documents.
    ConnectAction(this, BtOrder, &QToolButton::clicked, [this] { BtOrderClick(); });
    if (BtPayProc)
        ConnectAction(this, BtPayProc, &QToolButton::clicked, [this] { BtPayProcClick(); });
    ConnectAction(this, BtData, &QToolButton::clicked, [this] { BtDataClick(); });
    ConnectAction(this, Btprice, &QToolButton::clicked, [this] { BtpriceClick(); });
}

// ---------------------------------------------------------------- set-up and states

void TTradeBillForm::InitForm() {
    // The business month's documents (the sales side leaves out the "L" rows).
    const QDate d = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    // The range runs from the first to the last day of the system date's month. For 15 February
    // 2024, "from" is 1 February; one month on is 1 March, and a day less gives 29 February, so
    // month lengths and leap years need no special case.
    const QDate from(d.year(), d.month(), 1);
    // A master query that is already open keeps its statement and its parameters.
    if (!AdoqBillMast->active()) {
        // Only the issue filters out the "L" rows. The statement is built with the LeftOut
        // parameter only in that case, so the parameter is bound under the same condition.
        const bool leftOut = doc_ == TradeDoc::Issue;
        AdoqBillMast->setSql(TradeMasterListSql(texts_.masterTable, texts_.businessMonth, leftOut));
        AdoqBillMast->setParam(QStringLiteral("DateFrom"), DateText(from));
        AdoqBillMast->setParam(QStringLiteral("DateTo"), DateText(from.addMonths(1).addDays(-1)));
        if (leftOut) AdoqBillMast->setParam(QStringLiteral("LeftOut"), QStringLiteral("L%"));
        AdoqBillMast->declareFieldType(QStringLiteral("Dates"), db::FieldType::Date);
    }
    const bool invoice = isInvoice();
    if (AdoqBillDlt->sql().isEmpty() && invoice)
        AdoqBillDlt->setSql(TradeInvoiceLinesSql(texts_.detailTable));
    // A statement that is already set wins over the defaults. For an invoice the test above has
    // just filled it, so this one finds it not empty and leaves it alone; the order of the two
    // tests keeps the invoice from getting the ordinary lines statement.
    if (AdoqBillDlt->sql().isEmpty())
        AdoqBillDlt->setSql(
            TradeLinesSql(texts_.detailTable, texts_.storage, doc_ == TradeDoc::Issue));
    for (TMyEdit* e : {EditPartner, EditStorage, EditOperationer})
        if (e) e->SetAConnection(&DMData().ADOConnection1());
    ReportFile = texts_.reportClass + QStringLiteral(".rmf");
    HelpPage = texts_.helpPage;
    LastEntryField = QStringLiteral("TaxRate");
    ReportClass = texts_.reportClass;
    // The statements, parameters, connections, report and help names are all set before this call,
    // so that the base's set-up finds them in place.
    TMDIBaseBill::InitForm();
    // Created after the base's set-up because it dereferences ExportStock, and only once even if
    // InitForm runs again. Kinds that do not post here keep a null posting_, while ValidateBill
    // and SaveSteps use it without a test, so such a form has to override both.
    if (!posting_ && isPosting())
        posting_ = std::make_unique<TradePosting>(DMData().ADOConnection1(), *ExportStock, kind());
    // Every column of the lines offers the line menu; Quantity the stock menu
    // (the base's column builder gives it).
    DateTime->setDate(Rt().SysDate);
}

void TTradeBillForm::ClearHeader() {
    DateTime->setDate(Rt().SysDate);
    EditOriginal->clear();
    // ShowRow with two empty strings empties the code along with the text. Clearing the text alone
    // could leave the last partner's or warehouse's code in Hint(), and the next document would
    // take it over.
    for (TMyEdit* e : {EditPartner, EditOperationer, EditStorage})
        if (e) e->ShowRow(QString(), QString());
    for (QLineEdit* e : {EditPay, EditAccount, EditNotpay, EditZhe, EditDecSum, EditDept})
        if (e) e->clear();
    if (CmbPiao) CmbPiao->setCurrentIndex(-1);
}

// Does by hand what leaving the edit would do, for buttons that are clicked without taking the
// focus. In the browse state nothing is being typed, so nothing is done.
void TTradeBillForm::leavePartnerEditFirst() {
    if (EditState != Browse && EditPartner->hasFocus()) EditPartnerExit();
}

void TTradeBillForm::BtSaveClick() {
    // The state is noted before the save because the base changes it. Only a move from entry to
    // browse means that the document was stored; after a refused or failed save the state is still
    // Add or Modify, and the typed figures must not be overwritten with stored ones.
    const bool editing = EditState != Browse;
    leavePartnerEditFirst();
    TMDIBaseBill::BtSaveClick();
    // Saved: the figures as stored, as the document read again shows them.
    if (editing && EditState == Browse) showStoredFigures();
}

void TTradeBillForm::EnterBrowseState() {
    TMDIBaseBill::EnterBrowseState();
    // The account controls are enabled again so that a lock set for one document does not carry
    // over to the next; BtAddClick does the same for a new one.
    if (EditAccount) EditAccount->setEnabled(true);
    if (SpeedButton4) SpeedButton4->setEnabled(true);
    ClearHeader();
}

void TTradeBillForm::BtAddClick() {
    TMDIBaseBill::BtAddClick();
    // The base may not reach the Add state, for instance when the document being entered could not
    // be saved first. The header then still belongs to that document and must not be cleared.
    if (EditState != Add) return;
    if (EditAccount) EditAccount->setEnabled(true);
    if (SpeedButton4) SpeedButton4->setEnabled(true);
    ClearHeader();
    EditPartner->setFocus();
}

// Returns true when the check refuses, after showing the reason, so callers simply stop on true.
// An empty number or the text of a new document returns false without a check. ShowRefusal is
// called for a passed check too, so it has to do nothing with an empty refusal.
bool TTradeBillForm::StoredRefused(const std::function<DocRefusal(const QString&)>& check) {
    const QString no = EditNo->text().trimmed();
    if (no.isEmpty() || no == kTradeNewBill) return false;
    const DocRefusal r = check(no);
    ShowRefusal(r);
    return bool(r);
}

void TTradeBillForm::BtEditClick() {
    // A red reversal, or a document reversed by one, is not changed here.
    if (StoredRefused([this](const QString& no) {
            return CanModifyTrade(DMData().ADOConnection1(), kind(), no);
        }))
        return;
    TMDIBaseBill::BtEditClick();
    EditPartner->setFocus();
}

void TTradeBillForm::BtCopyClick() {
    if (!AdoqBillMast->active()) return;
    if (StoredRefused([this](const QString& no) {
            return CanCopyTrade(DMData().ADOConnection1(), kind(), no);
        }))
        return;
    TMDIBaseBill::BtCopyClick();
}

void TTradeBillForm::BtFindClick() {
    TMDIBaseBill::BtFindClick();
    // The print statements bind the document number when they are built, so they are built again
    // once the search may have shown another document.
    BuildPrintSql();
}

// Mind the sense of the result: true allows the deletion, whereas StoredRefused returns true to
// forbid.
bool TTradeBillForm::CanDeleteBill() {
    const TradeRefusal r =
        CanDeleteTrade(DMData().ADOConnection1(), kind(), EditNo->text().trimmed());
    ShowRefusal(r);
    return !r;
}

// ---------------------------------------------------------------- validation and posting

void TTradeBillForm::FillHeader(TradeHeader& h) const {
    readPartyHeader(h);
    h.FormType = !CmbPiao || CmbPiao->currentIndex() < 0 ? QString() : CmbPiao->currentText();
    h.AZhe = editValue(EditZhe);
    // An empty payment is passed on as not given, which the checks can tell apart from a typed 0.
    // Reading it through editValue alone would turn both into 0. The reduction below makes no such
    // difference: empty counts as 0.
    if (!EditPay || EditPay->text().trimmed().isEmpty())
        h.Pay.reset();
    else
        h.Pay = editValue(EditPay);
    h.AccountNo = EditAccount ? EditAccount->text().trimmed() : QString();
    h.DecSum = editValue(EditDecSum);
    h.TotalSum = editValue(Edit2);
}

DocAsk TTradeBillForm::CheckAsk(bool costPrompt) {
    // The callbacks hold a pointer to this form, so the returned object must not outlive it. With
    // costPrompt false, costPrice stays unset, and whoever receives the object has to test it
    // before calling.
    DocAsk ask;
    ask.confirmLaterDate = [this](const QString& question) {
        // No is the default button, so an Enter pressed without reading does not confirm the later
        // date.
        return ui::AskYesNo(QStringLiteral("提示！"), question, ui::DefaultButton::No, this);
    };
    if (costPrompt)
        ask.costPrice = [this](const QString& goodsText,
                               const QString& storageText) -> std::optional<double> {
            // The prompt only asks; the save writes the stock row.
            TFrmInputCostPrice prompt(this);
            prompt.EditGoods->setText(goodsText);
            prompt.EditStorage->setText(storageText);
            ui::ExecModal(&prompt);
            // Closing the prompt without confirming gives no value at all, which differs from a
            // cost price of 0.
            if (!prompt.Confirmed) return std::nullopt;
            return prompt.CostPrice;
        };
    return ask;
}

// "total" is a reference on purpose: it is read after the checks have run and then holds the sum
// they computed. ValidateBill passes the posting's own TotalSum; a copy would put the figure from
// before the checks into Edit2.
bool TTradeBillForm::RunLineChecks(const std::function<DocRefusal(db::DataSet&)>& checks,
                                   const double& total) {
    // A line still being edited is posted first, so that the checks see the values just typed.
    if (AdoqBillDlt->active() && AdoqBillDlt->state() != db::DataSetState::Browse)
        AdoqBillDlt->post();
    DocRefusal r;
    {
        // The inner block ends the pause of the controls before a refusal is shown, so the grid is
        // live again when the message appears.
        const db::ControlsOff controlsOff(*AdoqBillDlt);
        r = checks(*AdoqBillDlt);
    }
    if (r) {
        ShowRefusal(r);
        return false;
    }
    // The amount total as the checks summed it.
    Edit2->setText(QString::number(RoundDigits(Rt().SumDeci, total), 'f', Rt().SumDeci));
    return true;
}

bool TTradeBillForm::ValidateBill() {
    // A reference to the posting's own header: FillHeader writes straight into the object that
    // SaveSteps uses later. The reset on the next line keeps values of an earlier attempt from
    // surviving in a field that FillHeader leaves alone.
    TradeHeader& h = posting_->Header;
    h = TradeHeader{};
    FillHeader(h);
    // Prompts noted during an earlier, refused attempt must not reach this save.
    posting_->CostPrompts.clear();
    const TradeAsk ask = CheckAsk(true);
    const bool isNew = EditState == Add;
    const QString editNo = isNew ? QString() : EditNo->text().trimmed();
    if (!RunLineChecks(
            [&](db::DataSet& lines) { return posting_->Validate(lines, isNew, editNo, ask); },
            h.TotalSum))
        return false;
    // The zeros are written only after the checks have passed. Written earlier, they would hide
    // from FillHeader that the payment had been left empty.
    if (EditPay && EditPay->text().trimmed().isEmpty()) EditPay->setText(QStringLiteral("0"));
    if (EditDecSum && EditDecSum->text().trimmed().isEmpty())
        EditDecSum->setText(QStringLiteral("0"));
    return true;
}

// Works from the header and prompts that ValidateBill left in the posting, so it has to follow a
// successful validation of the same document.
BillSteps TTradeBillForm::SaveSteps(bool isNew, const QString& billNo) {
    return posting_->Steps(*Store(), isNew, billNo);
}

// ---------------------------------------------------------------- header values

QString TTradeBillForm::partnerCode() const {
    return EditPartner->Hint().trimmed();
}
QString TTradeBillForm::partnerText() const {
    return EditPartner->text().trimmed();
}
QString TTradeBillForm::storageCode() const {
    return EditStorage ? EditStorage->Hint().trimmed() : QString();
}
QString TTradeBillForm::clerkCode() const {
    return EditOperationer->Hint().trimmed();
}
QString TTradeBillForm::clerkText() const {
    return EditOperationer->text().trimmed();
}

// A missing edit, an empty text and an unreadable text all give 0: "12.5" gives 12.5, while "" and
// "abc" give 0. A caller that must tell empty from zero has to look at the text itself, as
// FillHeader does for the payment.
double TTradeBillForm::editValue(const QLineEdit* edit) {
    if (!edit) return 0;
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// A missing column and a null both give an empty text. Unlike the trimming helper in ShowBill,
// this one keeps the stored blanks.
QString TTradeBillForm::storedText(const db::DataSet& master, const char* column) {
    const db::Field* f = master.findField(QString::fromLatin1(column));
    return f && !f->isNull() ? f->asString() : QString();
}

// ---------------------------------------------------------------- showing and printing

void TTradeBillForm::ShowBill() {
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    db::DataSet& m = *AdoqBillMast;
    auto text = [&m](const char* name) {
        db::Field* f = m.findField(QString::fromLatin1(name));
        return f ? f->asString().trimmed() : QString();
    };
    EditNo->setText(text("BillNo"));
    if (db::Field* dates = m.findField(QStringLiteral("Dates"))) {
        const QVariant v = dates->value();
        // The column may arrive as a date or as text, depending on how the query delivers it, so
        // both forms are read.
        DateTime->setDate(v.typeId() == QMetaType::QDate ? v.toDate() : DateFromText(v.toString()));
    }
    EditOriginal->setText(storedText(m, "OriginalNo"));
    // BtPayProcClick hands this number to the payment window, so it has to follow the document
    // shown.
    CurrentBillNo = text("BillNo");
    if (EditAccount) EditAccount->setText(text("AccountNo"));
    if (CmbPiao) CmbPiao->setCurrentIndex(CmbPiao->findText(text("FormType")));
    showStoredFigures();
    EditDept->setText(storedText(m, "Department"));
    const bool reviewed = text("CheckStr") == QStringLiteral("已审核");
    Lbcheck->setText(reviewed ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    ApplyStyleSheet(Lbcheck,
                    reviewed ? QStringLiteral("color: red;") : QStringLiteral("color: navy;"));
    db::Field* red = m.findField(QStringLiteral("isRed"));
    // The empty style matters as much as the red one: without it the lines would stay red after
    // moving from a reversal to an ordinary document.
    ApplyStyleSheet(LineGrid,
                    red && red->asInteger() != 0 ? QStringLiteral("color: red;") : QString());
    QString storage;
    // The warehouse is taken from the current line, not from the master row. With no lines open
    // the edit is shown empty.
    if (EditStorage && AdoqBillDlt->active() && !AdoqBillDlt->isEmpty())
        storage = AdoqBillDlt->fieldByName(QStringLiteral("StorageNo")).asString().trimmed();
    db::Connection& c = DMData().ADOConnection1();
    auto name = [&c](const char* table, const QString& code) {
        return MasterName(c, table, code).trimmed();
    };
    // The code comes from the column "Client" or "Supplier", depending on the side, but the name
    // is read from the table "Client" for both. The temporary byte array lives until the call is
    // over, so the pointer into it stays valid long enough.
    const QString partner = text(texts_.partnerColumn.toLatin1().constData());
    const QString clerk = text("Operationer");
    EditPartner->ShowRow(partner, name("Client", partner));
    EditOperationer->ShowRow(clerk, name("Operationer", clerk));
    if (EditStorage) EditStorage->ShowRow(storage, name("Storage", storage));
}

void TTradeBillForm::showStoredFigures() {
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    // The stored figures whole: an edit that showed fewer digits would save
    // the shortened figure back.
    const auto stored = [this](const char* name) -> std::optional<double> {
        db::Field* f = AdoqBillMast->findField(QString::fromLatin1(name));
        // A null figure leaves its edit empty instead of showing 0, so a payment that was never
        // given stays recognisable.
        if (!f || f->isNull()) return std::nullopt;
        return f->asFloat();
    };
    const auto amount = [&](const char* name) {
        const std::optional<double> v = stored(name);
        return v ? StoredAmountText(*v) : QString();
    };
    if (EditPay) EditPay->setText(amount("PaySum"));
    if (EditDecSum) EditDecSum->setText(amount("DecSum"));
    // The discount is the percentage as typed, not an amount of the set-up's decimals.
    if (EditZhe) {
        const std::optional<double> zhe = stored("AZhe");
        // Fifteen significant digits without padding: 95 shows as "95" and 87.5 as "87.5", and
        // neither is cut to the decimals used for amounts.
        EditZhe->setText(zhe ? QString::number(*zhe, 'g', 15) : QString());
    }
}

void TTradeBillForm::BuildPrintSql() {
    // The view name must be set before the base builds its statement. The master statement comes
    // last, through a virtual call that lets a document supply its own.
    PrintView = texts_.printView;
    TMDIBaseBill::BuildPrintSql();
    BuildMasterPrintSql();
}

// The two queries end in different states: the document query is closed, with its statement and
// number set, while the partner's row is opened at once. Both take their values from the edits at
// this moment, so the call has to be repeated when another document is shown.
void TTradeBillForm::SetMasterPrintSql(const TradePrintColumns& print, db::SqlQuery& partnerRow) {
    ADOqPrint->close();
    ADOqPrint->setSql(TradeMasterPrintSql(print, texts().masterTable, texts().detailTable,
                                          texts().partnerColumn));
    ADOqPrint->setParam(QStringLiteral("BillNo"), EditNo->text().trimmed());
    partnerRow.close();
    partnerRow.setSql(PartnerRowSql());
    partnerRow.setParam(QStringLiteral("Text"), partnerText());
    partnerRow.setParam(QStringLiteral("Code"), partnerCode());
    partnerRow.open();
}

// ---------------------------------------------------------------- lookups and keys

void TTradeBillForm::showChosenCode(TMyEdit* edit, const QString& id) {
    // The lookups here return only the id, so the code stands in for the name as well; what
    // matters is that Hint() holds it, since partnerCode and its like read it from there.
    edit->ShowRow(id, id);
}

void TTradeBillForm::SpeedButton2Click() {
    QString id;
    if (RunCodeLookup(texts_.partnerLookup, EditPartner, &id, nullptr))
        showChosenCode(EditPartner, id);
    // The focus goes to the edit even when the lookup was cancelled. Leaving the edit afterwards
    // runs EditPartnerExit, which shows the balance of the partner now chosen.
    EditPartner->setFocus();
}

void TTradeBillForm::SpeedButton1Click() {
    QString id;
    if (RunCodeLookup(forms::TFrmFindOperationer, EditOperationer, &id, nullptr))
        showChosenCode(EditOperationer, id);
    EditOperationer->setFocus();
}

void TTradeBillForm::SpeedButton3Click() {
    QString id;
    if (RunCodeLookup(forms::TFrmFindStorage, EditStorage, &id, nullptr)) {
        showChosenCode(EditStorage, id);
        // DefaultStorage has to follow the edit wherever the warehouse changes; EditStorageExit
        // and SetStorage keep it in step in the same way.
        DefaultStorage = id;
    }
    EditStorage->setFocus();
}

void TTradeBillForm::SpeedButtonDeptClick() {
    QString id;
    const bool chosen = RunCodeLookup(forms::TFrmFindDepartment, EditDept, &id, nullptr);
    if (chosen) EditDept->setText(id);
    EditDept->setFocus();
}

void TTradeBillForm::SpeedButton4Click() {
    QString id;
    const bool chosen = RunCodeLookup(forms::TFrmFindAccount, EditAccount, &id, nullptr);
    if (chosen) EditAccount->setText(id);
    EditAccount->setFocus();
}

void TTradeBillForm::showPartnerBalance(const QString& code, const QString& text) {
    if (!EditNotpay) return;
    showOwed(PartnerOwed(DMData().ADOConnection1(), kind(), code, text));
}

void TTradeBillForm::showOwed(double owed) {
    // An order keeps its caption and shows the figure as it is; the receipt
    // and the issue name a negative balance a prepayment.
    if (!isPosting()) {
        EditNotpay->setText(tradeNumberText(owed, Rt().SumDeci));
        return;
    }
    // Zero counts as owed. On a receipt or issue a balance of -250 changes the caption to the
    // prepayment and shows 250.00 with two decimals, so the sign is carried by the label alone.
    LbNotpay->setText(owed >= 0 ? texts_.owedLabel : texts_.prepaidLabel);
    EditNotpay->setText(tradeNumberText(owed >= 0 ? owed : -owed, Rt().SumDeci));
}

void TTradeBillForm::FocusRefusedField(const QString& field) {
    QWidget* edit = nullptr;
    if (field == QLatin1String("Partner"))
        edit = EditPartner;
    else if (field == QLatin1String("AccountNo"))
        edit = EditAccount;
    else if (field == QLatin1String("PaySum"))
        edit = EditPay;
    // An unknown field name leaves the focus where it is. So does an edit that is hidden or
    // locked, where the focus would go to a control the user cannot use.
    if (edit && edit->isVisibleTo(this) && edit->isEnabled()) edit->setFocus(Qt::OtherFocusReason);
}

void TTradeBillForm::EditPartnerExit() {
    // Before the lookup edit resolves a newly typed text: code and text as held.
    showPartnerBalance(partnerCode(), partnerText());
}

void TTradeBillForm::EditStorageExit() {
    DefaultStorage = storageCode();
}

void TTradeBillForm::EditAccountExit() {
    const QString typed = EditAccount->text().trimmed();
    if (typed.isEmpty()) return;
    // An unknown account is removed without a message, while an empty one is allowed and returns
    // above without a query.
    if (!MasterRowExists(DMData().ADOConnection1(), "AccountSet", typed)) EditAccount->clear();
}

void TTradeBillForm::EditZheExit() {
    if (EditState != Add && EditState != Modify) return;
    const double zhe = editValue(EditZhe);
    // Only a positive discount is applied. An empty, zero or unreadable entry leaves the lines
    // with the discounts they have.
    if (zhe <= 0 || !AdoqBillDlt->active() || AdoqBillDlt->isEmpty()) return;
    db::DataSet& ds = *AdoqBillDlt;
    if (ds.state() != db::DataSetState::Browse) ds.post();
    // Applying the discount may move through the lines, so the current one is remembered and
    // restored. The bookmark is taken after the post, when the row is settled, and tested before
    // use because it may no longer be valid.
    const db::Bookmark at = ds.bookmark();
    {
        const db::ControlsOff controlsOff(ds);
        ApplyWholeDiscount(ds, zhe, LineArithmetic());
        if (ds.bookmarkValid(at)) ds.gotoBookmark(at);
    }
    RefreshTotals();
}

void TTradeBillForm::WatchQuantityExit() {
    WatchIssueQuantity();
}

void TTradeBillForm::DBGrid1ColExit() {
    WarnIssueQuantity();
}

// Returns true when the key is used up and false when the edit should have it. The tests run from
// special to general: lookup keys, the discount edit, Enter in a lookup edit, then the exceptions;
// whatever is left goes to the base. A new rule placed after an earlier return is not reached.
bool TTradeBillForm::HeaderKey(QWidget* w, int key) {
    const bool plusOrF5 = key == Qt::Key_Plus || key == Qt::Key_F5;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // "+" and F5 do not go on to the base. In an edit without a lookup the branch returns false,
    // so a "+" can still be typed there.
    if (plusOrF5) {
        if (w == EditPartner)
            SpeedButton2Click();
        else if (w == EditOperationer)
            SpeedButton1Click();
        else if (w == EditStorage)
            SpeedButton3Click();
        else if (w == EditDept && isPosting())  // elsewhere the department has its button only
            SpeedButtonDeptClick();
        else if (w == EditAccount)
            SpeedButton4Click();
        else
            return false;
        return true;
    }
    // The discount edit knows Enter only: it goes to the lines. Esc there
    // does nothing (the window stays open).
    if (w == EditZhe && !enter) return key == Qt::Key_Escape;
    if (enter && w == EditZhe) {
        // The discount is applied before the focus moves. Leaving the edit can raise
        // editingFinished and run EditZheExit a second time, so that method must give the same
        // lines when repeated with the same discount.
        EditZheExit();
        FocusGoodsColumn();
        return true;
    }
    if (enter && (w == EditPartner || w == EditOperationer || w == EditStorage)) {
        const QString typed = static_cast<QLineEdit*>(w)->text().trimmed();
        // An unknown text opens the lookup in the warehouse edit, and in the
        // partner and clerk edits of the receipt, the issue and the returns;
        // the orders', quotations' and invoices' partner and clerk only move on.
        const bool returns = doc_ == TradeDoc::ReturnIn || doc_ == TradeDoc::ReturnOut;
        const bool looksUp = w == EditStorage || isPosting() || returns;
        if (!typed.isEmpty() && looksUp) {
            if (w == EditPartner) {
                // The receipt knows its suppliers only; the issue and the
                // returns every partner.
                if (!CodeOrNameKnown(
                        QStringLiteral("Client"), typed,
                        doc_ == TradeDoc::Receipt ? QStringLiteral("IsSupplier = 1") : QString()))
                    SpeedButton2Click();
            } else if (w == EditOperationer) {
                if (!CodeOrNameKnown(QStringLiteral("Operationer"), typed)) SpeedButton1Click();
            } else if (!CodeOrNameKnown(QStringLiteral("Storage"), typed)) {
                SpeedButton3Click();
            }
        }
        // The lookup buttons set the focus back to their own edit, so the move to the next field
        // has to come after them. It happens whether the text was known, was looked up or was
        // empty.
        focusNextChild();
        return true;
    }
    if (key != Qt::Key_Escape) {
        // The receipt's clerk edit knows Enter, Esc and "+"/F5 only, the
        // issue's also Down; the other documents' clerk moves as every field.
        if (w == EditOperationer && isPosting() && !(isSales() && key == Qt::Key_Down))
            return false;
        // The payment account knows no Enter (a return's refund account
        // does): the key does nothing there, and the typed account is
        // checked when the edit is left, not when Enter is pressed.
        if (w == EditAccount && enter && texts_.payment) return true;
    }
    return TMDIBaseBill::HeaderKey(w, key);
}

QMenu* TTradeBillForm::ColumnMenu(const QString& fieldName) {
    // PopupMenu3 is null for the receipt, the issue and the returns, and they get no column menu
    // from here.
    return PopupMenu3 && tradeSameName(fieldName, "Price") ? PopupMenu3 : nullptr;
}

void TTradeBillForm::PopupMenu4Popup() {
    const bool quote = doc_ == TradeDoc::QuoteIn || doc_ == TradeDoc::QuoteOut;
    if (quote || isInvoice()) return;
    TMDIBaseBill::PopupMenu4Popup();
}

void TTradeBillForm::DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The base goes first and may use the key up itself. Setting the key to 0 below marks F8 as
    // handled in the same way, so that nothing after this reacts to it again.
    TMDIBaseBill::DBGrid1KeyDown(key, shift);
    if (key == Qt::Key_F8 && EditPay && EditPay->isEnabled() && EditPay->isVisibleTo(this)) {
        key = 0;
        EditPay->setFocus();
    }
}

// ---------------------------------------------------------------- footer and tools

void TTradeBillForm::BtAllPayClick() {
    // The focus moves first, so that a cell still being typed is finished; the post below then
    // brings it into the line before the total is read from Edit2.
    EditPay->setFocus();
    if (AdoqBillDlt->active() && AdoqBillDlt->state() != db::DataSetState::Browse)
        AdoqBillDlt->post();
    if (EditDecSum && EditDecSum->text().trimmed().isEmpty())
        EditDecSum->setText(QStringLiteral("0"));
    // The full payment is the total less the reduction: with 1000 in Edit2 and 50 in EditDecSum,
    // EditPay gets 950.00 at two decimals. An empty reduction was set to 0 just above.
    const double total = editValue(Edit2);
    EditPay->setText(QString::number(RoundDigits(Rt().SumDeci, total - editValue(EditDecSum)), 'f',
                                     Rt().SumDeci));
}

void TTradeBillForm::BtPayProcClick() {
    const QString no = EditNo->text().trimmed();
    if (no.isEmpty() || no == kTradeNewBill) {
        ShowInfo(texts_.needBill, this);
        return;
    }
    std::unique_ptr<TFrmPayProcBase> form;
    if (isSales())
        form = std::make_unique<TFrmGetProc>(this);
    else
        form = std::make_unique<TFrmPayProc>(this);
    form->BillNo = CurrentBillNo;
    ui::ExecModal(form.get());
}

void TTradeBillForm::BtDataClick() {
    // The partner's row shows as stored; a code that names none shows an
    // empty pop-up whose "保存" changes no row.
    const QString id = PartnerDetailId(DMData().ADOConnection1(), partnerText(), partnerCode());
    std::unique_ptr<TFrmBaseD> form(CreateForm(texts_.partnerDetail));
    if (!form) return;
    // The method is called by its name, so this code needs no knowledge of the detail form's type.
    // LoadPartner must therefore stay a slot or invokable taking one QString; renaming it still
    // compiles, but the window would then open without its partner.
    QMetaObject::invokeMethod(form.get(), "LoadPartner", Q_ARG(QString, id));
    ui::ExecModal(form.get());
}

void TTradeBillForm::BtpriceClick() {
    if (EditState != Add && EditState != Modify) return;
    if (!AdoqBillDlt->active() || LineCount() == 0) return;
    TFrmAboutPrice dialog(this);
    dialog.GoodsId = AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    dialog.PriceMode = isSales() ? 1 : 2;
    dialog.PartnerId = partnerCode();
    if (ui::ExecModal(&dialog) != QDialog::Accepted) return;
    db::DataSet& ds = *AdoqBillDlt;
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    db::Field& price = ds.fieldByName(QStringLiteral("Price"));
    // setText is used because the handlers hang on it: setValue would store the price without
    // recalculating the line's amounts. Fifteen significant digits hand the price over without
    // cutting it to the displayed decimals.
    price.setText(QString::number(dialog.Price, 'g', 15));  // through the Price handler
}

// ---------------------------------------------------------------- lines

void TTradeBillForm::FillLineDefaults() {
    db::DataSet& ds = *AdoqBillDlt;
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    const QString goods = ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    const TradeLineDefaults d = LineDefaults(DMData().ADOConnection1(), kind(), goods,
                                             partnerCode(), Rt().PriceDeci, Rt().SelPrice);
    // A default that was not found leaves the field as it is. These assignments use setValue and
    // calculate nothing, so the amounts have to be worked out afterwards, as AppendLine does.
    if (d.price) ds.fieldByName(QStringLiteral("Price")).setValue(*d.price);
    if (d.rebate) ds.fieldByName(QStringLiteral("Rebate")).setValue(*d.rebate);
    ds.fieldByName(QStringLiteral("TaxRate")).setValue(Rt().TaxRate);
    // The document's whole discount comes after the rebate found for the goods and so overrides
    // it. The edit holds a percentage and the line a factor: 95 becomes 0.95.
    const double zhe = editValue(EditZhe);
    if (EditZhe && !EditZhe->text().trimmed().isEmpty() && zhe > 0)
        ds.fieldByName(QStringLiteral("Rebate")).setValue(zhe / 100);
    if (db::Field* f = ds.findField(QStringLiteral("CostPrice"))) f->setValue(0);
    if (EditStorage) {
        ds.fieldByName(QStringLiteral("StorageNo")).setValue(storageCode());
        ds.fieldByName(QStringLiteral("StorageName")).setValue(EditStorage->text().trimmed());
    }
}

// Columns are looked up by name and skipped when absent, because the kinds do not all select the
// same ones. The handlers belong to the field objects, which is why the binding is repeated after
// each opening.
void TTradeBillForm::BindLineHandlers(db::DataSet& ds) {
    for (const char* name : {"Quantity", "Price", "Rebate", "TaxRate"})
        if (db::Field* f = ds.findField(QString::fromLatin1(name)))
            f->OnSetText = [this](db::Field& fl, const QString& t) {
                AdoqBillDltQuantitySetText(fl, t);
            };
    // A typed amount gives the price, except in an invoice, which keeps it.
    if (db::Field* f = ds.findField(QStringLiteral("Sums")); f && !isInvoice())
        f->OnSetText = [this](db::Field& fl, const QString& t) { AdoqBillDltSumsSetText(fl, t); };
    if (db::Field* f = ds.findField(QStringLiteral("QtyUnit")))
        f->OnSetText = [this](db::Field& fl, const QString& t) {
            AdoqBillDltQtyUnitSetText(fl, t);
        };
    for (const char* name : {"StorageNo", "StorageName"})
        if (db::Field* f = ds.findField(QString::fromLatin1(name)))
            f->OnSetText = [this](db::Field& fl, const QString& t) {
                AdoqBillDltStorageNoSetText(fl, t);
            };
}

LineAmountSettings TTradeBillForm::LineArithmetic() const {
    return LineAmountSettings::Trade(PostingSettingsFromRuntime());
}

void TTradeBillForm::AdoqBillDltQuantitySetText(db::Field& field, const QString& text) {
    // Quantity is the fallback: a field whose name matches none of the tests below is treated as a
    // quantity, so binding another column to this handler needs a branch of its own.
    LineField which = LineField::Quantity;
    if (tradeSameName(field.fieldName(), "Price"))
        which = LineField::Price;
    else if (tradeSameName(field.fieldName(), "Rebate"))
        which = LineField::Rebate;
    else if (tradeSameName(field.fieldName(), "TaxRate"))
        which = LineField::TaxRate;
    ApplyLineText(*field.dataSet(), which, text, LineArithmetic());
}

void TTradeBillForm::AdoqBillDltSumsSetText(db::Field& field, const QString& text) {
    ApplyLineText(*field.dataSet(), LineField::Sums, text, LineArithmetic());
}

void TTradeBillForm::AdoqBillDltQtyUnitSetText(db::Field& field, const QString& text) {
    ApplyLineText(*field.dataSet(), LineField::QtyUnit, text, LineArithmetic());
}

void TTradeBillForm::AdoqBillDltStorageNoSetText(db::Field& field, const QString& text) {
    db::DataSet& ds = *field.dataSet();
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    // The typed text is stored first. If it names no warehouse and the lookup is closed without a
    // choice, this column keeps the text as typed and the other one is left unchanged.
    field.setAsString(text);
    QString id, name;
    if (!ReadMasterRow(DMData().ADOConnection1(), "Storage", text, &id, &name)) {
        const StorageLookupResult r = RunStorageLookup(this, text);
        if (r.SelectedId.isEmpty()) return;
        id = r.SelectedId;
        name = r.SelectedName;
    }
    // Whichever of the two columns was typed in, both are written from the row found, so number
    // and name stay a pair. setValue does not come back through this handler, as setText would.
    ds.fieldByName(QStringLiteral("StorageNo")).setValue(id);
    ds.fieldByName(QStringLiteral("StorageName")).setValue(name);
}

void TTradeBillForm::AppendLine(const QVariantMap& values, bool defaults, bool amounts) {
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active()) ds.open();
    if (ds.state() != db::DataSetState::Browse) ds.post();
    // The current line takes the values while it has no goods (the empty line
    // of a new document); otherwise a line is appended.
    if (ds.isEmpty() || !ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed().isEmpty())
        ds.append();
    else
        ds.edit();
    auto put = [&ds, &values] {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (db::Field* to = ds.findField(it.key())) to->setValue(it.value());
    };
    // The values go in before the defaults because FillLineDefaults looks up price and rebate by
    // the line's GoodsId.
    put();
    if (defaults) {
        FillLineDefaults();
        // Put in a second time, since the defaults have just overwritten price, rebate, tax rate
        // and warehouse. What the caller gave wins, and the defaults stay only in the columns the
        // caller left out.
        put();
    }
    if (amounts) {
        db::Field& quantity = ds.fieldByName(QStringLiteral("Quantity"));
        // Passing the quantity's own text through its handler changes no quantity but works out
        // the amounts from the final price, rebate and tax rate. It must therefore follow both
        // puts and precede the post.
        AdoqBillDltQuantitySetText(quantity, quantity.asString());
    }
    ds.post();
    RenumberLines();
    RefreshTotals();
}

bool TTradeBillForm::BeginAdd() {
    // A document the window is entering is saved by the add first; when that
    // save is refused or fails, the window still holds it and nothing is added.
    const bool pending = (EditState == Add || EditState == Modify) && AdoqBillDlt->active() &&
                         !AdoqBillDlt->isEmpty();
    // A real click, so the add runs through the same path as for the user, including the save of a
    // pending document. A disabled button does nothing, and the state test below then reports the
    // failure.
    BtAdd->click();
    if (EditState != Add) return false;
    if (!AdoqBillDlt->active()) AdoqBillDlt->open();
    // The state alone cannot tell: a refused save of a new document leaves the window in Add as
    // well. If a document with lines was pending and lines are still there, the old document is
    // still open and the answer is false; if the lines are gone, the add succeeded.
    return !(pending && !AdoqBillDlt->isEmpty());
}

void TTradeBillForm::SetPartner(const QString& code, const QString& name) {
    EditPartner->ShowRow(code, name);
}

void TTradeBillForm::SetClerk(const QString& code, const QString& name) {
    EditOperationer->ShowRow(code, name);
}

void TTradeBillForm::SetStorage(const QString& code, const QString& name) {
    if (!EditStorage) return;
    EditStorage->ShowRow(code, name);
    DefaultStorage = code;
}

void TTradeBillForm::SetOriginal(const QString& text) {
    EditOriginal->setText(text);
}

// Copies the ticked rows of a picker into the lines. Columns are matched by name and missing ones
// skipped; quantityColumn, if given, is stored as Quantity, so a NotQty of 7 becomes a Quantity of
// 7. A picker without an IsSelect column adds nothing. The picker's data set is left at its end.
void TTradeBillForm::AppendTickedLines(db::DataSet& picked,
                                       std::initializer_list<const char*> columns,
                                       const QString& quantityColumn, const QVariantMap& extra) {
    if (!AdoqBillDlt->active() || !picked.active()) return;
    {
        const db::ControlsOff controlsOff(*AdoqBillDlt);
        for (picked.first(); !picked.eof(); picked.next()) {
            db::Field* sel = picked.findField(QStringLiteral("IsSelect"));
            if (!sel || !sel->asBoolean()) continue;
            QVariantMap line;
            for (const char* col : columns)
                if (db::Field* from = picked.findField(QString::fromLatin1(col)))
                    line.insert(QString::fromLatin1(col), from->value());
            if (!quantityColumn.isEmpty())
                line.insert(QStringLiteral("Quantity"),
                            picked.fieldByName(quantityColumn).asFloat());
            // Merged last, so a value in "extra" replaces one of the same name copied from the
            // row.
            line.insert(extra);
            AppendLine(line);
        }
    }
}

// Each line takes the order number with it, which ties it to its order, and its quantity comes
// from the order line's NotQty. Price, tax rate and rebate are passed along too, so the order's
// terms prevail over the defaults of a new line.
void TTradeBillForm::AppendOrderLines(db::DataSet& picked, const QString& orderNo) {
    AppendTickedLines(
        picked,
        {"GoodsId", "GoodsName", "Unit", "Standard", "Model", "Unit1", "QtyRate", "QtyUnit",
         "StorageNo", "StorageName", "Price", "TaxRate", "Rebate", "Factory"},
        QStringLiteral("NotQty"), {{QStringLiteral("OrderNo"), orderNo}});
}

void TTradeBillForm::BtOrderClick() {
    // The partner typed and not yet left (the button takes no focus) is
    // resolved first: the picker lists the orders of the partner the edit
    // names, and none for a text that names no partner.
    leavePartnerEditFirst();
    // A typed partner that cannot be resolved ends the action here. The test below then requires
    // both text and code, because the picker is given only the code.
    if (!EditPartner->ResolvePending()) return;
    if (partnerText().isEmpty() || partnerCode().isEmpty()) {
        ShowInfo(texts_.needPartner, this);
        EditPartner->setFocus();
        return;
    }
    std::unique_ptr<TFrmSelectOrderBase> picker;
    if (isSales())
        picker = std::make_unique<TFrmSelectOutOrder>(this);
    else
        picker = std::make_unique<TFrmSelectInOrder>(this);
    picker->PartnerId = partnerCode();
    ui::ExecModal(picker.get());
    const QString orderNo = picker->OrderNo.trimmed();
    // An empty order number means that no order was chosen, and the document stays as it was.
    if (orderNo.isEmpty() || !picker->AdoqFindDlt) return;
    // Called before the lines are copied, so that anything it sets in the header is there when
    // FillLineDefaults reads it. The picker must live until the copying is done, because the rows
    // are read from its own query.
    AfterOrderChosen(picker.get());
    AppendOrderLines(*picker->AdoqFindDlt, orderNo);
}

}  // namespace erp::trade
