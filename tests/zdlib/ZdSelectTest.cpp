// The bill-structure store's windows and the lookups on both engines over the library's own
// tables: grid columns and a layout saved after a column move, the part-name picker, the
// input-code dialog, the selection dialog and the field lookup of a bound edit. Keys go to the
// dialogs themselves, which see them before their controls.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "platform/db/SqlQuery.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/core/uZdRctStr.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdDBCtrls.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridColumns.h"
#include "zdlib/uZdDBVGrid.h"
#include "zdlib/uZdDataModule.h"
#include "zdlib/uZdEdits.h"
#include "zdlib/uZdLabelEdit.h"
#include "zdlib/uZdRctStrDlgs.h"
#include "zdlib/uZdSelect.h"
#include "zdlib/uZdServices.h"
#include "zdlib/uZdStdCtrls.h"

using erp::db::FieldType;
using erp::zdlib::FindMstSection;
using erp::zdlib::TMstSection;
using erp::zdlib::TZdRctStr;

namespace zdselecttest {

// Drives the library's lookup dialogs against seeded tables and checks what they hand back to the
// caller. The fixture fills the part and input-code tables, stores two structures, "BMaterial"
// with find conditions and "BNoFind" without, and installs a scripted dialog host. A test queues a
// lambda, then calls the lookup; the lambda receives the opened dialog, works it by keys or
// setters, and its return value becomes the dialog's result. The global data module, the dialog
// host and the input mode in SysControl() are shared state, so they are put back after use. The
// last test needs no database and works on a memory table.
TMstSection section(const QString& field, const QString& caption, bool visible = true) {
    TMstSection s;
    s.FieldName = field;
    s.CFieldName = caption;
    s.Visible = visible;
    return s;
}

class ZdSelectTest : public erp::test::EngineTest {
  protected:
    // Builds the state in dependency order: tables, data module, rows, structures, and the dialog
    // host last. A test therefore starts with four parts, 25 input codes, two stored structures
    // and an empty queue of answers.
    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base class's SetUp only returns from that function, so it has to be asked
        // about here; otherwise the table creation below would run without a usable engine.
        if (IsSkipped()) return;
        erp::zdlib::CreateZdLibrarySystemTables(conn());
        erp::zdlib::CreateZdLibraryBusinessTables(conn());
        dm = std::make_unique<TdmDatabase>(&conn(), &conn());
        // The global is a plain pointer into dm, which stays the owner. The same connection serves
        // as both of the module's databases.
        dmDatabase = dm.get();
        // The names are chosen for the lookups: "刹车片" fits one row, "刹车" fits three, "雨刮" fits
        // none, and "100%棉纱" carries a percent sign for the literal search. Changing a row or
        // adding one with "刹车" in its name shifts the counts and results expected below.
        const char* parts[][3] = {{"A-001", "刹车片", "解放"},
                                  {"A-002", "刹车盘", "东风"},
                                  {"A-003", "刹车油", "东风"},
                                  {"B-100", "100%棉纱", "解放"}};
        for (auto& p : parts)
            conn().execute("INSERT INTO tMaterial (ItemCode, ItemName, Model) VALUES (?, ?, ?)",
                           {p[0], p[1], p[2]});
        // OrderID runs against the names: i = 0 gives 零件00 the order 25, i = 24 gives 零件24 the
        // order 1, so a list sorted by OrderID starts with 零件24. There are more rows than the 20
        // the input-code dialog shows at first, and the two-digit numbers make a prefix such as
        // LJ0 fit exactly ten, 00 to 09.
        for (int i = 0; i < 25; ++i)
            conn().execute(
                "INSERT INTO tMaterialName (ItemName, PY, WB, WBH, OrderID) VALUES "
                "(?, ?, ?, ?, ?)",
                {QString("零件%1").arg(i, 2, 10, QChar('0')),
                 QString("LJ%1").arg(i, 2, 10, QChar('0')),
                 QString("FW%1").arg(i, 2, 10, QChar('0')), "", 25 - i});
        // The row holding the code goes in before SaveStructure is called with that code. The
        // tests below keep the same order for the codes they add, and a new one should too.
        conn().execute("INSERT INTO tRctStr (RctCode) VALUES ('BMaterial')");
        conn().execute("INSERT INTO tRctStr (RctCode) VALUES ('BNoFind')");
        TZdRctStr s;
        s.SysDB = &conn();
        s.MstSections = {section("ItemCode", "编号"), section("ItemName", "名称"),
                         section("Model", "车型")};
        s.SQLMstSQL = "SELECT ItemCode, ItemName, Model FROM tMaterial ORDER BY ItemCode";
        erp::zdlib::TFindsection byName;
        byName.FieldName = "ItemName";
        byName.CFieldName = "名称";
        byName.TableName = "tMaterial";  // the statement's own column, by its table
        byName.OperateChar = "包含于";
        byName.FieldType = "Varchar";
        erp::zdlib::TFindsection byModel = byName;
        byModel.TableName.clear();  // a field of the store's sections
        byModel.FieldName = "Model";
        byModel.CFieldName = "车型";
        byModel.OperateChar = "等于";
        s.FindSections = {byName, byModel};
        s.SaveStructure("BMaterial");
        // The same store is saved again without its find sections, so the two structures differ
        // only in that: "BMaterial" opens on the condition page and "BNoFind" directly on the
        // results.
        s.FindSections.clear();
        s.SaveStructure("BNoFind");
        erp::ui::setDialogHost(&dialogs);
    }
    // Undoes SetUp backwards. The host and the global pointer are cleared before the objects they
    // point to go, and dm, which was given the connection's address, is destroyed before the base
    // class tears down. After a skipped SetUp dm is empty and the reset does nothing.
    void TearDown() override {
        erp::ui::setDialogHost(nullptr);
        dmDatabase = nullptr;
        dm.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<TdmDatabase> dm;
    erp::test::ScriptedDialogs dialogs;
};

}  // namespace zdselecttest

