// The bill-structure store on both engines over the library's own tables: structures saved and
// read back, the statement read as a derived table under conditions, defaults and numbered
// lines, dependent fields and the all-or-nothing save.

#include <gtest/gtest.h>

#include <QDate>

#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/DbFixture.h"
#include "zdlib/core/uZdRctStr.h"

using erp::db::FieldType;
using erp::zdlib::FindMstSection;
using erp::zdlib::TMstSection;
using erp::zdlib::TZdCondition;
using erp::zdlib::TZdRctStr;

namespace zdrctstrtest {

// Sets just the name, caption and visibility. The other members keep the defaults of TMstSection,
// and a test that needs a default value, a lookup key or CanNull sets it on the section
// afterwards.
TMstSection section(const QString& field, const QString& caption, bool visible = true) {
    TMstSection s;
    s.FieldName = field;
    s.CFieldName = caption;
    s.Visible = visible;
    return s;
}

// Runs once per database engine. The one connection serves as both the system and the business
// database, so structures and data lie side by side. Each test gets its own store and four known
// parts.
class ZdRctStrTest : public erp::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // lines below would go on to use a connection that may not be there.
        if (IsSkipped()) return;
        erp::zdlib::CreateZdLibrarySystemTables(conn());
        erp::zdlib::CreateZdLibraryBusinessTables(conn());
        // SaveStructure fills in an existing row and adds none, so the code BMaterial has to be
        // here before a test can save under it.
        conn().execute("INSERT INTO tRctStr (RctCode, RctName) VALUES ('BMaterial', '配件')");
        // Code, name, model and price. The rows are chosen around the statement of partsStructure:
        // A-001 and B-100 pass by their model, A-002 by its price of 80, and B-101 by neither, so
        // B-101 shows up only when a test puts another statement in place.
        const char* parts[][4] = {{"A-001", "刹车片", "解放", "12.5"},
                                  {"A-002", "刹车盘", "东风", "80"},
                                  {"B-100", "100%棉纱", "解放", "3"},
                                  {"B-101", "1000棉纱", "东风", "2"}};
        for (auto& p : parts)
            conn().execute(
                "INSERT INTO tMaterial (ItemCode, ItemName, Model, Price) VALUES (?, ?, "
                "?, ?)",
                {p[0], p[1], p[2], QString(p[3]).toDouble()});
        store.SysDB = &conn();
        store.BusinessDB = &conn();
    }
    // The parts of one model, or of another whose price is high: an OR of its own.
    void partsStructure() {
        store.ClearStructure();
        store.MstSections = {section("ItemCode", "编号"), section("ItemName", "名称"),
                             section("Model", "车型"), section("Price", "单价")};
        // The stored text carries an OR, an ORDER BY and a closing semicolon on purpose. A
        // condition cannot simply be appended to it: it has to bind to the whole OR and stand
        // ahead of the sorting.
        store.SQLMstSQL =
            "SELECT ItemCode, ItemName, Model, Price FROM tMaterial WHERE Model = '解放' OR "
            "Price > 50 ORDER BY ItemCode;";
        // The table that SaveData writes to, whatever tables the statement reads from.
        store.MstTableName = "tMaterial";
    }
    // Collects the codes in the order the query returns them, so a comparison checks the sorting
    // as well as the rows. The query is left at its end.
    QStringList codes(erp::db::SqlQuery& q) {
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName("ItemCode").asString();
        return out;
    }
    TZdRctStr store;
};

}  // namespace zdrctstrtest

using namespace zdrctstrtest;

TEST_P(ZdRctStrTest, AStructureIsSavedAndReadBackEqual) {
    partsStructure();
    store.MstSections[0].LookupKey = "Code[ItemCode]";
    store.MstSections[1].ActionType = "BPYWB";
    store.MstSections[1].CanNull = false;
    store.MstSections[3].displaySize = 64;
    store.MstSections[3].DefaultValue = "'0'";
    erp::zdlib::TFindsection find;
    find.FieldName = "ItemName";
    find.CFieldName = "名称";
    find.OperateChar = "包含于";
    find.FieldType = "Varchar";
    find.InPutType = "BPYWB";
    store.FindSections = {find};
    store.ConditionRemark = "按名称";
    ASSERT_TRUE(store.SaveStructure("BMaterial"));
    EXPECT_FALSE(store.SaveStructure("NoSuchCode"));  // only an existing row takes it

    // A fresh store, so what it holds can only have come from the saved row. It gets no business
    // database, as reading a structure needs the system one alone.
    TZdRctStr other;
    other.SysDB = &conn();
    other.LoadStructure("BMaterial");
    EXPECT_EQ(other.MstSections, store.MstSections);
    EXPECT_EQ(other.FindSections, store.FindSections);
    EXPECT_EQ(other.SQLMstSQL, store.SQLMstSQL);
    EXPECT_EQ(other.MstTableName, "tMaterial");
    EXPECT_EQ(other.ConditionRemark, "按名称");
    other.LoadStructure("NoSuchCode");  // no row: cleared
    EXPECT_TRUE(other.MstSections.isEmpty());
    EXPECT_TRUE(other.SQLMstSQL.isEmpty());
}

