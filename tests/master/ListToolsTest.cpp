// The tools of the master-data lists: import from a sheet, the condition
// builder, printing through report templates and the print right that guards
// printing, the Excel export and the grid tools' output.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "frame/Paths.h"
#include "master/FrmFindData.h"
#include "master/ListPrint.h"
#include "master/core/ListImport.h"
#include "master/uClientData.h"
#include "master/uGoodsData.h"
#include "master/uImportData.h"
#include "master/uMasterLists.h"
#include "master/uSortData.h"
#include "platform/db/Dialect.h"
#include "platform/office/XlsxWriter.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"
#include "tests/master/MasterFixture.h"
#include "tests/support/EscKeys.h"
#include "tests/support/HostileFigures.h"
#include "tests/support/MasterRows.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/uZdDBGridTools.h"

using namespace erp::master;

namespace erp::test {
namespace {

// Writes a sheet: the first list is the header row.
QString listToolsSheet(const QString& folder, const QString& name,
                       const QList<QVariantList>& rows) {
    office::XlsxWriter book;
    office::XlsxSheet& sheet = book.addSheet(QStringLiteral("Sheet1"));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) sheet.write(r + 1, c + 1, rows[r][c]);
    const QString path = folder + QLatin1Char('/') + name;
    book.save(path);
    return path;
}

// The next file dialog picks `path`.
void listToolsPickFile(ScriptedDialogs& dialogs, const QString& path) {
    dialogs.onDialog([path](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        EXPECT_NE(fd, nullptr);
        if (!fd) return int(QDialog::Rejected);
        fd->selectFile(path);
        return int(QDialog::Accepted);
    });
}

// "从Excel导入" through the import wizard on `path`: the file picked with the
// wizard's file button, the preview and the mapping passed (the sheet's
// headers name the columns), with or without overwriting.
void listToolsImport(ScriptedDialogs& dialogs, TMDIBaseData& list, const QString& path,
                     bool overwrite) {
    dialogs.onDialog([&dialogs, path, overwrite](QDialog* d) {
        auto* w = qobject_cast<TFrmImportData*>(d);
        if (!w) return int(QDialog::Rejected);
        w->show();
        QApplication::processEvents();
        listToolsPickFile(dialogs, path);
        w->EditFile->ButtonClick();
        w->BtNext->click();  // to the preview
        w->BtNext->click();  // to the mapping
        // The user picks, for each of the list's columns, the sheet column
        // of the same title (a mark like "▲" aside) or field name.
        QStringList headers;
        for (int i = 0; i < w->MemData.fieldCount(); ++i)
            headers << w->MemData.field(i).fieldName();
        for (w->MemField.first(); !w->MemField.eof(); w->MemField.next()) {
            const QString field = w->MemField.fieldByName(QStringLiteral("FieldName")).asString();
            const QString title = w->MemField.fieldByName(QStringLiteral("CFieldName")).asString();
            for (const QString& h : headers) {
                const QString bare = QString(h).remove(QChar(0x25B2));
                if (bare != title && bare != field) continue;
                w->MemField.edit();
                w->MemField.fieldByName(QStringLiteral("SFieldName")).setAsString(h);
                w->MemField.post();
                break;
            }
        }
        w->ChkOverwrite->setChecked(overwrite);
        w->BtNext->click();  // import
        return int(QDialog::Rejected);
    });
    list.Excel2->trigger();
}

QStringList listToolsTexts(const report::PreparedReport& r) {
    QStringList out;
    for (const report::PreparedPage& p : r.pages)
        for (const report::PreparedItem& i : p.items) out << i.text;
    return out;
}

class ListToolsTest : public MasterTest {
  protected:
    QTemporaryDir dir_;
    // A column the list does not show by default, shown as a user sets it
    // with the column layout (the import maps the list's columns).
    void showColumn(const char* table, const char* column, const char* caption) {
        dm().execute(
            QStringLiteral(
                "INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, "
                "TableOrder, ColumnsLength, DecimalLength, IsKey, IsVisible, IsShow, "
                "UseCode, ColumnsNameb) SELECT TableCode, ?, ?, 99, 80, 0, 0, 1, 1, "
                "UseCode, ? FROM TableStructure WHERE TableCode = ? AND ColumnsCode = 'Id'"),
            {QString::fromLatin1(column), QString::fromUtf8(caption), QString::fromUtf8(caption),
             QString::fromLatin1(table)});
    }
    QString text(const QString& sql, const QVariantList& params = {}) {
        return dm().scalar(sql, params).toString().trimmed();
    }
};

TEST_P(ListToolsTest, GoodsImportAddsSkipsOrOverwritesAndRefusesABadSheetWhole) {
    ScriptedDialogs dialogs;
    const QString good = listToolsSheet(
        dir_.path(), QStringLiteral("goods.xlsx"),
        {{QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("单位"),
          QStringLiteral("进货参考价▲"), QStringLiteral("Remarks"), QStringLiteral("类别")},
         {QStringLiteral("A0001"), QStringLiteral("电动机改"), QStringLiteral("台"), 850.0,
          QString(), QStringLiteral("电机")},
         {QStringLiteral("C0001"), QStringLiteral("轴承"), QStringLiteral("个"), 12.5,
          QStringLiteral("进口"), QStringLiteral("电机")},
         {1001.0, QStringLiteral("螺丝"), QStringLiteral("包"), 0.35, QVariant(), QVariant()}});

    showColumn("Goods", "Remarks", "备注");
    TFrmGoodsData list;
    list.show();
    QApplication::processEvents();
    ASSERT_TRUE(list.Excel2->isVisible());

    // Existing codes kept: two rows added, one skipped; the wizard closes without a word.
    listToolsImport(dialogs, list, good, false);
    EXPECT_EQ(dialogs.messages(), QStringList());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods")), 7);
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("7"));
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Goods WHERE Id = 'A0001'")),
              QStringLiteral("电动机"));
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Goods WHERE Id = '1001'")),
              QStringLiteral("螺丝"));
    EXPECT_DOUBLE_EQ(
        dm().scalar(QStringLiteral("SELECT InPrice FROM Goods WHERE Id = 'C0001'")).toDouble(),
        12.5);
    EXPECT_EQ(text(QStringLiteral("SELECT Remarks FROM Goods WHERE Id = 'C0001'")),
              QStringLiteral("进口"));
    EXPECT_EQ(text(QStringLiteral("SELECT COALESCE(SortName, '') FROM Goods WHERE Id = 'C0001'")),
              QString())
        << "the category name is never taken from the sheet";

    // Overwriting changes the mapped columns of existing codes only.
    listToolsImport(dialogs, list, good, true);
    EXPECT_EQ(dialogs.messages(), QStringList());
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Goods WHERE Id = 'A0001'")),
              QStringLiteral("电动机改"));
    EXPECT_DOUBLE_EQ(
        dm().scalar(QStringLiteral("SELECT InPrice FROM Goods WHERE Id = 'A0001'")).toDouble(),
        850.0);
    EXPECT_EQ(text(QStringLiteral("SELECT Model FROM Goods WHERE Id = 'A0001'")),
              QStringLiteral("Y90L-4"));

    // A bad row stops the import there, a blank one as any row without a
    // code: the rows before it stay.
    const QString bad = listToolsSheet(
        dir_.path(), QStringLiteral("bad.xlsx"),
        {{QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("进货参考价")},
         {QStringLiteral("D0001"), QStringLiteral("垫圈"), 1.0},
         {QStringLiteral("D0002"), QStringLiteral("弹簧"), QStringLiteral("一元")},
         {QStringLiteral("D0003"), QVariant(), 2.0}});
    listToolsImport(dialogs, list, bad, false);
    EXPECT_EQ(dialogs.lastMessage(),
              QStringLiteral("第3行：「进货参考价」的值“一元”不是数字\n第3行及以后的行没有导入，"
                             "此前已导入：新增1条，修改0条，跳过已有编码0条。"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id LIKE 'D%'")), 1);
    dm().execute(QStringLiteral("DELETE FROM Goods WHERE Id = 'D0001'"));
    const QString gap = listToolsSheet(dir_.path(), QStringLiteral("gap.xlsx"),
                                       {{QStringLiteral("商品编码"), QStringLiteral("商品名称")},
                                        {QStringLiteral("D0001"), QStringLiteral("垫圈")},
                                        {QVariant(), QVariant()},
                                        {QStringLiteral("D0003"), QStringLiteral("弹簧")}});
    listToolsImport(dialogs, list, gap, false);
    EXPECT_TRUE(dialogs.lastMessage().startsWith(QStringLiteral("第3行：商品编码为空\n")))
        << dialogs.lastMessage().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id LIKE 'D%'")), 1);
    dm().execute(QStringLiteral("DELETE FROM Goods WHERE Id = 'D0001'"));

    // A sheet without the code column gives the code no source field: nothing
    // is imported, and the wizard closes without a word.
    const QString noCode = listToolsSheet(dir_.path(), QStringLiteral("nocode.xlsx"),
                                          {{QStringLiteral("商品名称")}, {QStringLiteral("垫圈")}});
    const int goodsBefore = count(QStringLiteral("SELECT COUNT(*) FROM Goods"));
    dialogs.clear();
    listToolsImport(dialogs, list, noCode, false);
    EXPECT_EQ(dialogs.messages(), QStringList());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods")), goodsBefore);

    // Rights: adding needs the add right, overwriting the modify right too.
    deny(QStringLiteral("frmGoodsData"), QStringLiteral("REdit"));
    listToolsImport(dialogs, list, good, true);
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有修改权限!"));
    deny(QStringLiteral("frmGoodsData"), QStringLiteral("RAdd"));
    dialogs.clear();
    list.Excel2->trigger();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("对不起,你没有新增权限!")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods")), 7);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    list.closeForm();
}

// "保存界面" keeps the columns' order and widths for the user: reopened, the
// list shows them so; another user's layout is untouched.
TEST_P(ListToolsTest, SavedLayoutComesBackOnReopening) {
    ScriptedDialogs dialogs;
    auto columns = [](TFrmStorageData& list) {
        QStringList out;
        for (int i = 0; i < list.DBGrid1->Columns()->Count(); ++i) {
            TZdColumn* c = list.DBGrid1->Columns()->GetColumn(i);
            out << QStringLiteral("%1:%2").arg(c->FieldName()).arg(c->GetWidth());
        }
        return out;
    };
    QStringList before;
    QStringList saved;
    {
        TFrmStorageData list;
        list.show();
        QApplication::processEvents();
        before = columns(list);
        ASSERT_EQ(before.size(), 4);
        list.DBGrid1->Columns()->Move(2, 0);
        list.DBGrid1->Columns()->GetColumn(1)->SetWidth(123);
        saved = columns(list);
        list.PopupMenu1->findChild<QAction*>(QStringLiteral("N1"))->trigger();
        list.closeForm();
    }
    EXPECT_NE(saved, before);
    TFrmStorageData again;
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(columns(again), saved);
    again.closeForm();
    EXPECT_EQ(
        text(QStringLiteral("SELECT COUNT(*) FROM TableStructure WHERE TableCode = 'Storage' "
                            "AND UseCode <> 'Admin' AND (TableOrder <> 1 OR ColumnsLength <> 80) "
                            "AND ColumnsCode = 'Id'")),
        QStringLiteral("0"));
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// A sheet fills the columns of the list's grid, which the mapping offers:
// the costs and open order quantities the documents keep, which the grid
// does not show, are not taken from it, whatever its headers.
TEST_P(ListToolsTest, ImportLeavesTheColumnsTheDocumentsKeep) {
    ScriptedDialogs dialogs;
    dm().execute(
        QStringLiteral("UPDATE Goods SET AvePrice = 7, OrdInQty = 3, OrdOutQty = 2, "
                       "LastInPrice = 6 WHERE Id = 'A0001'"));
    const QString sheet = listToolsSheet(
        dir_.path(), QStringLiteral("costs.xlsx"),
        {{QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("AvePrice"),
          QStringLiteral("OrdInQty"), QStringLiteral("OrdOutQty"), QStringLiteral("LastInPrice"),
          QStringLiteral("MaxQuantity")},
         {QStringLiteral("A0001"), QStringLiteral("电动机改"), 1.0, 99.0, 98.0, 5.0, 40.0},
         {QStringLiteral("H0001"), QStringLiteral("新货"), 1.0, 99.0, 98.0, 5.0, 20.0}});
    showColumn("Goods", "MaxQuantity", "库存上限");
    TFrmGoodsData list;
    list.show();
    QApplication::processEvents();
    listToolsImport(dialogs, list, sheet, true);
    EXPECT_EQ(dialogs.messages(), QStringList());
    struct Expect {
        const char* id;
        const char* name;
        double ave, ordIn, ordOut, lastIn, maxQty;
    };
    for (const Expect& e :
         {Expect{"A0001", "电动机改", 7, 3, 2, 6, 40}, Expect{"H0001", "新货", 0, 0, 0, 0, 20}}) {
        QSqlQuery q = dm().select(
            QStringLiteral("SELECT Name, COALESCE(AvePrice, 0), COALESCE(OrdInQty, 0), "
                           "COALESCE(OrdOutQty, 0), COALESCE(LastInPrice, 0), MaxQuantity "
                           "FROM Goods WHERE Id = ?"),
            {QString::fromLatin1(e.id)});
        ASSERT_TRUE(q.next()) << e.id;
        EXPECT_EQ(q.value(0).toString().trimmed(), QString::fromUtf8(e.name));
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), e.ave) << e.id;
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), e.ordIn) << e.id;
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), e.ordOut) << e.id;
        EXPECT_DOUBLE_EQ(q.value(4).toDouble(), e.lastIn) << e.id;
        EXPECT_DOUBLE_EQ(q.value(5).toDouble(), e.maxQty) << e.id;
    }
    EXPECT_TRUE(dialogs.allAnswersUsed());
    list.closeForm();
}

