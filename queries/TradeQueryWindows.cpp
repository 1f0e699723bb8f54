/*
 * Runs the sales, purchase, return, order, profit, ranking and unsold-goods windows with one
 * class, TTradeQueryWindow, steered by a table of definitions. twBuild fills the table, and
 * RegisterTradeQueryForms registers a factory per definition. The constructor derives buttons and
 * footers from the definition, RunQuery picks the statement by kind and applies WhereText, and
 * BtLookClick opens the row's document or a lines window narrowed to the row's key. The flags
 * byGoods_, menuOrder_ and perCustomerOnce_ must be set before RunQuery, which reads them;
 * groupedBySort_ records its choice for the next row click.
 */
#include "queries/TradeQueryWindows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <tuple>

#include "frame/ActionConnect.h"
#include "frame/DrillDown.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uMain.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "queries/TradeCondDialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::queries {

namespace {

using K = TradeWindowKind;

const QString kTwSalesHelp = QStringLiteral("xshz.htm");
const QString kTwPurchaseHelp = QStringLiteral("jhhz.htm");

// Fills in what follows from the side: the line view, the condition dialog and the help page.
// Callers override single fields afterwards; whatever is not set here keeps the defaults of
// TradeWindowDef.
TradeWindowDef twDef(const char* formClass, const char* module, K kind, TradeSide side) {
    TradeWindowDef s;
    s.formClass = QString::fromLatin1(formClass);
    s.module = QString::fromLatin1(module);
    s.kind = kind;
    s.side = side;
    s.view = TradeLineView(side);
    s.condClass = side == TradeSide::Sales ? forms::TFrmOutCondDlt : forms::TFrmInCondDlt;
    s.helpPage = side == TradeSide::Sales ? kTwSalesHelp : kTwPurchaseHelp;
    return s;
}

// Takes the definition by value and returns the changed copy, so the helpers can be nested:
// twTarget(twGroup(twDef(...), ...), ...).
TradeWindowDef twTarget(TradeWindowDef s, const char* targetClass, const char* targetModule) {
    s.targetClass = QString::fromLatin1(targetClass);
    s.targetModule = QString::fromLatin1(targetModule);
    return s;
}

TradeWindowDef twGroup(TradeWindowDef s, TradeGroup g) {
    s.group = g;
    return s;
}

QList<TradeWindowDef> twBuild() {
    const TradeSide S = TradeSide::Sales, P = TradeSide::Purchase;
    QList<TradeWindowDef> out;
    // ---- sales and purchase lines and summaries
    const struct {
        const char* cls;
        const char* module;
        TradeSide side;
    } lines[] = {
        {forms::TFrmOutClientDlt, "FrmOutClientDlt", S},
        {forms::TFrmOutGoodsDlt, "FrmOutGoodsDlt", S},
        {forms::TFrmOutOperationerDlt, "FrmOutOperationerDlt", S},
        {forms::TFrmINSupplierDlt, "FrmInSupplierDlt", P},
        {forms::TFrmINGoodsDlt, "FrmInGoodsDlt", P},
        {forms::TFrmINOperationerDlt, "FrmInOperationerDlt", P},
    };
    // The line lists open the document of a row, so their target is the bill form of their side.
    for (const auto& l : lines)
        out << (l.side == S ? twTarget(twDef(l.cls, l.module, K::Lines, S), forms::TFrmBillOut,
                                       "FrmBillOut")
                            : twTarget(twDef(l.cls, l.module, K::Lines, P), forms::TFrmBillIn,
                                       "FrmBillIn"));
    // Each summary names the lines window its rows open. The department summaries have none of
    // their own and share the goods lines windows, which are then narrowed by the department key.
    const struct {
        const char* cls;
        const char* module;
        TradeSide side;
        TradeGroup group;
        const char* target;
        const char* targetModule;
    } sums[] = {
        {forms::TFrmOutClient, "FrmOutClient", S, TradeGroup::Partner, forms::TFrmOutClientDlt,
         "FrmOutClientDlt"},
        {forms::TFrmOutGoods, "FrmOutGoods", S, TradeGroup::Goods, forms::TFrmOutGoodsDlt,
         "FrmOutGoodsDlt"},
        {forms::TFrmOutOperationer, "FrmOutOperationer", S, TradeGroup::Operationer,
         forms::TFrmOutOperationerDlt, "FrmOutOperationerDlt"},
        {forms::TFrmOutDept, "FrmOutDept", S, TradeGroup::Department, forms::TFrmOutGoodsDlt,
         "FrmOutGoodsDlt"},
        {forms::TFrmINSupplier, "FrmInSupplier", P, TradeGroup::Partner, forms::TFrmINSupplierDlt,
         "FrmInSupplierDlt"},
        {forms::TFrmINGoods, "FrmInGoods", P, TradeGroup::Goods, forms::TFrmINGoodsDlt,
         "FrmInGoodsDlt"},
        {forms::TFrmINOperationer, "FrmInOperationer", P, TradeGroup::Operationer,
         forms::TFrmINOperationerDlt, "FrmInOperationerDlt"},
        {forms::TFrmINDept, "FrmInDept", P, TradeGroup::Department, forms::TFrmINGoodsDlt,
         "FrmInGoodsDlt"},
    };
    for (const auto& m : sums)
        out << twTarget(twGroup(twDef(m.cls, m.module, K::Summary, m.side), m.group), m.target,
                        m.targetModule);
    // The menu's "业务员销售汇总" lists the sales lines; its "查询" sums them per salesman.
    for (TradeWindowDef& d : out)
        if (d.formClass == QLatin1String(forms::TFrmOutOperationer)) d.menuLines = true;

    // ---- returns: their lines, and the statistics beside the sales and purchases
    out << twTarget(twDef(forms::TFrmOutBack, "FrmOutBack", K::Lines, S), forms::TFrmBillOutT,
                    "FrmBillOutT");
    // out.last() is the definition appended just before, so these assignments must stay directly
    // behind it. The separate view also makes plainLines false in the constructor, which gives the
    // returns their double-click hint.
    out.last().view = QStringLiteral("QueryOutBack");
    out.last().locates = true;
    out << twTarget(twDef(forms::TFrmINBack, "FrmInBack", K::Lines, P), forms::TFrmBillInT,
                    "FrmBillInT");
    out.last().view = QStringLiteral("QueryInBack");
    out.last().locates = true;
    const struct {
        const char* cls;
        const char* module;
        TradeSide side;
        bool byGoods;
        const char* target;
        const char* targetModule;
    } backs[] = {
        {forms::TFrmSaleBackGoods, "FrmSaleBackGoods", S, true, forms::TFrmOutGoodsDlt,
         "FrmOutGoodsDlt"},
        {forms::TFrmSaleBackClient, "FrmSaleBackClient", S, false, forms::TFrmOutClientDlt,
         "FrmOutClientDlt"},
        {forms::TFrmBuyBackGoods, "FrmBuyBackGoods", P, true, forms::TFrmINGoodsDlt,
         "FrmInGoodsDlt"},
        {forms::TFrmBuyBackSupplier, "FrmBuyBackSupplier", P, false, forms::TFrmINSupplierDlt,
         "FrmInSupplierDlt"},
    };
    // A statistics row leads to two places: target is the window with the sales or purchase lines,
    // opened by BtLook, and backClass the window with the return lines, opened by BtLook1. Each
    // comes with its own module name for the rights check.
    for (const auto& b : backs) {
        TradeWindowDef d =
            twTarget(twDef(b.cls, b.module, K::BackStat, b.side), b.target, b.targetModule);
        d.view = TradeBackView(b.side);
        d.byGoods = b.byGoods;
        d.backClass = b.side == S ? forms::TFrmOutBack : forms::TFrmINBack;
        d.backModule = b.side == S ? QStringLiteral("FrmOutBack") : QStringLiteral("FrmInBack");
        d.helpPage = kTwPurchaseHelp;
        out << d;
    }

    // ---- gross profit
    TradeWindowDef gain = twDef(forms::TFrmOutGainDlt, "FrmOutGainDlt", K::GainLines, S);
    // The profit lines get no target: the constructor creates no BtLook for this kind.
    gain.view = QStringLiteral("QueryOutGain");
    gain.condClass = forms::TFrmOutGainCond;
    out << gain;
    for (const auto& [cls, module, g] :
         {std::tuple{forms::TFrmOutGain, "FrmOutGain", GainGroup::Goods},
          std::tuple{forms::TFrmOutClientGain, "FrmOutClientGain", GainGroup::Client}}) {
        TradeWindowDef s =
            twTarget(twDef(cls, module, K::GainSummary, S), forms::TFrmOutGainDlt, "FrmOutGainDlt");
        // The summaries read the same view as the profit lines they open, so a condition entered
        // for a summary fits the lines as well.
        s.view = QStringLiteral("QueryOutGain");
        s.condClass = forms::TFrmOutGainCond;
        s.gain = g;
        out << s;
    }

    // ---- rankings, salesman performance, unsold goods
    for (const auto& [cls, module, r] :
         {std::tuple{forms::TFrmOutGoodsList, "FrmOutGoodsList", RankGroup::Goods},
          std::tuple{forms::TFrmOutClientList, "FrmOutClientList", RankGroup::Client},
          std::tuple{forms::TFrmOutOperationerList, "FrmOutOperationerList",
                     RankGroup::Operationer}}) {
        // The rankings keep the view and the condition dialog of twDef and have no target; their
        // extra button is the chart.
        TradeWindowDef s = twDef(cls, module, K::Ranking, S);
        s.rank = r;
        out << s;
    }
    TradeWindowDef perf =
        twTarget(twDef(forms::TFrmOutOperationersa, "FrmOutOperationersa", K::Performance, S),
                 forms::TFrmOutOperationerDlt, "FrmOutOperationerDlt");
    // The performance rows come from QueryOperationer, but their target lists the sales lines.
    // What TFrmOutCondOper filters on must therefore exist in both views, because openLines
    // carries the condition over.
    perf.view = QStringLiteral("QueryOperationer");
    perf.condClass = forms::TFrmOutCondOper;
    out << perf;
    TradeWindowDef unsold = twDef(forms::TFrmOutUnsale, "FrmOutUnsale", K::Unsold, S);
    unsold.condClass = forms::TFrmOutUnsaleCond;
    // The dialog of the unsold goods has no date edits, so there are no dates to take from it.
    unsold.take = CondTake::NoDates;
    out << unsold;

    // ---- orders and quotations
    const struct {
        const char* cls;
        const char* module;
        TradeSide side;
        const char* view;
        bool openOnly;
        bool quote;
        const char* target;
        const char* targetModule;
    } orders[] = {
        {forms::TFrmINOrder, "FrmInOrder", P, "QueryInOrder", false, false, forms::TFrmOrderIn,
         "FrmOrderIn"},
        {forms::TFrmINOrderNot, "FrmInOrderNot", P, "QueryInOrder", true, false, forms::TFrmOrderIn,
         "FrmOrderIn"},
        {forms::TFrmINBj, "FrmINBj", P, "QueryInBj", false, true, forms::TFrmBillInbj,
         "frmBillInbj"},
        {forms::TFrmOutOrder, "FrmOutOrder", S, "QueryOutOrder", false, false, forms::TFrmOrderOut,
         "FrmOrderOut"},
        {forms::TFrmOutOrderNot, "FrmOutOrderNot", S, "QueryOutOrder", true, false,
         forms::TFrmOrderOut, "FrmOrderOut"},
        {forms::TFrmOutBj, "FrmOutBj", S, "QueryOutBj", false, true, forms::TFrmBillOutBj,
         "frmBillOutBj"},
    };
    // An order list and its open-orders twin share one view and one document form; openOnly alone
    // tells them apart.
    for (const auto& o : orders) {
        TradeWindowDef s =
            twTarget(twDef(o.cls, o.module, K::Orders, o.side), o.target, o.targetModule);
        s.view = QString::fromLatin1(o.view);
        s.openOnly = o.openOnly;
        s.locates = true;
        // Only the quotations switch to the order dialogs. The order lists keep the sales or
        // purchase dialog that twDef chose.
        if (o.quote) s.condClass = o.side == S ? forms::TFrmOutOrderCond : forms::TFrmInOrderCond;
        out << s;
    }
    return out;
}

}  // namespace

