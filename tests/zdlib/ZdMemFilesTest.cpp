#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "zdlib/core/ZdMemFiles.h"

using namespace erp::zdlib;

namespace {

// Rows held in a plain vector, handed to the writers.
class VectorRows : public ZdFileRowSource {
  public:
    explicit VectorRows(std::vector<std::vector<QVariant>> rows) : rows_(std::move(rows)) {}
    bool next() override { return ++at_ < int(rows_.size()); }
    QVariant value(int field) override { return rows_[size_t(at_)][size_t(field)]; }

  private:
    std::vector<std::vector<QVariant>> rows_;
    int at_ = -1;
};

ZdFileField fieldOf(const char* name, FieldType type, int size = 0, const QString& label = {}) {
    ZdFileField f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.size = size;
    f.displayName = label.isEmpty() ? f.name : label;
    return f;
}

QByteArray gbk(const char* utf8) {
    return zdToGbk(QString::fromUtf8(utf8));
}

}  // namespace

TEST(ZdMemSixBit, EncodesTheWayTheFileFormHasIt) {
    EXPECT_EQ(zdSixBitEncode("abc"), QByteArray("A)V8"));
    EXPECT_EQ(zdSixBitEncode(""), QByteArray());
    // (4n + 2) / 3 characters; decoding gives back every byte.
    QByteArray all;
    for (int i = 0; i < 256; ++i) all.append(char(i));
    for (int n : {1, 2, 3, 4, 5, 100, 256}) {
        const QByteArray in = all.left(n);
        const QByteArray enc = zdSixBitEncode(in);
        EXPECT_EQ(enc.size(), (4 * n + 2) / 3) << n;
        for (char c : enc) EXPECT_TRUE(c >= ' ' && c <= '_');
        EXPECT_EQ(zdSixBitDecode(enc), in) << n;
    }
    // A character outside the code gives its six low bits, as every other does.
    EXPECT_EQ(zdSixBitDecode("ab"), QByteArray("\x81"));
}

TEST(ZdMemText, EscapesKeepAValueOnOneLine) {
    const QString v = QStringLiteral("50% off\r\nnext") + QChar(0) + QStringLiteral("end%");
    const QString e = zdMemEscape(v);
    EXPECT_EQ(e, QStringLiteral("50%% off%c%nnext%0end%%"));
    EXPECT_EQ(zdMemUnescape(e), v);
}

TEST(ZdMemText, WritesTheExactBytesOfASmallTable) {
    QVector<ZdFileField> fields = {
        fieldOf("Name", FieldType::String, 10, QString::fromUtf8("名称")),
        fieldOf("Qty", FieldType::Integer), fieldOf("Day", FieldType::Date)};
    fields[0].displayWidth = 10;
    fields[0].required = true;
    fields[1].readOnly = true;
    VectorRows rows({{QString::fromUtf8("a,\"b%"), qint64(5), QDate(2024, 3, 5)},
                     {QVariant(), QVariant(), QVariant()}});
    ZdIndexDef idx{QStringLiteral("ByQty"), QStringLiteral("Qty;Name"), true, false, false, true};
    const QByteArray got =
        zdMemWriteText(fields, {idx}, mtfSaveData | mtfSaveDef | mtfSaveIndexDef, rows);
    const QByteArray want =
        gbk("\"@@FILE VERSION@@\",\"200\"\r\n"
            "\"@@TABLEDEF START@@\"\r\n"
            "\"Name=String,10,\"\"名称\"\",\"\"\"\",10,REQ\"\r\n"
            "\"Qty=Integer,0,\"\"Qty\"\",\"\"\"\",0,RO\"\r\n"
            "\"Day=Date,0,\"\"Day\"\",\"\"\"\",0\"\r\n"
            "\"@@INDEXDEF START@@\"\r\n"
            "\"ByQty=\"\"Qty;Name\"\",\"\"ByQty\"\",DESC,UNIQ\"\r\n"
            "\"@@INDEXDEF END@@\"\r\n"
            "\"@@TABLEDEF END@@\"\r\n"
            "\"名称\",\"Qty\",\"Day\",\r\n"
            "\"a,\"\"b%%\",\"5\",\"05/03/2024\",\r\n"
            ",,\r\n");
    EXPECT_EQ(got, want);
    EXPECT_TRUE(got.contains("\xC3\xFB\xB3\xC6")) << "text is in the Chinese code page";

    const ZdFileContent back = zdMemReadText(got, {});
    ASSERT_TRUE(back.hasFieldDefs);
    ASSERT_EQ(back.fields.size(), 3);
    EXPECT_EQ(back.fields[0].displayName, QString::fromUtf8("名称"));
    EXPECT_TRUE(back.fields[0].required);
    EXPECT_TRUE(back.fields[1].readOnly);
    EXPECT_EQ(back.fields[2].type, FieldType::Date);
    ASSERT_EQ(back.indexes.size(), 1);
    EXPECT_EQ(back.indexes[0], idx);
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[0][0].toString(), QString::fromUtf8("a,\"b%"));
    EXPECT_EQ(back.rows[0][1].toLongLong(), 5);
    EXPECT_EQ(back.rows[0][2].toDate(), QDate(2024, 3, 5));
    for (const QVariant& v : back.rows[1]) EXPECT_TRUE(v.isNull());
}