TEST_P(ZdRctStrTest, ConditionsGoIntoTheStatementByTableOrNarrowItAsADerivedTable) {
    partsStructure();
    store.SaveStructure("BMaterial");
    erp::db::SqlQuery q(&conn());
    // Opens the statement for its columns without rows: the field definitions are there even
    // though the query is empty.
    store.OpenStructure("BMaterial", q);
    EXPECT_TRUE(q.isEmpty());
    EXPECT_GE(q.fieldDefs().indexOf("ItemName"), 0);

    struct Case {
        // Each condition is field, operator word, value and type, with an optional table as the
        // fifth part. Without a table it narrows the finished result from outside; with one it is
        // placed inside the statement.
        QList<TZdCondition> conditions;
        QStringList rows;
    } cases[] = {
        {{}, {"A-001", "A-002", "B-100"}},
        // The stored OR keeps its meaning under a condition.
        {{{"ItemName", "前几位字符为", "刹车", "Varchar"}}, {"A-001", "A-002"}},
        {{{"Model", "等于", "东风", "Varchar"}}, {"A-002"}},
        // A typed "%" is found literally.
        {{{"ItemName", "包含于", "0%", "Varchar"}}, {"B-100"}},
        {{{"ItemName", "后几位字符为", "盘", "Varchar"}}, {"A-002"}},
        {{{"Price", "大于等于", "12.5", "Numeric"}, {"Model", "不等于", "东风", "Char"}},
         {"A-001"}},
        {{{"Price", "小于", "", "Numeric"}}, {"A-001", "A-002", "B-100"}},  // empty: no condition
        // Named by its table, a column goes into the statement beside its own condition.
        {{{"ItemName", "前几位字符为", "刹车", "Varchar", "tMaterial"}}, {"A-001", "A-002"}},
        {{{"Price", "小于", "50", "Numeric", "tMaterial"}, {"Model", "等于", "解放", "Varchar"}},
         {"A-001", "B-100"}},
    };
    // The OR is what the first name condition tests. Joined on without brackets it would read
    // Model = '解放' OR (Price > 50 AND name starts with 刹车), and B-100 would slip in by its model.
    // In the pair of 12.5 and not 东风, A-002 falls by its model and B-100 by its price of 3, which
    // leaves A-001. The one query is reopened for each case, so no condition may linger from the
    // case before.
    for (const Case& c : cases) {
        store.OpenData(c.conditions, q);
        EXPECT_EQ(codes(q), c.rows)
            << (c.conditions.isEmpty() ? "" : c.conditions[0].FieldValue.toStdString());
    }
    store.OpenData({}, q, 2);  // a row limit
    EXPECT_EQ(q.recordCount(), 2);
    // A column of the statement that no section names still narrows it.
    const auto price = store.MstSections.takeLast();
    // Of the three rows of the statement just A-002, at 80, is above 50. The section was taken out
    // in memory without a save, so OpenData works from the store as it stands.
    store.OpenData({{"Price", "大于", "50", "Numeric"}}, q);
    EXPECT_EQ(codes(q), QStringList{"A-002"});
    store.MstSections << price;
    // A column is only ever a name: one the statement lacks is the database's to refuse.
    EXPECT_THROW(store.OpenData({{"Price) OR (1=1", "等于", "1", "Numeric"}}, q), erp::db::DbError);
    // With a table named, the condition takes the other route, into the statement itself, and the
    // odd column name has to be refused there too.
    EXPECT_THROW(store.OpenData({{"Price) OR (1=1", "等于", "1", "Numeric", "tMaterial"}}, q),
                 erp::db::DbError);

    // A column of a joined table that the statement does not show, in a statement without a
    // WHERE of its own: the condition goes before its ORDER BY.
    conn().execute("INSERT INTO tMaterialName (ItemName, PY) VALUES ('刹车盘', 'SCP')");
    store.SQLMstSQL =
        "SELECT tMaterial.ItemCode, tMaterial.ItemName FROM tMaterial LEFT JOIN tMaterialName "
        "ON tMaterialName.ItemName = tMaterial.ItemName ORDER BY tMaterial.ItemCode";
    // PY is not among the selected columns, so a condition around the result could not see it;
    // naming the table puts it where the join is visible. The LEFT JOIN gives PY to 刹车盘 alone and
    // null to the other parts, hence A-002.
    store.OpenData({{"PY", "等于", "SCP", "Varchar", "tMaterialName"}}, q);
    EXPECT_EQ(codes(q), QStringList{"A-002"});
    // Both joined tables have an ItemName, so the table name also settles which one is meant.
    // B-101 appears here because this statement has no WHERE to shut it out.
    store.OpenData({{"ItemName", "包含于", "棉纱", "Varchar", "tMaterial"}}, q);
    EXPECT_EQ(codes(q), (QStringList{"B-100", "B-101"}));
    // An operator word without a comparison: the database refuses the statement.
    try {
        store.OpenData({{"Model", "像", "1", "Varchar"}}, q);
        ADD_FAILURE() << "an unknown operator word was taken";
    } catch (const erp::db::DbError& e) {
        // The refusal must come from the database, not from a wrong use of the query object, which
        // would be reported as Usage.
        EXPECT_NE(e.kind(), erp::db::DbError::Kind::Usage) << e.message().toStdString();
    }
}