using namespace zdselecttest;

TEST_P(ZdSelectTest, GridColumnsAndALayoutSavedAfterAMove) {
    TZdRctStr store;
    BindZdRctStr(store);
    ASSERT_TRUE(store.OpenByCode("BMaterial", false));
    // This section names a field the statement does not return. The grid builder is expected to
    // report it and carry on, leaving three columns for four sections.
    store.MstSections.push_back(section("Missing", "不在"));
    // Index 1 is ItemName. The one flag shows up twice: its column title turns navy, and the field
    // itself becomes required. The ItemCode title keeps an invalid colour, meaning none was set.
    store.MstSections[1].CanNull = false;
    erp::db::DataSource src(&store);
    TZdDBGrid grid;
    grid.SetDataSource(&src);
    BuildGridColumns(&grid, &store);
    EXPECT_EQ(dialogs.lastMessage(), "Missing不存在!!");
    ASSERT_EQ(grid.Columns()->Count(), 3);
    EXPECT_EQ((*grid.Columns())[1]->Title()->GetCaption(), "名称");
    EXPECT_EQ((*grid.Columns())[1]->Title()->GetFontColor(), QColor(0, 0, 128)) << "required";
    EXPECT_FALSE((*grid.Columns())[0]->Title()->GetFontColor().isValid());
    EXPECT_TRUE(store.fieldByName("ItemName").required());
    // Taken out again before the layout is saved, since the structure read back below is expected
    // to hold just the three real fields.
    store.MstSections.removeLast();
    // The user drags "车型" to the front and widens it.
    (*grid.Columns())[2]->SetIndex(0);
    (*grid.Columns())[0]->SetWidth(140);
    ASSERT_TRUE(SaveGridLayoutToStructure(&grid, &store, "BMaterial", false));
    // A fresh store reads the structure back, so the checks see what reached the database and not
    // what the first store still has in memory. The order Model, ItemCode, ItemName comes from the
    // moved column, and the width 140 arrives as displaySize.
    TZdRctStr back;
    back.SysDB = &conn();
    back.LoadStructure("BMaterial");
    ASSERT_EQ(back.MstSections.size(), 3);
    EXPECT_EQ(back.MstSections[0].FieldName, "Model");
    EXPECT_EQ(back.MstSections[0].displaySize, 140);
    EXPECT_EQ(back.MstSections[1].FieldName, "ItemCode");
    grid.SetDataSource(nullptr);
    // Opened again, the statement's fields keep their order while the sections took the
    // layout's: each field takes the caption and the required flag of its own section.
    back.BusinessDB = &conn();
    back.MstSections[2].CanNull = false;  // ItemName's
    back.SaveStructure("BMaterial");
    ASSERT_TRUE(back.OpenByCode("BMaterial", false));
    // Compared in lower case, so the letter case in which an engine reports an unquoted column
    // name does not matter. The statement still yields ItemCode first while the sections now start
    // with Model; pairing the two by position would give ItemCode the caption 车型 instead of 编号.
    EXPECT_EQ(back.field(0).fieldName().toLower(), "itemcode");
    EXPECT_EQ(back.fieldByName("ItemCode").displayLabel(), "编号");
    EXPECT_EQ(back.fieldByName("ItemName").displayLabel(), "名称");
    EXPECT_EQ(back.fieldByName("Model").displayLabel(), "车型");
    EXPECT_TRUE(back.fieldByName("ItemName").required());
    EXPECT_FALSE(back.fieldByName("ItemCode").required());
}

