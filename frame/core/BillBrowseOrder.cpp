/*
 * Steps through a range of documents while holding only a small window of entries, and finds
 * neighbours by comparing order values instead of counting offsets. setRange splits a select into
 * a subquery and an order list, readPage turns these into page queries, and the moves shift pos_
 * inside page_ or load more at its edge. moreBefore_ and moreAfter_ tell whether reading further
 * may find anything, while bof_ and eof_ record that a move ran into an end. Reading is lazy: a
 * new range is queried on first use.
 */
#include "frame/core/BillBrowseOrder.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

namespace erp {

namespace {

// A value as the order compares it: dates as ISO text, like the engines keep them.
QVariant browseOrderValue(const QVariant& v) {
    // These values are bound again as comparison limits in readPage, so they need the same text
    // form as the stored dates.
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return v;
}

}  // namespace

BillBrowseOrder::BillBrowseOrder(db::Connection& conn, QString keyField, QString operatorColumn)
    : conn_(conn), key_(std::move(keyField)), operator_(std::move(operatorColumn)) {
    // The results are dropped because only the check matters: both names are later joined into SQL
    // as plain text.
    conn_.dialect().identifier(key_);
    if (!operator_.isEmpty()) conn_.dialect().identifier(operator_);
}

void BillBrowseOrder::setRange(const QString& selectSql,
                               const QList<std::pair<QString, QVariant>>& params) {
    // The trailing ORDER BY of plain columns becomes the order of the pages;
    // the selection without it is read as a subquery.
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\s+([^()]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString sql = selectSql.trimmed();
    order_.clear();
    ascending_.clear();
    const QRegularExpressionMatch m = orderBy.match(sql);
    // For "select * from M order by m.A desc, B" the order becomes A descending, B ascending, and
    // sql keeps "select * from M". The pattern allows no parentheses up to the end of the text, so
    // an ORDER BY inside a subquery is not mistaken for the outer one.
    if (m.hasMatch()) {
        for (const QString& item : m.captured(1).split(QLatin1Char(','))) {
            QStringList words = item.simplified().split(QLatin1Char(' '));
            QString column = words.value(0);
            column = column.mid(column.lastIndexOf(QLatin1Char('.')) + 1);  // "m.Dates"
            column.remove(QLatin1Char('"'));  // a checked identifier comes quoted
            if (column.isEmpty()) continue;
            conn_.dialect().identifier(column);  // refuses anything but a plain name
            if (order_.contains(column, Qt::CaseInsensitive)) continue;
            order_ << column;
            ascending_ << (words.value(1).compare(QStringLiteral("DESC"), Qt::CaseInsensitive) !=
                           0);
        }
        sql = sql.left(m.capturedStart()).trimmed();
    }
    // The key breaks ties. Without it, documents with equal order values at a page border would be
    // skipped, since the next page asks for strictly greater or smaller values.
    if (!order_.contains(key_, Qt::CaseInsensitive)) {
        order_ << key_;
        ascending_ << true;
    }
    rangeSql_ = sql;
    params_ = params;
    select_ = selectSql;
    // The first range set stays the cursor's own; later calls do not replace it. locateAmongOwn
    // goes back to it.
    if (ownSelect_.isEmpty()) {
        ownSelect_ = selectSql;
        ownParams_ = params;
    }
    reset();
}

// Runs no query; it only drops the window, and ensureStarted reads again when next needed.
void BillBrowseOrder::reset() {
    started_ = false;
    page_.clear();
    pos_ = -1;
    moreBefore_ = moreAfter_ = false;
    bof_ = true;
    eof_ = false;
}

QString BillBrowseOrder::columns() const {
    QStringList c;
    // readEntry relies on this sequence: order columns, key, then the operator column if there is
    // one. The key is repeated even when it is among the order columns, so it is found at index n
    // in each case.
    for (const QString& o : order_) c << QStringLiteral("b.") + o;
    c << QStringLiteral("b.") + key_;
    if (!operator_.isEmpty()) c << QStringLiteral("b.") + operator_;
    return c.join(QStringLiteral(", "));
}

BillBrowseOrder::Entry BillBrowseOrder::readEntry(const QSqlQuery& q) const {
    Entry e;
    const int n = int(order_.size());
    for (int i = 0; i < n; ++i) e.order << browseOrderValue(q.value(i));
    e.number = q.value(n).toString();
    if (!operator_.isEmpty()) e.op = q.value(n + 1).toString();
    return e;
}

// Without a start entry the page comes from one end of the range: the beginning when forward, the
// end otherwise. The rows are returned in range order in both cases.
std::vector<BillBrowseOrder::Entry> BillBrowseOrder::readPage(const Entry* from, bool forward) {
    db::SqlParams p;
    QString where;
    QVariantList keyset;
    if (from) {
        // (o1 > v1) OR (o1 = v1 AND o2 > v2) OR ... in the page's direction.
        QStringList alternatives;
        // For A descending, B ascending, going forward from A = 5, B = 7, this gives (A < 5) OR (A
        // = 5 AND B > 7). The values are collected in the order of their placeholders, so three
        // columns bind 1 + 2 + 3 = 6 values.
        for (int i = 0; i < order_.size(); ++i) {
            QStringList terms;
            for (int j = 0; j < i; ++j) {
                terms << QStringLiteral("b.%1 = ?").arg(order_.at(j));
                keyset << from->order.at(j);
            }
            // A descending column read backwards also needs the greater values, hence the
            // comparison of the two flags.
            const bool up = ascending_.at(i) == forward;
            terms << QStringLiteral("b.%1 %2 ?")
                         .arg(order_.at(i), up ? QStringLiteral(">") : QStringLiteral("<"));
            keyset << from->order.at(i);
            alternatives << QStringLiteral("(") + terms.join(QStringLiteral(" AND ")) +
                                QStringLiteral(")");
        }
        where = QStringLiteral(" WHERE ") + alternatives.join(QStringLiteral(" OR "));
    }
    QStringList orderBy;
    for (int i = 0; i < order_.size(); ++i)
        orderBy << QStringLiteral("b.") + order_.at(i) +
                       (ascending_.at(i) == forward ? QStringLiteral(" ASC")
                                                    : QStringLiteral(" DESC"));
    p.setSql(QStringLiteral("SELECT ") + columns() + QStringLiteral(" FROM ") + rangeSubquery() +
             where + QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", ")) +
             conn_.dialect().limit(kPageSize));
    for (const auto& [name, value] : params_)
        if (p.has(name)) p.set(name, value);
    // The range's parameters come first in the text, the keyset's after them.
    QVariantList bound = p.bound();
    bound += keyset;
    QSqlQuery q = conn_.select(p.positionalSql(), bound);
    std::vector<Entry> rows;
    while (q.next()) rows.push_back(readEntry(q));
    q.finish();
    // A backward query returns the nearest entry first; reversing puts the page back into range
    // order.
    if (!forward) std::reverse(rows.begin(), rows.end());
    return rows;
}