TEST_P(ZdRctStrTest, OpenByCodeBuildsTheStoreWithNumberedLines) {
    // An empty code is refused by name; a blank one is a code without a structure, whose
    // statement is what the message shows.
    QStringList said;
    // The hook is shared by all stores and the lambda below refers to a local list, so the old
    // hook is put back before the first ASSERT can leave the test.
    const auto savedHook = TZdRctStr::OnMessage();
    TZdRctStr::OnMessage() = [&](const QString& text) { said << text; };
    EXPECT_FALSE(store.OpenByCode("", false));
    EXPECT_FALSE(store.OpenByCode(" ", false));
    TZdRctStr::OnMessage() = savedHook;
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[0], "RctStr 不能为空");
    EXPECT_NE(said[1], "RctStr 不能为空");
    store.ClearStructure();
    store.MstSections = {section("ItemIndex", "行号"), section("ItemCode", "编号"),
                         section("Qty", "数量"), section("Checked", "选中"),
                         section("Dates", "日期")};
    store.MstSections[2].CanNull = false;
    store.MstSections[3].DefaultValue = "'1'";
    store.MstSections[4].DefaultValue = "系统时间";
    // The statement supplies three of the five columns; Checked and Dates exist by their sections
    // alone. The constant 0 for ItemIndex is just a place for the line number, which the store
    // fills in itself.
    store.SQLMstSQL = "SELECT 0 AS ItemIndex, ItemCode, 1 AS Qty FROM tMaterial";
    store.SaveStructure("BMaterial");
    // The second argument asks for numbered lines and makes ItemIndex the ItemField. The store
    // opens empty although tMaterial has rows: after three appends the count is 3.
    ASSERT_TRUE(store.OpenByCode("BMaterial", true));
    EXPECT_EQ(store.ItemField, "itemindex");
    EXPECT_EQ(store.fieldByName("ItemCode").displayLabel(), "编号");
    EXPECT_TRUE(store.fieldByName("Qty").required());
    for (int i = 0; i < 3; ++i) {
        store.append();
        store.fieldByName("ItemCode").setAsString(QString("P%1").arg(i + 1));
        store.fieldByName("Qty").setAsInteger(1);
        store.post();
    }
    EXPECT_EQ(store.recordCount(), 3);
    store.setRecNo(2);
    EXPECT_EQ(store.fieldByName("ItemCode").asString(), "P2");
    store.deleteRecord();
    QStringList lines;
    for (store.first(); !store.eof(); store.next())
        lines << store.fieldByName("ItemIndex").asString() +
                     store.fieldByName("ItemCode").asString();
    EXPECT_EQ(lines, (QStringList{"1P1", "2P3"}));
    // Numbered lines need the statement's ItemIndex: without it the index cannot be made.
    store.SQLMstSQL = "SELECT ItemCode FROM tMaterial";
    // OpenByCode reads the structure from its row again, so the changed statement must be saved
    // before it can take effect.
    store.SaveStructure("BMaterial");
    try {
        store.OpenByCode("BMaterial", true);
        ADD_FAILURE() << "opened numbered lines without ItemIndex";
    } catch (const erp::zdlib::EMemTableError& e) {
        EXPECT_EQ(e.message(), "Can't index on field ItemIndex");
    }
}

