#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace erp::ini {

// A Windows-style INI file: [Section] lines and Key=Value lines. Sections and
// keys keep their order and their spelling (Chinese names included) and are
// looked up without regard to letter case. Comment lines (";" or "#") and
// blank lines are kept where they stand. Reads UTF-8 (with or without BOM),
// UTF-16 with its byte-order mark and, when the bytes are not valid UTF-8, GBK;
// writes UTF-8 or the Chinese code page.
class IniFile {
  public:
    IniFile() = default;

    enum class ReadStatus {
        Ok,
        Missing,     // no such file
        Unreadable,  // the file exists but cannot be opened
        NotText,     // the content is not the text of a settings file
    };

    // Reads the file; false (and an empty content) when it does not exist or
    // cannot be read.
    bool load(const QString& path);
    // Reads the file and tells what kept it from being used. NotText: more
    // than 1 MB (not read), bytes that decode in none of the encodings above,
    // control characters, or a line that is neither "[Section]", "Key=Value",
    // a comment nor blank; the content is what could be parsed and must not
    // be written back.
    ReadStatus read(const QString& path);
    void parse(const QByteArray& bytes);
    // False when the last parse met content that is not a settings file.
    bool wellFormed() const { return wellFormed_; }
    enum class Encoding {
        Utf8,
        ChineseCodePage,  // GBK (as GB18030, which also holds every other character)
    };
    // Writes the whole content in `encoding`, atomically (a failed write
    // leaves the old file). False on failure.
    bool save(const QString& path, Encoding encoding = Encoding::Utf8) const;
    QByteArray toUtf8() const;
    QByteArray toBytes(Encoding encoding) const;

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    // The value, or `defaultValue` when the key is absent.
    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = {}) const;
    // Sets the value; a new section goes to the end, a new key to the end of
    // its section.
    void setValue(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);

    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Decodes bytes as UTF-16 when they start with its byte-order mark, as
    // UTF-8 when they are valid UTF-8, otherwise as GBK. `ok` (optional) is
    // false when the chosen encoding met bytes it cannot decode.
    static QString decode(const QByteArray& bytes, bool* ok = nullptr);

  private:
    QString text() const;
    struct Line {
        QString key;  // empty for comments and blank lines
        QString value;
        QString raw;  // comments and blank lines as read
    };
    struct Section {
        QString name;  // empty for lines before the first [Section]
        QList<Line> lines;
    };
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;

    QList<Section> sections_;
    bool wellFormed_ = true;
};

}  // namespace erp::ini
