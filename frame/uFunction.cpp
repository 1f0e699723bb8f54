/*
 * Small helpers shared by the forms: message boxes, a digit test, a number format, input-code
 * lookup and the computer name, none of which keeps state between calls.
 */
#include "frame/uFunction.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>
#include <QTextStream>
#include <cmath>
#include <cstdint>

#include "frame/Paths.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/core/uZdUtils.h"

namespace erp {

void ShowInfo(const QString& text, QWidget* parent) {
    ui::ShowInfo(text, parent);
}

bool ConfirmExitUnsaved(QWidget* parent) {
    return ui::AskYesNo(QStringLiteral("提示！"), QStringLiteral("数据未存盘，是否退出？"),
                        ui::DefaultButton::No, parent);
}

// Accepts only the ASCII digits 0 to 9: "007" passes, "-1" and "1.5" do not. Empty text passes
// too, so a caller that needs a number must test for it separately.
bool IsDigitString(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Two decimals give "0.00"; zero or a negative count gives "0" without a point.
QString ZeroFormatStr(int decimals) {
    if (decimals <= 0) return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decimals, u'0');
}

ImeCodes GetImeCodesFrom(const QString& dictionaryPath, const QString& name) {
    return zdlib::LookupImeCodes(name, dictionaryPath);
}

ImeCodes GetImeCodes(const QString& name) {
    return GetImeCodesFrom(Paths::imeDictionary(), name);
}

QString GetComputerNameStr() {
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("Unkown") : name;
}

}  // namespace erp