TEST_P(ZdRctStrTest, DefaultsFillNewRecords) {
    store.ClearStructure();
    store.MstSections = {section("Checked", ""), section("Other", ""), section("Dates", ""),
                         section("Note", "")};
    // Defaults are written as SQL literals. The quotes come off and the text is converted to the
    // type of the field, so '1' becomes true in a Boolean; blanks around the quotes, as in Note,
    // are dropped too.
    store.MstSections[0].DefaultValue = "'1'";
    store.MstSections[2].DefaultValue = "系统时间";
    store.MstSections[3].DefaultValue = " '未审核' ";
    store.fieldDefs().add("Checked", FieldType::Boolean);
    // Has a section but no default: a new record gets false here, not null.
    store.fieldDefs().add("Other", FieldType::Boolean);
    store.fieldDefs().add("Dates", FieldType::Date);
    store.fieldDefs().add("Note", FieldType::String, 20);
    store.fieldDefs().add("ItemIndex", FieldType::Integer);
    // ItemIndex has no section at all; naming it as the ItemField is enough to number new records.
    // The second append gives 2 because the first record was posted.
    store.ItemField = "ItemIndex";
    store.open();
    store.append();
    EXPECT_TRUE(store.fieldByName("Checked").asBoolean());
    EXPECT_FALSE(store.fieldByName("Other").isNull());
    EXPECT_FALSE(store.fieldByName("Other").asBoolean());
    EXPECT_EQ(store.fieldByName("Dates").asDate(), QDate::currentDate());
    EXPECT_EQ(store.fieldByName("Note").asString(), "未审核");
    EXPECT_EQ(store.fieldByName("ItemIndex").asInteger(), 1);
    store.post();
    store.append();
    EXPECT_EQ(store.fieldByName("ItemIndex").asInteger(), 2);
    store.cancel();
}

TEST_P(ZdRctStrTest, DependentFieldsAreFilledClearedOrPicked) {
    store.ClearStructure();
    TMstSection code = section("ItemCode", "编号");
    // The table to look in, with the column to search in brackets. A dependent section names this
    // field in its LookupKey and takes the column of its own name, as ItemName does, or the one in
    // brackets, as CarModel takes Model.
    code.TableName = "tMaterial[ItemCode]";
    TMstSection name = section("ItemName", "名称");
    name.LookupKey = "ItemCode";
    TMstSection model = section("CarModel", "车型");
    model.LookupKey = "ItemCode[Model]";
    TMstSection service = section("SItemCode", "服务");
    service.TableName = "tServiceItem[SItemCode]";
    TMstSection serviceName = section("SItemName", "服务名称");
    serviceName.LookupKey = "SItemCode";
    store.MstSections = {code, name, model, service, serviceName};
    for (const char* f : {"ItemCode", "ItemName", "CarModel", "SItemCode", "SItemName"})
        store.fieldDefs().add(f, FieldType::String, 40);
    QStringList picked;
    // Stands in for the picker and writes nothing to the record, so the dependants keep what they
    // held when a code is unknown.
    store.OnLookupItemName = [&](const QString& n, const QString&, erp::db::Field* f) {
        picked << n + "@" + f->fieldName();
    };
    store.open();
    store.append();
    // The lookup ignores the blanks around the code and finds A-002, while the field keeps the
    // text exactly as typed.
    store.fieldByName("ItemCode").setText(" A-002 ");
    EXPECT_EQ(store.fieldByName("ItemName").asString(), "刹车盘");
    EXPECT_EQ(store.fieldByName("CarModel").asString(), "东风");
    EXPECT_EQ(store.fieldByName("ItemCode").asString(), " A-002 ");
    store.fieldByName("ItemCode").setText("");
    EXPECT_TRUE(store.fieldByName("ItemName").isNull());
    EXPECT_TRUE(store.fieldByName("CarModel").isNull());
    // An unknown part code is kept and opens the part-name picker with it.
    store.fieldByName("ItemName").setAsString("旧名");
    store.fieldByName("ItemCode").setText("ZZ-9");
    EXPECT_EQ(store.fieldByName("ItemCode").asString(), "ZZ-9");
    // One entry in all: neither the code that was found nor the emptied one opened the picker.
    EXPECT_EQ(picked, (QStringList{"ZZ-9@ItemCode"}));
    EXPECT_EQ(store.fieldByName("ItemName").asString(), "旧名");
    // An unknown service code leaves its dependants as they are.
    store.fieldByName("SItemName").setAsString("保养");
    store.fieldByName("SItemCode").setText("S-404");
    EXPECT_EQ(store.fieldByName("SItemName").asString(), "保养");
    store.cancel();
}

