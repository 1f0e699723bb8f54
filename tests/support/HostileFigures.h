#pragma once

// Figures no column of the account set holds, and the edges of what one
// holds, as a user may type them. Every store family's test enters each case
// into one of its figures and expects, on both engines, either the figure
// stored or the same refusal word for word with nothing written and the
// books agreeing with their journals.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/Connection.h"

namespace erp::test {

struct HostileFigure {
    const char* label;
    QString text;       // as typed
    bool fits = false;  // stored, or refused
    double stored = 0;  // what is stored when it fits
    QString shown;      // how a refusal shows a number beyond the limit; empty: no number
};

inline const QList<HostileFigure>& HostileFigures() {
    static const QList<HostileFigure> cases = {
        {"a double's overflow", QStringLiteral("1e308"), false, 0, QStringLiteral("1e+308")},
        {"beyond every column", QStringLiteral("1e20"), false, 0, QStringLiteral("1e+20")},
        {"twelve digits", QStringLiteral("999999999999"), false, 0, QStringLiteral("999999999999")},
        {"negative zero", QStringLiteral("-0"), true, 0, {}},
        {"not a number", QStringLiteral("NaN"), false, 0, {}},
        {"infinity", QStringLiteral("inf"), false, 0, {}},
        {"negative infinity", QStringLiteral("-inf"), false, 0, {}},
        {"the largest that fits", QStringLiteral("99999999999.99"), true, 99999999999.99, {}},
        {"the first that does not", QStringLiteral("100000000000"), false, 0,
         QStringLiteral("100000000000")},
        {"the first below that does not", QStringLiteral("-100000000000"), false, 0,
         QStringLiteral("-100000000000")},
    };
    return cases;
}

// The refusal of a hostile figure typed into the field `caption`.
inline QString HostileRefusal(const QString& caption, const HostileFigure& f) {
    if (f.shown.isEmpty()) return QStringLiteral("“%1”不是有效的数值,请修改后再存盘!").arg(caption);
    return QStringLiteral(
               "“%1”的数值 %2 超出了允许的范围(绝对值须小于 100000000000),请修改后再存盘!")
        .arg(caption, f.shown);
}

// The same for a figure the system computes from what was typed (a line's
// amount, a stock row's value).
inline QString ComputedRefusal(const QString& caption, const QString& shown) {
    return QStringLiteral(
               "“%1”的数值 %2 超出了允许的范围(绝对值须小于 100000000000),请修改后再存盘!")
        .arg(caption, shown);
}

// How many rows the tables hold, and their figures as text: equal before and
// after a refused save when nothing was written.
inline QString TablesFingerprint(db::Connection& conn, const QStringList& tables) {
    QStringList out;
    for (const QString& t : tables) {
        QStringList rows;
        for (const QVariantList& r : conn.rows(QStringLiteral("SELECT * FROM %1").arg(t), {})) {
            QStringList values;
            for (const QVariant& v : r) values << v.toString();
            rows << values.join(QLatin1Char(','));
        }
        rows.sort();
        out << t + QLatin1Char(':') + rows.join(QLatin1Char(';'));
    }
    return out.join(QLatin1Char('\n'));
}

}  // namespace erp::test