// Once a month is closed, the partner opening balances stay as they are, as
// in the partner dialog: an overwriting import leaves them to existing
// partners and gives them to new ones only.
TEST_P(ListToolsTest, OverwritingImportKeepsOpeningBalancesAfterAMonthIsClosed) {
    const QString sheet =
        listToolsSheet(dir_.path(), QStringLiteral("partners.xlsx"),
                       {{QStringLiteral("单位编码"), QStringLiteral("单位名称"),
                         QStringLiteral("期初欠收"), QStringLiteral("期初欠付")},
                        {QStringLiteral("C001"), QStringLiteral("华东电器"), 999.0, 888.0},
                        {QStringLiteral("K100"), QStringLiteral("新商行"), 50.0, 40.0}});
    showColumn("Client", "FirstOwe", "期初欠收");
    showColumn("Client", "SFirstOwe", "期初欠付");
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        ScriptedDialogs dialogs;
        dm().execute(QStringLiteral("DELETE FROM Client WHERE Id = 'K100'"));
        dm().execute(QStringLiteral("UPDATE Client SET FirstOwe = 0, SFirstOwe = 0"));
        Rt().HasClosedMonth = closed;
        TFrmClientData list;
        list.show();
        QApplication::processEvents();
        listToolsImport(dialogs, list, sheet, true);
        EXPECT_EQ(dialogs.messages(), QStringList());
        EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Client WHERE Id = 'C001'")),
                  QStringLiteral("华东电器"));
        struct Expect {
            const char* id;
            double owe, sOwe;
        };
        for (const Expect& e : {Expect{"C001", closed ? 0.0 : 999.0, closed ? 0.0 : 888.0},
                                Expect{"K100", 50.0, 40.0}}) {
            QSqlQuery q =
                dm().select(QStringLiteral("SELECT FirstOwe, SFirstOwe FROM Client WHERE Id = ?"),
                            {QString::fromLatin1(e.id)});
            ASSERT_TRUE(q.next()) << e.id;
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), e.owe) << e.id;
            EXPECT_DOUBLE_EQ(q.value(1).toDouble(), e.sOwe) << e.id;
        }
        EXPECT_TRUE(dialogs.allAnswersUsed());
        list.closeForm();
    }
}

