// The data upgrade from an older desktop database file: what the file holds
// arrives as it was stored, the copy into the account set follows the
// upgrade's rules on both engines, the file's password is checked as the
// desktop edition checked it, a file that is none or is damaged is refused,
// and a copy that fails leaves the account set as it was.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "admin/core/DataUpgrade.h"
#include "admin/core/DesktopDatabase.h"
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"
#include "tests/support/DesktopFiles.h"

namespace erp::admin_core_test {
namespace {

using admin::DesktopDatabase;

// Two and a half thousand Chinese characters and an end mark: more than a
// page, and more than libmdb's default 16 KB of text.
QString longRemark() {
    // Three characters repeated 3000 times plus END make 9000 + 3 = 9003 characters, the length
    // the Client case of the copy test expects. The end mark shows that the tail of the text
    // arrived too.
    return QString(QStringLiteral("长备注")).repeated(3000) + QStringLiteral("END");
}

// The older file of the copy tests: the tables the rules tell apart.
QByteArray olderFile(const char* extraGoods = "", const char* receiptsCounted = "1") {
    // %1 takes further GOODS rows, so a non-empty extraGoods has to begin with the comma that
    // follows the g002 row. %2 is the row count written for GoodsIn, which holds one row: "1"
    // agrees with the rows, "3" contradicts them. %3 is the long memo. All three go in with one
    // arg() call, which does not search the inserted texts for further placeholders.
    return QStringLiteral(R"({"password": "more250806", "tables": [
 {"name": "WorkSort", "columns": [{"name": "ID", "type": "text", "size": 30},
   {"name": "Name", "type": "text", "size": 60}], "rows": [["W1", "车工"]]},
 {"name": "GOODS", "columns": [{"name": "ID", "type": "text", "size": 20},
   {"name": "NAME", "type": "text", "size": 50}, {"name": "SalePrice1", "type": "money"},
   {"name": "InPrice", "type": "double"}, {"name": "QtyRate", "type": "float"},
   {"name": "LimitDay", "type": "int"}, {"name": "IsStop", "type": "bool"},
   {"name": "Discontinued", "type": "text", "size": 10},
   {"name": "LogId", "type": "long", "auto": true}, {"name": "AutoId", "type": "long"}],
  "rows": [["G001", "螺丝刀 A型", 12.3456, 3.5, 0.1, -7, true, "旧", 1, 55],
           ["g002", null, null, null, null, null, false, null, 2, 56]%1]},
 {"name": "Client", "columns": [{"name": "ID", "type": "text", "size": 20},
   {"name": "Name", "type": "text", "size": 50}, {"name": "Remarks", "type": "memo"},
   {"name": "IsClient", "type": "bool"}], "rows": [["C9", "旧客户", "%3", true]]},
 {"name": "GoodsIn", "columns": [{"name": "ID", "type": "long", "auto": true},
   {"name": "BillNo", "type": "text", "size": 20}, {"name": "Dates", "type": "datetime"}],
  "rows": [[31, "JH1", "2004-03-05 14:30:00"]], "counted": %2},
 {"name": "DetailGsIn", "columns": [{"name": "ID", "type": "long", "auto": true},
   {"name": "BillNo", "type": "text", "size": 20}, {"name": "GoodsId", "type": "text", "size": 20},
   {"name": "Quantity", "type": "double"}, {"name": "Sums", "type": "money"}],
  "rows": [[907, "JH1", "G001", 2.5, 30.8642]]},
 {"name": "SystemLog", "columns": [{"name": "LogId", "type": "long", "auto": true},
   {"name": "UseCode", "type": "text", "size": 40}, {"name": "IntoTime", "type": "datetime"}],
  "rows": [[5, "张三", "2004-03-05 14:30:15"]]},
 {"name": "qryStock", "columns": [{"name": "Name", "type": "text"}], "rows": [["旧"]]},
 {"name": "stkTotal", "columns": [{"name": "Name", "type": "text"}], "rows": [["旧"]]},
 {"name": "queryOut", "columns": [{"name": "Name", "type": "text"}], "rows": [["旧"]]},
 {"name": "AcctInfo", "columns": [{"name": "AcctName", "type": "text"}], "rows": [["旧帐套"]]},
 {"name": "OnlyOld", "columns": [{"name": "X", "type": "long"}], "rows": [[1]]}]})")
        .arg(QLatin1String(extraGoods), QLatin1String(receiptsCounted), longRemark())
        .toUtf8();
}

