#include "frame/uFunction.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>
#include <QTextStream>
#include <cmath>
#include <cstdint>

#include "frame/Paths.h"
#include "zdlib/core/uZdUtils.h"
#include "platform/ui/Dialogs.h"

namespace erp {

RuntimeSettings& Rt() {
    static RuntimeSettings settings;
    return settings;
}

void ShowInfo(const QString& text, QWidget* parent) { ui::ShowInfo(text, parent); }

bool ConfirmExitUnsaved(QWidget* parent) {
    return ui::AskYesNo(QStringLiteral("提示！"), QStringLiteral("数据未存盘，是否退出？"),
                        ui::DefaultButton::No, parent);
}

bool IsDigitString(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString ZeroFormatStr(int decimals) {
    if (decimals <= 0) return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decimals, u'0');
}

double RoundDigits(int decimals, double value) {
    if (decimals < 0) decimals = 0;
    if (decimals > 255) decimals = 255;
    const double scale = std::pow(10.0, decimals);
    // Product and sum in extended precision, then held as a double.
    const long double product = static_cast<long double>(value) * scale;
    const double t = static_cast<double>(value > 0 ? product + 0.5L : product - 0.5L);
    // Beyond what a 64-bit integer holds the value has no fraction left to round.
    if (!std::isfinite(t) || std::fabs(t) >= 9.2e18) return value;
    const auto n = static_cast<std::int64_t>(t);  // truncation toward zero
    return static_cast<double>(n) / scale;
}

ImeCodes GetImeCodesFrom(const QString& dictionaryPath, const QString& name) {
    return zdlib::LookupImeCodes(name, dictionaryPath);
}

ImeCodes GetImeCodes(const QString& name) { return GetImeCodesFrom(Paths::imeDictionary(), name); }

QString GetComputerNameStr() {
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("Unkown") : name;
}

QString DateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString DateTimeText(const QDateTime& dateTime) {
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                              : QString();
}

QDate DateFromText(const QString& text) {
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

}  // namespace erp