TEST_P(ListToolsTest, EachRowIsCheckedAndARefusedRowStopsTheImportThere) {
    ImportRules goods{QStringLiteral("Goods"), QStringLiteral("商品编码"), {}};
    ImportRules staff{QStringLiteral("Operationer"), QStringLiteral("员工编码"), {}};
    auto field = [](const char* column, const char* title, const char* source) {
        return ImportField{QString::fromLatin1(column), QString::fromUtf8(title), QString(),
                           QString::fromUtf8(source), QString()};
    };
    const QList<ImportField> goodsMap = {
        field("Id", "商品编码", "编码"), field("Name", "商品名称", "名称"),
        field("Unit", "单位", "单位"), field("InPrice", "进货参考价", "进价")};
    const QList<ImportField> staffMap = {
        field("Id", "员工编码", "编码"), field("Name", "姓名", "名称"),
        field("InDate", "入职日期", "入职"), field("IsStop", "停用", "停用")};
    struct Case {
        const char* what;
        const ImportRules* rules;
        const QList<ImportField>* map;
        QVariantList badRow;
        QString error;
    };
    const QString longCode(31, QLatin1Char('X'));
    const QList<Case> cases = {
        {"price not a number",
         &goods,
         &goodsMap,
         {QStringLiteral("G1"), QStringLiteral("甲"), QStringLiteral("个"), QStringLiteral("abc")},
         QStringLiteral("第3行：「进货参考价」的值“abc”不是数字")},
        {"code beyond its column",
         &goods,
         &goodsMap,
         {longCode, QStringLiteral("甲"), QVariant(), 1.0},
         QStringLiteral("第3行：「商品编码」超过30个字符")},
        {"no code",
         &goods,
         &goodsMap,
         {QVariant(), QStringLiteral("甲"), QVariant(), 1.0},
         QStringLiteral("第3行：商品编码为空")},
        {"blank row",
         &staff,
         &staffMap,
         {QVariant(), QVariant(), QVariant(), QVariant()},
         QStringLiteral("第3行：员工编码为空")},
        {"text too long",
         &goods,
         &goodsMap,
         {QStringLiteral("G1"), QStringLiteral("甲"), QStringLiteral("十一个字的计量单位名称"),
          1.0},
         QStringLiteral("第3行：「单位」超过10个字符")},
        {"not a date",
         &staff,
         &staffMap,
         {QStringLiteral("009"), QStringLiteral("甲"), QStringLiteral("2004-01-14"), QVariant()},
         QStringLiteral("第3行：「入职日期」的值“2004-01-14”不是有效的日期数")},
        {"sheet date",
         &staff,
         &staffMap,
         {QStringLiteral("009"), QStringLiteral("甲"), QDate(2005, 3, 1), QVariant()},
         QStringLiteral("第3行：「入职日期」的值“2005-03-01”不是有效的日期数")},
        {"day number with a fraction",
         &staff,
         &staffMap,
         {QStringLiteral("009"), QStringLiteral("甲"), 38000.5, QVariant()},
         QStringLiteral("第3行：「入职日期」的值“38000.5”不是有效的日期数")},
        {"flag unreadable",
         &staff,
         &staffMap,
         {QStringLiteral("009"), QStringLiteral("甲"), QVariant(), QStringLiteral("也许")},
         QStringLiteral("第3行：「停用」的值“也许”应为“是”或“否”")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportRows rows;
        rows.fields = {QStringLiteral("编码"), QStringLiteral("名称"),
                       c.rules == &goods ? QStringLiteral("单位") : QStringLiteral("入职"),
                       c.rules == &goods ? QStringLiteral("进价") : QStringLiteral("停用")};
        // A good new row first, the bad one second (sheet row 3), a good one
        // last: the import stops at the bad row, the row before it stays.
        rows.rows = {{QStringLiteral("N01"), QStringLiteral("新"), QVariant(), QVariant()},
                     c.badRow,
                     {QStringLiteral("N02"), QStringLiteral("后"), QVariant(), QVariant()}};
        const QString table = c.rules->table;
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        const ImportResult r = ImportKeyedRows(dm(), *c.rules, rows, *c.map, false);
        EXPECT_EQ(r.errors, QStringList{c.error});
        EXPECT_EQ(r.stoppedAt, 3);
        EXPECT_EQ(r.added, 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), before + 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Id = 'N02'").arg(table)), 0);
        dm().execute(QStringLiteral("DELETE FROM %1 WHERE Id = 'N01'").arg(table));
    }
    // A number beyond what its column holds is refused by the figure's words naming the field,
    // typed as text or read as a number, before anything of the row is written.
    for (const test::HostileFigure& f : test::HostileFigures()) {
        if (f.fits || f.shown.isEmpty()) continue;
        for (const QVariant& price : {QVariant(f.text), QVariant(f.text.toDouble())}) {
            SCOPED_TRACE(price.toString().toStdString());
            ImportRows rows;
            rows.fields = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单位"),
                           QStringLiteral("进价")};
            rows.rows = {{QStringLiteral("N03"), QStringLiteral("甲"), QVariant(), price}};
            const int before = count(QStringLiteral("SELECT COUNT(*) FROM Goods"));
            const ImportResult r = ImportKeyedRows(dm(), goods, rows, goodsMap, false);
            EXPECT_EQ(r.errors, QStringList{QStringLiteral("第2行：") +
                                            test::HostileRefusal(QStringLiteral("进货参考价"), f)});
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods")), before);
        }
    }

    // What the table cannot leave empty is required; what only the edit
    // dialogs ask (a staff member's name, a code within the dialog's bytes) is not.
    ImportRows partner;
    partner.fields = {QStringLiteral("编码"), QStringLiteral("联系人")};
    partner.rows = {{QStringLiteral("K1"), QStringLiteral("周经理")}};
    const ImportResult noName = ImportKeyedRows(
        dm(), ImportRules{QStringLiteral("Client"), QStringLiteral("单位编码"), {}}, partner,
        {field("Id", "单位编码", "编码"), field("Contact", "联系人", "联系人")}, false);
    EXPECT_EQ(noName.errors, QStringList{QStringLiteral("第2行：「Name」必须填写")});
    ImportRows nameless;
    nameless.fields = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("入职"),
                       QStringLiteral("停用")};
    nameless.rows = {{QStringLiteral("员工编码八个汉字"), QVariant(), QVariant(), QVariant()}};
    ImportResult r = ImportKeyedRows(dm(), staff, nameless, staffMap, false);
    EXPECT_TRUE(r.ok()) << r.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Operationer WHERE Id = '员工编码八个汉字' "
                                   "AND Name IS NULL")),
              1);

    // Dates from a day number; a prefixed code is searched as written, so a
    // second run skips it, whatever else its row holds; a category name
    // takes only its default.
    ImportRows rows;
    rows.fields = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("入职"),
                   QStringLiteral("合同"), QStringLiteral("类别")};
    rows.rows = {
        {7.0, QStringLiteral("赵六"), 38000.0, QStringLiteral("38412"), QStringLiteral("甲")},
        {QStringLiteral("8"), QStringLiteral("钱七"), QVariant(), QVariant(), QVariant()}};
    QList<ImportField> map = staffMap.mid(0, 3);
    map[0].PreValue = QStringLiteral("E");
    map << field("ContractDate", "合同日期", "合同");
    r = ImportKeyedRows(dm(), staff, rows, map, false);
    EXPECT_TRUE(r.ok()) << r.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(text(QStringLiteral("SELECT InDate FROM Operationer WHERE Id = 'E7'")),
              QStringLiteral("2004-01-14"));
    EXPECT_EQ(text(QStringLiteral("SELECT ContractDate FROM Operationer WHERE Id = 'E7'")),
              QStringLiteral("2005-03-01"));
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM Operationer WHERE Id = 'E8' AND InDate IS NULL")),
              1);
    rows.rows[1][2] = QStringLiteral("不是日期");
    r = ImportKeyedRows(dm(), staff, rows, map, false);
    EXPECT_TRUE(r.ok()) << r.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(r.skipped, 2);

    QList<ImportField> sortMap = goodsMap.mid(0, 2);
    sortMap << ImportField{QStringLiteral("SortName"), QStringLiteral("类别"), QString(),
                           QStringLiteral("类别"), QStringLiteral("未分类")};
    rows.fields = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("类别")};
    rows.rows = {{QStringLiteral("H1"), QStringLiteral("甲"), QStringLiteral("电机")}};
    r = ImportKeyedRows(dm(), goods, rows, sortMap, false);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(text(QStringLiteral("SELECT SortName FROM Goods WHERE Id = 'H1'")),
              QStringLiteral("未分类"));

    // The mapping rows are written in order: of two for one column the later one stands.
    QList<ImportField> twice = goodsMap.mid(0, 2);
    twice << ImportField{QStringLiteral("Name"), QStringLiteral("商品名称"), QString(), QString(),
                         QStringLiteral("后者")};
    rows.rows = {{QStringLiteral("H2"), QStringLiteral("前者"), QVariant()}};
    r = ImportKeyedRows(dm(), goods, rows, twice, false);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Goods WHERE Id = 'H2'")),
              QStringLiteral("后者"));
}