// Gives each test an account set whose current rows differ from those of the older file (G999
// against G001, 现在 against 旧), so a plain query tells which side a row came from.
class DesktopUpgradeTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for
        // again before the connection is used.
        if (IsSkipped()) return;
        createAccountSetSchema();
        // What the account set holds before: rows the copy replaces, a table
        // the older file does not have, and tables of the excluded names.
        exec("INSERT INTO Goods (Id, Name) VALUES ('G999', '现在的商品')");
        // W9 has to be gone after the copy, since the older file has a WorkSort too. Department,
        // in the next statement, is missing from that file and has to keep its row.
        exec("INSERT INTO WorkSort (Id, Name) VALUES ('W9', '现在的工种')");
        exec("INSERT INTO Department (Id, Remarks) VALUES ('现在的部门', '现在')");
        // The older file has an AcctInfo with another name, so a copy of this table would show in
        // the value.
        exec("INSERT INTO AcctInfo (AcctName) VALUES ('现在的帐套')");
        // The older file holds the same three tables with the single row 旧. They are filled with
        // 现在 here so that the two cannot be mistaken for each other.
        for (const char* t : {"qryStock", "stkTotal", "queryOut"}) {
            exec(QStringLiteral("CREATE TABLE %1 (Name VARCHAR(20))").arg(QLatin1String(t)));
            exec(QStringLiteral("INSERT INTO %1 (Name) VALUES ('现在')").arg(QLatin1String(t)));
        }
    }
    void exec(const QString& sql) { conn().execute(sql); }
    void exec(const char* sql) { conn().execute(QString::fromUtf8(sql)); }
    // Each result row becomes one string with its columns joined by "|", such as "W1|车工", and the
    // expected lists are written in that form.
    QStringList rows(const char* sql) { return test::QueryRows(conn(), QString::fromUtf8(sql)); }
    // Every call writes to the same path, so a DesktopDatabase opened on the previous file has to
    // be gone first. The failure test keeps to this by declaring it inside the loop body. A failed
    // write is reported as a test failure, but the path is still returned.
    QString file(const QByteArray& description) {
        const QString path = QDir(dir_.path()).filePath(QStringLiteral("GoodsManage.mdb"));
        EXPECT_TRUE(test::WriteDesktopFile(path, description));
        return path;
    }
    // Everything the copy may change, to compare before and after a failure.
    QStringList everything() {
        // The results are appended in a fixed order to one list, so two snapshots can be compared
        // with a single EXPECT_EQ.
        QStringList all;
        for (const char* sql :
             {"SELECT Id, Name FROM Goods ORDER BY Id", "SELECT Id, Name FROM WorkSort ORDER BY Id",
              "SELECT Id, Name FROM Client ORDER BY Id", "SELECT BillNo FROM GoodsIn",
              "SELECT BillNo FROM DetailGsIn", "SELECT UseCode FROM SystemLog"})
            all << rows(sql);
        return all;
    }

    // Removed with its files when the fixture object is destroyed; GoogleTest creates a new one
    // for each test.
    QTemporaryDir dir_;
};