const QList<TradeWindowDef>& TradeWindowDefs() {
    // Built on the first call and kept for the rest of the run, so callers may hold the returned
    // reference.
    static const QList<TradeWindowDef> defs = twBuild();
    return defs;
}

void OpenTradeDocument(const QString& formClass, const QString& module, const QString& billNo,
                       bool locate) {
    ShowBillDrillDown(formClass, module, billNo, locate);
}

// ---------------------------------------------------------------- the window

TTradeQueryWindow::TTradeQueryWindow(const TradeWindowDef& def, QWidget* parent)
    : TMDIBaseQuery(parent), def_(def) {
    // The module name is also the name whose right openLines checks before another window may open
    // this one, so the targetModule of the callers has to match it.
    setObjectName(def.module);
    CondDialogClass = def.condClass;
    CondTakeMode = def.take;
    HelpPage = def.helpPage;
    // The kinds fall into three groups: rows that lead to a lines window, rows that lead to a
    // document, and the rest (profit lines, rankings, unsold goods), which get no BtLook. A new
    // kind has to be placed here and in the switch of BtLookClick.
    const bool toLines = def.kind == K::Summary || def.kind == K::GainSummary ||
                         def.kind == K::Performance || def.kind == K::BackStat;
    const bool toDocument = def.kind == K::Lines || def.kind == K::Orders;
    if (toLines || toDocument) {
        // The order lists, the purchase lines per supplier and the purchase
        // returns carry the button's key (Alt+L); the other line lists do not.
        const bool lookKey = def.kind == K::Orders || def.formClass == forms::TFrmINSupplierDlt ||
                             def.formClass == forms::TFrmINBack;
        BtLook = new QToolButton(ToolBar1);
        BtLook->setObjectName(QStringLiteral("BtLook"));
        BtLook->setText(def.kind == K::BackStat
                            ? (def.side == TradeSide::Sales ? QStringLiteral("销售明细")
                                                            : QStringLiteral("进货明细"))
                        : toLines ? QStringLiteral("查看明细")
                        : lookKey ? QStringLiteral("查看单据(&L)")
                                  : QStringLiteral("查看单据"));
        if (toDocument) BtLook->setToolTip(QStringLiteral("双击查看单据"));
        BtLook->setToolButtonStyle(Qt::ToolButtonTextOnly);
        BtLook->setAutoRaise(true);
        // The button goes before the action now at index 2 and so becomes the third. With fewer
        // than three actions value(2) is null, and the tool bar appends the button.
        ToolBar1->insertWidget(ToolBar1->actions().value(2), BtLook);
        ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
        // The gross-profit summaries lead to their lines by the button only.
        // The line lists of deliveries and receipts open their document on a
        // double click too, but carry no hint for it.
        const bool plainLines = def.kind == K::Lines && def.view == TradeLineView(def.side);
        if (def.kind != K::GainSummary) {
            if (!plainLines)
                DBGridEh1->setToolTip(toLines ? QStringLiteral("双击查看明细")
                                              : QStringLiteral("双击查看单据"));
            // Double click and button both end in BtLookClick, so a change there affects both
            // ways.
            DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { BtLookClick(); }); };
        }
    }
    if (def.formClass == forms::TFrmOutClientGain) BtFind->setText(QStringLiteral("查询 (&F)"));
    if (def.kind == K::BackStat) {
        BtLook1 = new QToolButton(ToolBar1);
        BtLook1->setObjectName(QStringLiteral("BtLook1"));
        BtLook1->setText(QStringLiteral("退货明细"));
        BtLook1->setToolButtonStyle(Qt::ToolButtonTextOnly);
        BtLook1->setAutoRaise(true);
        // BackStat belongs to toLines, so BtLook was already inserted at index 2; index 3 puts
        // this button right behind it.
        ToolBar1->insertWidget(ToolBar1->actions().value(3), BtLook1);
        ConnectAction(this, BtLook1, &QToolButton::clicked, [this] { BtLook1Click(); });
    }
    if (def.kind == K::Ranking) {
        BtChart = new QToolButton(ToolBar1);
        BtChart->setObjectName(QStringLiteral("BtChart"));
        BtChart->setText(QStringLiteral(" 图形(&C)"));
        BtChart->setToolButtonStyle(Qt::ToolButtonTextOnly);
        BtChart->setAutoRaise(true);
        // A ranking has no BtLook, so the chart button can take index 2.
        ToolBar1->insertWidget(ToolBar1->actions().value(2), BtChart);
        // The statistics' chart window draws the ranking, where the program has it.
        BtChart->setEnabled(IsOpenerRegistered(forms::TFrmGoodsStatChart));
        ConnectAction(this, BtChart, &QToolButton::clicked, [this] { BtChartClick(); });
    }
    if (def.formClass == forms::TFrmOutClient) {
        ChkSort = new QCheckBox(QStringLiteral("按类别汇总"), Panel1);
        ChkSort->setObjectName(QStringLiteral("ChkSort"));
        // The cast is unchecked: the layout of Panel1 has to be a QHBoxLayout.
        static_cast<QHBoxLayout*>(Panel1->layout())->insertWidget(0, ChkSort);
        // clicked comes from the user only, unlike toggled, so setting the box from code does not
        // start a query.
        ConnectAction(this, ChkSort, &QCheckBox::clicked, [this] { ChkSortClick(); });
    }
    if (def.kind == K::GainLines || def.kind == K::GainSummary || def.kind == K::Ranking)
        FooterFields << QStringLiteral("GainSum") << QStringLiteral("CostSum");
    if (def.kind == K::Performance)
        FooterFields << QStringLiteral("SaleSum") << QStringLiteral("NotPaySum")
                     << QStringLiteral("PaySum") << QStringLiteral("CostSum")
                     << QStringLiteral("GraspSum");
    // The unsold goods list themselves as the window shows.
    if (def.kind == K::Unsold) QueryOnShow = true;
    if (def.kind == K::GainLines || def.kind == K::GainSummary) {
        // Quantities with the account set's quantity decimals, amounts with
        // its amount decimals; the rate as it comes. The footers follow.
        ADOQueryBill->AfterOpen = [](db::DataSet& ds) {
            // The decimals are read each time the data set opens, so a changed setting shows with
            // the next query.
            const QString quantity = ZeroFormatStr(Rt().QuantDeci);
            const QString amount = ZeroFormatStr(Rt().SumDeci);
            // findField gives null for a column the statement does not have, and such a column is
            // skipped.
            for (const char* name : {"Quantity", "BackQty"})
                if (db::Field* f = ds.findField(QString::fromLatin1(name)))
                    f->setDisplayFormat(quantity);
            for (const char* name : {"sums", "CostSum", "GainSum", "BackSum"})
                if (db::Field* f = ds.findField(QString::fromLatin1(name)))
                    f->setDisplayFormat(amount);
        };
        // The rate is not part of the statement: it is a calculated field, added once here and
        // filled row by row in OnCalcFields.
        ADOQueryBill->addField(QStringLiteral("GainRate"), db::FieldType::Float,
                               db::FieldKind::Calculated);
        ADOQueryBill->OnCalcFields = [](db::DataSet& ds) {
            // A column missing from the statement counts as 0, so the calculation does not depend
            // on every amount being selected.
            const auto value = [&ds](const char* name) {
                const db::Field* f = ds.findField(QString::fromLatin1(name));
                return f ? f->value().toDouble() : 0.0;
            };
            const std::optional<double> rate =
                GainRate(value("sums"), value("BackSum"), value("GainSum"));
            db::Field& f = ds.fieldByName(QStringLiteral("GainRate"));
            // GainRate may give no value; the field is then cleared, so the row shows no rate
            // instead of a misleading 0.
            if (rate)
                f.setValue(*rate);
            else
                f.clear();
        };
    }
}