TEST_P(ZdSelectTest, ThePartNamePickerByNumberOfRows) {
    TZdRctStr store;
    store.fieldDefs().add("ItemCode", FieldType::String, 40);
    store.open();
    // The lookup writes its result into a field of this store, so the store needs a current record
    // open for writing.
    store.append();
    erp::db::Field* code = &store.fieldByName("ItemCode");
    LookupItemName("刹车片", "", code);  // one row: taken at once
    EXPECT_EQ(code->asString(), "A-001");
    // Several: the picker lists them; Enter takes the current one.
    dialogs.onDialog([](QDialog* d) {
        auto* pick = qobject_cast<TFrmSelectItemName*>(d);
        EXPECT_NE(pick, nullptr);
        // EXPECT does not stop the lambda, and gtest's ASSERT cannot be used in a function that
        // returns a value, so the null pointer is caught by hand. Returning 0 equals
        // QDialog::Rejected, which ends the dialog as cancelled.
        if (!pick) return 0;
        EXPECT_EQ(d->windowTitle(), "请选择品种");
        // Moving off the first row tells "takes the current row" apart from "takes the first": the
        // third match, A-003, has to come back.
        pick->dbgrid->DataSet()->last();
        QTest::keyClick(pick, Qt::Key_Return);
        return pick->result();
    });
    LookupItemName("刹车", "", code);
    EXPECT_EQ(code->asString(), "A-003");
    // None: cleared, and the new-part dialog opens with the name.
    conn().execute("INSERT INTO tRctStr (RctCode) VALUES ('EMaterial')");
    TZdRctStr material;
    material.SysDB = &conn();
    material.MstSections = {section("ItemCode", "编号"), section("ItemName", "名称"),
                            section("Model", "车型")};
    // Sends the Model section to the dialog's Base2 grid, which is why that grid is expected to
    // have one column.
    material.MstSections[2].DBControl = "Base2";
    material.SQLMstSQL = "SELECT ItemCode, ItemName, Model, NewPriceMode FROM tMaterial";
    material.MstTableName = "tMaterial";
    material.SaveStructure("EMaterial");
    dialogs.onDialog([](QDialog* d) {
        auto* part = qobject_cast<TFrmNewMaterial*>(d);
        EXPECT_EQ(d->windowTitle(), "新件");
        if (!part) return 0;
        EXPECT_EQ(part->TblMaterial.fieldByName("ItemName").asString(), "雨刮");
        EXPECT_EQ(part->Base2->Columns()->Count(), 1);
        EXPECT_EQ(part->dbvPlus->Columns()->Count(), 1);  // 价格取向
        return 0;
    });
    LookupItemName("雨刮", "", code);
    EXPECT_TRUE(code->isNull());
    // The checks inside a lambda count only if its dialog really opened, so the test also asks
    // that no queued answer is left over. The search that follows has none queued and must settle
    // on its single match by itself.
    EXPECT_TRUE(dialogs.allAnswersUsed());
    // A typed "%" is found literally.
    LookupItemName("0%", "", code);
    EXPECT_EQ(code->asString(), "B-100");
}