// An import meets a document save holding a row it writes (the goods row a
// save locks; the whole file on SQLite): it waits and goes through. When the
// save holds on past the import's wait, the import stops, nothing of the
// held batch written, and says so in the system's words.
TEST_P(ListToolsTest, AnImportWaitsForASaveHoldingItsRowAndSaysWhatItWrote) {
    const ImportRules goods{QStringLiteral("Goods"), QStringLiteral("商品编码"), {}};
    const QList<ImportField> map = {
        {QStringLiteral("Id"), QStringLiteral("商品编码"), {}, QStringLiteral("编码"), {}},
        {QStringLiteral("Name"), QStringLiteral("商品名称"), {}, QStringLiteral("名称"), {}}};
    test::MasterRows(dm()).row(QStringLiteral("Goods"),
                               {{QStringLiteral("Id"), QStringLiteral("H1")},
                                {QStringLiteral("Name"), QStringLiteral("旧")}});
    ImportRows rows;
    rows.fields = {QStringLiteral("编码"), QStringLiteral("名称")};
    rows.rows = {{QStringLiteral("H0"), QStringLiteral("新")},
                 {QStringLiteral("H1"), QStringLiteral("改")},
                 {QStringLiteral("H2"), QStringLiteral("后")}};
    struct Case {
        const char* what;
        int holdMs;
        // How long the import's rows are run again (at least six times: about 1.5 s).
        int busyWaitMs;
        bool done;
    };
    for (const Case& c : {Case{"the save holds on past the wait", 0, 300, false},
                          Case{"the save lets go within the wait", 2000, 20000, true}}) {
        SCOPED_TRACE(c.what);
        db::ConnectionSettings mine = database().settings();
        mine.busyWaitMs = c.busyWaitMs;
        mine.lockTimeoutMs = 100;
        mine.busyTimeoutMs = std::min(c.busyWaitMs, 5000);
        auto importer = db::Connection::open(mine);
        // The save holds H1 from before the import begins: for its time, or,
        // when it holds on past the wait, until the import has given up.
        std::atomic<bool> held{false};
        std::atomic<bool> imported{false};
        std::thread save([&] {
            auto c2 = openAnother();
            c2->begin();
            c2->execute(QStringLiteral("UPDATE Goods SET Name = Name WHERE Id = 'H1'"));
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
            for (int i = 0; !c.done && !imported && i < 6000; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            c2->commit();
        });
        while (!held) std::this_thread::yield();
        const ImportResult r = ImportKeyedRows(*importer, goods, rows, map, true);
        imported = true;
        save.join();
        if (c.done) {
            EXPECT_TRUE(r.ok()) << r.errors.join(u'\n').toStdString();
            EXPECT_EQ(r.added, 2);
            EXPECT_EQ(r.updated, 1);
            EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Goods WHERE Id = 'H1'")),
                      QStringLiteral("改"));
            continue;
        }
        // The batch from sheet row 2 waited at H1 (sheet row 3) on PostgreSQL,
        // at its start on SQLite, whose save holds the whole file.
        EXPECT_EQ(r.stoppedAt, 2);
        EXPECT_EQ(r.added + r.updated + r.skipped, 0);
        const QString told = ImportResultMessage(r);
        EXPECT_TRUE(told.startsWith(
            QStringLiteral("第%1行：数据库正忙:").arg(engine() == db::Engine::PostgreSQL ? 3 : 2)))
            << told.toStdString();
        EXPECT_TRUE(
            told.endsWith(QStringLiteral("多次重试仍未成功,请稍后再试。\n第2行及以后的行没有导入，"
                                         "此前已导入：新增0条，修改0条，跳过已有编码0条。")))
            << told.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id IN ('H0', 'H2')")), 0);
        EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Goods WHERE Id = 'H1'")),
                  QStringLiteral("旧"));
    }
}