void TTradeQueryWindow::InitForm() {
    TMDIBaseQuery::InitForm();
    // Set again after the base's InitForm, so the page of the definition stands whatever the base
    // has put there.
    HelpPage = def_.helpPage;
    // The gross profit's last column is the profit itself: it shows at once.
    if (def_.kind == K::GainLines || def_.kind == K::GainSummary) widenToColumns();
}

// Widens the window until all grid columns fit, but not beyond the room around it. It measures the
// grid's columns, so it has to run after the base's InitForm.
void TTradeQueryWindow::widenToColumns() {
    int columns = 0;
    for (int c = 0; c < DBGridEh1->ColCount(); ++c)
        columns += DBGridEh1->ColWidths(c) + DBGridEh1->GridLineWidth();
    // Pending layout changes are applied first; otherwise the viewport width read below could be
    // out of date.
    if (layout()) layout()->activate();
    // Room for the vertical scroll bar, which the rows bring.
    columns += style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * DBGridEh1->frameWidth();
    const int missing = columns - DBGridEh1->viewport()->width();
    // The window only grows; one that is already wide enough keeps its size.
    if (missing <= 0) return;
    // Inside the MDI area the surrounding sub-window must be resized, not the form in it, and the
    // room is the width of the frame's parent. Standing alone, the form itself is resized and the
    // screen sets the limit.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QWidget* window = frame ? static_cast<QWidget*>(frame) : this;
    const int room = frame && frame->parentWidget()
                         ? frame->parentWidget()->width()
                         : (screen() ? screen()->availableGeometry().width() : window->width());
    // Example: the columns need 1180, the viewport has 1000, so 180 are missing. A window 1040
    // wide would become 1220 but is cut to a room of 1200. A frame standing at x = 50 would then
    // stick out, and the next step moves it to max(0, 1200 - 1200) = 0.
    const int width = std::min(window->width() + missing, room);
    window->resize(width, window->height());
    if (frame && frame->x() + width > room) frame->move(std::max(0, room - width), frame->y());
}