TEST(ZdMemText, DataOnlyFileAndRowsWithEmptyValues) {
    // Without the definition block the first line is the header; a null value
    // is a bare comma, an empty text two quotes, and a row whose only value is
    // null still reads back.
    const QVector<ZdFileField> one = {fieldOf("Code", FieldType::String, 8)};
    VectorRows rows({{QStringLiteral("")}, {QVariant()}, {QStringLiteral("x")}, {QVariant()}});
    const QByteArray file = zdMemWriteText(one, {}, mtfSaveData, rows);
    EXPECT_EQ(file, QByteArray("\"Code\",\r\n\"\",\r\n,\r\n\"x\",\r\n,\r\n"));
    const ZdFileContent back = zdMemReadText(file, one);
    EXPECT_FALSE(back.hasFieldDefs);
    ASSERT_EQ(back.rows.size(), 4u);
    EXPECT_EQ(back.rows[0][0], QVariant(QString("")));
    EXPECT_FALSE(back.rows[0][0].isNull());
    EXPECT_TRUE(back.rows[1][0].isNull());
    EXPECT_EQ(back.rows[2][0].toString(), QStringLiteral("x"));
    EXPECT_TRUE(back.rows[3][0].isNull());
}

TEST(ZdMemText, FieldChoiceFollowsTheFlags) {
    QVector<ZdFileField> fields = {fieldOf("A", FieldType::Integer), fieldOf("M", FieldType::Memo),
                                   fieldOf("H", FieldType::Integer),
                                   fieldOf("C", FieldType::Integer)};
    fields[2].visible = false;
    fields[3].kind = FieldKind::Calculated;
    const std::vector<std::vector<QVariant>> data = {
        {qint64(1), QStringLiteral("m"), qint64(2), qint64(3)}};
    struct Case {
        TZdMemTableSaveFlags flags;
        const char* want;
    } cases[] = {
        {mtfSaveData, "\"A\",\"M\",\"H\",\"C\",\r\n\"1\",,,\r\n"},
        {mtfSaveData | mtfSkipRest, "\"A\",\r\n\"1\"\r\n"},
        {mtfSaveData | mtfSaveBlobs | mtfSaveNonVisible | mtfSkipRest,
         "\"A\",\"M\",\"H\",\r\n\"1\",\"m\",\"2\"\r\n"},
        {mtfSaveCalculated | mtfSkipRest, "\"C\",\r\n\"3\"\r\n"},
    };
    for (const Case& c : cases) {
        VectorRows rows(data);
        EXPECT_EQ(zdMemWriteText(fields, {}, c.flags, rows), QByteArray(c.want)) << c.flags;
    }
}