void BillBrowseOrder::ensureStarted() {
    if (started_ || !hasRange()) return;
    started_ = true;
    page_ = readPage(nullptr, true);
    moreBefore_ = false;
    // A full page only suggests that more follows. If the range ends exactly there, the next read
    // comes back empty and next() settles on the end.
    moreAfter_ = int(page_.size()) == kPageSize;
    pos_ = page_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = page_.empty();
}

bool BillBrowseOrder::isEmpty() {
    ensureStarted();
    return page_.empty();
}

void BillBrowseOrder::first() {
    reset();
    ensureStarted();
}

void BillBrowseOrder::last() {
    // Skips ensureStarted, which would read the first page only to discard it.
    if (!hasRange()) return;
    started_ = true;
    page_ = readPage(nullptr, false);
    moreAfter_ = false;
    moreBefore_ = int(page_.size()) == kPageSize;
    pos_ = page_.empty() ? -1 : int(page_.size()) - 1;
    eof_ = true;
    bof_ = page_.empty();
}

void BillBrowseOrder::next() {
    ensureStarted();
    if (eof_ || page_.empty()) return;
    if (pos_ + 1 < int(page_.size())) {
        ++pos_;
        bof_ = eof_ = false;
        return;
    }
    if (moreAfter_) {
        // A copy, because page_ is cleared before the entry is put back.
        const Entry at = page_.at(size_t(pos_));
        std::vector<Entry> after = readPage(&at, true);
        moreAfter_ = int(after.size()) == kPageSize;
        if (!after.empty()) {
            page_.clear();
            // The old entry stays at index 0, so one step back needs no query, and the first new
            // entry is at index 1.
            page_.push_back(at);
            page_.insert(page_.end(), after.begin(), after.end());
            moreBefore_ = true;
            pos_ = 1;
            bof_ = eof_ = false;
            return;
        }
    }
    // The cursor stays on the last entry; only the flags change, so current() still returns its
    // number.
    bof_ = false;
    eof_ = true;
}

void BillBrowseOrder::prior() {
    ensureStarted();
    if (bof_ || page_.empty()) return;
    if (pos_ > 0) {
        --pos_;
        bof_ = eof_ = false;
        return;
    }
    if (moreBefore_) {
        const Entry at = page_.at(size_t(pos_));
        std::vector<Entry> before = readPage(&at, false);
        moreBefore_ = int(before.size()) == kPageSize;
        if (!before.empty()) {
            page_ = std::move(before);
            page_.push_back(at);
            moreAfter_ = true;
            // With 3 entries read, the page holds 4 and the old entry is at index 3, so its
            // predecessor is at 4 - 2 = 2.
            pos_ = int(page_.size()) - 2;
            bof_ = eof_ = false;
            return;
        }
    }
    eof_ = false;
    bof_ = true;
}

