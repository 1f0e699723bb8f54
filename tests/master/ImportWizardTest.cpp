// The import wizard: sheets (.xlsx) and dBASE tables mapped onto a master
// list and imported by code row by row (a refused row or a database error
// stops the import there, the rows before it kept), or appended to a grid's
// dataset; the mapping templates; "本系统格式" going on with the rows held;
// the procedure page; the imported rows found by the lookups.

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "frame/Paths.h"
#include "master/uFindGoods.h"
#include "master/uGoodsData.h"
#include "master/uImportData.h"
#include "master/uMasterLists.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/office/DbfTable.h"
#include "platform/office/XlsxWriter.h"
#include "platform/ui/Dialogs.h"
#include "tests/master/MasterFixture.h"
#include "tests/support/ProcessMemory.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdStdCtrls.h"

using namespace erp::master;

namespace erp::test {
namespace {

QString wizardSheet(const QString& folder, const QString& name, const QList<QVariantList>& rows,
                    int firstRow = 1, int firstCol = 1) {
    office::XlsxWriter book;
    office::XlsxSheet& sheet = book.addSheet(QStringLiteral("Sheet1"));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            sheet.write(firstRow + r, firstCol + c, rows[r][c]);
    const QString path = folder + QLatin1Char('/') + name;
    book.save(path);
    return path;
}

// Maps target columns to source fields (and prefixes, defaults) in the wizard's mapping.
struct MapRow {
    const char* field;
    const char* source;
    const char* prefix = "";
    const char* fallback = "";
};

// Moves the mapping to the row of a target column.
bool mappingRow(TFrmImportData& w, const char* field) {
    for (w.MemField.first(); !w.MemField.eof(); w.MemField.next())
        if (w.MemField.fieldByName(QStringLiteral("FieldName")).asString() ==
            QString::fromLatin1(field))
            return true;
    return false;
}

void setMapping(TFrmImportData& w, std::initializer_list<MapRow> rows) {
    for (const MapRow& m : rows) {
        ASSERT_TRUE(mappingRow(w, m.field)) << m.field;
        w.MemField.edit();
        w.MemField.fieldByName(QStringLiteral("SFieldName"))
            .setAsString(QString::fromUtf8(m.source));
        w.MemField.fieldByName(QStringLiteral("PreValue")).setAsString(QString::fromUtf8(m.prefix));
        w.MemField.fieldByName(QStringLiteral("DefaultValue"))
            .setAsString(QString::fromUtf8(m.fallback));
        w.MemField.post();
    }
}

class ImportWizardTest : public MasterTest {
  protected:
    QTemporaryDir dir_;
    QString text(const QString& sql) { return dm().scalar(sql).toString().trimmed(); }
    // Runs the wizard on `list` with `script` while it is shown.
    void runWizard(ScriptedDialogs& dialogs, TMDIBaseData& list,
                   const std::function<void(TFrmImportData&)>& script) {
        dialogs.onDialog([&](QDialog* d) {
            auto* w = qobject_cast<TFrmImportData*>(d);
            EXPECT_NE(w, nullptr);
            if (w) {
                w->show();
                QApplication::processEvents();
                script(*w);
            }
            return int(QDialog::Rejected);
        });
        RunImportWizard(&list, QStringLiteral("Share"), list.TableCode);
    }
};

TEST_P(ImportWizardTest, SheetImportWithPrefixDefaultsOverwriteAndABadRowStoppingIt) {
    ScriptedDialogs dialogs;
    // Header on row 2; "开始列：" says 2, yet the sheet is read from column 1
    // and its first column imports as mapped.
    const QString good =
        wizardSheet(dir_.path(), QStringLiteral("goods.xlsx"),
                    {{QStringLiteral("型号"), QStringLiteral("编码"), QStringLiteral("名称"),
                      QStringLiteral("进价"), QStringLiteral("类别")},
                     {QStringLiteral("Y2"), QStringLiteral("A0001"), QStringLiteral("电动机改"),
                      850.0, QStringLiteral("电机")},
                     {QStringLiteral("Y2"), QStringLiteral("N01"), QStringLiteral("轴承"), 12.5,
                      QStringLiteral("电机")}},
                    2, 1);
    TFrmGoodsData list;
    list.show();
    QApplication::processEvents();

    struct Run {
        const char* name;
        bool overwrite;
        int added, updated, skipped;
        int goods;
    };
    // With the prefix "G" the codes GA0001 and GN01 are new; the same sheet
    // again finds them (the search uses the prefixed code) and adds nothing.
    // The wizard closes without a word.
    for (const Run& r : {Run{"first", false, 2, 0, 0, 7}, Run{"again", false, 0, 0, 2, 7},
                         Run{"overwrite", true, 0, 2, 0, 7}}) {
        SCOPED_TRACE(r.name);
        runWizard(dialogs, list, [&](TFrmImportData& w) {
            EXPECT_EQ(w.PageControl1->currentWidget(), w.ImportType);
            w.EditFile->setText(good);
            w.EditStartRow->setText(QStringLiteral("2"));
            w.EditStartCol->setText(QStringLiteral("2"));
            w.BtNext->click();
            ASSERT_EQ(w.PageControl1->currentWidget(), w.PreData);
            w.MemData.first();
            EXPECT_EQ(w.MemData.fieldByName(QStringLiteral("编码")).asString(),
                      QStringLiteral("A0001"));
            w.BtNext->click();
            ASSERT_EQ(w.PageControl1->currentWidget(), w.SetField);
            setMapping(w, {{"Id", "编码", "G"},
                           {"Name", "名称"},
                           {"Model", "型号"},
                           {"InPrice", "进价"},
                           {"SortName", "类别", "", "未分类"}});
            w.ChkOverwrite->setChecked(r.overwrite);
            dialogs.clear();
            w.BtNext->click();
            EXPECT_EQ(dialogs.messages(), QStringList());
            EXPECT_EQ(w.LastResult.added, r.added);
            EXPECT_EQ(w.LastResult.updated, r.updated);
            EXPECT_EQ(w.LastResult.skipped, r.skipped);
        });
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods")), r.goods);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Goods WHERE Id = 'GA0001'")),
              QStringLiteral("电动机改"));
    EXPECT_EQ(text(QStringLiteral("SELECT Model FROM Goods WHERE Id = 'GA0001'")),
              QStringLiteral("Y2"));
    EXPECT_EQ(text(QStringLiteral("SELECT SortName FROM Goods WHERE Id = 'GN01'")),
              QStringLiteral("未分类"))
        << "the category name takes the default, never the source value";
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Goods WHERE Id = 'A0001'")),
              QStringLiteral("电动机"));
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("7"));

    // The imported goods are found by the goods lookup.
    {
        TFrmFindGoods lookup;
        lookup.SelectedId = QStringLiteral("GN");
        dialogs.clear();
        lookup.show();
        QApplication::processEvents();
        EXPECT_TRUE(lookup.ADOQuery1->locate(QStringLiteral("Id"), QStringLiteral("GN01"), {}));
        lookup.close();
    }

    // A row whose price is no number stops the import there and is named;
    // the row before it stays.
    const QString bad =
        wizardSheet(dir_.path(), QStringLiteral("bad.xlsx"),
                    {{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("进价")},
                     {QStringLiteral("N10"), QStringLiteral("新品"), 3.0},
                     {QStringLiteral("N11"), QStringLiteral("坏行"), QStringLiteral("三元")}});
    runWizard(dialogs, list, [&](TFrmImportData& w) {
        w.EditFile->setText(bad);
        w.BtNext->click();
        w.BtNext->click();
        setMapping(w, {{"Id", "编码"}, {"Name", "名称"}, {"InPrice", "进价"}});
        w.BtNext->click();
        EXPECT_FALSE(w.LastResult.ok());
        EXPECT_EQ(w.LastResult.added, 1);
        EXPECT_EQ(dialogs.lastMessage(),
                  QStringLiteral("第3行：「进货参考价」的值“三元”不是数字\n第3行及以后的行没有"
                                 "导入，此前已导入：新增1条，修改0条，跳过已有编码0条。"));
        EXPECT_EQ(w.PageControl1->currentWidget(), w.SetField) << "the wizard stays on the mapping";
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id = 'N10'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id = 'N11'")), 0);
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("8")) << "the list shows the row kept";
    list.closeForm();
}