TEST(ZdMemText, DatesAndNumbersUseTheFixedSettingsWhateverTheLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QVector<ZdFileField> fields = {
        fieldOf("D", FieldType::Date), fieldOf("F", FieldType::Float),
        fieldOf("T", FieldType::DateTime), fieldOf("B", FieldType::Boolean)};
    VectorRows rows(
        {{QDate(2025, 12, 31), 1234.5, QDateTime(QDate(2025, 1, 2), QTime(13, 4, 5)), true},
         {QDate(2025, 1, 1), 0.1 + 0.2, QDateTime(QDate(2025, 1, 2), QTime(0, 0)), false}});
    const QByteArray file = zdMemWriteText(fields, {}, mtfSaveData, rows);
    // in the local format, the system's settings: no thousand separators either
    VectorRows again(
        {{QDate(2025, 12, 31), 1234.5, QDateTime(QDate(2025, 1, 2), QTime(13, 4, 5)), true}});
    const QByteArray local = zdMemWriteText(fields, {}, mtfSaveData | mtfSaveInLocalFormat, again);
    QLocale::setDefault(saved);
    EXPECT_EQ(file,
              QByteArray("\"D\",\"F\",\"T\",\"B\",\r\n"
                         "\"31/12/2025\",\"1234.5\",\"02/01/2025 13:04:05\",\"True\",\r\n"
                         "\"01/01/2025\",\"0.30000000000000004\",\"02/01/2025\",\"False\"\r\n"));
    EXPECT_EQ(local, QByteArray("\"D\",\"F\",\"T\",\"B\",\r\n"
                                "\"31.12.25\",\"1234,5\",\"02.01.25 13:04:05\",\"True\"\r\n"));
    const ZdFileContent back = zdMemReadText(file, fields);
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[1][1].toDouble(), 0.1 + 0.2);
    EXPECT_EQ(back.rows[0][2].toDateTime(), QDateTime(QDate(2025, 1, 2), QTime(13, 4, 5)));
}

// The clock time of a Time or DateTime value is written in the system's long time format
// (without a time zone) with ":" between its parts, and reads back.
TEST(ZdMemText, TimesFollowTheSystemsLongTimeFormatWithColons) {
    const QLocale saved;
    const QVector<ZdFileField> fields = {fieldOf("T", FieldType::DateTime),
                                         fieldOf("H", FieldType::Time)};
    const QDateTime stamp(QDate(2025, 1, 2), QTime(13, 4, 5));
    const QTime clock(8, 30);
    const struct {
        QLocale locale;
        const char* line;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "\"02/01/2025 13:04:05\",\"08:30:00\""},
        {QLocale(QLocale::Finnish, QLocale::Finland), "\"02/01/2025 13:04:05\",\"8:30:00\""},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         "\"02/01/2025 1:04:05 PM\",\"8:30:00 AM\""},
        {QLocale(QLocale::Chinese, QLocale::China), "\"02/01/2025 13:04:05\",\"08:30:00\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        VectorRows rows({{stamp, clock}});
        const QByteArray file = zdMemWriteText(fields, {}, mtfSaveData, rows);
        EXPECT_EQ(file, QByteArray("\"T\",\"H\",\r\n") + c.line + "\r\n");
        const ZdFileContent back = zdMemReadText(file, fields);
        EXPECT_EQ(back.failure, QString());
        ASSERT_EQ(back.rows.size(), 1u);
        EXPECT_EQ(back.rows[0][0].toDateTime(), stamp);
        EXPECT_EQ(back.rows[0][1].toTime(), clock);
    }
    QLocale::setDefault(saved);
    // The dates of a file read as dd/mm/yyyy only.
    for (FieldType t : {FieldType::Date, FieldType::DateTime})
        EXPECT_THROW(zdMemParseFixed(t, QStringLiteral("2025-01-02")), EMemTableError);
}