TEST_P(ZdRctStrTest, SaveDataIsAllOrNothing) {
    partsStructure();
    store.SaveStructure("BMaterial");
    ASSERT_TRUE(store.OpenByCode("BMaterial", false));
    // OpenByCode leaves the store empty; this loads the rows of the condition, A-001 and B-100.
    store.LoadData({{"Model", "等于", "解放", "Varchar"}});
    ASSERT_EQ(store.recordCount(), 2);
    // Edit both lines; the second gets a code another row already has: the save fails whole.
    store.first();
    store.edit();
    store.fieldByName("Price").setAsFloat(13);
    store.post();
    store.next();
    store.edit();
    store.fieldByName("ItemCode").setAsString("A-002");
    store.post();
    const QList<TZdCondition> jiefang{{"Model", "等于", "解放", "Varchar"}};
    // With false the whole set is saved. A-002 belongs to 东风, outside the condition, so its row
    // stays and the second line collides with it. The first line's new price must then be undone
    // as well, which the 12.5 below shows.
    EXPECT_FALSE(store.SaveData(jiefang, false));
    EXPECT_FALSE(store.LastError().isEmpty());
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tMaterial").toInt(), 4);
    EXPECT_EQ(conn().scalar("SELECT Price FROM tMaterial WHERE ItemCode = 'A-001'").toDouble(),
              12.5);
    EXPECT_EQ(store.recNo(), 2);  // the cursor keeps its place
    // Mended, the whole set replaces the rows of the condition.
    store.edit();
    // The failed save left the edits in the store, so mending this one code is enough and the
    // price of 13 goes out with it. B-100 and the old A-001 give way to A-001 and B-200, and the
    // count stays 4.
    store.fieldByName("ItemCode").setAsString("B-200");
    store.post();
    EXPECT_TRUE(store.SaveData(jiefang, false)) << store.LastError().toStdString();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tMaterial").toInt(), 4);
    EXPECT_EQ(conn().scalar("SELECT Price FROM tMaterial WHERE ItemCode = 'A-001'").toDouble(), 13);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tMaterial WHERE ItemCode = 'B-100'").toInt(), 0);
    // The current record alone: updated where its row exists, inserted where none does.
    store.first();
    store.edit();
    store.fieldByName("Price").setAsFloat(14);
    // With true just the current record is saved. It has not been posted: SaveData takes the
    // values of a record still being edited.
    EXPECT_TRUE(store.SaveData({{"ItemCode", "等于", "A-001", "Varchar"}}, true));
    EXPECT_EQ(conn().scalar("SELECT Price FROM tMaterial WHERE ItemCode = 'A-001'").toDouble(), 14);
    store.edit();
    store.fieldByName("ItemCode").setAsString("C-1");
    // No row has the code C-1, so the record is inserted and the count goes from 4 to 5. The row
    // of A-001 stays, although the record in the store was made from it.
    EXPECT_TRUE(store.SaveData({{"ItemCode", "等于", "C-1", "Varchar"}}, true));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tMaterial").toInt(), 5);
    // A condition that several rows meet: the first of them (by the table's key) takes it.
    store.first();  // the record saved as C-1 becomes A-001 again; 解放: A-001, B-200, C-1
    store.edit();
    store.fieldByName("ItemCode").setAsString("A-001");
    store.fieldByName("Price").setAsFloat(15);
    EXPECT_TRUE(store.SaveData(jiefang, true)) << store.LastError().toStdString();
    EXPECT_EQ(conn().scalar("SELECT Price FROM tMaterial WHERE ItemCode = 'A-001'").toDouble(), 15);
    EXPECT_NE(conn().scalar("SELECT Price FROM tMaterial WHERE ItemCode = 'B-200'").toDouble(), 15);
    EXPECT_EQ(conn().scalar("SELECT Price FROM tMaterial WHERE ItemCode = 'C-1'").toDouble(), 14);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tMaterial").toInt(), 5);
}