TEST_P(ImportWizardTest, TemplatesDbfDatesAndTheSystemsOwnFormat) {
    ScriptedDialogs dialogs;
    // The mapping lists the grid's columns: the staff list shows 入职日期 as
    // a user sets it with the column layout.
    dm().execute(QStringLiteral(
        "INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, "
        "ColumnsLength, DecimalLength, IsKey, IsVisible, IsShow, UseCode, ColumnsNameb) "
        "SELECT TableCode, 'InDate', '入职日期', 99, 80, 0, 0, 1, 1, UseCode, '入职日期' "
        "FROM TableStructure WHERE TableCode = 'Operationer' AND ColumnsCode = 'Id'"));
    TFrmOperationerData staff;
    staff.show();
    QApplication::processEvents();
    const QString templ =
        TFrmImportData::TemplatePath(staff.objectName(), staff.DBGrid1->objectName());
    QFile::remove(templ);

    // Without a template the mapping lists the grid's columns with their
    // titles as they stand, a sort mark too.
    staff.DBGrid1TitleClick(QStringLiteral("Name"));
    runWizard(dialogs, staff, [&](TFrmImportData& w) {
        EXPECT_EQ(w.TemplateFile, templ);
        // One row per field the grid has a column for, and nothing else.
        EXPECT_GT(w.MemField.recordCount(), 0);
        EXPECT_LE(w.MemField.recordCount(), staff.DBGrid1->Columns()->Count());
        for (w.MemField.first(); !w.MemField.eof(); w.MemField.next())
            EXPECT_NE(staff.DBGrid1->ColumnByFieldName(
                          w.MemField.fieldByName(QStringLiteral("FieldName")).asString()),
                      nullptr);
        ASSERT_TRUE(mappingRow(w, "Name"));
        EXPECT_EQ(w.MemField.fieldByName(QStringLiteral("CFieldName")).asString(),
                  QStringLiteral("姓名▲"));
        setMapping(w, {{"Id", "CODE"}, {"Name", "XM"}});
        w.BtSaveTemplate->click();
    });
    ASSERT_TRUE(QFileInfo::exists(templ));

    // A dBASE table: the saved template maps it; a day number is a date.
    const QString dbf = dir_.path() + QStringLiteral("/staff.dbf");
    office::writeDbf(dbf,
                     {{QStringLiteral("CODE"), office::DbfType::Text, 10, 0},
                      {QStringLiteral("XM"), office::DbfType::Text, 20, 0},
                      {QStringLiteral("RZ"), office::DbfType::Number, 8, 0}},
                     {{QStringLiteral("101"), QStringLiteral("钱七"), 38000},
                      {QStringLiteral("102"), QStringLiteral("孙八"), QVariant()}});
    runWizard(dialogs, staff, [&](TFrmImportData& w) {
        ASSERT_TRUE(mappingRow(w, "Name"));
        EXPECT_EQ(w.MemField.fieldByName(QStringLiteral("SFieldName")).asString(),
                  QStringLiteral("XM"));
        w.RbDbf->setChecked(true);
        w.EditFile->setText(dbf);
        w.BtNext->click();
        w.BtNext->click();
        setMapping(w, {{"InDate", "RZ"}});
        w.BtNext->click();
        EXPECT_TRUE(w.LastResult.ok()) << w.LastResult.errors.join(QLatin1Char('\n')).toStdString();
    });
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Operationer WHERE Id = '101'")),
              QStringLiteral("钱七"));
    EXPECT_EQ(text(QStringLiteral("SELECT InDate FROM Operationer WHERE Id = '101'")),
              QStringLiteral("2004-01-14"));

    // Deleting the template rebuilds the mapping from the grid.
    runWizard(dialogs, staff, [&](TFrmImportData& w) {
        w.BtDeleteTemplate->click();
        EXPECT_FALSE(QFileInfo::exists(templ));
        ASSERT_TRUE(mappingRow(w, "Name"));
        EXPECT_TRUE(w.MemField.fieldByName(QStringLiteral("SFieldName")).asString().isEmpty());
    });

    // "本系统格式" reads nothing: the wizard goes on with the rows it holds.
    zdlib::TZdMemTable own;
    own.fieldDefs().add(QStringLiteral("Code"), zdlib::FieldType::String, 10);
    own.fieldDefs().add(QStringLiteral("Who"), zdlib::FieldType::String, 20);
    own.open();
    own.appendRecord({QStringLiteral("103"), QStringLiteral("周九")});
    const QString ownFile = dir_.path() + QStringLiteral("/staff.txt");
    own.saveToFile(ownFile, zdlib::mtfSaveData | zdlib::mtfSaveDef);
    runWizard(dialogs, staff, [&](TFrmImportData& w) {
        w.RbDbf->setChecked(true);
        w.EditFile->setText(dbf);
        w.BtNext->click();
        ASSERT_EQ(w.MemData.recordCount(), 2);
        w.BtPrior->click();
        ASSERT_EQ(w.PageControl1->currentWidget(), w.ImportType);
        w.RbSystem->setChecked(true);
        w.EditFile->setText(ownFile);
        w.BtNext->click();
        EXPECT_EQ(w.PageControl1->currentWidget(), w.PreData);
        EXPECT_EQ(w.MemData.recordCount(), 2);
        EXPECT_NE(w.MemData.findField(QStringLiteral("XM")), nullptr);
        EXPECT_EQ(w.MemData.findField(QStringLiteral("Who")), nullptr);
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Operationer WHERE Id = '103'")), 0);
    staff.closeForm();
}

// A database error in the third row stops the import there: the two rows
// before it stay, the rest is not imported, the error box names the row, why
// in the system's words and what was imported before it.
TEST_P(ImportWizardTest, ADatabaseErrorInTheThirdRowKeepsTheTwoBefore) {
    ScriptedDialogs dialogs;
    if (dm().dialect().isPostgres()) {
        dm().execute(QStringLiteral(
            "CREATE FUNCTION goods_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.id = 'N13' THEN RAISE EXCEPTION 'N13 refused'; END IF; RETURN NEW; END $$"));
        dm().execute(
            QStringLiteral("CREATE TRIGGER goods_refuse BEFORE INSERT ON Goods FOR EACH "
                           "ROW EXECUTE FUNCTION goods_refuse()"));
    } else {
        dm().execute(
            QStringLiteral("CREATE TRIGGER goods_refuse BEFORE INSERT ON Goods WHEN "
                           "NEW.Id = 'N13' BEGIN SELECT RAISE(ABORT, 'N13 refused'); END"));
    }
    const QString sheet = wizardSheet(dir_.path(), QStringLiteral("four.xlsx"),
                                      {{QStringLiteral("编码"), QStringLiteral("名称")},
                                       {QStringLiteral("N11"), QStringLiteral("一")},
                                       {QStringLiteral("N12"), QStringLiteral("二")},
                                       {QStringLiteral("N13"), QStringLiteral("三")},
                                       {QStringLiteral("N14"), QStringLiteral("四")}});
    TFrmGoodsData list;
    list.show();
    QApplication::processEvents();
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM Goods"));
    runWizard(dialogs, list, [&](TFrmImportData& w) {
        w.EditFile->setText(sheet);
        w.BtNext->click();
        w.BtNext->click();
        setMapping(w, {{"Id", "编码"}, {"Name", "名称"}});
        w.BtNext->click();
        EXPECT_EQ(w.LastResult.stoppedAt, 4);  // the sheet row of the third data row
        EXPECT_EQ(w.ProgressBar1->value(), 3);
        EXPECT_EQ(w.ProgressBar1->maximum(), 4);
        ASSERT_FALSE(dialogs.shown().isEmpty());
        EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("错误"));
        const QString told = dialogs.lastMessage();
        // The engine's own words go to the log, not to the clerk: SQLite
        // reports the trigger as a rule of the table, PostgreSQL as an error.
        EXPECT_EQ(told, QStringLiteral("第4行：%1\n第4行及以后的行没有导入，"
                                       "此前已导入：新增2条，修改0条，跳过已有编码0条。")
                            .arg(dm().dialect().isPostgres()
                                     ? QStringLiteral("数据库操作失败。")
                                     : QStringLiteral("数据不符合数据库的规则,不能保存。")));
        EXPECT_EQ(w.PageControl1->currentWidget(), w.SetField);
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods")), before + 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id IN ('N11', 'N12')")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id IN ('N13', 'N14')")), 0);
    EXPECT_EQ(list.Editreco->text(), QString::number(before + 2));
    list.closeForm();
    dm().execute(QStringLiteral("DROP TRIGGER goods_refuse") +
                 (dm().dialect().isPostgres() ? QStringLiteral(" ON Goods") : QString()));
}

// "Rct": the rows are appended to the grid's own dataset; a field's text
// handler runs on what was put into it, as on what a user types.
TEST_P(ImportWizardTest, RctAppendsToTheGridsDatasetThroughItsTextHandlers) {
    ScriptedDialogs dialogs;
    const QString sheet =
        wizardSheet(dir_.path(), QStringLiteral("lines.xlsx"),
                    {{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数量")},
                     {QStringLiteral("1"), QStringLiteral("螺丝"), 3.0},
                     {QStringLiteral("2"), QVariant(), 4.0}});
    QWidget holder;
    holder.setObjectName(QStringLiteral("FrmRctHolder"));
    zdlib::TZdMemTable lines;
    lines.fieldDefs().add(QStringLiteral("Code"), zdlib::FieldType::String, 10);
    lines.fieldDefs().add(QStringLiteral("Name"), zdlib::FieldType::String, 20);
    lines.fieldDefs().add(QStringLiteral("Qty"), zdlib::FieldType::Float);
    lines.fieldDefs().add(QStringLiteral("Sums"), zdlib::FieldType::Float);
    lines.open();
    lines.fieldByName(QStringLiteral("Qty")).OnSetText = [](db::Field& f, const QString& text) {
        f.setAsString(text);
        f.dataSet()->fieldByName(QStringLiteral("Sums")).setValue(f.asFloat() * 2.5);
    };
    db::DataSource source(&lines);
    auto* grid = new TDBGridEh(&holder);
    grid->setObjectName(QStringLiteral("GridLines"));
    grid->SetDataSource(&source);
    grid->AddColumn(QStringLiteral("Code"), QStringLiteral("编号"), 60);
    grid->AddColumn(QStringLiteral("Name"), QStringLiteral("名称"), 100);
    grid->AddColumn(QStringLiteral("Qty"), QStringLiteral("数量"), 60);
    QFile::remove(TFrmImportData::TemplatePath(holder.objectName(), grid->objectName()));
    dialogs.onDialog([&](QDialog* d) {
        auto* w = qobject_cast<TFrmImportData*>(d);
        EXPECT_NE(w, nullptr);
        if (!w) return int(QDialog::Rejected);
        w->show();
        QApplication::processEvents();
        // The grid's columns only: Sums has none.
        EXPECT_EQ(w->MemField.recordCount(), 3);
        w->EditFile->setText(sheet);
        w->BtNext->click();
        w->BtNext->click();
        setMapping(*w, {{"Code", "编号", "L"}, {"Name", "名称", "", "未命名"}, {"Qty", "数量"}});
        w->BtNext->click();
        return int(QDialog::Rejected);
    });
    auto* wizard = new TFrmImportData(&holder);
    wizard->Grid = grid;
    wizard->Mode = QStringLiteral("Rct");
    ui::ExecModal(wizard);
    QStringList rows;
    for (lines.first(); !lines.eof(); lines.next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(lines.fieldByName(QStringLiteral("Code")).asString(),
                         lines.fieldByName(QStringLiteral("Name")).asString())
                    .arg(lines.fieldByName(QStringLiteral("Qty")).asFloat())
                    .arg(lines.fieldByName(QStringLiteral("Sums")).asFloat());
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("L1 螺丝 3 7.5"), QStringLiteral("L2 未命名 4 10")}));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastMessage().toStdString();
    grid->SetDataSource(nullptr);
}

