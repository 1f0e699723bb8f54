#pragma once

// The purchase and sales query windows: line lists, summaries, gross profit,
// rankings, salesman performance, unsold goods and the order and quotation
// lists. One data-driven window class serves them all; each opens under its
// own class name (the registered name, see frame/MainMenu.h), with its own
// module, view, statement, re-query dialog and drill-down, so ShowMDIChild
// never hands one twin for another.

#include <QString>

#include "frame/uBaseQuery.h"
#include "queries/core/TradeQueries.h"

class QCheckBox;
class QToolButton;

namespace erp::queries {

enum class TradeWindowKind {
    Lines,        // a line view, each row opens its document
    Summary,      // a summary of a line view, each row opens its line list
    GainLines,    // the gross profit per line (no drill-down)
    GainSummary,  // gross profit per goods / customer, each row opens the lines
    Ranking,      // modal: shares of net sales and gross profit
    Performance,  // the salesman performance, each row opens his sales lines
    Unsold,       // modal: the goods unsold beyond their limit of days
    Orders,       // order and quotation lines, each row opens its document
    BackStat,     // sold and returned per goods or partner, rows open both line lists
};

struct TradeWindowDef {
    QString formClass;  // "TFrmOutClient"
    QString module;     // "FrmOutClient" (also the window's objectName)
    TradeWindowKind kind = TradeWindowKind::Lines;
    TradeSide side = TradeSide::Sales;
    QString view;  // line and order views
    TradeGroup group = TradeGroup::Partner;
    GainGroup gain = GainGroup::Line;
    RankGroup rank = RankGroup::Goods;
    bool openOnly = false;  // the open order lines only
    QString condClass;      // the dialog of " 查询(&F)"
    CondTake take = CondTake::WithSummary;
    QString targetClass;  // drill-down: the line list or the document form
    QString targetModule;
    bool locates = false;  // the document is located among the form's own (else re-selected)
    QString helpPage;
    bool byGoods = false;    // return statistics: per goods (else per partner)
    bool menuLines = false;  // summary: the menu's run lists every line of the view by date
    QString backClass;       // return statistics: the return lines ("退货明细")
    QString backModule;
};

// The windows' descriptions, one per registered class name.
const QList<TradeWindowDef>& TradeWindowDefs();

class TTradeQueryWindow : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TTradeQueryWindow(const TradeWindowDef& def, QWidget* parent = nullptr);

    const TradeWindowDef& Def() const { return def_; }
    QToolButton* BtLook = nullptr;   // "查看明细" / "查看单据" (none on the gain lines)
    QToolButton* BtLook1 = nullptr;  // return statistics: "退货明细"
    QToolButton* BtChart = nullptr;  // rankings: " 图形(&C)"
    QCheckBox* ChkSort = nullptr;    // "客户销售汇总": "按类别汇总"

    void RunQuery() override;
    void RunMenuQuery() override;
    void BtFindClick() override;
    void N1Click() override;
    // The drill-down of the current row: the line list (summaries) or the
    // document (line and order lists); nothing on an empty grid.
    void BtLookClick();
    // Return statistics: the return lines of the current row.
    void BtLook1Click();
    // Rankings: the chart of the result (quantity first, then amount or gross profit).
    void BtChartClick();
    void ChkSortClick();
    // Rankings: the totals the last ranking was computed from.
    const RankTotals& Totals() const { return totals_; }

  protected:
    void InitForm() override;
    // Widens the window (its frame in the work area) so that every column of
    // the grid shows, as far as the work area reaches.
    void widenToColumns();

  private:
    void openTarget(const QueryCondition& key, bool byGoods);
    void openLines(const QString& targetClass, const QString& targetModule,
                   const QueryCondition& key, bool byGoods);
    QueryCondition rowKey(const QString& column) const;
    QVariant currentValue(const QString& field) const;
    TradeWindowDef def_;
    bool byGoods_ = false;  // the gain lines reached from a gain summary: by goods
    // The main menu's run: the salesman performance by date, the supplier
    // summary without the contacts; a re-query clears it.
    bool menuOrder_ = true;
    // "客户销售汇总": the next run is per customer whatever ChkSort shows (the
    // main menu's run); whether the rows shown are per category.
    bool perCustomerOnce_ = false;
    bool groupedBySort_ = false;
    RankTotals totals_;
};

// The document of a query row, read-only with only printing left: the
// document form of `formClass` after the browse right of `module`;
// `locate`: among the form's own documents (see ShowOneBill).
void OpenTradeDocument(const QString& formClass, const QString& module, const QString& billNo,
                       bool locate = false);

// Registers the windows, the dialogs and the main-menu commands.
void RegisterTradeQueryForms();

}  // namespace erp::queries