void TTradeQueryWindow::RunMenuQuery() {
    // Clears what an earlier openLines may have left in this window, so the menu's run is not
    // ordered by goods.
    byGoods_ = false;
    // menuOrder_ stays set until BtFindClick clears it. RunQuery reads it for the summaries (lines
    // instead of sums, contacts left out) and for the performance rows.
    menuOrder_ = true;
    // The menu runs the summary per customer, whatever the box shows (the
    // box keeps its tick).
    perCustomerOnce_ = true;
    RunQuery();
}

void TTradeQueryWindow::BtFindClick() {
    // The flags are cleared before the base handles the click, so a query it starts runs as an
    // ordinary one and not as the menu's.
    byGoods_ = false;
    menuOrder_ = false;
    TMDIBaseQuery::BtFindClick();
}

void TTradeQueryWindow::N1Click() {
    TMDIBaseQuery::N1Click();
    // The purchase goods and department summaries are shown by their key
    // after printing.
    if (!ADOQueryBill->active()) return;
    // The new order is set after the base call, so it affects what the grid shows from then on and
    // not that call. The title sort is cleared first, as the rows no longer follow a clicked
    // title.
    if (def_.kind == K::Summary && def_.side == TradeSide::Purchase &&
        (def_.group == TradeGroup::Goods || def_.group == TradeGroup::Department)) {
        DBGridEh1->ClearTitleSort();
        ADOQueryBill->setSort(TradeGroupKey(def_.side, def_.group));
    } else if (def_.kind == K::BackStat) {
        // The statistics by goods by GoodsId, those by partner by their own key.
        DBGridEh1->ClearTitleSort();
        ADOQueryBill->setSort(def_.byGoods ? QStringLiteral("GoodsId") : TradePartner(def_.side));
    }
}