// The estimate of rows stays 30 and is what is read of a longer sheet,
// without a word. An empty "导入字段" stays empty, whatever the sheet's
// headers; "<<上一步" reads the sheet again a hundred columns wide.
TEST_P(ImportWizardTest, ASheetIsReadToItsEstimateAndNoSourceIsGuessed) {
    ScriptedDialogs dialogs;
    TFrmOperationerData staff;
    staff.show();
    QApplication::processEvents();
    QFile::remove(TFrmImportData::TemplatePath(staff.objectName(), staff.DBGrid1->objectName()));
    runWizard(dialogs, staff, [&](TFrmImportData& w) {
        ASSERT_TRUE(mappingRow(w, "Name"));
        const QString nameTitle = w.MemField.fieldByName(QStringLiteral("CFieldName")).asString();
        // 25 columns, the second headed by the name column's own title; 35 rows.
        QList<QVariantList> rows;
        QVariantList head{QStringLiteral("编码"), nameTitle};
        for (int c = 3; c <= 25; ++c) head << QStringLiteral("C%1").arg(c);
        rows << head;
        for (int r = 1; r <= 35; ++r)
            rows << QVariantList{QStringLiteral("E%1").arg(r), QStringLiteral("员工%1").arg(r)};
        const QString sheet = wizardSheet(dir_.path(), QStringLiteral("long.xlsx"), rows);
        EXPECT_EQ(w.EditRowCount->text(), QStringLiteral("30"));
        // The file is the one named as typed: with a space after its name it is none.
        w.EditFile->setText(sheet + QLatin1Char(' '));
        w.BtNext->click();
        EXPECT_EQ(w.PageControl1->currentWidget(), w.ImportType);
        w.EditFile->setText(sheet);
        dialogs.clear();
        w.BtNext->click();
        ASSERT_EQ(w.PageControl1->currentWidget(), w.PreData);
        EXPECT_EQ(w.MemData.recordCount(), 30);
        EXPECT_EQ(w.MemData.fieldCount(), 21);  // 估计列数 20, and one more
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastMessage().toStdString();
        ASSERT_TRUE(mappingRow(w, "Name"));
        EXPECT_EQ(w.MemField.fieldByName(QStringLiteral("SFieldName")).asString(), QString());

        w.BtPrior->click();
        EXPECT_EQ(w.PageControl1->currentWidget(), w.ImportType);
        EXPECT_EQ(w.MemData.fieldCount(), 25);  // read again, a hundred columns wide
        w.EditRowCount->setText(QStringLiteral("40"));
        dialogs.clear();
        w.BtNext->click();
        EXPECT_EQ(w.MemData.recordCount(), 35);
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastMessage().toStdString();

        // A sheet gone since is read again all the same: told, and back to the source.
        ASSERT_TRUE(QFile::remove(sheet));
        w.BtPrior->click();
        EXPECT_TRUE(dialogs.lastMessage().startsWith(QStringLiteral("文件读取失败：")))
            << dialogs.lastMessage().toStdString();
        EXPECT_EQ(w.PageControl1->currentWidget(), w.ImportType);
    });
    staff.closeForm();
}

