/*
 * Works out a document line's money, tax, price and quantities from one another, and applies typed
 * text to a line of a data set. The first functions are pure arithmetic on numbers and settings;
 * the helpers below them read and write the line's fields by name. ApplyLineText stores the typed
 * value, then derives the fields that depend on it, and ApplyWholeDiscount sends every line
 * through that same path.
 */
#include "frame/core/LineAmounts.h"

#include <cmath>

#include "frame/core/Formats.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace erp {

LineAmountSettings LineAmountSettings::Of(const PostingSettings& settings) {
    LineAmountSettings s;
    s.taxPrice = settings.IfTaxPrice;
    s.quantDeci = settings.QuantDeci;
    s.priceDeci = settings.PriceDeci;
    s.sumDeci = settings.SumDeci;
    return s;
}

LineAmountSettings LineAmountSettings::Trade(const PostingSettings& settings) {
    LineAmountSettings s = Of(settings);
    s.trade = true;
    return s;
}

LineAmounts ComputeLineAmounts(double q, double p, double r, double t,
                               const LineAmountSettings& s) {
    const double gross = p * q * (r != 0 ? r : 1.0);
    LineAmounts out;
    if (s.halfEvenSums) {
        // This branch adds the tax whatever taxPrice says and leaves taxSums at its initial value.
        out.sums = RoundDigitsHalfEven(s.sumDeci, gross * (1 + t));
        return out;
    }
    if (s.taxPrice) {
        // The price includes the tax: the amount is the gross, the tax is the
        // part of it above the net. A trade line without a discount keeps the
        // money column's four decimals.
        out.sums = s.trade && r == 0 ? RoundDigits(4, gross) : RoundDigits(s.sumDeci, gross);
        out.taxSums = t != 0 ? RoundDigits(s.sumDeci, gross * t / (1 + t)) : 0.0;
    } else {
        out.sums = RoundDigits(s.sumDeci, gross * (1 + t));
        out.taxSums = t != 0 ? RoundDigits(s.sumDeci, gross * t) : 0.0;
    }
    return out;
}

// Reverses ComputeLineAmounts: 30.51 / (3 * 0.9 * 1.13) gives 10 again when prices exclude tax. No
// result means the caller keeps the price it has.
std::optional<double> PriceFromSums(double sums, double q, double r, double t,
                                    const LineAmountSettings& s) {
    if (q == 0) return std::nullopt;
    double divisor = q * (r != 0 ? r : 1.0);
    if (!s.taxPrice && t != 0) divisor *= 1 + t;
    if (divisor == 0) return std::nullopt;  // a tax rate of -100 %
    return RoundDigits(s.priceDeci, sums / divisor);
}

std::optional<double> QtyUnitFromQuantity(double quantity, double qtyRate,
                                          const LineAmountSettings& s) {
    if (qtyRate == 0) return std::nullopt;
    return RoundDigits(s.quantDeci, quantity / qtyRate);
}

double QuantityFromQtyUnit(double qtyUnit, double qtyRate, const LineAmountSettings& s) {
    return RoundDigits(s.quantDeci, qtyUnit * qtyRate);
}

namespace {

// A missing field and a null one both read as 0, so a line without a Rebate column calculates as
// undiscounted.
double lineNumber(const db::DataSet& line, const char* name) {
    const db::Field* f = line.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

void setLineNumber(db::DataSet& line, const char* name, double value) {
    if (db::Field* f = line.findField(QString::fromLatin1(name))) f->setValue(value);
}

// Empty or unreadable text counts as 0 and raises no error.
double typedNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// A line already being inserted or edited is left in that state.
void ensureEditing(db::DataSet& line) {
    if (line.state() == db::DataSetState::Browse) line.edit();
}

void recomputeAmounts(db::DataSet& line, const LineAmountSettings& s) {
    const LineAmounts a =
        ComputeLineAmounts(lineNumber(line, "Quantity"), lineNumber(line, "Price"),
                           lineNumber(line, "Rebate"), lineNumber(line, "TaxRate"), s);
    setLineNumber(line, "Sums", a.sums);
    // A trade line's first calculation with prices including tax leaves its
    // tax at 0; the next typed value computes it.
    const db::Field* tax = line.findField(QStringLiteral("TaxSums"));
    // Must be tested before TaxSums is written below, since any write ends the null state that
    // marks the first calculation.
    const bool firstCalculation = s.trade && s.taxPrice && tax && tax->isNull();
    setLineNumber(line, "TaxSums", firstCalculation ? 0.0 : a.taxSums);
}

// With a QtyRate of 0 there is no result, and QtyUnit keeps its value.
void afterQuantity(db::DataSet& line, const LineAmountSettings& s) {
    recomputeAmounts(line, s);
    if (const auto qu =
            QtyUnitFromQuantity(lineNumber(line, "Quantity"), lineNumber(line, "QtyRate"), s))
        setLineNumber(line, "QtyUnit", *qu);
}

}  // namespace

// Changes the line but does not post it; that is left to the caller.
void ApplyLineText(db::DataSet& line, LineField field, const QString& text,
                   const LineAmountSettings& s) {
    ensureEditing(line);
    const double v = typedNumber(text);
    switch (field) {
        case LineField::Quantity:
            setLineNumber(line, "Quantity", v);
            afterQuantity(line, s);
            break;
        case LineField::Price:
            setLineNumber(line, "Price", v);
            recomputeAmounts(line, s);
            break;
        case LineField::Rebate:
            setLineNumber(line, "Rebate", v);
            recomputeAmounts(line, s);
            break;
        case LineField::TaxRate:
            setLineNumber(line, "TaxRate", v);
            recomputeAmounts(line, s);
            break;
        case LineField::Sums: {
            setLineNumber(line, "Sums", v);
            // Clearing the amount stores 0 but leaves the price alone, where a typed 0 would work
            // the price out as 0.
            if (text.trimmed().isEmpty()) break;
            if (const auto p =
                    PriceFromSums(v, lineNumber(line, "Quantity"), lineNumber(line, "Rebate"),
                                  lineNumber(line, "TaxRate"), s))
                setLineNumber(line, "Price", *p);
            break;
        }
        case LineField::QtyUnit:
            setLineNumber(line, "QtyUnit", v);
            // The typed unit count is recalculated from the rounded quantity. At two decimals and
            // a QtyRate of 12, 0.333 gives quantity 4.00 and comes back as 0.33.
            setLineNumber(line, "Quantity", QuantityFromQtyUnit(v, lineNumber(line, "QtyRate"), s));
            afterQuantity(line, s);
            break;
    }
}

// The percentage is what remains to be paid: 90 becomes the rebate 0.9. Written this way, the test
// also turns away a NaN.
bool ApplyWholeDiscount(db::DataSet& lines, double percent, const LineAmountSettings& s) {
    if (!(percent > 0) || !lines.active() || lines.isEmpty()) return false;
    lines.checkBrowseMode();
    const QString rebate = QString::number(percent / 100, 'g', 15);
    for (lines.first(); !lines.eof(); lines.next()) {
        // Each line is posted before the cursor moves on, and the cursor ends on the first line.
        ApplyLineText(lines, LineField::Rebate, rebate, s);
        lines.post();
    }
    lines.first();
    return true;
}

}  // namespace erp