TEST_P(DesktopUpgradeTest, CopiesWhatBothHaveByTheRules) {
    // The password has to equal the one in the file's description, or the constructor throws. The
    // copy then runs once, and the cases below only read its result.
    DesktopDatabase older(file(olderFile()), QStringLiteral("more250806"));
    EXPECT_GT(admin::CopyOlderData(older, conn()), 0);
    struct Case {
        const char* rule;
        const char* sql;
        QStringList rows;
    };
    // Where the destination numbers rows itself, the query excludes the file's number: the line
    // stored under 907 is looked for with Id <> 907, so a copied ID would return no row and fail
    // the case. LogId 5 works the same way, and for AutoId the file's values 55 and 56 are counted
    // with 0 expected. The two times differ by column: 14:30:00 is dropped from GoodsIn.Dates,
    // 14:30:15 stays in SystemLog.IntoTime.
    const Case cases[] = {
        {"a table of both is emptied and refilled; names compared without regard to case",
         "SELECT Id FROM Goods ORDER BY Id",
         {"G001", "g002"}},
        {"a code table keeps its codes; Chinese text intact; currency with its decimals",
         "SELECT Id, Name, SalePrice1, InPrice, QtyRate, LimitDay, IsStop FROM Goods WHERE Id = "
         "'G001'",
         {"G001|螺丝刀 A型|12.3456|3.5|0.1|-7|1"}},
        {"nulls stay null",
         "SELECT Id, IsStop FROM Goods WHERE Name IS NULL AND SalePrice1 IS NULL AND InPrice IS "
         "NULL AND QtyRate IS NULL AND LimitDay IS NULL",
         {"g002|0"}},
        {"a destination column the file lacks is null or takes its default",
         "SELECT COUNT(*) FROM Goods WHERE Model IS NULL AND MaxQuantity = 0",
         {"2"}},
        {"AutoId is the destination's",
         "SELECT COUNT(*) FROM Goods WHERE AutoId IN (55, 56)",
         {"0"}},
        {"the work sorts keep their codes too", "SELECT Id, Name FROM WorkSort", {"W1|车工"}},
        {"a memo arrives whole, yes/no as 1",
         "SELECT Id, Name, IsClient, LENGTH(Remarks) FROM Client",
         {"C9|旧客户|1|9003"}},
        {"a date column takes the date alone",
         "SELECT BillNo, Dates FROM GoodsIn",
         {"JH1|2004-03-05"}},
        {"a document line's ID is the destination's",
         "SELECT BillNo, GoodsId, Quantity, Sums FROM DetailGsIn WHERE Id <> 907",
         {"JH1|G001|2.5|30.8642"}},
        {"a date and time column takes both; LogId is the destination's",
         "SELECT UseCode, IntoTime FROM SystemLog WHERE LogId <> 5",
         {"张三|2004-03-05 14:30:15"}},
        {"an excluded prefix in lower case is excluded", "SELECT Name FROM qryStock", {"现在"}},
        {"an excluded prefix in lower case is excluded", "SELECT Name FROM stkTotal", {"现在"}},
        {"an excluded prefix in lower case is excluded", "SELECT Name FROM queryOut", {"现在"}},
        {"the account set's parameters are never copied",
         "SELECT AcctName FROM AcctInfo",
         {"现在的帐套"}},
        {"a table only this account set has is left alone",
         "SELECT Id, Remarks FROM Department",
         {"现在的部门|现在"}},
    };
    // EXPECT instead of ASSERT lets the remaining rules be checked after one fails, and the trace
    // says which rule it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(rows(c.sql), c.rows);
    }
    // The LENGTH case compares only a count; this compares the text itself. The copy leaves a
    // single Client row, so the scalar query has just one value to return.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Remarks FROM Client")).toString(), longRemark());
    EXPECT_FALSE(conn().tableExists(QStringLiteral("OnlyOld")));  // a table only the file has
}