// The procedure page runs the named stored procedure on the account set's
// connection and keeps its name; SQLite has none and says so.
TEST_P(ImportWizardTest, TheProcedurePageRunsTheNamedProcedure) {
    ScriptedDialogs dialogs;
    Paths::setBaseDirOverride(dir_.path());
    const bool postgres = dm().dialect().isPostgres();
    if (postgres) {
        dm().execute(QStringLiteral("CREATE TABLE imp_log (n INTEGER)"));
        dm().execute(QStringLiteral(
            "CREATE PROCEDURE imp_after() LANGUAGE SQL AS $$ INSERT INTO imp_log VALUES (7) $$"));
    }
    TFrmGoodsData list;
    list.show();
    QApplication::processEvents();
    // A first file without its target name is told, and the transfer goes on.
    runWizard(dialogs, list, [&](TFrmImportData& w) {
        w.PageControl1->setCurrentWidget(w.Importtosql);
        w.EditFile1->setText(dir_.filePath(QStringLiteral("first.dbf")));
        w.EditTable1->clear();
        w.EditProc->setText(QStringLiteral("imp_after"));
        dialogs.clear();
        w.BtNext->click();
        EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("目标一表名请先输入！"));
        EXPECT_EQ(dialogs.messages().size(), 2);
    });
    const QString kept =
        zdlib::ReadIniValue(dir_.path() + QStringLiteral("/ConnectSQL.ini"),
                            QStringLiteral("导入参数"), QStringLiteral("处理过程名"), QString())
            .toString();
    if (postgres) {
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("操作完成"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM imp_log WHERE n = 7")), 1);
        EXPECT_EQ(kept, QStringLiteral("imp_after"));
    } else {
        EXPECT_EQ(
            dialogs.lastMessage(),
            QStringLiteral("本帐套是SQLite数据库，没有存储过程，处理过程“imp_after”没有执行。"));
        EXPECT_EQ(kept, QString());
    }
    list.closeForm();
    Paths::setBaseDirOverride(QString());
}