// The last record line is the one without its final separator, and every
// line, the last one too, ends with its line break: a file cut anywhere reads
// the records it holds and says where it was cut, wherever the cut falls (after
// a whole record line, either side of a record's separator, inside a value);
// the whole file reads back without a word. A line of more values than fields
// gives its first values, and a file that lost its header line its first record.
TEST(ZdMemText, AFileCutAnywhereReadsWhatItHoldsAndSaysWhere) {
    const QVector<ZdFileField> fields = {fieldOf("Code", FieldType::String, 8),
                                         fieldOf("Qty", FieldType::Integer)};
    std::vector<std::vector<QVariant>> data;
    for (int i = 0; i < 1000; ++i)
        data.push_back({QStringLiteral("C%1").arg(i), i % 7 ? QVariant(qint64(i)) : QVariant()});
    VectorRows rows(data);
    const QByteArray file = zdMemWriteText(fields, {}, mtfSaveData, rows);
    const auto reading = [&](const QByteArray& bytes) {
        const ZdFileContent c = zdMemReadText(bytes, fields);
        EXPECT_TRUE(c.failure.isEmpty()) << c.failure.toStdString();
        return std::pair{int(c.rows.size()), c.notices.join(QLatin1Char('|'))};
    };
    EXPECT_EQ(reading(file), std::pair(1000, QString()));
    // A line ended by its carriage return alone lost nothing.
    EXPECT_EQ(reading(file.left(file.size() - 1)), std::pair(1000, QString()));

    QList<qsizetype> lineEnds;  // the offset after each CR LF
    for (qsizetype at = file.indexOf("\r\n"); at >= 0; at = file.indexOf("\r\n", at + 2))
        lineEnds << at + 2;
    ASSERT_EQ(lineEnds.size(), 1001);  // the header and 1000 records
    for (int kept : {1, 2, 500, 998, 999}) {
        SCOPED_TRACE(kept);
        EXPECT_EQ(
            reading(file.left(lineEnds[kept])),
            std::pair(
                kept,
                QStringLiteral("表文件不完整：第%1行之后的记录缺失（文件被截断）").arg(kept + 1)));
    }
    // Record 500 is line 501 and ends with "499",CR LF; the last line ends "999"CR LF.
    struct Cut {
        const char* where;
        QByteArray bytes;
        int records;
        const char* notices;
        QVariant lastQty;  // of the last record read
    } cuts[] = {
        {"before the separator", file.left(lineEnds[500] - 3), 500,
         "表文件不完整：第501行没有结束（文件被截断）", qint64(499)},
        {"after the separator", file.left(lineEnds[500] - 2), 500,
         "表文件不完整：第501行没有结束（文件被截断）", qint64(499)},
        // "49 without its closing quote: no complete piece of it is left.
        {"in a value", file.left(lineEnds[500] - 5), 500,
         "表文件已损坏：第501行在引号内的值中间结束（文件被截断）|"
         "表文件不完整：第501行没有结束（文件被截断）",
         QVariant()},
        {"before the last line break", file.left(file.size() - 2), 1000,
         "表文件不完整：第1001行没有结束（文件被截断）", qint64(999)},
        {"without its header line", file.mid(lineEnds[0]), 999,
         "表文件缺少标题行：第1行被当作标题行，它的记录没有载入", qint64(999)},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.where);
        const ZdFileContent back = zdMemReadText(c.bytes, fields);
        EXPECT_EQ(int(back.rows.size()), c.records);
        EXPECT_EQ(back.notices.join(QLatin1Char('|')), QString::fromUtf8(c.notices));
        ASSERT_FALSE(back.rows.empty());
        EXPECT_EQ(back.rows.back().size() > 1 ? back.rows.back()[1] : QVariant(), c.lastQty);
    }
    QByteArray wide = file;
    wide.insert(lineEnds[299] - 2, "\"x\",\"y\",");
    const ZdFileContent widened = zdMemReadText(wide, fields);
    ASSERT_EQ(widened.rows.size(), 1000u);
    EXPECT_EQ(widened.rows[298][0], QStringLiteral("C298")) << "the first values are kept";
    EXPECT_EQ(
        widened.notices,
        QStringList{QStringLiteral("表文件已损坏：第300行的值多于表的2个字段，多出的值没有载入")});
    // A file without a definition block read into a table without fields.
    const ZdFileContent none = zdMemReadText(file, {});
    EXPECT_EQ(none.rows.size(), 1000u);
    EXPECT_TRUE(
        none.notices.join(QLatin1Char('|'))
            .contains(QStringLiteral("第2行的值多于表的0个字段，多出的值没有载入（共1000行）")));
}