TEST_P(ZdSelectTest, TheInputCodeDialogListsByCodeAndSwitchesWithF6) {
    // The input mode is shared by the whole process and F6 moves it on, so it is saved here and
    // restored on the last line. The checks are EXPECTs, which let a failing test still reach that
    // line.
    const int savedMode = erp::zdlib::SysControl().ImeMode;
    erp::zdlib::SysControl().ImeMode = 0;
    QStringList seen;
    int rows = -1;
    dialogs.onDialog([&](QDialog* d) {
        auto* ime = qobject_cast<TFrmIME*>(d);
        if (!ime) return 0;
        EXPECT_EQ(d->windowTitle(), "拼音五笔输入");
        rows = ime->QryIME->recordCount();
        seen << ime->QryIME->field(0).asString();  // ordered by orderID: the last first
        ime->EdtIME->setText("lj0");
        seen << QString::number(ime->QryIME->recordCount());
        ime->EdtIME->setText("lj0 ");  // a blank typed is looked for as typed
        seen << QString::number(ime->QryIME->recordCount());
        ime->EdtIME->setText("lj0");
        QTest::keyClick(ime, Qt::Key_F6);  // to wubi: the list changes with the next text
        seen << ime->CodeColumn() << QString::number(ime->QryIME->recordCount());
        // The capitals make this differ from the "lj0" already in the edit, so it counts as the
        // next text and the list is looked up again, now in the WB column, where the codes start
        // with FW.
        ime->EdtIME->setText("LJ0");
        seen << QString::number(ime->QryIME->recordCount());  // no LJ codes in wubi
        ime->EdtIME->setText("FW07");
        QTest::keyClick(ime, Qt::Key_Return);
        return ime->result();
    });
    // The key is given in lower case on purpose: it still opens the item-name list. FW07 narrows
    // that list to one row, and Enter returns its name.
    EXPECT_EQ(ShowImeDialog("iitemname", nullptr, ""), "零件07");
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(seen,
              (QStringList{"零件24", "10", "0", "WB", "10", "0"}));  // F6 alone lists nothing anew
    EXPECT_EQ(ShowImeDialog("IUnknown", nullptr, ""), "");           // no dialog for other keys
    erp::zdlib::SysControl().ImeMode = savedMode;
}

TEST_P(ZdSelectTest, TheSelectionDialogsConditionsAndResults) {
    // Conditions first; an empty value adds nothing.
    QStringList seen;
    dialogs.onDialog([&](QDialog* d) {
        auto* sel = qobject_cast<TFrmSelect*>(d);
        if (!sel) return 0;
        EXPECT_EQ(sel->Notebook->currentWidget(), sel->PageCondition);
        // One condition row stands for each find section. Only the first, ItemName with "包含于",
        // gets a value below; the Model row stays empty and must not narrow the result, so "刹车"
        // leaves three of the four parts.
        EXPECT_EQ(sel->MMTCondition.recordCount(), 2);
        sel->MMTCondition.first();
        sel->MMTCondition.edit();
        sel->MMTCondition.fieldByName("FieldValue").setAsString("刹车");
        sel->MMTCondition.post();
        QTest::keyClick(sel, Qt::Key_F12);
        EXPECT_EQ(sel->Notebook->currentWidget(), sel->PageFind);
        EXPECT_TRUE(sel->BtnPre->isVisibleTo(sel));
        EXPECT_TRUE(sel->dbvgrid->isVisibleTo(sel)) << "the current row beside the results";
        // The tool strip: 增加, 编辑, 退出, 保存窗口 from the left.
        EXPECT_LT(sel->BtnClose->x(), sel->BtnSave->x());
        EXPECT_LT(sel->BtnEdit->x(), sel->BtnClose->x());
        seen << QString::number(sel->TblSelect->recordCount());
        // Typing moves to the first row whose code starts this way and shows it in brackets:
        // "a-00" gives [A-001]. A text that fits nothing, such as "x", empties the caption.
        sel->EdtFind->setText("a-00");  // the first menu column, letter case ignored
        seen << sel->PnlHot->Caption();
        sel->EdtFind->setText("x");
        seen << sel->PnlHot->Caption();
        EXPECT_TRUE(sel->PageFind->isAncestorOf(sel->BtnNext)) << "beside <<上一步 on the list";
        EXPECT_EQ(sel->LblTip->text(), "编号输入:");
        EXPECT_EQ(sel->LblTip->maximumWidth(), 6 * 5) << "six pixels per character";
        // F6 searches the wubi codes; results without that column find nothing, and the
        // column stays.
        const int savedMode = erp::zdlib::SysControl().ImeMode;
        erp::zdlib::SysControl().ImeMode = 0;
        QTest::keyClick(sel, Qt::Key_F6);
        sel->EdtFind->setText("A-001");
        seen << sel->SearchColumn() << sel->LblTip->text() << sel->PnlHot->Caption();
        // Setting the mode to 2 skips a step of the F6 cycle: the next press brings it to 3, where
        // the search returns to ItemCode. Only then can "A-002" be found and taken with Enter.
        erp::zdlib::SysControl().ImeMode = 2;
        QTest::keyClick(sel, Qt::Key_F6);  // mode 3: back to the first menu column
        erp::zdlib::SysControl().ImeMode = savedMode;
        sel->EdtFind->setText("A-002");
        QTest::keyClick(sel, Qt::Key_Return);
        return sel->result();
    });
    // The first argument names the field whose value is returned, so the row found by its code
    // A-002 comes back as its name.
    EXPECT_EQ(PickFromSelect("ItemName", "BMaterial"), "刹车盘");
    EXPECT_EQ(seen, (QStringList{"3", "[A-001]", "", "WB", "五笔输入:", ""}));

    // No find sections: straight to the results, no way back.
    dialogs.onDialog([&](QDialog* d) {
        auto* sel = qobject_cast<TFrmSelect*>(d);
        if (!sel) return 0;
        EXPECT_EQ(sel->Notebook->currentWidget(), sel->PageFind);
        EXPECT_FALSE(sel->BtnPre->isVisibleTo(sel));
        EXPECT_EQ(sel->TblSelect->recordCount(), 4);
        // On the result page F12 has nothing further to open, and the page must stay.
        QTest::keyClick(sel, Qt::Key_F12);
        EXPECT_EQ(sel->Notebook->currentWidget(), sel->PageFind);
        // Saving the titles keeps the result grid's layout in the action's structure.
        (*sel->DBGrid->Columns())[1]->SetWidth(150);
        sel->DBGrid->OnSaveTitleClick(sel->DBGrid);
        return 0;
    });
    EXPECT_EQ(PickFromSelect("ItemCode", "BNoFind"), "");
    TZdRctStr saved;
    saved.SysDB = &conn();
    saved.LoadStructure("BNoFind");
    ASSERT_EQ(saved.MstSections.size(), 3);
    EXPECT_EQ(saved.MstSections[1].displaySize, 150);
}

