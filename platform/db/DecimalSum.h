#pragma once

// DecimalSum: an exact sum of stored figures. Amounts, prices and quantities
// are NUMERIC with at most six decimals; each value is taken at six decimals
// (in millionths, as an integer), so a long column of money adds up to the
// figure the server's SUM gives, with none of the drift of adding doubles.
//
// Values come as the query layer reads them: doubles (the engines' numbers),
// integers, or text (a NUMERIC read as text); null and empty values add
// nothing, and text that is no number adds nothing either.

#include <QString>
#include <QVariant>

namespace erp::db {

class DecimalSum {
  public:
    static constexpr int kDecimals = 6;

    void add(const QVariant& value);
    void add(double value);
    DecimalSum& operator+=(const DecimalSum& other) {
        units_ += other.units_;
        return *this;
    }

    // The sum as the nearest double (what the grids and reports show).
    double toDouble() const;
    // The exact figure, "-12.5" style: no trailing zeros, no exponent.
    QString toString() const;
    bool isZero() const { return units_ == 0; }

  private:
    __int128 units_ = 0;  // millionths
};

}  // namespace erp::db