TEST_P(ZdRctStrTest, TheCurrentRecordTakesOnlyTheFirstRowOfATableWithoutKey) {
    conn().execute(
        "CREATE TABLE tKeyless (Code VARCHAR(10), Model VARCHAR(10), Price REAL, Total REAL)");
    // Both rows meet the condition used below, and without a key nothing but their position tells
    // them apart.
    for (const char* code : {"K1", "K2"})
        conn().execute("INSERT INTO tKeyless (Code, Model, Price) VALUES (?, '解放', 1)", {code});
    TZdRctStr lines;
    // No structure and no system database: fields added by hand, a table name and the business
    // connection are all that SaveData needs.
    lines.BusinessDB = &conn();
    lines.MstTableName = "tKeyless";
    lines.addField("Code", FieldType::String, erp::db::FieldKind::Data, 10);
    lines.addField("Model", FieldType::String, erp::db::FieldKind::Data, 10);
    lines.addField("Price", FieldType::Float);
    // A calculated field of a column's name is saved with the others.
    lines.addField("Total", FieldType::Float, erp::db::FieldKind::Calculated);
    lines.OnCalcFields = [&lines](erp::db::DataSet&) {
        lines.fieldByName("Total").setAsFloat(lines.fieldByName("Price").asFloat() * 2);
    };
    lines.open();
    // Gives values for the three data fields; Total is worked out by OnCalcFields as 7 * 2 = 14.
    lines.appendRecord({"K9", "解放", 7.0});
    ASSERT_TRUE(lines.SaveData({{"Model", "等于", "解放", "Varchar"}}, true))
        << lines.LastError().toStdString();
    // Exactly one row has taken the record. With the count of 2 below, this shows an update of a
    // single row, not of both and not an insert.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tKeyless WHERE Price = 7 AND Total = 14").toInt(),
              1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tKeyless").toInt(), 2);
}

TEST(ZdRctStr, SectionsNamesAndSwaps) {
    erp::zdlib::TMstSections sections;
    // The part after "as" is the alias and the part before it the expression. Without an "as", the
    // column in the brackets of TableName becomes the expression, and the text before them the
    // source table.
    sections.push_back(section("m.ItemCode as Code", ""));
    sections.push_back(section("ItemName", ""));
    sections[1].TableName = "tMaterial[Name]";
    EXPECT_EQ(sections[0].Alias(), "Code");
    EXPECT_EQ(sections[0].Expression(), "m.ItemCode");
    EXPECT_EQ(sections[1].Expression(), "Name");
    EXPECT_EQ(sections[1].SourceTable(), "tMaterial");
    // Sections are found by their alias, whatever the case of the letters. The expression behind
    // an alias is no name to search by and gives -1.
    EXPECT_EQ(FindMstSection(sections, "code"), 0);
    EXPECT_EQ(FindMstSection(sections, "ITEMNAME"), 1);
    EXPECT_EQ(FindMstSection(sections, "m.ItemCode"), -1);
    sections.SwapSections(0, 1);
    EXPECT_EQ(sections[0].FieldName, "ItemName");
    // An index outside the list, on either side, leaves the order untouched.
    sections.SwapSections(-1, 0);
    sections.SwapSections(0, 5);
    EXPECT_EQ(sections[0].FieldName, "ItemName");
    // Currency fields of a store show "#.##0.00".
    TZdRctStr store;
    store.fieldDefs().add("Price", FieldType::Currency);
    store.open();
    EXPECT_EQ(store.fieldByName("Price").displayFormat(), "#.##0.00");
}

TEST_P(ZdRctStrTest, PartNameCodesAreStoredOncePerName) {
    erp::zdlib::StoreMaterialNameCodes(conn(), "刹车盘", {"SCP", "FRT", "FRTE"});
    // The second call for a name overwrites all its codes in place. The list order is PY, WBH, WB,
    // as the row read back shows.
    erp::zdlib::StoreMaterialNameCodes(conn(), "刹车盘", {"SCP2", "FRT2", "FRT"});
    EXPECT_EQ(erp::test::QueryRows(conn(),
                                   "SELECT ItemName, PY, WBH, WB, OrderID FROM "
                                   "tMaterialName"),
              QStringList{"刹车盘|SCP2|FRT2|FRT|3"});
}

// A TEST_P body runs only once its suite is instantiated with parameters, which is done here. The
// plain TEST of the sections needs no engine and does not depend on it.
ERP_ON_BOTH_ENGINES(ZdRctStrTest);