TEST_P(ZdSelectTest, WindowSettingsApplyOnlyWhenPositive) {
    const QString ini = erp::zdlib::ExePathFile("ConnectSQL.ini");
    // The settings live in a file beside the program, not in the test's database. Whether it was
    // there is noted first, so that the end of the test deletes it only if the test created it.
    const bool existed = QFile::exists(ini);
    const QString section = QStringLiteral("选择窗口BNoFind");
    erp::zdlib::WriteIniString(ini, section, "Top", "0");
    erp::zdlib::WriteIniString(ini, section, "left", "-5");
    erp::zdlib::WriteIniString(ini, section, "Width", "700");
    erp::zdlib::WriteIniString(ini, section, "Height", "-1");
    TFrmSelect sel(nullptr, "BNoFind");
    const QPoint designed = sel.pos();
    sel.LoadPlacement();
    // Of the four stored values only the width, 700, is positive. The height of -1 is passed over
    // and 406, the designed height, stays; Top 0 and left -5 likewise leave the position alone.
    EXPECT_EQ(sel.size(), QSize(700, 406));
    EXPECT_EQ(sel.pos(), designed);
    sel.resize(500, 300);
    sel.SavePlacement();
    EXPECT_EQ(erp::zdlib::ReadIniValue(ini, section, "Width", QVariant(0)).toInt(), 500);
    EXPECT_EQ(erp::zdlib::ReadIniValue(ini, section, "Height", QVariant(0)).toInt(), 300);
    if (!existed) QFile::remove(ini);
}

