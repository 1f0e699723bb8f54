#pragma once

// What a figure (a quantity, a price, an amount, a rate) may be for the
// account-set database to keep it the same on both engines. The figure
// columns are doubles on SQLite and DOUBLE PRECISION or NUMERIC(p, s) on
// PostgreSQL, and the stock journal's month sums keep them in ten-thousandths
// as 64-bit integers. Below kFigureLimit a figure keeps its four decimals in a
// double, fits every NUMERIC(19, 4) column, and thousands of journal rows of
// one goods, storage and month still add up inside 64 bits; a column of
// smaller capacity (NUMERIC(9, 4): below 10^5) has its own limit. Nothing
// that is not a finite number is ever stored.
//
// A store refuses such a figure before it writes anything, naming the field
// (frame/core/ValueChecks.h); the connection refuses any figure it is asked to
// write beyond the limit, so that no engine ever sees one.

#include <QString>
#include <QVariant>

namespace erp::db {

// Every figure the system stores lies strictly inside ±kFigureLimit.
inline constexpr double kFigureLimit = 1e11;

// True when `value` is a finite number whose magnitude is below `limit`.
bool FigureFits(double value, double limit = kFigureLimit);

// The limit of a NUMERIC(precision, scale) column: 10^(precision - scale), and
// never above kFigureLimit.
double NumericColumnLimit(int precision, int scale);

// What the user is told of a figure `value` of the field `caption` that is
// not a finite number or lies beyond `limit`; empty when it fits. Without a
// caption the figure is not named.
QString FigureRefusalText(const QString& caption, double value, double limit = kFigureLimit);

// The refusal of the first double among `values` that does not fit
// kFigureLimit (what the connection checks before it writes); empty when
// every one fits.
QString FiguresRefusalText(const QVariantList& values);

}  // namespace erp::db
