#pragma once

// Small services of the component library that need no window: INI values, the caption hook,
// the library settings, the mnemonic-code dictionary, paths beside the program and text helpers.

#include <QDate>
#include <QDateTime>
#include <QRect>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

namespace erp {

// The mnemonic codes of a name, from the dictionary "Ime.DCT".
struct ImeCodes {
    QString PY;   // pinyin initials
    QString WBH;  // second letters of the wubi codes
    QString WB;   // first letters of the wubi codes
};

}  // namespace erp

namespace erp::zdlib {

// ---- library settings ----------------------------------------------------------------------

// The display-language mode at which captions and messages are shown in traditional characters.
inline constexpr int kZdTraditionalLanguage = 2;

// The settings of the library: one object for the process, with its defaults.
struct TZdSysControl {
    int ImeMode = 0;                // 0 拼音, 1 五笔, 2 五笔划, 3 标准
    quint32 LineColor = 0x000000;   // frame lines of the edits and grids, 0xRRGGBB
    quint32 LabelColor = 0x008000;  // what green labels and titles become, 0xRRGGBB
    int LanguageMode = 0;           // display language; kZdTraditionalLanguage converts
    QString ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    // Simplified to traditional characters; unset, the code-page converter (TZdGB2BIG).
    std::function<QString(const QString&)> ConvertGBToBig5;
};
TZdSysControl& SysControl();

// The words of the input-method modes: "拼音", "五笔", "五笔划", "标准".
QString ImeModeName(int mode);
// Advances the input-method mode 0 -> 1 -> 2 -> 3 -> 0; returns the new mode.
int NextImeMode();

// ---- captions ------------------------------------------------------------------------------

// Every caption and message of the library passes through here before it is shown.
QString ToUILanguage(const QString& text);
// The text in traditional characters (TZdGB2BIG unless a converter is installed).
QString ConvertCaptionToBig5(const QString& text);

// ---- INI files -----------------------------------------------------------------------------

// A value that does not convert to the kind asked for.
class EConvertError : public std::runtime_error {
  public:
    explicit EConvertError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Writes the value under the section and key, creating file and section as needed. Throws
// std::runtime_error when the file cannot be written.
void WriteIniString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value);
// The text before the first "#" or "*", trimmed.
QString CutIniComment(const QString& text);
// The stored value converted to the kind of `defaultValue` (integer, floating point, date-time,
// Boolean, else text). A missing or empty value gives the default; a value that does not
// convert throws EConvertError.
QVariant ReadIniValue(const QString& fileName, const QString& section, const QString& key,
                      const QVariant& defaultValue);
// The same into a typed result, which stays unchanged when the conversion fails.
template <typename T>
void ReadIniValue(const QString& fileName, const QString& section, const QString& key, T& result,
                  const T& defaultValue) {
    result =
        ReadIniValue(fileName, section, key, QVariant::fromValue(defaultValue)).template value<T>();
}

// ---- mnemonic codes ------------------------------------------------------------------------

// The codes of a text, one character at a time, from the dictionary (by default "Ime.DCT"
// beside the program). Characters without a line add nothing; no dictionary gives three empty
// codes.
ImeCodes LookupImeCodes(const QString& text);
ImeCodes LookupImeCodes(const QString& text, const QString& dictionaryPath);

// ---- paths and names -----------------------------------------------------------------------

// The folder of the running program, ending with a separator, followed by the name.
QString ExePathFile(const QString& name);
// The table name the library uses for a table (unchanged).
inline QString MapTableName(const QString& name) {
    return name;
}

// ---- text helpers --------------------------------------------------------------------------

// Replaces every occurrence of `oldText` (found without regard to letter case) by `newText`.
QString ReplaceAllText(const QString& text, const QString& oldText, const QString& newText);
// Whether `item` equals one of the comma-separated entries of `list` (letter case ignored,
// entries not trimmed).
bool InCommaList(const QString& list, const QString& item);
// A database error text in the user's words.
QString TranslateDbError(const QString& text);

// ---- measures ------------------------------------------------------------------------------

inline int RectWidth(const QRect& r) {
    return r.width();
}
inline int RectHeight(const QRect& r) {
    return r.height();
}
inline void SwapWords(quint16& a, quint16& b) {
    const quint16 t = a;
    a = b;
    b = t;
}

}  // namespace erp::zdlib