TEST_P(ListToolsTest, ConditionBuilderFiltersTheListWithBoundValues) {
    ScriptedDialogs dialogs;
    dm().execute(
        QStringLiteral("UPDATE Goods SET SortCode = '0101' WHERE Id IN ('A0001', 'A0002')"));
    dm().execute(QStringLiteral("UPDATE Goods SET SortCode = '02' WHERE Id LIKE 'B%'"));
    // Every row with a kind is offered, also one naming a column the table
    // lacks or no plain name (that one is refused when the condition is built).
    dm().execute(
        QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, "
                       "ColumnsType) VALUES ('Goods', 'NoSuchColumn', '旧列', 'Edit'), "
                       "('Goods', 'Name) OR (1=1', '坏列', 'Edit')"));
    TFrmGoodsData list;
    list.show();
    QApplication::processEvents();

    auto choose = [](TFrmFindData& f, const char* code) {
        for (int i = 0; i < f.Columns().size(); ++i)
            if (f.Columns()[i].ColumnsCode == QLatin1String(code)) {
                f.SetCurrentColumn(i);
                f.DBGrid1CellClick();
                return;
            }
        ADD_FAILURE() << "no searchable column " << code;
    };
    dialogs.onDialog([&](QDialog* d) {
        auto& f = *qobject_cast<TFrmFindData*>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("查询条件设定"));
        QStringList codes;
        for (const auto& c : f.Columns()) codes << c.ColumnsCode;
        EXPECT_EQ(codes,
                  (QStringList{QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Id1"),
                               QStringLiteral("Model"), QStringLiteral("Standard"),
                               QStringLiteral("Unit"), QStringLiteral("SortCode"),
                               QStringLiteral("NoSuchColumn"), QStringLiteral("Name) OR (1=1")}));
        // On show: the edit, empty, under the first column's name.
        EXPECT_TRUE(f.Edit1->isVisibleTo(&f));
        EXPECT_TRUE(f.Edit1->text().isEmpty());
        EXPECT_EQ(f.Label2->text(), f.Columns().first().ColumnsName);
        EXPECT_FALSE(f.ComboBox1->isVisibleTo(&f));
        // Tab leaves the list of columns for the value box.
        f.show();
        f.DBGrid1->setFocus();
        QTest::keyClick(f.DBGrid1, Qt::Key_Tab);
        EXPECT_EQ(f.focusWidget(), f.Edit1);
        choose(f, "Unit");
        f.Edit1->setText(QStringLiteral("台"));
        QTest::keyClick(f.Edit1, Qt::Key_Return);  // Enter adds the condition
        choose(f, "Id");
        f.Edit1->setText(QStringLiteral("A0"));
        f.Button1->click();
        f.Edit1->setText(QStringLiteral("B"));
        f.Button1->click();  // one condition per column: ignored
        choose(f, "SortCode");
        EXPECT_FALSE(f.Edit1->isReadOnly());
        dialogs.onDialog([](QDialog* p) {
            auto& picker = *qobject_cast<TFrmSortData*>(p);
            EXPECT_EQ(picker.PickMode, 1);
            picker.SelectedCode = QStringLiteral("01");
            picker.SelectedName = QStringLiteral("电机类");
            return int(QDialog::Accepted);
        });
        f.SpeedButton1->click();
        f.Button1->click();
        choose(f, "Name");
        EXPECT_EQ(f.ComboBox1->count(), 5);
        f.ComboBox1->setCurrentText(QStringLiteral("水泵"));
        f.Button1->click();
        EXPECT_EQ(f.DBGrid2->rowCount(), 4);
        if (f.DBGrid2->rowCount() > 2) {
            EXPECT_EQ(f.DBGrid2->item(2, 0)->text(), QStringLiteral("类别编码"));
            EXPECT_EQ(f.DBGrid2->item(2, 1)->text(), QStringLiteral("电机类"));
        }
        f.BitBtn1->click();
        const db::Dialect& dl = dm().dialect();
        EXPECT_EQ(
            f.WhereText,
            QStringLiteral("%1 = ? AND UPPER(%2) LIKE UPPER(?) ESCAPE '\\' AND %3 LIKE ? "
                           "ESCAPE '\\' AND UPPER(%4) LIKE UPPER(?) ESCAPE '\\'")
                .arg(dl.identifier(QStringLiteral("Unit")), dl.identifier(QStringLiteral("Id")),
                     dl.identifier(QStringLiteral("SortCode")),
                     dl.identifier(QStringLiteral("Name"))));
        EXPECT_EQ(f.WhereValues, (QVariantList{QStringLiteral("台"), QStringLiteral("%A0%"),
                                               QStringLiteral("01%"), QStringLiteral("%水泵%")}));
        EXPECT_EQ(f.Condition, QueryCondition::equals("Unit", QStringLiteral("台")) &&
                                   QueryCondition::contains("Id", "A0") &&
                                   QueryCondition::inCategory("SortCode", "01") &&
                                   QueryCondition::contains("Name", QStringLiteral("水泵")));
        return d->result();
    });
    EXPECT_TRUE(list.RunConditionFind());
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("1"));
    EXPECT_EQ(list.CurrentId(), QStringLiteral("A0002"));
    EXPECT_FALSE(list.PrintWhere.isEmpty());

    // Cancel keeps the list; reset and confirm shows every row; typed
    // wildcards match literally.
    dialogs.onDialog([](QDialog* d) {
        qobject_cast<TFrmFindData*>(d)->BitBtn2->click();
        return d->result();
    });
    EXPECT_FALSE(list.RunConditionFind());
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("1"));
    dialogs.onDialog([&](QDialog* d) {
        auto& f = *qobject_cast<TFrmFindData*>(d);
        choose(f, "Id");
        f.Edit1->setText(QStringLiteral("A"));
        f.Button1->click();
        f.BitBtn3->click();
        EXPECT_EQ(f.DBGrid2->rowCount(), 0);
        f.BitBtn1->click();
        EXPECT_EQ(f.WhereText, QString());
        return d->result();
    });
    EXPECT_TRUE(list.RunConditionFind());
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("5"));
    EXPECT_TRUE(list.PrintWhere.isEmpty());
    // The root category "全部" (code "00", which begins every category's code)
    // lists every goods with a category, not those without one.
    dm().execute(QStringLiteral("UPDATE Goods SET SortCode = '0001'"));
    dm().execute(QStringLiteral("UPDATE Goods SET SortCode = NULL WHERE Id = 'B0003'"));
    dialogs.onDialog([&](QDialog* d) {
        auto& f = *qobject_cast<TFrmFindData*>(d);
        choose(f, "SortCode");
        dialogs.onDialog([](QDialog* p) {
            auto& picker = *qobject_cast<TFrmSortData*>(p);
            picker.SelectedCode = TFrmSortData::RootCode();
            picker.SelectedName = QStringLiteral("全部");
            return int(QDialog::Accepted);
        });
        f.SpeedButton1->click();
        f.Button1->click();
        EXPECT_EQ(f.DBGrid2->rowCount(), 1);
        f.BitBtn1->click();
        EXPECT_EQ(f.Condition, QueryCondition::inCategory("SortCode", "00"));
        return d->result();
    });
    EXPECT_TRUE(list.RunConditionFind());
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("4"));
    // A category typed without a pick goes in with the pending code, none: the
    // code begins with nothing, and every goods with a category is listed. A
    // column of no plain name is refused when the condition is built: the
    // dialog stays until cancelled, and the list as it was.
    const int told = int(dialogs.messages().size());
    struct Typed {
        const char* column;
        bool accepted;
    };
    for (const Typed& c : {Typed{"SortCode", true}, Typed{"Name) OR (1=1", false}}) {
        dialogs.onDialog([&](QDialog* d) {
            auto& f = *qobject_cast<TFrmFindData*>(d);
            choose(f, c.column);
            f.Edit1->setText(QStringLiteral("电机类"));
            f.Button1->click();
            EXPECT_EQ(f.DBGrid2->rowCount(), 1);
            f.BitBtn1->click();
            if (c.accepted) {
                EXPECT_EQ(f.Condition, QueryCondition::beginsWith("SortCode", QString()));
            } else {
                f.BitBtn2->click();
            }
            return d->result();
        });
        EXPECT_EQ(list.RunConditionFind(), c.accepted) << c.column;
        EXPECT_EQ(list.Editreco->text(), QStringLiteral("4")) << c.column;
    }
    EXPECT_EQ(dialogs.messages().mid(told),
              (QStringList{QStringLiteral("查询条件的列名无效：Name) OR (1=1")}));
    dialogs.onDialog([&](QDialog* d) {
        auto& f = *qobject_cast<TFrmFindData*>(d);
        choose(f, "Id");
        f.Edit1->setText(QStringLiteral("_0"));
        f.Button1->click();
        f.BitBtn1->click();
        return d->result();
    });
    list.RunConditionFind();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("0"));

    // Closing the dialog with Esc or its close box hands back no condition,
    // whatever was defined: the list reloads whole, without a print condition.
    for (const bool closeBox : {false, true}) {
        dialogs.onDialog([&](QDialog* d) {
            auto& f = *qobject_cast<TFrmFindData*>(d);
            choose(f, "Id");
            f.Edit1->setText(QStringLiteral("_0"));
            f.Button1->click();
            if (closeBox)
                f.close();
            else
                QTest::keyClick(f.Edit1, Qt::Key_Escape);
            EXPECT_EQ(f.WhereText, QString());
            return d->result();
        });
        EXPECT_TRUE(list.RunConditionFind());
        EXPECT_EQ(list.Editreco->text(), QStringLiteral("5"));
        EXPECT_TRUE(list.PrintWhere.isEmpty());
        dialogs.onDialog([&](QDialog* d) {  // the narrow list again
            auto& f = *qobject_cast<TFrmFindData*>(d);
            choose(f, "Id");
            f.Edit1->setText(QStringLiteral("_0"));
            f.Button1->click();
            f.BitBtn1->click();
            return d->result();
        });
        list.RunConditionFind();
        EXPECT_EQ(list.Editreco->text(), QStringLiteral("0"));
    }
    EXPECT_TRUE(dialogs.allAnswersUsed());
    list.closeForm();
}