// Reads the data for the window's kind with the current WhereText. Callers have to set WhereText
// and the flags beforehand; nothing is asked here.
void TTradeQueryWindow::RunQuery() {
    db::Connection& conn = DMData().ADOConnection1();
    switch (def_.kind) {
        case K::Lines:
            OpenQuery(TradeLines(def_.view, WhereText));
            return;
        case K::Summary: {
            // Only the definition with menuLines takes this way, and only for the menu's run;
            // after BtFindClick the same window shows the sums.
            if (menuOrder_ && def_.menuLines) {
                OpenQuery(TradeLines(TradeLineView(def_.side), WhereText));
                return;
            }
            // Only the customer summary has the box; elsewhere ChkSort is null and the grouping of
            // the definition applies. perCustomerOnce_ overrules the tick for one run and is then
            // used up, so the next click on the box counts again.
            groupedBySort_ = ChkSort && ChkSort->isChecked() && !perCustomerOnce_;
            perCustomerOnce_ = false;
            // The menu's run of the supplier summary leaves out the contacts.
            OpenQuery(TradeSummary(def_.side, groupedBySort_ ? TradeGroup::PartnerSort : def_.group,
                                   WhereText, !menuOrder_));
            return;
        }
        case K::GainLines:
            // byGoods_ is true when a profit summary opened this window through openTarget; the
            // menu and BtFindClick reset it.
            OpenQuery(GainRows(GainGroup::Line, WhereText, byGoods_));
            return;
        case K::GainSummary:
            OpenQuery(GainRows(def_.gain, WhereText));
            return;
        case K::Performance:
            OpenQuery(OperationerRows(WhereText, menuOrder_));
            return;
        case K::Orders:
            OpenQuery(OrderLines(def_.view, WhereText, def_.openOnly));
            return;
        case K::BackStat:
            OpenQuery(BackSummary(def_.side, def_.byGoods, WhereText));
            return;
        case K::Ranking: {
            // The totals are read first, under the same condition as the ranking, because the
            // ranking statement is built from them.
            totals_ = ReadRankTotals(conn, WhereText);
            // Rankings and unsold goods open their own statement instead of going through
            // OpenQuery, so they prepare the data set themselves: close it, drop the sort order of
            // the last result, reset page size and row key, then open.
            ADOQueryBill->close();
            DBGridEh1->ClearTitleSort();
            ADOQueryBill->setSort(QString());
            // No net sales: no ranking (an empty grid, not the rows of before).
            if (totals_.netSales == 0) {
                // No open follows on this path, so the footers have to be refreshed here.
                DBGridEh1->UpdateFooters();
                return;
            }
            ADOQueryBill->setPageSize(0);
            ADOQueryBill->setRowKey({});
            RankingSql(conn.dialect(), def_.rank, WhereText, totals_).open(*ADOQueryBill);
            return;
        }
        case K::Unsold: {
            ADOQueryBill->close();
            DBGridEh1->ClearTitleSort();
            ADOQueryBill->setSort(QString());
            ADOQueryBill->setPageSize(0);
            ADOQueryBill->setRowKey({});
            // The current day is asked for through the database connection and handed to the
            // statement.
            UnsoldSql(conn.dialect(), WhereText, ServerToday(conn)).open(*ADOQueryBill);
            return;
        }
    }
}