// The copy is one unit: a row the account set refuses (a code twice) or a
// table whose rows cannot all be read leaves every table as it was, also
// those copied before.
TEST_P(DesktopUpgradeTest, AFailureLeavesTheAccountSetAsItWas) {
    // Taken once for both cases, so the second comparison would also notice anything left behind
    // by the first.
    const QStringList before = everything();
    struct Case {
        const char* what;
        QByteArray file;
        bool damaged;
    };
    // The first file repeats G001 after two acceptable goods, so the refusal comes when part of
    // the table may already be written. The second claims three GoodsIn rows and holds one. In
    // both, the tables listed before the bad one are sound and could have been copied.
    const Case cases[] = {
        {"a code twice",
         olderFile(R"(, ["G001", "重复", null, null, null, null, false, null, 3, 57])"), false},
        {"receipts the file counts but cannot give", olderFile("", "3"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening stands outside the try block because both files must open. An exception here
        // fails the test instead of passing for the expected refusal of the copy.
        DesktopDatabase older(file(c.file), QStringLiteral("more250806"));
        QString failure;
        try {
            admin::CopyOlderData(older, conn());
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // The text stays empty when the copy goes through, so this line is what demands an
        // exception.
        EXPECT_FALSE(failure.isEmpty());
        // Only the damaged file has its wording fixed, down to the table's name; the repeated code
        // may fail with any text.
        if (c.damaged)
            EXPECT_EQ(failure,
                      QStringLiteral("选择的数据库文件已损坏,无法读取数据表\"GoodsIn\",请检查!"));
        EXPECT_EQ(everything(), before);
    }
}

// TEST_P only defines the test bodies; they run for the parameters that an instantiation supplies,
// here the two engines.
ERP_ON_BOTH_ENGINES(DesktopUpgradeTest);

// ------------------------------------------------------------ the file alone

class DesktopFileTest : public ::testing::Test {
  protected:
    // Builds the name without touching the disk, which the check of the missing file relies on.
    QString path(const char* name) { return QDir(dir_.path()).filePath(QLatin1String(name)); }
    QString write(const char* name, const QByteArray& description) {
        const QString p = path(name);
        EXPECT_TRUE(test::WriteDesktopFile(p, description));
        return p;
    }
    // What opening the file with `password` throws; empty when it opens.
    static QString refusal(const QString& file, const QString& password) {
        // The constructor alone is tried. The object is destroyed at the end of the try block, so
        // the caller may write to the same path again afterwards.
        try {
            DesktopDatabase open(file, password);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    QTemporaryDir dir_;
};

// Text stored compressed, uncompressed and mixed, whole numbers of every
// width, currency, single and double precision, dates, yes/no, memo, long
// binary and nulls, read in the order asked.
TEST_F(DesktopFileTest, ValuesArriveAsStored) {
    // Rows 0 and 1 carry the ends of the ranges, such as -32768 and 32767 for "int". Row 2 is null
    // in every column but the text and the yes/no one, and row 3 has empty strings in the text and
    // memo columns.
    const QString file =
        write("values.mdb", QStringLiteral(R"({"tables": [{"name": "T", "columns": [
  {"name": "Txt", "type": "text"}, {"name": "B", "type": "byte"}, {"name": "I", "type": "int"},
  {"name": "L", "type": "long"}, {"name": "M", "type": "money"}, {"name": "F", "type": "float"},
  {"name": "D", "type": "double"}, {"name": "At", "type": "datetime"}, {"name": "Yes", "type": "bool"},
  {"name": "Memo", "type": "memo"}, {"name": "Pic", "type": "ole"}],
 "rows": [["G-001 abc", 255, -32768, -2147483648, -922337203685477.5808, 0.1, 1e-300,
           "1999-12-31 23:59:59", true, "%1", "00ff10"],
          ["中文名称", 0, 32767, 2147483647, 0.0001, -3.25, 2.5, "1900-01-01 00:00:00", false,
           "短", null],
          ["A1号B2", null, null, null, null, null, null, null, false, null, null],
          ["", null, null, null, null, null, null, null, false, "", null]]}]})")
                                .arg(longRemark())
                                .toUtf8());
    DesktopDatabase older(file, QString());
    // The file's own catalogue tables must not appear in the list.
    EXPECT_EQ(older.tables(), QStringList{"T"});
    const QStringList columns = {"Txt", "B", "I", "L", "M", "F", "D", "At", "Yes", "Memo", "Pic"};
    // Asked for as "t" although the table is T: the lookup ignores case, and the column names come
    // back in their stored order and spelling.
    EXPECT_EQ(older.columns(QStringLiteral("t")), columns);
    QList<QVariantList> read;
    // Values arrive in the order of the requested list, so an index into columns is also an index
    // into each row read.
    older.readRows(QStringLiteral("T"), columns, [&](const QVariantList& row) { read << row; });
    // ASSERT, because the checks below index rows 0 to 3 and would run past the end of a shorter
    // list.
    ASSERT_EQ(read.size(), 4);
    const auto at = [](const char* text) {
        return QDateTime::fromString(QLatin1String(text), Qt::ISODate).date();
    };
    struct Case {
        int row, column;
        QVariant value;
    };
    // The lowest long is written as -2147483647 - 1 because 2147483648 does not fit an int and
    // would give the literal a wider type. Currency is a 64-bit count of ten-thousandths, so its
    // lowest value is -2^63 / 10000 = -922337203685477.5808. The date column is left to the
    // separate checks below.
    const Case cases[] = {
        {0, 0, QStringLiteral("G-001 abc")},
        {1, 0, QStringLiteral("中文名称")},
        {2, 0, QStringLiteral("A1号B2")},
        {3, 0, QStringLiteral("")},
        {0, 1, 255},
        {0, 2, -32768},
        {1, 2, 32767},
        {0, 3, -2147483647 - 1},
        {1, 3, 2147483647},
        {0, 4, -922337203685477.5808},
        {1, 4, 0.0001},
        {0, 5, 0.1},
        {1, 5, -3.25},
        {0, 6, 1e-300},
        {0, 8, true},
        {1, 8, false},
        {0, 9, longRemark()},
        {1, 9, QStringLiteral("短")},
        {3, 9, QStringLiteral("")},
        {0, 10, QByteArray::fromHex("00ff10")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(columns[c.column].toStdString() + " of row " + std::to_string(c.row));
        EXPECT_EQ(read[c.row][c.column], c.value);
    }
    EXPECT_EQ(read[0][7].toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
              QStringLiteral("1999-12-31 23:59:59"));
    EXPECT_EQ(read[1][7].toDateTime().date(), at("1900-01-01"));
    EXPECT_EQ(read[1][7].toDateTime().time(), QTime(0, 0));
    // Columns 0 and 8 are left out: row 2 has text in the first and false in the second.
    for (int column : {1, 2, 3, 4, 5, 6, 7, 9, 10}) {
        SCOPED_TRACE(columns[column].toStdString() + " null");
        EXPECT_TRUE(read[2][column].isNull());
    }
}

// A file with a database password opens with that password only, as typed;
// a file without one opens with any.
TEST_F(DesktopFileTest, ThePasswordIsCheckedAsTheDesktopEditionChecksIt) {
    struct Case {
        const char* stored;
        const char* setting;
        bool opens;
    };
    // A file stored without a password accepts any setting. Otherwise the whole text has to match:
    // another case (More250806), a missing last character (more25080) and an empty setting are all
    // refused. Chinese characters and a password of twenty characters have to survive the round
    // trip.
    const Case cases[] = {
        {"", "more250806", true},           {"", "", true},
        {"more250806", "more250806", true}, {"more250806", "More250806", false},
        {"more250806", "", false},          {"more250806", "more25080", false},
        {"密码12", "密码12", true},         {"12345678901234567890", "12345678901234567890", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.setting);
        const QString file =
            write("pw.mdb", QStringLiteral(R"({"password": "%1", "created": 38000.6,
            "tables": [{"name": "T", "columns": [{"name": "X", "type": "long"}], "rows": [[1]]}]})")
                                .arg(QString::fromUtf8(c.stored))
                                .toUtf8());
        QString stored;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The first 0x98 = 152 bytes are enough to recover the password, without opening the
        // database.
        ASSERT_TRUE(admin::StoredDesktopPassword(f.read(0x98), &stored));
        // Checking the recovered text apart from the opening tells a wrongly read password from a
        // wrong comparison.
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        EXPECT_EQ(refusal(file, QString::fromUtf8(c.setting)),
                  c.opens ? QString()
                          : QStringLiteral(
                                "选择的数据库文件设有密码,与设定的旧数据库密码不符,无法打开!"));
    }
}

// What is not such a file, or not all of one, is refused in words that say
// so; nothing is read from it.
TEST_F(DesktopFileTest, AFileThatIsNoneOrIsDamagedIsRefused) {
    const QString whole = write("whole.mdb", R"({"tables": [{"name": "T", "columns":
        [{"name": "X", "type": "long"}], "rows": [[1]]}]})");
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString none =
        QStringLiteral("选择的文件不是旧版的数据库文件(如GoodsManage.mdb),无法升级,请检查!");
    const QString damaged =
        QStringLiteral("选择的数据库文件已损坏,无法读取其中的数据表目录,请检查!");
    QByteArray newer = bytes;  // a later version of the layout
    // Writing to the copy detaches it, so bytes keeps the original content for the truncated
    // cases.
    newer[0x14] = 2;
    struct Case {
        const char* what;
        QByteArray content;
        QString refusal;
    };
    // The refusal depends on how far the file is recognised. Content whose start does not fit gets
    // the first message; a valid start with pages missing gets the second. With pages of 4096
    // bytes the cuts fall at 8192, 16384 and 16484 bytes. The length 16 is given explicitly to
    // include the zero byte that ends the SQLite header text.
    const Case cases[] = {
        {"a text file", "not a database\n", none},
        {"an empty file", "", none},
        {"a database of another engine",
         QByteArray("SQLite format 3\0", 16) + QByteArray(4080, 'x'), none},
        {"a later version of the layout", newer, none},
        {"its first pages only", bytes.left(2 * 4096), damaged},
        {"cut before its catalogue's rows", bytes.left(4 * 4096), damaged},
        {"cut inside its catalogue's rows", bytes.left(4 * 4096 + 100), damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("other.mdb");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content);
        // QFile buffers what is written, so the file has to be closed before it is opened for
        // reading, or its end might still be missing.
        out.close();
        EXPECT_EQ(refusal(file, QString()), c.refusal);
    }
    // A file that cannot be opened at all gets a third message, so the user is not told that its
    // content is wrong.
    EXPECT_EQ(refusal(path("missing.mdb"), QString()),
              QStringLiteral("无法打开选择的文件,请检查文件是否存在、是否可以读取!"));
}

}  // namespace
}  // namespace erp::admin_core_test