// A "contains" search finds its text whatever the letter case, on both
// engines alike: the lists' quick find and the condition builder.
TEST_P(ListToolsTest, ContainsSearchesIgnoreLetterCase) {
    struct Case {
        QStringList columns;
        const char* text;
        QStringList expected;
    };
    const QList<Case> cases = {
        {{QStringLiteral("Id")}, "a0", {QStringLiteral("A0001"), QStringLiteral("A0002")}},
        {{QStringLiteral("Model"), QStringLiteral("Standard")}, "KW", {QStringLiteral("A0001")}},
        {{QStringLiteral("Model")}, "q", {QStringLiteral("A0002"), QStringLiteral("B0001")}},
        {{QStringLiteral("Model")}, "kx-4", {QStringLiteral("B0003")}},
        {{QStringLiteral("Name")}, "水", {QStringLiteral("A0002")}},
        {{QStringLiteral("Id")}, "a_", {}},  // the wildcard stays a plain character
    };
    for (const Case& c : cases) {
        const QueryCondition cond =
            QueryCondition::containsAny(c.columns, QString::fromUtf8(c.text));
        QSqlQuery q = dm().select(QStringLiteral("SELECT Id FROM Goods WHERE %1 ORDER BY Id")
                                      .arg(TMDIBaseData::ConditionSql(cond)),
                                  cond.values());
        QStringList ids;
        while (q.next()) ids << q.value(0).toString().trimmed();
        EXPECT_EQ(ids, c.expected) << c.text;
    }

    ScriptedDialogs dialogs;
    TFrmGoodsData list;
    list.show();
    QApplication::processEvents();
    dialogs.onDialog([](QDialog* d) {
        auto& f = *qobject_cast<TFrmFindData*>(d);
        for (int i = 0; i < f.Columns().size(); ++i)
            if (f.Columns()[i].ColumnsCode == QLatin1String("Id")) f.SetCurrentColumn(i);
        f.DBGrid1CellClick();
        f.Edit1->setText(QStringLiteral("b00"));
        f.Button1->click();
        f.BitBtn1->click();
        return d->result();
    });
    EXPECT_TRUE(list.RunConditionFind());
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("3"));
    list.closeForm();
}

