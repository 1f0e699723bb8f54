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

namespace {
struct ImeEntry {
    QChar wb, wbh, py;
};
struct ImeDictionaryCache {
    QString path;
    QDateTime modified;
    qint64 size = -1;
    QHash<QString, ImeEntry> entries;
};

// One line per character: the character, then its wubi letter, second wubi
// letter and pinyin initial, separated by tabs (UTF-8). The first line of a
// character wins, as the dictionary is searched from the top.
const QHash<QString, ImeEntry>& loadImeDictionary(const QString& path) {
    static ImeDictionaryCache cache;
    const QFileInfo info(path);
    if (!info.exists()) {
        cache = {};
        return cache.entries;
    }
    if (cache.path == path && cache.modified == info.lastModified() && cache.size == info.size())
        return cache.entries;
    cache = {};
    cache.path = path;
    cache.modified = info.lastModified();
    cache.size = info.size();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return cache.entries;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    auto letter = [](const QStringList& parts, int i) {
        const QString s = i < parts.size() ? parts[i].trimmed() : QString();
        return s.isEmpty() ? QChar() : s.at(0);
    };
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList parts = line.split(u'\t');
        if (parts.isEmpty() || parts[0].isEmpty()) continue;
        const QString key = parts[0];
        if (cache.entries.contains(key)) continue;
        cache.entries.insert(key, ImeEntry{letter(parts, 1), letter(parts, 2), letter(parts, 3)});
    }
    return cache.entries;
}
}  // namespace

ImeCodes GetImeCodesFrom(const QString& dictionaryPath, const QString& name) {
    ImeCodes codes;
    const auto& dict = loadImeDictionary(dictionaryPath);
    if (dict.isEmpty()) return codes;
    // One step per character (a surrogate pair is one character). Characters
    // that are not in the dictionary, ASCII among them, add nothing; a
    // character never shares a step with its neighbour.
    for (qsizetype i = 0; i < name.size(); ++i) {
        QString key(name.at(i));
        if (name.at(i).isHighSurrogate() && i + 1 < name.size()) key += name.at(++i);
        const auto it = dict.constFind(key);
        if (it == dict.constEnd()) continue;
        if (!it->py.isNull() && !it->py.isSpace()) codes.PY += it->py;
        if (!it->wbh.isNull() && !it->wbh.isSpace()) codes.WBH += it->wbh;
        if (!it->wb.isNull() && !it->wb.isSpace()) codes.WB += it->wb;
    }
    return codes;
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
