#pragma once

// The browse order of a document window: the documents of its range (the
// window's selection of its master table, a business month, a search's date
// range or one drill-down number) in the range's order, with a cursor on the
// shown one. It holds a page of numbers around the cursor and reads the next
// page only when the cursor leaves it (by the order columns, never by
// position), so moving through a month of 10,000 documents reads what it
// shows and no more. After a save it places the saved document without
// reading; after a delete it forgets it.
//
// The cursor follows the document windows' rules: "first" and "last" set the
// begin or end mark, a move past either end stays and sets the mark, a move
// from a mark the other way clears it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <utility>
#include <vector>

class QSqlQuery;

namespace erp::db {
class Connection;
}

namespace erp {

class BillBrowseOrder {
  public:
    // `keyField` is the master table's number column; `operatorColumn` the
    // column of the user who entered a document ("Operator"), or empty.
    BillBrowseOrder(db::Connection& conn, QString keyField, QString operatorColumn);

    // The range: a SELECT with ":Name" parameters ending in ORDER BY plain
    // columns (the number is added as the last order column; no ORDER BY
    // orders by the number). The cursor goes before the first document.
    void setRange(const QString& selectSql, const QList<std::pair<QString, QVariant>>& params);
    bool hasRange() const { return !rangeSql_.isEmpty(); }
    // The range as a subquery "(...) b" and its parameters, for the one-row
    // read of the shown document.
    QString rangeSubquery() const {
        return QStringLiteral("(") + rangeSql_ + QStringLiteral(") b");
    }
    const QList<std::pair<QString, QVariant>>& rangeParams() const { return params_; }
    const QStringList& orderColumns() const { return order_; }

    // The cursor.
    void reset();  // before the first document, nothing read
    bool isEmpty();
    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }

    // One move of the browse buttons. With `onlyOperator` the move skips the
    // documents of other operators, on in the same direction ("first" and
    // "next" forwards, "last" and "prior" backwards).
    enum class Move { Prior, Next, First, Last };
    struct Moved {
        bool found = false;  // the cursor is on a document to show
        bool bof = false;
        bool eof = false;
    };
    // Not found when the range is empty, or when that way holds no document
    // of `onlyOperator`: the cursor then goes back to the document it was on.
    Moved move(Move how, const std::optional<QString>& onlyOperator = std::nullopt);
    // The cursor is on the first (last) document of the range: no document
    // before (after) it. Reads one page only when the page held gives no answer.
    bool atFirst();
    bool atLast();
    // Places the cursor on the document `number` of the range (one read);
    // false, and the cursor unchanged, when the range does not hold it.
    // `anyCase`: letters compared without regard to case.
    bool locate(const QString& number, bool anyCase = false);
    // The same without regard to case, first in the range, then in the
    // window's own range (the first range it was given: its start-up
    // selection), which then becomes the range again; so a window a search or
    // a drill-down narrowed gets its own documents back. False, with the
    // range as it was, when neither holds the number.
    bool locateAmongOwn(const QString& number);
    // The number and the operator at the cursor (empty when none).
    QString current() const;
    QString currentOperator() const;

    // A saved document takes its place by its order values (as stored, in
    // the order of orderColumns()); the cursor goes onto it. Reads nothing.
    void placeSaved(const QString& number, const QVariantList& orderValues, const QString& op);
    // A deleted document leaves the order; the cursor goes before the first.
    void removed(const QString& number);

    // Numbers read per page.
    static constexpr int kPageSize = 50;

  private:
    struct Entry {
        QVariantList order;  // values of order_
        QString number;
        QString op;
    };
    // Reads up to a page after (forward) or before the entry, or from the
    // start or the end when `from` is null; in the order of the range.
    std::vector<Entry> readPage(const Entry* from, bool forward);
    Entry readEntry(const QSqlQuery& q) const;
    QString columns() const;
    void ensureStarted();

    db::Connection& conn_;
    QString key_;
    QString operator_;
    QString rangeSql_;
    QString select_;  // the range as given to setRange
    QList<std::pair<QString, QVariant>> params_;
    QString ownSelect_;  // the first range given, and its parameters
    QList<std::pair<QString, QVariant>> ownParams_;
    QStringList order_;
    QList<bool> ascending_;

    std::vector<Entry> page_;
    bool started_ = false;     // the page was read (or placed)
    int pos_ = -1;             // index in page_; -1: none
    bool moreBefore_ = false;  // the range may hold documents before the page
    bool moreAfter_ = false;   // ... after it
    bool bof_ = true;
    bool eof_ = false;
};

}  // namespace erp
