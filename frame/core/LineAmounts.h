#pragma once

// The line arithmetic of the goods documents: amount (Sums) and tax (TaxSums)
// from quantity, price, discount factor and tax rate; the price derived from a
// typed amount; the second unit; the whole-document discount. Every document
// kind computes its lines here, so that receipts, issues, orders, returns and
// invoices agree to the cent. Headless: no widgets.
//
// Terms: Q quantity, P price, R discount factor (0.9 = ten percent off; 0 or
// empty = none), T tax rate as a fraction (0.17).
//   Prices include tax (IfTaxPrice):  Sums = rnd(P·Q·R')      TaxSums = rnd(P·Q·R'·T/(1+T))
//   Prices without tax:               Sums = rnd(P·Q·R'·(1+T)) TaxSums = rnd(P·Q·R'·T)
// where R' is R, or 1 when R is 0, and rnd rounds with SumDeci (halves away
// from zero; to the even neighbour in the half-even mode).
// The purchase and sales documents (`trade`) add two rules of their own when
// prices include tax: without a discount the amount P·Q keeps the money
// column's four decimals instead of SumDeci, and a line's first calculation
// (its TaxSums still empty) leaves TaxSums at 0. The invoices compute their
// lines as the receipts and issues do: the tax is the one in the amount, the
// discount included.

#include <QString>
#include <optional>

#include "frame/core/PostingSettings.h"

namespace erp::db {
class DataSet;
}

namespace erp {

// The account-set settings the arithmetic depends on.
struct LineAmountSettings {
    bool taxPrice = false;  // IfTaxPrice: typed prices include the tax
    int quantDeci = 2;
    int priceDeci = 2;
    int sumDeci = 2;
    // The production plan and task round their amounts with halves going to
    // the even neighbour (1.125 -> 1.12) instead of away from zero.
    bool halfEvenSums = false;
    // The purchase and sales documents' rules (see above).
    bool trade = false;

    static LineAmountSettings Of(const PostingSettings& settings);
    // The purchase and sales documents' arithmetic (invoices included).
    static LineAmountSettings Trade(const PostingSettings& settings);
};

struct LineAmounts {
    double sums = 0;
    double taxSums = 0;
};

// Sums and TaxSums of one line.
LineAmounts ComputeLineAmounts(double quantity, double price, double rebate, double taxRate,
                               const LineAmountSettings& s);

// The price derived from a typed amount (rounded with PriceDeci); none when the
// quantity is 0 (the price then stays as it is).
std::optional<double> PriceFromSums(double sums, double quantity, double rebate, double taxRate,
                                    const LineAmountSettings& s);

// Second unit: the quantity in the second unit (none when QtyRate is 0), and
// the quantity from a quantity in the second unit; both rounded with QuantDeci.
std::optional<double> QtyUnitFromQuantity(double quantity, double qtyRate,
                                          const LineAmountSettings& s);
double QuantityFromQtyUnit(double qtyUnit, double qtyRate, const LineAmountSettings& s);

// The line fields whose typed text drives the arithmetic.
enum class LineField { Quantity, Price, Rebate, TaxRate, Sums, QtyUnit };

// Applies typed text to the current record of a document's lines (which must
// be in edit or insert state, or is put into edit state) and recomputes what
// depends on it, the way the line grid's field handlers do:
//   Quantity, Price, Rebate, TaxRate: the value is stored (empty text = 0) and
//     Sums and TaxSums are recomputed; a typed Quantity also sets QtyUnit when
//     the line has a QtyRate (field QtyRate, when the line has it).
//   Sums: the amount is stored and Price derived from it; TaxSums stays.
//   QtyUnit: Quantity := QtyUnit · QtyRate, then as a typed Quantity (QtyUnit
//     follows the rounded quantity).
// Fields the line lacks count as 0. Text that is not a number counts as 0.
void ApplyLineText(db::DataSet& line, LineField field, const QString& text,
                   const LineAmountSettings& s);

// Whole-document discount in percent ("整单折扣"): above 0 sets every line's
// Rebate := percent / 100 and recomputes its amounts, walking the lines from
// the first; 0 or less changes nothing. Returns whether the lines changed.
bool ApplyWholeDiscount(db::DataSet& lines, double percent, const LineAmountSettings& s);

}  // namespace erp