QVariant TTradeQueryWindow::currentValue(const QString& field) const {
    const db::Field* f = ADOQueryBill->findField(field);
    // A column the current statement lacks gives an invalid QVariant instead of an error.
    return f ? f->value() : QVariant();
}

QueryCondition TTradeQueryWindow::rowKey(const QString& column) const {
    return QueryCondition::key(column, currentValue(column));
}

void TTradeQueryWindow::openTarget(const QueryCondition& key, bool byGoods) {
    openLines(def_.targetClass, def_.targetModule, key, byGoods);
}

void TTradeQueryWindow::openLines(const QString& targetClass, const QString& targetModule,
                                  const QueryCondition& key, bool byGoods) {
    // The right is checked before ShowMDIChild, so a refused user does not get an empty window.
    if (!CheckRight(targetModule, QStringLiteral("RBrow"), true)) return;
    TFrmMain* main = FrmMain();
    if (!main) return;
    // The cast gives null when no window came back or when it is of another class; nothing is
    // changed then.
    auto* target = qobject_cast<TTradeQueryWindow*>(main->ShowMDIChild(targetClass));
    if (!target) return;
    target->byGoods_ = byGoods;
    // The target keeps the condition of this window and adds the row's key: a summary for one
    // month, opened on client C01, lists that month's lines of C01. Every column used in WhereText
    // must therefore exist in the target's view too.
    target->WhereText = WhereText && key;
    target->DateCaption = DateCaption;
    target->CondText = CondText;
    target->LbCaption->setText(DateCaption);
    // Runs last, as it reads the condition and byGoods_ set above. The target's menuOrder_ may
    // stay as it is: the targets are of the kinds Lines and GainLines, whose branches in RunQuery
    // do not read it.
    target->RunQuery();
}