TEST_P(ZdSelectTest, TheFindButtonOfAnEditOpensTheLibraryDialogs) {
    const int savedMode = erp::zdlib::SysControl().ImeMode;
    erp::zdlib::SysControl().ImeMode = 0;
    QStringList opened;
    // One lambda answers both kinds of dialog by testing the type. It is queued twice because each
    // queued answer serves one dialog.
    const auto answer = [&](QDialog* d) {
        if (auto* ime = qobject_cast<TFrmIME*>(d)) {
            opened << ime->LookupKey;
            ime->EdtIME->setText("LJ07");
            QTest::keyClick(ime, Qt::Key_Return);
            return ime->result();
        }
        if (auto* sel = qobject_cast<TFrmSelect*>(d)) {
            opened << sel->windowTitle();
            QTest::keyClick(sel, Qt::Key_F12);
            sel->EdtFind->setText("A-003");
            QTest::keyClick(sel, Qt::Key_Return);
            return sel->result();
        }
        return 0;
    };
    dialogs.onDialog(answer);
    dialogs.onDialog(answer);
    TZdEdit edit;
    edit.SetDataType(edtFind);
    // With this type the lookup key is built from the field, "I" plus "ItemName", as the recorded
    // LookupKey shows. With "BMaterial" the type is itself the structure's code, and InPutField
    // says which column to bring back.
    edit.InPutType = "bpywb";
    edit.InPutField = "ItemName";
    QTest::keyClick(&edit, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(edit.text(), "零件07");
    edit.InPutType = "BMaterial";
    QTest::keyClick(&edit, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(edit.text(), "刹车油");
    EXPECT_EQ(opened, (QStringList{"IItemName", "请选择资料"}));
    erp::zdlib::SysControl().ImeMode = savedMode;
}

TEST_P(ZdSelectTest, TheFieldLookupOfABoundEdit) {
    // A plain data set is not the lookup's.
    erp::zdlib::TZdMemTable plain;
    plain.fieldDefs().add("ItemName", FieldType::String, 40);
    plain.open();
    erp::db::DataSource plainSrc(&plain);
    TZdDBEDIT plainEdit;
    plainEdit.SetDataSource(&plainSrc);
    plainEdit.SetDataField("ItemName");
    EXPECT_FALSE(ZdFieldLookup(&plainEdit));

    TZdRctStr store;
    store.MstSections = {section("ItemName", "名称"), section("Note", "备注")};
    store.MstSections[0].ActionType = "BPYWB";
    store.fieldDefs().add("ItemName", FieldType::String, 40);
    store.fieldDefs().add("Note", FieldType::String, 40);
    store.open();
    store.append();
    erp::db::DataSource src(&store);
    TZdDBEDIT edit;
    edit.SetDataSource(&src);
    edit.SetDataField("Note");
    // True means the lookup took charge of the edit, not that a value was picked: Note has a
    // section but no ActionType, so the user gets a message and the answer is still true. False is
    // for a data set that is no structure store.
    EXPECT_TRUE(ZdFieldLookup(&edit));
    EXPECT_EQ(dialogs.lastMessage(), "请先设置数据浏览结构!!");
    edit.SetDataField("ItemName");
    dialogs.onDialog([](QDialog* d) {
        auto* ime = qobject_cast<TFrmIME*>(d);
        if (!ime) return 0;
        // The mode is not set in this test. LJ codes find nothing in wubi, so this step depends on
        // the other tests having restored the shared input mode.
        ime->EdtIME->setText("LJ03");
        ime->Pick();
        return ime->result();
    });
    EXPECT_TRUE(ShowFieldLookup(&edit));
    EXPECT_EQ(store.fieldByName("ItemName").asString(), "零件03");
    edit.SetDataSource(nullptr);
    plainEdit.SetDataSource(nullptr);
}

// Results of more text columns than a menu column holds: the search menu lays them out in
// columns of fifteen, the arrows moving across and Enter choosing.
TEST_P(ZdSelectTest, TheSearchMenuStandsInColumnsOfFifteen) {
    conn().execute("INSERT INTO tRctStr (RctCode) VALUES ('BWide')");
    TZdRctStr wide;
    wide.SysDB = &conn();
    QStringList columns;
    // Twenty aliases of one column are enough, since only the number of fields matters: fifteen
    // fill the first menu column and five are left for the second.
    for (int i = 1; i <= 20; ++i) {
        columns << QStringLiteral("ItemName AS C%1").arg(i);
        wide.MstSections << section(QStringLiteral("C%1").arg(i), QStringLiteral("列%1").arg(i));
    }
    wide.SQLMstSQL = "SELECT " + columns.join(", ") + " FROM tMaterial";
    wide.SaveStructure("BWide");
    dialogs.onDialog([&](QDialog* d) {
        auto* sel = qobject_cast<TFrmSelect*>(d);
        if (!sel) return 0;
        EXPECT_EQ(sel->FieldEntries.size(), 20);
        EXPECT_EQ(sel->FieldMenu->actions().size(), 1) << "one block of columns";
        sel->FieldMenu->popup(QPoint(0, 0));
        // The buttons' positions are compared below, so the menu has to be shown and its pending
        // events handled for the layout to be in place.
        QApplication::processEvents();
        const QList<QToolButton*> buttons = sel->FieldMenu->findChildren<QToolButton*>();
        EXPECT_EQ(buttons.size(), 20);
        if (buttons.size() != 20) return 0;
        EXPECT_EQ(buttons[14]->x(), buttons[0]->x()) << "fifteen in the first column";
        EXPECT_GT(buttons[15]->x(), buttons[0]->x()) << "the sixteenth starts the next";
        EXPECT_EQ(buttons[15]->y(), buttons[0]->y());
        buttons[0]->setFocus();
        // Right keeps the row and moves fifteen entries on, from index 0 to 15. Down goes to 16,
        // and as the indexes start at 0 while the names start at C1, Enter there chooses C17.
        QTest::keyClick(buttons[0], Qt::Key_Right);
        EXPECT_TRUE(buttons[15]->hasFocus());
        QTest::keyClick(buttons[15], Qt::Key_Down);
        QTest::keyClick(buttons[16], Qt::Key_Return);
        EXPECT_EQ(sel->SearchColumn(), "C17");
        EXPECT_EQ(sel->LblTip->text(), "列17输入:");
        EXPECT_FALSE(sel->FieldMenu->isVisible());
        return 0;
    });
    PickFromSelect("C1", "BWide");
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// "BWorker" writes the worker's name into the calling field; F2 opens the new-part dialog
// whether or not its button shows; a structure that cannot be read is shown, the dialog
// opening without conditions.
TEST_P(ZdSelectTest, AWorkerByNameF2AndAStructureThatCannotBeRead) {
    conn().execute("INSERT INTO tRctStr (RctCode) VALUES ('BWorker')");
    TZdRctStr workers;
    workers.SysDB = &conn();
    workers.MstSections = {section("Charger", "编号"), section("Name", "姓名")};
    workers.SQLMstSQL = "SELECT ItemCode AS Charger, ItemName AS Name FROM tMaterial";
    workers.SaveStructure("BWorker");
    TZdRctStr store;
    // The store has a Name field just like the worker list, so copying fields of equal name would
    // be noticed. Picking A-002 must put the worker's name, 刹车盘, into Charger, the field the
    // lookup was called from, and leave Name null.
    store.MstSections = {section("Charger", "经手人"), section("Name", "名称")};
    store.MstSections[0].ActionType = "BWorker";
    store.fieldDefs().add("Charger", FieldType::String, 40);
    store.fieldDefs().add("Name", FieldType::String, 40);
    store.open();
    store.append();
    erp::db::DataSource src(&store);
    TZdDBEDIT edit;
    edit.SetDataSource(&src);
    edit.SetDataField("Charger");
    dialogs.onDialog([](QDialog* d) {
        auto* sel = qobject_cast<TFrmSelect*>(d);
        if (!sel) return 0;
        EXPECT_FALSE(sel->BtnAdd->isVisibleTo(sel));
        sel->TblSelect->locate("Charger", "A-002");
        QTest::keyClick(sel, Qt::Key_Return);
        return sel->result();
    });
    EXPECT_TRUE(ZdFieldLookup(&edit));
    EXPECT_EQ(store.fieldByName("Charger").asString(), "刹车盘");
    EXPECT_TRUE(store.fieldByName("Name").isNull()) << "only the calling field";

    conn().execute("INSERT INTO tRctStr (RctCode) VALUES ('EMaterial')");
    TZdRctStr material;
    material.SysDB = &conn();
    material.MstSections = {section("ItemCode", "编号"), section("ItemName", "名称")};
    material.SQLMstSQL = "SELECT ItemCode, ItemName FROM tMaterial";
    material.MstTableName = "tMaterial";
    material.SaveStructure("EMaterial");
    QString opened;
    dialogs.onDialog([&](QDialog* d) {
        auto* sel = qobject_cast<TFrmSelect*>(d);
        if (!sel) return 0;
        // F2 opens the part dialog while the selection dialog is still running, so its answer is
        // queued from inside the outer lambda, just before the key is sent.
        dialogs.onDialog([&](QDialog* part) {
            opened = part->windowTitle();
            return 0;
        });
        QTest::keyClick(sel, Qt::Key_F2);
        return 0;
    });
    PickFromSelect("ItemCode", "BNoFind");
    EXPECT_EQ(opened, "新件");

    edit.SetDataSource(nullptr);
    // Without the table no structure can be loaded any more, so this step has to come last in the
    // test.
    conn().execute("DROP TABLE tRctStr");
    bool shown = false;
    dialogs.onDialog([&](QDialog* d) {
        auto* sel = qobject_cast<TFrmSelect*>(d);
        if (!sel) return 0;
        shown = true;
        EXPECT_EQ(sel->Notebook->currentWidget(), sel->PageCondition);
        EXPECT_TRUE(sel->MMTCondition.isEmpty());
        return 0;
    });
    // Drops what was recorded so far, so the single message counted below belongs to the next
    // call. The answer queued just above is still used, as the check of shown confirms.
    dialogs.clear();
    EXPECT_EQ(PickFromSelect("ItemCode", "BMaterial"), "");
    EXPECT_TRUE(shown) << "the dialog stays open after the error";
    ASSERT_EQ(dialogs.messages().size(), 1);
    // The database's own text under the application's title, as the toolkit's error box has it.
    for (const auto& box : dialogs.shown()) {
        if (box.kind != "dialog") {
            EXPECT_EQ(box.title, QGuiApplication::applicationDisplayName());
        }
    }
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

ERP_ON_BOTH_ENGINES(ZdSelectTest);

TEST(ZdAddItemRct, EditsForTheGridsColumnsAndF2Posts) {
    erp::zdlib::TZdMemTable lines;
    for (const char* f : {"ItemCode", "ItemName", "Model", "Qty", "MaxQty", "Price"})
        lines.fieldDefs().add(f, FieldType::String, 20);
    lines.open();
    lines.appendRecord({"A-001", "刹车片", "解放", "1", "", "12"});
    lines.first();
    erp::db::DataSource src(&lines);
    QWidget form;
    auto* grid = new TZdDBGrid(&form);
    grid->SetDataSource(&src);
    for (const char* f : {"ItemCode", "ItemName", "Qty", "MaxQty", "Price"}) {
        TZdColumn* c = grid->Columns()->Add();
        c->SetFieldName(f);
        c->Title()->SetCaption(QString::fromUtf8(f) + "列");
        c->SetReadOnly(QString(f) == "Price");
    }
    // Index 2 is the Qty column. The dialog works only when opened from ItemCode, at index 0, and
    // otherwise reports itself unusable.
    grid->SetSelectedIndex(2);  // not on ItemCode: the dialog does not work
    auto* idle = new TFrmAddItemRct(grid);
    EXPECT_FALSE(idle->Usable());
    delete idle;
    grid->SetSelectedIndex(0);
    form.show();
    auto* dlg = new TFrmAddItemRct(grid);
    ASSERT_TRUE(dlg->Usable());
    EXPECT_EQ(dlg->windowTitle(), "请输入数量");
    QStringList shown;
    // Records each edit with its vertical position. The rows are 22 pixels apart starting at 65,
    // and Model, which the table has but the grid does not, leaves no gap between ItemName at 87
    // and Qty at 109.
    for (tZdDBLabelEdit* e : dlg->Edits()) shown << e->DataField() + "@" + QString::number(e->y());
    // Model has no column; Price keeps its column's read-only state.
    EXPECT_EQ(shown,
              (QStringList{"ItemCode@65", "ItemName@87", "Qty@109", "MaxQty@131", "Price@153"}));
    EXPECT_FALSE(dlg->Edits().at(0)->isEnabled());
    EXPECT_TRUE(dlg->Edits().at(4)->LinkReadOnly());
    EXPECT_EQ(dlg->Edits().at(2)->LabelCaption(), "Qty列");
    dlg->show();
    dlg->activateWindow();
    // QApplication::focusWidget() gives a widget only while one of the application's windows is
    // active, so the focus check and the F2 key sent to that widget both depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    EXPECT_EQ(QApplication::focusWidget(), dlg->Edits().at(3));  // MaxQty after Qty
    // The value is set on the table itself, leaving the record in edit state. F2 must then post
    // it: the state returns to Browse and the 9 is kept.
    lines.edit();
    lines.fieldByName("MaxQty").setAsString("9");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(lines.state(), erp::db::DataSetState::Browse);
    EXPECT_EQ(lines.fieldByName("MaxQty").asString(), "9");
    grid->SetDataSource(nullptr);
}
