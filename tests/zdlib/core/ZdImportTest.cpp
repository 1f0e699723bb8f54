// The import helpers on files the tests write (.xlsx, .xls, .dbf) and a dataset written into a
// new table on both engines.

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <limits>

#include "platform/office/DbfTable.h"
#include "platform/office/OfficeFile.h"
#include "tests/support/DbFixture.h"
#include "tests/support/XlsBuilder.h"
#include "zdlib/core/uZdImport.h"
#include "zdlib/core/uZdMemTable.h"

using erp::db::FieldType;
using erp::zdlib::TZdMemTable;
namespace zd = erp::zdlib;

namespace {

// A name longer than the 100 bytes a caption's field starts with.
const QString kLongName = QString(120, QChar(0x94A2)) + QStringLiteral("板");  // 钢...板

// The import sheet: two captions met twice, an empty caption, a formula with its value, an
// empty row in the middle, a long Chinese name and a date.
QString writeXlsx(const QString& dir) {
    const QString path = dir + QStringLiteral("/导入.xlsx");
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    // header in row 2 (the sheet's first row is a title)
    worksheet_write_string(ws, 0, 0, "商品导入", nullptr);
    const char* header[] = {"编号", "名称", "数量", "", "名称", "数量", "日期"};
    for (int c = 0; c < 7; ++c)
        if (*header[c]) worksheet_write_string(ws, 1, lxw_col_t(c), header[c], nullptr);
    worksheet_write_string(ws, 1, 7, "备注", nullptr);
    worksheet_write_string(ws, 2, 0, "G01", nullptr);
    worksheet_write_string(ws, 2, 1, kLongName.toUtf8().constData(), nullptr);
    worksheet_write_number(ws, 2, 2, 38000, nullptr);
    worksheet_write_string(ws, 2, 3, "no caption", nullptr);
    worksheet_write_formula_num(ws, 2, 5, "=C3*2", nullptr, 76000);
    lxw_datetime day = {2004, 1, 14, 0, 0, 0};
    worksheet_write_datetime(ws, 2, 6, &day, dateFormat);
    // row 4 stays empty
    worksheet_write_string(ws, 4, 0, " G03 ", nullptr);
    worksheet_write_number(ws, 4, 2, 1.25, nullptr);
    workbook_close(wb);
    return path;
}

std::vector<QString> fieldNames(const TZdMemTable& t) {
    std::vector<QString> names;
    for (int i = 0; i < t.fieldCount(); ++i) names.push_back(t.field(i).fieldName());
    return names;
}

QStringList rowTexts(TZdMemTable& t) {
    QStringList rows;
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        for (int i = 0; i < t.fieldCount(); ++i)
            cells << (t.field(i).isNull() ? QStringLiteral("∅") : t.field(i).asString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

TEST(ZdImport, ExcelSheetTakesCaptionsValuesAndEmptyRows) {
    QTemporaryDir dir;
    const QString path = writeXlsx(dir.path());
    TZdMemTable t;
    t.fieldDefs().add("Old", FieldType::Integer);
    t.open();
    t.appendRecord({1});
    QStringList told;
    ASSERT_TRUE(zd::ImportExcelSheet(path, 2, t, 4, 7, [&](const QString& m) { told << m; }));
    EXPECT_TRUE(told.isEmpty());
    // Columns 1..8 are read (the count plus one); a caption met again gets "1" after it.
    EXPECT_EQ(fieldNames(t),
              (std::vector<QString>{"编号", "名称", "数量", "名称1", "数量1", "日期", "备注"}));
    EXPECT_EQ(t.fieldByName("名称").size(), erp::db::textLength(kLongName));
    EXPECT_EQ(t.fieldByName("编号").size(), 100);
    const QStringList rows = {
        "G01|" + kLongName + "|38000|∅|76000|2004-01-14|∅",  // the formula's value
        "∅|∅|∅|∅|∅|∅|∅",                                     // an empty row
        " G03 |∅|1.25|∅|∅|∅|∅"};                             // values untrimmed
    EXPECT_EQ(rowTexts(t), rows);
    // The estimates are upper bounds: rows past the sheet's end make no records, so an
    // estimate as far as a sheet reaches, or as far as an int reaches (which once overflowed
    // the row arithmetic), reads the same rows in the same little memory, and so do columns.
    for (const int estimate : {2, 1'048'576, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(estimate);
        ASSERT_TRUE(zd::ImportExcelSheet(path, 2, t, estimate, std::max(estimate, 7),
                                         [&](const QString& m) { told << m; }));
        EXPECT_EQ(rowTexts(t), estimate == 2 ? rows.mid(0, 2) : rows);
        EXPECT_EQ(t.fieldCount(), 7);
    }
    EXPECT_TRUE(told.isEmpty());
}

TEST(ZdImport, ExcelSheetFailuresAndTheOlderFormat) {
    QTemporaryDir dir;
    TZdMemTable t;
    // An unreadable workbook reaches the caller, the table untouched.
    t.fieldDefs().add("Old", FieldType::Integer);
    t.open();
    t.appendRecord({1});
    EXPECT_THROW(zd::ImportExcelSheet(dir.filePath("none.xlsx"), 1, t, 5, 5, {}),
                 erp::office::OfficeError);
    EXPECT_EQ(t.recordCount(), 1);
    // Settings that make no sense end with the message.
    const QString xls = dir.filePath(QStringLiteral("旧表.xls"));
    ASSERT_TRUE(erp::test::XlsBuilder::write(
        xls, {{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("编号")},
              {QStringLiteral("A1"), QStringLiteral("螺丝"), 3.0},
              {QVariant(), QVariant(), QDate(2025, 12, 14)}}));
    QStringList told;
    EXPECT_FALSE(zd::ImportExcelSheet(xls, 0, t, 5, 5, [&](const QString& m) { told << m; }));
    EXPECT_EQ(told, QStringList{zd::kZdExcelImportFailed});
    // The .xls file reads the same way.
    ASSERT_TRUE(zd::ImportExcelSheet(xls, 1, t, 2, 2, [&](const QString& m) { told << m; }));
    EXPECT_EQ(fieldNames(t), (std::vector<QString>{"编号", "名称", "编号1"}));
    EXPECT_EQ(rowTexts(t), (QStringList{"A1|螺丝|3", "∅|∅|2025-12-14"}));
    // A caption met a third time names a field that is there already: the import ends.
    const QString thrice = dir.filePath(QStringLiteral("三次.xls"));
    ASSERT_TRUE(erp::test::XlsBuilder::write(
        thrice, {{QStringLiteral("编号"), QStringLiteral("编号"), QStringLiteral("编号")},
                 {QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1")}}));
    told.clear();
    EXPECT_FALSE(zd::ImportExcelSheet(thrice, 1, t, 1, 2, [&](const QString& m) { told << m; }));
    EXPECT_EQ(told, QStringList{zd::kZdExcelImportFailed});
}

TEST(ZdImport, DbfTableReplacesFieldsAndRows) {
    QTemporaryDir dir;
    const QString path = dir.filePath("goods.dbf");
    using erp::office::DbfField;
    using erp::office::DbfType;
    erp::office::writeDbf(
        path,
        {DbfField{"ID", DbfType::Text, 8}, DbfField{"NAME", DbfType::Text, 40},
         DbfField{"QTY", DbfType::Number, 8, 0}, DbfField{"PRICE", DbfType::Number, 12, 2},
         DbfField{"DAY", DbfType::Date}, DbfField{"OK", DbfType::Logical}},
        {{"G01", QStringLiteral("钢板 一号"), 12, 3.5, QDate(2024, 2, 29), true},
         {"G02", QVariant(), QVariant(), QVariant(), QVariant(), false}});
    TZdMemTable t;
    t.fieldDefs().add("Old", FieldType::String, 5);
    t.open();
    zd::ImportDbfTable(path, t);
    EXPECT_EQ(fieldNames(t), (std::vector<QString>{"ID", "NAME", "QTY", "PRICE", "DAY", "OK"}));
    EXPECT_EQ(t.fieldByName("QTY").dataType(), FieldType::Integer);
    EXPECT_EQ(t.fieldByName("PRICE").dataType(), FieldType::Float);
    EXPECT_EQ(t.fieldByName("DAY").dataType(), FieldType::Date);
    EXPECT_EQ(t.fieldByName("OK").dataType(), FieldType::Boolean);
    ASSERT_EQ(t.recordCount(), 2);
    t.first();
    EXPECT_EQ(t.fieldByName("NAME").asString(), QStringLiteral("钢板 一号"));
    EXPECT_EQ(t.fieldByName("QTY").asInteger(), 12);
    EXPECT_DOUBLE_EQ(t.fieldByName("PRICE").asFloat(), 3.5);
    EXPECT_EQ(t.fieldByName("DAY").asDate(), QDate(2024, 2, 29));
    EXPECT_TRUE(t.fieldByName("OK").asBoolean());
    t.next();
    EXPECT_TRUE(t.fieldByName("NAME").isNull());
    // A file that cannot be read leaves the table as it was.
    EXPECT_THROW(zd::ImportDbfTable(dir.filePath("none.dbf"), t), erp::office::OfficeError);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.fieldCount(), 6);
    // The rows come in as any dataset's do: the table's load events see each one.
    t.OnLoadField = [](erp::zdlib::TZdCustomMemTable&, int, erp::db::Field& f) {
        if (f.fieldName() == "ID") f.setAsString(f.asString().toLower());
    };
    t.OnLoadRecord = [](erp::zdlib::TZdCustomMemTable& m, bool& keep) {
        keep = m.fieldByName("OK").asBoolean();
    };
    zd::ImportDbfTable(path, t);
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName("ID").asString(), "g01");
}

// ---- a dataset into a new table ----------------------------------------------------------

class ZdSqlTable : public erp::test::EngineTest {
  protected:
    // Goods rows with a Boolean, a date, a time, an amount and a text of Chinese names.
    std::unique_ptr<TZdMemTable> source(int rows = 3) {
        auto t = std::make_unique<TZdMemTable>();
        t->fieldDefs().add("编号", FieldType::String, 10);
        t->fieldDefs().add("Name", FieldType::String, 20);
        t->fieldDefs().add("Qty", FieldType::Integer);
        t->fieldDefs().add("Price", FieldType::Currency);
        t->fieldDefs().add("IsStop", FieldType::Boolean);
        t->fieldDefs().add("InDate", FieldType::Date);
        t->fieldDefs().add("At", FieldType::Time);
        t->fieldDefs().add("Pic", FieldType::Bytes);  // not a kind a table takes: left out
        t->open();
        for (int i = 1; i <= rows; ++i)
            t->appendRecord({QStringLiteral("G%1").arg(i), QStringLiteral("钢板%1号").arg(i), i,
                             i * 1.5, i % 2 == 0, QDate(2024, 1, i), QTime(8, i), QByteArray("x")});
        t->appendRecord({"G9", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                         QVariant(), QVariant()});
        t->first();
        return t;
    }
    QList<QVariantList> rows(const QString& sql) {
        QList<QVariantList> out;
        QSqlQuery q = conn().select(sql);
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < q.record().count(); ++i) r << q.value(i);
            out << r;
        }
        return out;
    }
};

TEST_P(ZdSqlTable, CreatesTheTableAndCopiesEveryRow) {
    auto t = source();
    t->next();  // the caller's position is kept
    ASSERT_TRUE(zd::CreateSqlTableFromDataSet(conn(), *t, QStringLiteral("导入表"), {}));
    EXPECT_EQ(t->recNo(), 2);
    const QStringList cols = conn().columnNames(QStringLiteral("导入表"));
    EXPECT_EQ(cols.size(), 7);  // the bytes field is left out
    const auto got = rows(QStringLiteral(
        "SELECT \"编号\", name, qty, price, isstop, indate, at FROM \"导入表\" ORDER BY \"编号\""));
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[1][0].toString(), "G2");
    EXPECT_EQ(got[1][1].toString(), QStringLiteral("钢板2号"));
    EXPECT_DOUBLE_EQ(got[1][2].toDouble(), 2);
    EXPECT_DOUBLE_EQ(got[1][3].toDouble(), 3);
    EXPECT_EQ(got[1][4].toInt(), 1);
    EXPECT_EQ(got[0][4].toInt(), 0);
    EXPECT_EQ(got[1][5].toString(), "2024-01-02 00:00:00");  // a date-time column
    EXPECT_EQ(got[1][6].toString(), "1899-12-30 08:02:00");
    EXPECT_TRUE(got[3][1].isNull());
    EXPECT_TRUE(got[3][4].isNull());
}

TEST_P(ZdSqlTable, RefusesTheAccountSetsTablesAndAsksBeforeReplacing) {
    auto t = source();
    for (const QString& own : {QStringLiteral("Goods"), QStringLiteral("client")}) {
        try {
            zd::CreateSqlTableFromDataSet(conn(), *t, own, [](const QString&) { return true; });
            ADD_FAILURE() << "replaced " << own.toStdString();
        } catch (const erp::db::DbError& e) {
            EXPECT_TRUE(e.message().contains(own)) << e.message().toStdString();
        }
    }
    EXPECT_FALSE(conn().tableExists(QStringLiteral("Goods")));
    conn().execute(QStringLiteral("CREATE TABLE Imp (Old INTEGER)"));
    conn().execute(QStringLiteral("INSERT INTO Imp VALUES (7)"));
    // The caller's question decides: no keeps the table, yes replaces it.
    QStringList asked;
    auto answer = [&](bool yes) {
        return [&asked, yes](const QString& table) {
            asked << table;
            return yes;
        };
    };
    EXPECT_FALSE(zd::CreateSqlTableFromDataSet(conn(), *t, QStringLiteral("Imp"), answer(false)));
    EXPECT_EQ(rows("SELECT Old FROM Imp").size(), 1);
    EXPECT_FALSE(zd::CreateSqlTableFromDataSet(conn(), *t, QStringLiteral("Imp"), {}));
    EXPECT_TRUE(zd::CreateSqlTableFromDataSet(conn(), *t, QStringLiteral("IMP"), answer(true)));
    EXPECT_EQ(rows("SELECT Name FROM Imp").size(), 4);
    EXPECT_EQ(asked, (QStringList{"Imp", "IMP"}));
    // A name that would change the statement is only ever a name.
    ASSERT_TRUE(
        zd::CreateSqlTableFromDataSet(conn(), *t, QStringLiteral("x\"; DROP TABLE Imp; --"), {}));
    EXPECT_TRUE(conn().tableExists(QStringLiteral("Imp")));
}

TEST_P(ZdSqlTable, AFailureOnTheWayLeavesTheDatabaseAsItWas) {
    conn().execute(QStringLiteral("CREATE TABLE Imp (Old INTEGER)"));
    conn().execute(QStringLiteral("INSERT INTO Imp VALUES (7)"));
    auto t = std::make_unique<TZdMemTable>();
    t->fieldDefs().add("Name", FieldType::String, 20);
    t->addField("Twice", FieldType::String, erp::db::FieldKind::Calculated, 40);
    bool failing = false;
    t->OnCalcFields = [&](erp::db::DataSet& ds) {
        const QString n = ds.fieldByName("Name").asString();
        if (failing && n == "c") throw std::runtime_error("read failure");
        ds.fieldByName("Twice").setAsString(n + n);
    };
    t->open();
    for (const char* n : {"a", "b", "c", "d"}) t->appendRecord({n});
    failing = true;
    // A new table and a replaced one alike: nothing of the attempt remains.
    EXPECT_THROW(zd::CreateSqlTableFromDataSet(conn(), *t, QStringLiteral("NewOne"), {}),
                 std::runtime_error);
    EXPECT_FALSE(conn().tableExists(QStringLiteral("NewOne")));
    EXPECT_THROW(zd::CreateSqlTableFromDataSet(conn(), *t, QStringLiteral("Imp"),
                                               [](const QString&) { return true; }),
                 std::runtime_error);
    EXPECT_EQ(rows("SELECT Old FROM Imp"), (QList<QVariantList>{{7}}));
    failing = false;
    ASSERT_TRUE(zd::CreateSqlTableFromDataSet(conn(), *t, QStringLiteral("NewOne"), {}));
    EXPECT_EQ(rows("SELECT Twice FROM NewOne ORDER BY Twice").last()[0].toString(), "dd");
    // A source without a column a table can take: the database refuses the statement without
    // columns, and nothing of the attempt remains.
    TZdMemTable bytesOnly;
    bytesOnly.fieldDefs().add("B", FieldType::Bytes);
    bytesOnly.open();
    bytesOnly.appendRecord({QByteArray("x")});
    try {
        zd::CreateSqlTableFromDataSet(conn(), bytesOnly, QStringLiteral("T2"), {});
        ADD_FAILURE() << "a table without columns was filled";
    } catch (const erp::db::DbError& e) {
        EXPECT_NE(e.kind(), erp::db::DbError::Kind::Usage) << e.message().toStdString();
    }
    EXPECT_FALSE(conn().tableExists(QStringLiteral("T2")));
}

ERP_ON_BOTH_ENGINES(ZdSqlTable);