// The estimate of rows is an upper bound, not an amount of memory: on a sheet
// of two rows the largest estimate the field takes reads those two rows in
// little memory (it once took 248 MB), and one beyond it is refused by name
// (2,147,483,647 once overflowed and read one of the two rows).
// The wizard's edits are the library's: digits only in the number edits, Enter to the next
// one, and the file edits' own buttons, also on the keypad plus, open the file dialog.
TEST_P(ImportWizardTest, TheEditsAreTheLibrarysOwn) {
    ScriptedDialogs dialogs;
    TFrmGoodsData list;
    list.show();
    QApplication::processEvents();
    runWizard(dialogs, list, [&](TFrmImportData& w) {
        for (TZdEdit* e : {w.EditFile, w.EditStartRow, w.EditTable1, w.EditProc}) {
            EXPECT_EQ(e->BorderStyle(), bsNone) << e->objectName().toStdString();
            EXPECT_EQ(e->FrameStyle(), kZdAllSides);
            EXPECT_EQ(e->LineColor(), QColor(Qt::black));
        }
        for (QPushButton* b : {w.BtNext, w.BtPrior, w.BtCancel, w.BtSaveTemplate})
            EXPECT_NE(qobject_cast<TZdBitBtn*>(b), nullptr) << b->text().toStdString();
        EXPECT_NE(qobject_cast<TZdCheckBox*>(w.ChkOverwrite), nullptr);
        EXPECT_FALSE(w.findChildren<TZdLabel*>().isEmpty());
        // The file edit stands under "选择源文件:" without a label of its own.
        for (const TZdLabel* l : w.ImportType->findChildren<TZdLabel*>())
            EXPECT_NE(l->text(), QStringLiteral("文件:"));
        w.EditStartRow->clear();
        QTest::keyClicks(w.EditStartRow, QStringLiteral("a1b2"));
        EXPECT_EQ(w.EditStartRow->text(), QStringLiteral("12"));
        QTest::keyClick(w.EditStartRow, Qt::Key_Return);
        EXPECT_EQ(w.focusWidget(), w.EditRowCount);
        EXPECT_EQ(w.PageControl1->currentWidget(), w.ImportType) << "Enter is no Next";

        ASSERT_TRUE(w.EditFile->ButtonShown());
        EXPECT_EQ(w.EditFile->Button().Hint(), QStringLiteral("请点击此按钮选定或设定数据..."));
        EXPECT_EQ(w.EditFile1->Button().Hint(), kZdEditButtonHint);
        const QString picked = dir_.path() + QStringLiteral("/来源.xlsx");
        QFile(picked).open(QIODevice::WriteOnly);
        for (TZdEdit* e : {w.EditFile, w.EditFile1}) {
            dialogs.onDialog([picked](QDialog* d) {
                auto* fd = qobject_cast<QFileDialog*>(d);
                if (!fd) return int(QDialog::Rejected);
                fd->selectFile(picked);
                return int(QDialog::Accepted);
            });
            QTest::keyClick(e, Qt::Key_Plus, Qt::KeypadModifier);
            EXPECT_EQ(QFileInfo(e->text()).fileName(), QStringLiteral("来源.xlsx"));
        }
    });
    list.closeForm();
}