BillBrowseOrder::Moved BillBrowseOrder::move(Move how, const std::optional<QString>& onlyOperator) {
    if (isEmpty()) return {};
    // Remembered so that a fruitless search for an operator's document can return to it.
    const QString before = current();
    const bool forwards = how == Move::Next || how == Move::First;
    switch (how) {
        case Move::Prior:
            prior();
            break;
        case Move::Next:
            next();
            break;
        case Move::First:
            first();
            break;
        case Move::Last:
            last();
            break;
    }
    if (onlyOperator) {
        // Continues in the direction of the move, where First counts as forwards and Last as
        // backwards. Only the flag of that direction may stop the loop: first() sets bof_ and
        // last() sets eof_ at once, before any entry has been passed over.
        while (currentOperator() != *onlyOperator && !(forwards ? eof_ : bof_)) {
            if (forwards)
                next();
            else
                prior();
        }
        if (currentOperator() != *onlyOperator) {
            // Returns to the starting document and reports a default result, so the caller sees no
            // move.
            locate(before);
            return {};
        }
    }
    return {true, bof_, eof_};
}

bool BillBrowseOrder::atFirst() {
    ensureStarted();
    if (page_.empty()) return true;
    if (pos_ > 0) return false;
    // After locate or placeSaved the flag is only an assumption, so the database is asked. The
    // answer is kept in moreBefore_, and a repeated call on a first entry costs no query.
    if (moreBefore_) {
        const Entry at = page_.at(size_t(pos_));
        moreBefore_ = !readPage(&at, false).empty();
    }
    return !moreBefore_;
}

bool BillBrowseOrder::atLast() {
    ensureStarted();
    if (page_.empty()) return true;
    if (pos_ + 1 < int(page_.size())) return false;
    // The mirror of atFirst: an entry inside the page answers at once, and only the page's last
    // one may need a query.
    if (moreAfter_) {
        const Entry at = page_.at(size_t(pos_));
        moreAfter_ = !readPage(&at, true).empty();
    }
    return !moreAfter_;
}

bool BillBrowseOrder::locate(const QString& number, bool anyCase) {
    if (!hasRange()) return false;
    db::SqlParams p;
    // Searches within the current range only, and leaves the cursor untouched when nothing
    // matches. Ignoring case may match several keys; the ORDER BY then makes the choice of the
    // first one repeatable.
    p.setSql(QStringLiteral("SELECT ") + columns() + QStringLiteral(" FROM ") + rangeSubquery() +
             (anyCase ? QStringLiteral(" WHERE UPPER(b.%1) = UPPER(:BrowseNumber) ORDER BY b.%1")
                      : QStringLiteral(" WHERE b.%1 = :BrowseNumber"))
                 .arg(key_));
    for (const auto& [name, value] : params_)
        if (p.has(name)) p.set(name, value);
    p.set(QStringLiteral("BrowseNumber"), number);
    QSqlQuery q = conn_.select(p.positionalSql(), p.bound());
    if (!q.next()) return false;
    Entry e = readEntry(q);
    q.finish();
    started_ = true;
    page_ = {e};
    pos_ = 0;
    // Nothing is known about the neighbours yet, so both flags are set to make the next move look
    // for them.
    moreBefore_ = moreAfter_ = true;
    bof_ = eof_ = false;
    return true;
}

bool BillBrowseOrder::locateAmongOwn(const QString& number) {
    if (locate(number, true)) return true;
    if (ownSelect_.isEmpty()) return false;
    // When the own range is already current, a second search would repeat the one that just
    // failed.
    if (select_ == ownSelect_ && params_ == ownParams_) return false;
    // Copied first, because setRange overwrites both members.
    const QString select = select_;
    const QList<std::pair<QString, QVariant>> params = params_;
    setRange(ownSelect_, ownParams_);
    if (locate(number, true)) return true;
    // Restores the range but not the position: setRange resets the cursor, and the next use starts
    // at the first entry.
    setRange(select, params);
    return false;
}

QString BillBrowseOrder::current() const {
    return pos_ >= 0 && pos_ < int(page_.size()) ? page_.at(size_t(pos_)).number : QString();
}

QString BillBrowseOrder::currentOperator() const {
    return pos_ >= 0 && pos_ < int(page_.size()) ? page_.at(size_t(pos_)).op : QString();
}

void BillBrowseOrder::placeSaved(const QString& number, const QVariantList& orderValues,
                                 const QString& op) {
    // Its neighbours are read when the cursor moves to them.
    Entry e;
    // orderValues must hold one value for each column of order_, in that order and including the
    // key where setRange added it. readPage indexes them by column when it looks for neighbours.
    for (const QVariant& v : orderValues) e.order << browseOrderValue(v);
    e.number = number;
    e.op = op;
    started_ = true;
    page_ = {e};
    pos_ = 0;
    moreBefore_ = moreAfter_ = true;
    bof_ = eof_ = false;
}

void BillBrowseOrder::removed(const QString& number) {
    (void)number;
    // Drops the whole window whichever number is given, so the deleted document cannot linger in
    // page_. The next use starts from the beginning of the range.
    reset();
}

}  // namespace erp