// A definition part that cannot be read refuses the file; a value its field cannot take
// stops the reading there, and a value cut inside its quotes keeps its complete pieces.
TEST(ZdMemText, BrokenFiles) {
    const QVector<ZdFileField> one = {fieldOf("D", FieldType::Date)};
    struct Case {
        const char* file;
        const char* refusal;  // thrown; empty: read
        const char* failure;  // where the reading stopped
        const char* notices;
        int records;
    } cases[] = {
        {"\"D\",\r\n\"01/02/2025\",\r\n\"2025-13-45\"\r\n", "",
         "'2025-13-45' is not a valid date (line 3, field D)", "", 1},
        // dates read as dd/mm/yyyy only
        {"\"D\",\r\n\"01/02/2025\",\r\n\"2025-02-01\"\r\n", "",
         "'2025-02-01' is not a valid date (line 3, field D)", "", 1},
        // a field definition without a name is read as it stands
        {"\"@@TABLEDEF START@@\"\r\n\"=Integer,0,\"\"A\"\",\"\"\"\",0\"\r\n\"@@TABLEDEF "
         "END@@\"\r\n\"A\",\r\n\"5\"\r\n",
         "", "", "", 1},
        {"\"D\",\r\n\"01/01/2025\r\n", "", "",
         "表文件已损坏：第2行在引号内的值中间结束（文件被截断）", 1},
        {"", "", "", "表文件已损坏：没有标题行（文件是空的或不完整）", 0},
        {"\"@@TABLEDEF START@@\"\r\n\"A=Integer,0,\"\"A\"\",\"\"\"\",0\"\r\n",
         "表文件不完整：表定义没有结束（文件被截断）", "", "", 0},
        {"\"@@TABLEDEF START@@\"\r\n\"A=Integer,0,\"\"A\"\",\"\"\"\",0\"\r\n\"@@TABLEDEF "
         "END@@\"\r\n",
         "", "", "表文件不完整：表定义之后没有标题行（文件被截断）", 0},
        {"\"@@TABLEDEF START@@\"\r\n\"A=Cursor,0,\"\"A\"\",\"\"\"\",0\"\r\n\"@@TABLEDEF "
         "END@@\"\r\n",
         "Unknown field type (Cursor) in CSV file. (A=Cursor,0,\"A\",\"\",0)", "", "", 0},
        {"\"@@TABLEDEF START@@\"\r\n\"A=integer,0,\"\"A\"\",\"\"\"\",0\"\r\n\"@@TABLEDEF "
         "END@@\"\r\n",
         "Unknown field type (integer) in CSV file. (A=integer,0,\"A\",\"\",0)", "", "", 0},
        {"\"@@TABLEDEF START@@\"\r\n\"A=Integer,x,\"\"A\"\",\"\"\"\",0\"\r\n\"@@TABLEDEF "
         "END@@\"\r\n",
         "'x' is not a valid integer value (A=Integer,x,\"A\",\"\",0)", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            const ZdFileContent back = zdMemReadText(QByteArray(c.file), one);
            EXPECT_STREQ("", c.refusal);
            EXPECT_EQ(back.failure, QString::fromUtf8(c.failure));
            EXPECT_EQ(back.notices.join(QLatin1Char('|')), QString::fromUtf8(c.notices));
            EXPECT_EQ(int(back.rows.size()), c.records);
        } catch (const EMemTableError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
        }
    }
    // The complete pieces of a cut value: up to its last doubled quote.
    const QVector<ZdFileField> text = {fieldOf("S", FieldType::String, 20)};
    const ZdFileContent cut = zdMemReadText("\"S\",\r\n\"a\"\"b\"\"c", text);
    ASSERT_EQ(cut.rows.size(), 1u);
    EXPECT_EQ(cut.rows[0][0], QStringLiteral("a\"b\""));
}