void TTradeQueryWindow::BtLookClick() {
    // Without a current row there is no key to open; this also covers a window that has not been
    // queried yet.
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return;
    switch (def_.kind) {
        case K::Lines:
        case K::Orders:
            OpenTradeDocument(def_.targetClass, def_.targetModule,
                              currentValue(QStringLiteral("BillNo")).toString(), def_.locates);
            return;
        case K::Summary: {
            // The rows' own grouping, which the box need not show.
            const QString column = groupedBySort_ ? QStringLiteral("ClientSort")
                                                  : TradeGroupKey(def_.side, def_.group);
            // groupedBySort_ describes the rows on screen. If the menu ran the summary while the
            // box was ticked, the rows are per customer and the key is the customer, not
            // ClientSort.
            openTarget(QueryCondition::key(column, currentValue(column)), false);
            return;
        }
        case K::GainSummary: {
            const QString column = def_.gain == GainGroup::Goods ? QStringLiteral("GoodsId")
                                                                 : QStringLiteral("Client");
            // The lines of either summary come by goods.
            openTarget(QueryCondition::key(column, currentValue(column)), true);
            return;
        }
        case K::Performance:
            openTarget(rowKey(QStringLiteral("Operationer")), false);
            return;
        case K::BackStat:
            openTarget(rowKey(def_.byGoods ? QStringLiteral("GoodsId") : TradePartner(def_.side)),
                       false);
            return;
        // The remaining kinds have neither the button nor the double click, so this is not reached
        // from the grid.
        default:
            return;
    }
}