TEST_P(ListToolsTest, ListPrintsItsFilteredRowsUnderThePrintRight) {
    ScriptedDialogs dialogs;
    Paths::setBaseDirOverride(dir_.path());
    TFrmOperationerData staff;
    staff.show();
    QApplication::processEvents();

    // Without its template the list prints nothing and says so; "报表设计"
    // starts a new template there.
    staff.PopupMenu2->findChild<QAction*>(QStringLiteral("N4"))->trigger();
    EXPECT_TRUE(dialogs.lastMessage().startsWith(QStringLiteral("报表文件")))
        << dialogs.lastMessage().toStdString();
    EXPECT_TRUE(dialogs.lastMessage().endsWith(QStringLiteral("不存在。")));
    EXPECT_EQ(dialogs.shown().size(), 1);
    dialogs.onDialog([&](QDialog* d) {
        auto* designer = qobject_cast<report::ReportDesigner*>(d);
        EXPECT_NE(designer, nullptr);
        if (designer) {
            EXPECT_EQ(designer->path(), staff.ReportTemplatePath());
            EXPECT_TRUE(designer->reportTemplate().bands.isEmpty());
        }
        return int(QDialog::Rejected);
    });
    staff.PopupMenu2->findChild<QAction*>(QStringLiteral("N5"))->trigger();

    // The installed template prints the list's print columns, with the list's filter.
    QDir().mkpath(Paths::reportDir());
    ASSERT_TRUE(QFile::copy(QStringLiteral(ERP_SOURCE_DIR "/report/OperationerData.rmf"),
                            staff.ReportTemplatePath()));
    staff.PrintWhere = QStringLiteral("Id <> ?");
    staff.PrintParams = {QStringLiteral("002")};
    report::PreparedReport prepared = staff.PrepareReport();
    ASSERT_GE(prepared.pageCount(), 1);
    QStringList texts = listToolsTexts(prepared);
    for (const char* expected : {"员工资料", "员工编码", "姓名", "001", "张三", "王五", "生产部"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(texts.contains(QStringLiteral("李四")));
    const QString pdf = dir_.filePath(QStringLiteral("staff.pdf"));
    report::exportPdf(prepared, pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));

    // The list's own template, when present, is the one printed; it reads the
    // columns under their print titles.
    report::ReportTemplate own;
    own.name = QStringLiteral("员工名单");
    report::ReportBand& band = own.addBand(report::BandType::Detail);
    band.dataset = kListPrintDataset;
    report::ReportObject o;
    o.text = QStringLiteral("名单:[AdoqPrint.姓名]/[AdoqPrint.部门]");
    o.w = 100;
    band.objects << o;
    QFile::remove(staff.ReportTemplatePath());
    own.saveFile(staff.ReportTemplatePath());
    staff.PrintWhere.clear();
    texts = listToolsTexts(staff.PrepareReport());
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("名单:张三/销售部"), QStringLiteral("名单:李四/采购部"),
                           QStringLiteral("名单:王五/生产部")}));

    // "报表预览" shows the prepared pages; the grid tools' output is offered.
    dialogs.onDialog([](QDialog* d) {
        auto* preview = qobject_cast<report::ReportPreview*>(d);
        EXPECT_NE(preview, nullptr);
        if (preview) {
            EXPECT_EQ(preview->report().pageCount(), 1);
        }
        return int(QDialog::Rejected);
    });
    staff.PopupMenu2->findChild<QAction*>(QStringLiteral("N4"))->trigger();
    dialogs.onDialog([](QDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("RptPrintForm"));
        return int(QDialog::Rejected);
    });
    staff.PopupMenu2->findChild<QAction*>(QStringLiteral("NPrint"))->trigger();
    // "报表设计" opens the designer on the list's template with the print titles as fields.
    dialogs.onDialog([&](QDialog* d) {
        auto* designer = qobject_cast<report::ReportDesigner*>(d);
        EXPECT_NE(designer, nullptr);
        if (designer) {
            EXPECT_EQ(designer->path(), staff.ReportTemplatePath());
            EXPECT_EQ(designer->reportTemplate().name, QStringLiteral("员工名单"));
        }
        return int(QDialog::Rejected);
    });
    staff.PopupMenu2->findChild<QAction*>(QStringLiteral("N5"))->trigger();
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    ZdGridToolsClick(staff.DBGrid1, gtOutput);
    EXPECT_TRUE(dialogs.allAnswersUsed());

    // Without the print right: no preview, only the message; the grid tools' output and
    // chart stay open to everyone.
    deny(QStringLiteral("frmOperationerData"), QStringLiteral("RPrint"));
    dialogs.clear();
    staff.PopupMenu2->findChild<QAction*>(QStringLiteral("N4"))->trigger();
    EXPECT_EQ(dialogs.messages(), QStringList(QStringLiteral("对不起,你没有打印权限!")));
    QStringList opened;
    const auto record = [&](QDialog* d) {
        opened << d->windowTitle();
        return int(QDialog::Rejected);
    };
    dialogs.onDialog(record);
    dialogs.onDialog(record);
    ZdGridToolsClick(staff.DBGrid1, gtOutput);
    ZdGridToolsClick(staff.DBGrid1, gtChart);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("数据导出窗口"), QStringLiteral("图形分析表")}));
    EXPECT_EQ(dialogs.messages().size(), 1);
    staff.closeForm();
    Paths::setBaseDirOverride({});
}

// The condition builder closes by Esc from its value box, its two lists and
// its bottom buttons; "加入条件" keeps the key.
TEST_P(ListToolsTest, ConditionBuilderClosesByEscFromItsEditorListsAndBottomButtons) {
    ScriptedDialogs dialogs;
    struct Case {
        const char* control;
        bool closes;
    };
    for (const Case& c : {Case{"Edit1", true}, Case{"DBGrid1", true}, Case{"DBGrid2", true},
                          Case{"BitBtn3", true}, Case{"Button1", false}}) {
        SCOPED_TRACE(c.control);
        TFrmFindData f;
        f.TableCode = QStringLiteral("Goods");
        EXPECT_EQ(EscClosesFrom(f, c.control), c.closes);
        if (c.closes) EXPECT_TRUE(f.WhereText.isEmpty());
    }
}

ERP_ON_BOTH_ENGINES(ListToolsTest);

}  // namespace
}  // namespace erp::test
