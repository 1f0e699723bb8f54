#pragma once

// The run-time settings (frame/core/RuntimeSettings.h) and the small common functions
// that every subsystem calls (rounding, display formats, digit test,
// mnemonic codes, computer name, date text).

#include <QDate>
#include <QDateTime>
#include <QString>

#include "frame/core/Formats.h"
#include "frame/core/RuntimeSettings.h"
#include "zdlib/core/uZdUtils.h"

class QWidget;

namespace erp {

// The information box titled "信息".
void ShowInfo(const QString& text, QWidget* parent = nullptr);

// "数据未存盘，是否退出？" titled "提示！", No the default; true for Yes.
bool ConfirmExitUnsaved(QWidget* parent = nullptr);

// True when every character is a decimal digit 0-9; the empty text gives true.
bool IsDigitString(const QString& text);

// Display format for that many decimals: "0", "0.0", "0.00", ...
QString ZeroFormatStr(int decimals);

// The three rounding helpers with the account set's decimals.
inline double RoundQuant(double v) {
    return RoundDigits(Rt().QuantDeci, v);
}
inline double RoundPrice(double v) {
    return RoundDigits(Rt().PriceDeci, v);
}
inline double RoundSum(double v) {
    return RoundDigits(Rt().SumDeci, v);
}

// Codes from the dictionary in the paths service's location.
ImeCodes GetImeCodes(const QString& name);
// Codes from a given dictionary file (absent file: three empty codes).
ImeCodes GetImeCodesFrom(const QString& dictionaryPath, const QString& name);

// This computer's network name; "Unkown" when it cannot be read.
QString GetComputerNameStr();

}  // namespace erp