void TTradeQueryWindow::BtLook1Click() {
    if (def_.kind != K::BackStat || !ADOQueryBill->active() || ADOQueryBill->isEmpty()) return;
    // The same row key as in BtLookClick, but aimed at the returns window, whose own right is
    // checked in openLines.
    openLines(def_.backClass, def_.backModule,
              rowKey(def_.byGoods ? QStringLiteral("GoodsId") : TradePartner(def_.side)), false);
}

void TTradeQueryWindow::ChkSortClick() {
    // Reads again with the condition of the last query, without asking for a new one; only the
    // grouping changes with the tick.
    RunQuery();
}

// ---------------------------------------------------------------- registration

void RegisterTradeQueryForms() {
    // The dialogs are registered together with the windows, because the definitions refer to them
    // by name through condClass.
    RegisterTradeCondDialogs();
    // The factory captures its definition by copy, so it does not depend on the loop variable.
    for (const TradeWindowDef& def : TradeWindowDefs())
        RegisterForm(def.formClass, [def] { return new TTradeQueryWindow(def); });
}

void TTradeQueryWindow::BtChartClick() {
    // A ranking without net sales leaves the data set closed, so no chart is opened for it.
    if (!ADOQueryBill->active()) return;
    // The chart reads the rows straight from the data set, so all of them have to be loaded first.
    ADOQueryBill->fetchAll();
    // The rows travel as an address, not as a copy. The pointer is cast to db::DataSet before it
    // becomes a number, so the receiver has to turn it back into exactly that type. Owner names
    // the window the rows come from.
    RunOpener(
        forms::TFrmGoodsStatChart,
        {{QStringLiteral("Rows"),
          QVariant::fromValue(reinterpret_cast<quintptr>(static_cast<db::DataSet*>(ADOQueryBill)))},
         {QStringLiteral("Owner"), QVariant::fromValue<QObject*>(this)},
         {QStringLiteral("LabelField"), RankLabelField(def_.rank)},
         {QStringLiteral("QtyField"), QStringLiteral("Quantity")},
         {QStringLiteral("SumField"), QStringLiteral("Sums")},
         {QStringLiteral("GainField"), QStringLiteral("GainSum")}});
}

}  // namespace erp::queries
