#pragma once

// The checks every goods document (purchase, sales and stock documents) makes
// before its save, as refusals to show rather than messages shown:
// - the document date: a real day, not before the account set's start, not in
//   a closed month, later than the business date only after the user said yes;
// - the stock test: a line's change of a goods' stock in a warehouse counted
//   together with what the document's earlier lines of the same goods and
//   warehouse already changed there, net of what the stored document had
//   moved (a modification), so that two lines of one goods cannot overdraw;
// - the cost prompt: a goods without a stock row in the warehouse of an
//   outgoing line gets its row at the price the user typed, noted here and
//   written by the save inside its transaction (nothing stays when the save
//   is refused or fails).
// The same stock test runs again inside the save transaction on the locked
// rows (TVQExportStock::CheckNoStockBelowZero); this one tells the user early.
//
// Headless: Qt Core only.

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

#include "frame/core/ExportStock.h"
#include "frame/core/PostingSettings.h"

namespace erp::db {
class Connection;
class DataSet;
}  // namespace erp::db

namespace erp {

// How a refusal is shown.
enum class RefusalKind {
    None,      // no refusal
    Info,      // ShowInfo (titled "信息")
    ErrorBox,  // error box: error icon, OK button
    Plain,     // the platform's plain message box
    Silent,    // the user declined a question or cancelled a prompt: no message
};

struct DocRefusal {
    RefusalKind kind = RefusalKind::None;
    QString message;
    // The header field refused, where the window puts the cursor: "Partner",
    // "AccountNo", "PaySum" (empty: none in particular).
    QString field = {};
    explicit operator bool() const { return kind != RefusalKind::None; }
};

// The questions a validation may need answered on the way.
struct DocAsk {
    // The document date is later than the business date: the question text
    // ("录单日期:...,是否保存？", titled "提示！", default No); true = save anyway.
    std::function<bool(const QString& question)> confirmLaterDate;
    // A line's goods has no stock row in its warehouse. `goodsText` is goods
    // code + "/" + goods name, `storageText` warehouse code + "/" + name.
    // Returns the cost price entered (0 or more), or none when cancelled.
    std::function<std::optional<double>(const QString& goodsText, const QString& storageText)>
        costPrice;
};

// The date checks that ask nothing, in this order: missing or impossible
// ("您输入的日期不合法"), before `startDate` when that is set
// ("录单日期小于建帐日期,请重新输入!"), in a closed month when `monthGuarded`
// ("此月数据已经月结,请将录单日期修改正确!"). The message, empty when the date
// passes. Reads only.
QString DocumentDateRefusal(db::Connection& conn, const QDate& startDate, const QDate& date,
                            bool monthGuarded = true);

// The question asked when a document is dated after the business date
// ("录单日期:...大于业务日期:...,是否保存？").
QString LaterDateQuestion(const QDate& date, const QDate& businessDate);

// The date checks: DocumentDateRefusal (the closed month only when
// `monthGuarded`), then after SysDate the question (a No is a Silent refusal).
// Reads only.
DocRefusal CheckDocumentDate(db::Connection& conn, const PostingSettings& settings,
                             const QDate& date, const DocAsk& ask, bool monthGuarded = true);

// The refusal of a document's lines by their goods codes, empty when every
// line names a goods: a line without a goods code ("商品编码为空,不能存盘!",
// whichever line it is) before a code that no Goods row has ("第2行商品编码X
// 不存在,不能存盘!", the first such line). Walks the lines and leaves the
// cursor on the refused one; reads only.
QString LineGoodsRefusal(db::Connection& conn, db::DataSet& lines);

// The key of a goods in a warehouse (the cost prompt's prices, the stock test).
QString StockKey(const QString& goodsId, const QString& storageNo);

// The stock row an outgoing line takes its cost from, as read for the checks
// before the save. A goods without a row in the warehouse asks `ask.costPrice`
// once per goods and warehouse (`names` gives the goods' and warehouse's names
// for the prompt); the price entered is noted in `prompts` under StockKey,
// nothing is written: the save creates the row at that price inside its
// transaction (CreatePromptedStockRows), or nothing when it is refused or
// fails. The line, and the later lines of that goods and warehouse, are
// checked as standing on that row (quantity 0 at the price). A cancelled
// prompt is a Silent refusal. A cost price of 0 or less is refused unless the
// settings say IsNoHint: a stored one, and the price entered for the later
// lines of that goods and warehouse (the line that asked passes).
DocRefusal CheckOutgoingCost(TVQExportStock::Stock& row, const QString& goodsId,
                             const QString& storageNo,
                             const std::function<QPair<QString, QString>()>& names,
                             const PostingSettings& settings, const DocAsk& ask,
                             QHash<QString, double>& prompts);

// Creates, inside the save's transaction, the stock rows the cost prompt was
// answered for (`prompts` as CheckOutgoingCost noted them): quantity 0, cost
// amount 0 at the price entered; a row that exists by then is kept.
void CreatePromptedStockRows(TVQExportStock& stock, const QHash<QString, double>& prompts);

// The stock warning of an outgoing line when the user leaves its quantity
// (none when the stock is enough): kind Info with IfExcess on, ErrorBox
// otherwise. In add state (`isNew`) a goods without a stock row is named with
// " 库存数量为零!" (Info) or " 没有库存数量!" (ErrorBox); `storedQuantity` is
// the stored quantity of the line in a modified document (0 for a new line).
DocRefusal IssueStockWarning(TVQExportStock& stock, const QString& goodsId,
                             const QString& storageNo, double quantity, double storedQuantity,
                             bool ifExcess, bool isNew = true);

// The stock test over a document's lines, line after line.
class DocumentStockTest {
  public:
    // `stock`: the goods' quantity in the warehouse as stored (0 without a
    // row); `change`: what the line does to it (positive into the warehouse),
    // its stored quantity already counted back. The shortage text when the
    // stock, after the document's earlier lines there and this one, goes
    // below 0; none otherwise. The change is counted either way, unless it
    // is no figure that fits (platform/db/FigureLimits.h): that is no shortage,
    // the save refuses the figure naming its field.
    std::optional<QString> Take(const QString& goodsId, const QString& storageNo, double stock,
                                double change);
    // What the earlier lines changed in that warehouse so far.
    double Earlier(const QString& goodsId, const QString& storageNo) const;
    // Take as a refusal (an error box): none with `ifExcess`; a goods without
    // a stock row (`found` false) that the lines so far take below 0 is named
    // with " 没有库存数量!", a shortage with its text.
    DocRefusal Check(const QString& goodsId, const QString& storageNo, bool found, double stock,
                     double change, bool ifExcess);

  private:
    QHash<QString, double> earlier_;
};

}  // namespace erp