TEST(ZdMemBinary, WritesTheExactBytesOfASmallTable) {
    const QVector<ZdFileField> fields = {
        fieldOf("A", FieldType::Integer), fieldOf("B", FieldType::String, 4),
        fieldOf("F", FieldType::Float), fieldOf("D", FieldType::Date)};
    VectorRows rows({{qint64(1), QStringLiteral("ab"), 1.5, QVariant()},
                     {qint64(300), QString::fromUtf8("中"), -2.0, QDate(1900, 1, 1)}});
    const QByteArray got = zdMemWriteBinary(fields, {}, mtfSaveData, rows);
    const QByteArray want = QByteArray::fromHex(
        "54504630"
        "03c800"  // TPF0, 200
        "0100"
        "0100"  // no field and no index definitions
        "01"
        "0201"
        "06026162"
        "05"
        "000000000000 00c0 ff3f"
        "05"
        "00000000000000000000"
        "032c01"
        "1403000000e4b8ad"
        "05"
        "0000000000000080 00c0"
        "05"
        "0000000000000080 0040"
        "00");
    EXPECT_EQ(got.toHex(' '), want.toHex(' '));
}

TEST(ZdMemBinary, ReadsBackWhatItWrote) {
    QVector<ZdFileField> fields = {
        fieldOf("I", FieldType::Integer),  fieldOf("S", FieldType::String, 6),
        fieldOf("W", FieldType::Word),     fieldOf("L", FieldType::LargeInt),
        fieldOf("C", FieldType::Currency), fieldOf("B", FieldType::Boolean),
        fieldOf("D", FieldType::Date),     fieldOf("T", FieldType::DateTime),
        fieldOf("M", FieldType::Memo),     fieldOf("G", FieldType::Blob),
        fieldOf("H", FieldType::Time),
    };
    fields[1].displayName = QString::fromUtf8("名");
    fields[1].editMask = QStringLiteral("!>");
    fields[1].displayWidth = 12;
    fields[2].required = true;
    QByteArray blob;
    for (int i = 0; i < 256; ++i) blob.append(char(255 - i));
    const std::vector<std::vector<QVariant>> data = {
        {qint64(-70000), QString::fromUtf8("中文ab"), qint64(65535), qint64(9007199254740993LL),
         12.3456, true, QDate(1850, 6, 1), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)),
         QString(3000, QChar(u'长')), blob, QTime(8, 30)},
    };
    VectorRows rows(data);
    ZdIndexDef idx{QStringLiteral("ix"), QStringLiteral("I"), false, true, true, false};
    const QByteArray file = zdMemWriteBinary(
        fields, {idx}, mtfSaveData | mtfSaveBlobs | mtfSaveDef | mtfSaveIndexDef, rows);
    const ZdFileContent back = zdMemReadBinary(file, {});
    ASSERT_TRUE(back.hasFieldDefs);
    ASSERT_EQ(back.fields.size(), fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(back.fields[i].name, fields[i].name);
        EXPECT_EQ(back.fields[i].type, fields[i].type);
    }
    EXPECT_EQ(back.fields[1].displayName, QString::fromUtf8("名"));
    EXPECT_EQ(back.fields[1].editMask, QStringLiteral("!>"));
    EXPECT_EQ(back.fields[1].displayWidth, 12);
    EXPECT_TRUE(back.fields[2].required);
    ASSERT_EQ(back.indexes.size(), 1);
    EXPECT_EQ(back.indexes[0], idx);
    ASSERT_EQ(back.rows.size(), 1u);
    for (size_t i = 0; i < data[0].size(); ++i) EXPECT_EQ(back.rows[0][i], data[0][i]) << i;
}

