// The import wizard: sheets (.xlsx), dBASE tables and this system's table
// files mapped onto a master list and imported by code, all or nothing; the
// mapping templates; the imported rows found by the lookups.

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "master/uFindGoods.h"
#include "master/uGoodsData.h"
#include "master/uImportData.h"
#include "master/uMasterLists.h"
#include "platform/db/DataSet.h"
#include "platform/office/DbfTable.h"
#include "platform/office/XlsxWriter.h"
#include "tests/master/MasterFixture.h"
#include "tests/support/ProcessMemory.h"
#include "zdlib/DBGridEh.h"
#include "platform/db/SqlQuery.h"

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

TEST_P(ImportWizardTest, SheetImportWithPrefixDefaultsOverwriteAndABadRowRefusingAll) {
    ScriptedDialogs dialogs;
    // Header on row 2, the data from column 2 on (column 1 holds notes).
    const QString good =
        wizardSheet(dir_.path(), QStringLiteral("goods.xlsx"),
                    {{QStringLiteral("备注列"), QStringLiteral("编码"), QStringLiteral("名称"),
                      QStringLiteral("进价"), QStringLiteral("类别")},
                     {QStringLiteral("x"), QStringLiteral("A0001"), QStringLiteral("电动机改"),
                      850.0, QStringLiteral("电机")},
                     {QStringLiteral("x"), QStringLiteral("N01"), QStringLiteral("轴承"), 12.5,
                      QStringLiteral("电机")}},
                    2, 1);
    TFrmGoodsData list;
    list.show();
    QApplication::processEvents();

    struct Run {
        const char* name;
        bool overwrite;
        const char* message;
        int goods;
    };
    // With the prefix "G" the codes GA0001 and GN01 are new; the same sheet
    // again finds them (the search uses the prefixed code) and adds nothing.
    for (const Run& r :
         {Run{"first", false, "导入完成：新增2条，修改0条，跳过已有编码0条。", 7},
          Run{"again", false, "导入完成：新增0条，修改0条，跳过已有编码2条。", 7},
          Run{"overwrite", true, "导入完成：新增0条，修改2条，跳过已有编码0条。", 7}}) {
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
                           {"InPrice", "进价"},
                           {"SortName", "类别", "", "未分类"}});
            w.ChkOverwrite->setChecked(r.overwrite);
            w.BtNext->click();
            EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(r.message));
        });
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods")), r.goods);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Goods WHERE Id = 'GA0001'")),
              QStringLiteral("电动机改"));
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

    // A row whose price is no number refuses the whole sheet and is named.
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
        EXPECT_TRUE(dialogs.lastMessage().contains(QStringLiteral("第3行")))
            << dialogs.lastMessage().toStdString();
        EXPECT_EQ(w.PageControl1->currentWidget(), w.SetField) << "the wizard stays on the mapping";
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id IN ('N10', 'N11')")), 0);
    list.closeForm();
}

TEST_P(ImportWizardTest, TemplatesDbfDatesAndTheSystemsOwnFormat) {
    ScriptedDialogs dialogs;
    TFrmOperationerData staff;
    staff.show();
    QApplication::processEvents();
    const QString templ =
        TFrmImportData::TemplatePath(staff.objectName(), staff.DBGrid1->objectName());
    QFile::remove(templ);

    // Without a template the mapping lists the grid's columns with their titles.
    runWizard(dialogs, staff, [&](TFrmImportData& w) {
        EXPECT_EQ(w.TemplateFile, templ);
        // One row per grid column (then the edit dialog's other fields).
        EXPECT_GE(w.MemField.recordCount(), staff.DBGrid1->Columns()->Count());
        ASSERT_TRUE(mappingRow(w, "Name"));
        EXPECT_EQ(w.MemField.fieldByName(QStringLiteral("CFieldName")).asString(),
                  QStringLiteral("姓名"));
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

    // This system's table format: a table file written by the in-memory table.
    zdlib::TZdMemTable own;
    own.fieldDefs().add(QStringLiteral("Code"), zdlib::FieldType::String, 10);
    own.fieldDefs().add(QStringLiteral("Who"), zdlib::FieldType::String, 20);
    own.open();
    own.appendRecord({QStringLiteral("103"), QStringLiteral("周九")});
    const QString ownFile = dir_.path() + QStringLiteral("/staff.txt");
    own.saveToFile(ownFile, zdlib::mtfSaveData | zdlib::mtfSaveDef);
    runWizard(dialogs, staff, [&](TFrmImportData& w) {
        w.RbSystem->setChecked(true);
        w.EditFile->setText(ownFile);
        w.BtNext->click();
        EXPECT_EQ(w.MemData.recordCount(), 1);
        w.BtNext->click();
        setMapping(w, {{"Id", "Code"}, {"Name", "Who"}});
        w.BtNext->click();
    });
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Operationer WHERE Id = '103'")),
              QStringLiteral("周九"));
    staff.closeForm();
}

// The estimate of rows is an upper bound, not an amount of memory: on a sheet
// of two rows the largest estimate the field takes reads those two rows in
// little memory (it once took 248 MB), and one beyond it is refused by name
// (2,147,483,647 once overflowed and read one of the two rows).
TEST_P(ImportWizardTest, AnEstimateOfRowsFarBeyondTheSheetReadsItsRowsInLittleMemory) {
    ScriptedDialogs dialogs;
    const QString two =
        wizardSheet(dir_.path(), QStringLiteral("two.xlsx"),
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
            EXPECT_EQ(dialogs.lastMessage(),
                      QString::fromLatin1(typed).size() > 18
                          ? QStringLiteral("估计行数必须是数字！")
                          : QStringLiteral("估计行数不能超过1048576！"));
        }
    });
    list.closeForm();
}

}  // namespace

ERP_ON_BOTH_ENGINES(ImportWizardTest);

}  // namespace erp::test