TEST_P(ImportWizardTest, AnEstimateOfRowsFarBeyondTheSheetReadsItsRowsInLittleMemory) {
    ScriptedDialogs dialogs;
    const QString two = wizardSheet(dir_.path(), QStringLiteral("two.xlsx"),
                                    {{QStringLiteral("编码"), QStringLiteral("名称")},
                                     {QStringLiteral("T01"), QStringLiteral("甲")},
                                     {QStringLiteral("T02"), QStringLiteral("乙")}});
    TFrmGoodsData list;
    list.show();
    QApplication::processEvents();
    runWizard(dialogs, list, [&](TFrmImportData& w) {
        EXPECT_TRUE(w.EditRowCount->toolTip().contains(QStringLiteral("1048576")));
        // Typed as a clerk types, the field takes seven digits.
        w.EditRowCount->clear();
        QTest::keyClicks(w.EditRowCount, QStringLiteral("2147483647"));
        EXPECT_EQ(w.EditRowCount->text(), QStringLiteral("2147483"));

        w.EditFile->setText(two);
        w.EditRowCount->setText(QStringLiteral("1048576"));
        const long before = residentKb();
        w.BtNext->click();
        const double growthMb = (residentKb() - before) / 1024.0;
        std::printf("  estimate 1048576 on a two-row sheet: %.1f MB\n", growthMb);
        ASSERT_EQ(w.PageControl1->currentWidget(), w.PreData);
        EXPECT_EQ(w.MemData.recordCount(), 2);
        w.MemData.last();
        EXPECT_EQ(w.MemData.fieldByName(QStringLiteral("编码")).asString(), QStringLiteral("T02"));
        if (kMemoryMeasured) {
            EXPECT_LT(growthMb, 32.0) << "MB taken by the preview";
        }

        w.BtPrior->click();
        dialogs.clear();
        for (const char* typed : {"1048577", "2147483647", "99999999999999999999"}) {
            SCOPED_TRACE(typed);
            w.EditRowCount->setText(QString::fromLatin1(typed));
            w.BtNext->click();
            EXPECT_EQ(w.PageControl1->currentWidget(), w.ImportType);
            EXPECT_EQ(dialogs.lastMessage(), QString::fromLatin1(typed).size() > 18
                                                 ? QStringLiteral("估计行数必须是数字！")
                                                 : QStringLiteral("估计行数不能超过1048576！"));
        }
        // An empty start row is a conversion error in the error box.
        w.EditRowCount->setText(QStringLiteral("30"));
        w.EditStartRow->clear();
        w.BtNext->click();
        EXPECT_EQ(w.PageControl1->currentWidget(), w.ImportType);
        ASSERT_FALSE(dialogs.shown().isEmpty());
        EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("错误"));
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("开始行必须是数字！"));
    });
    list.closeForm();
}

}  // namespace

ERP_ON_BOTH_ENGINES(ImportWizardTest);

}  // namespace erp::test