TEST(ZdMemBinary, ValuesLineUpWithTheWrittenFieldsOnly) {
    // A hidden field and a blob field are left out; the reader is told which
    // fields the file carries and every value lands in its own field.
    QVector<ZdFileField> fields = {fieldOf("A", FieldType::Integer), fieldOf("M", FieldType::Memo),
                                   fieldOf("H", FieldType::String, 5),
                                   fieldOf("Z", FieldType::String, 5)};
    fields[2].visible = false;
    VectorRows rows(
        {{qint64(7), QStringLiteral("memo"), QStringLiteral("hid"), QStringLiteral("z")}});
    const QByteArray file = zdMemWriteBinary(fields, {}, mtfSaveData, rows);
    const ZdFileContent back = zdMemReadBinary(file, {fields[0], fields[3]});
    ASSERT_EQ(back.rows.size(), 1u);
    EXPECT_EQ(back.rows[0], (std::vector<QVariant>{qint64(7), QStringLiteral("z")}));
    // Told the wrong fields, the reader stops instead of shifting values into a record.
    const ZdFileContent wrong = zdMemReadBinary(file, fields);
    EXPECT_TRUE(wrong.rows.empty());
    EXPECT_FALSE(wrong.failure.isEmpty());
}

// The signature and the version are not looked at; a file cut anywhere in its records, or a
// value that cannot be read there, keeps the whole records before it and says why it stopped.
TEST(ZdMemBinary, ACutOrCorruptFileKeepsTheWholeRecordsBeforeTheDamage) {
    const QVector<ZdFileField> fields = {fieldOf("A", FieldType::Integer),
                                         fieldOf("S", FieldType::String, 9)};
    VectorRows rows(
        {{qint64(1), QStringLiteral("x")}, {qint64(100000), QString::fromUtf8("中文")}});
    const QByteArray file = zdMemWriteBinary(fields, {}, mtfSaveData | mtfSaveDef, rows);
    ASSERT_EQ(zdMemReadBinary(file, {}).rows.size(), 2u);
    QByteArray other = file;
    other.replace(0, 4, "ABCD");
    other.replace(4, 3, QByteArray::fromHex("032c01"));  // another version: 300
    EXPECT_EQ(zdMemReadBinary(other, {}).rows.size(), 2u);

    const qsizetype second = file.indexOf(QByteArray::fromHex("04a0860100"));  // the integer 100000
    ASSERT_GT(second, 0);
    int lastRecords = 0;
    for (int n = 0; n < file.size(); ++n) {
        SCOPED_TRACE(n);
        try {
            const ZdFileContent c = zdMemReadBinary(file.left(n), {});
            EXPECT_FALSE(c.failure.isEmpty());
            const int expected = n >= file.size() - 1 ? 2 : n >= second ? 1 : 0;
            EXPECT_EQ(int(c.rows.size()), expected);
            lastRecords = int(c.rows.size());
        } catch (const EMemTableError&) {
            EXPECT_EQ(lastRecords, 0) << "the definitions are cut, no record read yet";
        }
    }
    QByteArray bad = file;
    bad[second] = char(0x07);  // no such value tag
    ZdFileContent c = zdMemReadBinary(bad, {});
    EXPECT_EQ(c.rows.size(), 1u);
    EXPECT_TRUE(c.failure.contains(QStringLiteral("unexpected value tag 7")))
        << c.failure.toStdString();
    bad[second] = char(0x09);  // a boolean where the integer field's value belongs
    c = zdMemReadBinary(bad, {});
    EXPECT_EQ(c.rows.size(), 1u);
    EXPECT_FALSE(c.failure.isEmpty());
    try {
        QByteArray unknown = file;
        unknown.replace("Integer", "Integex");
        zdMemReadBinary(unknown, {});
        ADD_FAILURE();
    } catch (const EMemTableError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unknown field type (Integex)"));
    }
}
