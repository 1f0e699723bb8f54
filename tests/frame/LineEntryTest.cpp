// Line entry of the goods documents on a small document kind: goods put into
// lines by typed code, by name, by the lookup dialog and by barcode; line
// numbers, totals, the stock label and the line limit; the column dialog
// "表格列" rebuilding the grid for one user with the same read-only columns.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include "frame/ColumnLayout.h"
#include "frame/LineLookups.h"
#include "frame/uFindCode.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uSetInterface.h"
#include "platform/db/SqlQuery.h"
#include "tests/frame/MainWinFixture.h"
#include "tests/support/EscKeys.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::test {
namespace {

// A receipt-like document kind: each line's amount is its quantity times its price.
class TFrmTestLines : public TMDIBaseBill {
  public:
    TFrmTestLines() {
        setObjectName(QStringLiteral("FrmTestLines"));
        AdoqBillMast->setSql(QStringLiteral("select * from TestLineBill order by BillNo"));
        AdoqBillDlt->setSql(
            QStringLiteral("select * from TestLineDlt where BillNo = :BillNo order by ItemIndex"));
        DefaultStorage = QStringLiteral("S01");
        AdoqBillDlt->AfterOpen = [this](db::DataSet& ds) {
            if (db::Field* q = ds.findField(QStringLiteral("Quantity")))
                q->OnSetText = [this](db::Field& f, const QString& text) {
                    f.setAsFloat(text.toDouble());
                    db::DataSet& l = *f.dataSet();
                    l.fieldByName(QStringLiteral("Sums"))
                        .setAsFloat(f.asFloat() * l.fieldByName(QStringLiteral("Price")).asFloat());
                    ++quantityTexts;
                };
        };
        resize(900, 520);
    }
    int defaults = 0;
    int quantityTexts = 0;
    BillSteps SaveSteps(bool isNew, const QString& billNo) override {
        BillSteps s;
        s.SaveMaster = [](db::SqlQuery& row) { row.fieldByName("Dates").setValue(Rt().SysDate); };
        return s;
    }
    void FillLineDefaults() override {
        ++defaults;
        db::DataSet& l = *AdoqBillDlt;
        l.fieldByName(QStringLiteral("StorageNo")).setAsString(DefaultStorage);
        const QString goods = l.fieldByName(QStringLiteral("GoodsId")).asString();
        l.fieldByName(QStringLiteral("Price")).setAsFloat(goods == QLatin1String("G01") ? 2.5 : 4);
    }
};

// The same kind with a header edit watched by the header's keys, as the
// document forms watch theirs.
class TFrmTestLinesHeader : public TFrmTestLines {
  public:
    TFrmTestLinesHeader() {
        auto* remark = new QLineEdit(Panel2);
        remark->setObjectName(QStringLiteral("EditRemark"));
        Panel2->layout()->addWidget(remark);
        WatchHeaderKeys({remark});
    }
};

class LineEntryTest : public MainWinTest {
  protected:
    void SetUp() override {
        MainWinTest::SetUp();
        if (IsSkipped()) return;
        Rt().UseCode = QStringLiteral("001");
        Rt().UseName = QStringLiteral("张三");
        Rt().SysDate = QDate(2024, 3, 15);
        Rt().BillLen = 3;
        Rt().QuantDeci = 2;
        Rt().SumDeci = 2;
        db::Connection& c = dm();
        c.execute(
            QStringLiteral("create table TestLineBill (BillNo varchar(20) not null, "
                           "Dates varchar(10), Operator varchar(30), CheckStr varchar(10), "
                           "Confirms integer default 0)"));
        c.execute(
            QStringLiteral(
                "create table TestLineDlt (ID %1, BillNo varchar(20), ItemIndex integer, "
                "GoodsId varchar(30), GoodsName varchar(100), Unit varchar(10), "
                "Unit1 varchar(10), QtyRate real, Standard varchar(60), Model varchar(60), "
                "Barcode varchar(60), Factory varchar(60), StorageNo varchar(30), "
                "Quantity real, Price real, Sums real, BeQuantity real, Remarks varchar(100))")
                .arg(c.dialect().identityColumn()));
        c.execute(QStringLiteral(
            "insert into BillType (BillCode, BillType) values ('TestLineBill', 'TL')"));
        c.execute(QStringLiteral(
            "insert into ModuleTable (ModuleCode, TableCode, IsMaster) values "
            "('FrmTestLines', 'TestLineBill', 1), ('FrmTestLines', 'TestLineDlt', 0)"));
        c.execute(
            QStringLiteral("insert into TableStructure (TableCode, ColumnsCode, ColumnsName, "
                           "TableOrder, IsKey, IsVisible, IsShow) values "
                           "('TestLineBill', 'BillNo', '单据编号', 0, 1, 1, 1)"));
        for (const QString& user : {QStringLiteral("001"), QStringLiteral("002")}) {
            int order = 0;
            for (const auto& [code, name, width] :
                 {std::tuple{"ItemIndex", "序号", 40}, std::tuple{"GoodsId", "商品编号", 80},
                  std::tuple{"GoodsName", "商品名称", 110}, std::tuple{"Unit", "单位", 40},
                  std::tuple{"BeQuantity", "已入库", 60}, std::tuple{"Quantity", "数量", 60},
                  std::tuple{"Price", "单价", 60}, std::tuple{"Sums", "金额", 70}})
                c.execute(QStringLiteral(
                              "insert into TableStructure (TableCode, ColumnsCode, "
                              "ColumnsName, ColumnsLength, TableOrder, IsKey, IsVisible, "
                              "IsShow, UseCode) values ('TestLineDlt', ?, ?, ?, ?, 0, 1, 1, ?)"),
                          {QString::fromUtf8(code), QString::fromUtf8(name), width, ++order, user});
        }
        // The goods columns the lines read (the master-data part may have them already).
        const QStringList have = c.columnNames(QStringLiteral("Goods"));
        for (const char* col : {"Name", "Unit", "Unit1", "Standard", "Model", "Barcode", "Factory"})
            if (!have.contains(QString::fromLatin1(col), Qt::CaseInsensitive))
                c.execute(QStringLiteral("alter table Goods add column %1 varchar(60)")
                              .arg(QString::fromLatin1(col)));
        if (!have.contains(QStringLiteral("QtyRate"), Qt::CaseInsensitive))
            c.execute(QStringLiteral("alter table Goods add column QtyRate real"));
        for (const auto& [id, name, unit, barcode] :
             {std::tuple{"G01", "螺丝", "个", "6900"}, std::tuple{"G02", "螺母", "个", "6901"},
              std::tuple{"G03", "垫片", "片", "6902"}, std::tuple{"G04", "弹簧", "根", "G03"}})
            c.execute(
                QStringLiteral("insert into Goods (Id, Name, Unit, Barcode) values (?, ?, ?, ?)"),
                {QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(unit),
                 QString::fromUtf8(barcode)});
        c.execute(
            QStringLiteral("insert into GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, "
                           "CostSum) values ('G01', 'S01', 25, 2, 50)"));
        // The goods lookup: a lookup dialog over the goods, run through the dialog door.
        SetGoodsLookup([this](QWidget* owner, const GoodsLookupRequest& req) {
            lookupTexts << req.SelectedId;
            TFrmFindGoodsTest find(owner);
            find.SelectedId = req.SelectedId;
            GoodsLookupResult r;
            r.ok = ui::ExecModal(&find) == QDialog::Accepted;
            r.SelectedId = find.SelectedId;
            return r;
        });
    }
    void TearDown() override {
        SetGoodsLookup({});
        MainWinTest::TearDown();
    }

    class TFrmFindGoodsTest : public TFrmFindCode {
      public:
        using TFrmFindCode::TFrmFindCode;

      protected:
        void InitForm() override {
            TFrmFindCode::InitForm();
            setWindowTitle(QStringLiteral("选择商品"));
            ADOQuery1->close();
            ADOQuery1->setSql(QStringLiteral("select Id, Name, Unit from Goods order by Id"));
            ADOQuery1->open();
            Edit1->setText(SelectedId);
        }
    };

    // Picks the goods `id` in the next lookup (empty: cancels it).
    void pickInLookup(ScriptedDialogs& dialogs, const QString& id) {
        dialogs.onDialog([id](QDialog* d) {
            auto* f = static_cast<TFrmFindCode*>(d);
            if (id.isEmpty()) {
                f->BtCancel->click();
            } else {
                EXPECT_TRUE(f->ADOQuery1->locate(QStringLiteral("Id"), id));
                f->BtConfirm->click();
            }
            return d->result();
        });
    }

    std::unique_ptr<TFrmTestLines> openForm() {
        auto form = std::make_unique<TFrmTestLines>();
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    static void key(QWidget* w, int k) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::keyClick(target, Qt::Key(k));
        QApplication::processEvents();
    }
    // (ItemIndex GoodsId GoodsName Quantity Sums) of every line, in order.
    static QStringList lines(TFrmTestLines* f) {
        QStringList out;
        db::DataSet& l = *f->AdoqBillDlt;
        ZdForEachRecord(l, [&] {
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(l.fieldByName(QStringLiteral("ItemIndex")).asString(),
                            l.fieldByName(QStringLiteral("GoodsId")).asString(),
                            l.fieldByName(QStringLiteral("GoodsName")).asString(),
                            l.fieldByName(QStringLiteral("Quantity")).asString(),
                            l.fieldByName(QStringLiteral("Sums")).asString());
        });
        return out;
    }
    static QString currentField(TFrmTestLines* f) {
        const int i = f->LineGrid->GetSelectedIndex();
        return f->LineGrid->Columns()->GetColumn(i)->FieldName();
    }
    QStringList lookupTexts;
};

TEST_P(LineEntryTest, GoodsEnterByCodeNameLookupAndBarcode) {
    ScriptedDialogs dialogs;
    auto form = openForm();
    TFrmTestLines* f = form.get();
    TDBGrid* g = f->LineGrid;
    f->BtAdd->click();
    ASSERT_EQ(f->EditState, TMDIBase::Add);
    g->setFocus();
    key(g, Qt::Key_F4);  // no line with goods to follow: nothing
    EXPECT_EQ(f->LineCount(), 0);

    // a code typed into the empty grid is its first line; Enter goes on to the quantity
    f->LineGrid->SetSelectedIndex(1);
    key(g, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("G01"));
    key(g, Qt::Key_Return);
    EXPECT_EQ(lines(f), QStringList{"1 G01 螺丝 1 2.5"});
    EXPECT_EQ(f->AdoqBillDlt->fieldByName(QStringLiteral("Unit")).asString(), QStringLiteral("个"));
    EXPECT_EQ(f->defaults, 1);
    EXPECT_EQ(f->quantityTexts, 1) << "the form's quantity handler recomputed the line";
    EXPECT_EQ(currentField(f), QStringLiteral("Quantity"));
    EXPECT_EQ(f->lbkcqty->text(), QStringLiteral("库存数量:25"));
    // Enter through the last column posts the line and starts the next one
    f->LineGrid->SetSelectedIndex(7);
    key(g, Qt::Key_Return);
    EXPECT_EQ(f->LineCount(), 2);
    EXPECT_EQ(currentField(f), QStringLiteral("GoodsId"));
    EXPECT_EQ(f->AdoqBillDlt->fieldByName(QStringLiteral("ItemIndex")).asInteger(), 2);

    // a name typed into the name column
    f->AdoqBillDlt->fieldByName(QStringLiteral("GoodsName")).setText(QStringLiteral("螺母"));
    EXPECT_EQ(lines(f).value(1), QStringLiteral("2 G02 螺母 1 4"));
    EXPECT_EQ(f->lbkcqty->text(), QStringLiteral("库存数量:")) << "no stock row: nothing";

    // a code that is one goods' code and another's barcode opens the lookup; cancelled, the cell
    // empties
    key(g, Qt::Key_F4);
    pickInLookup(dialogs, QString());
    f->AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).setText(QStringLiteral("G03"));
    EXPECT_EQ(lookupTexts.value(0), QStringLiteral("G03"));
    EXPECT_EQ(f->AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).asString(), QString());
    // a code is looked up as typed: with a blank in front it names no goods
    pickInLookup(dialogs, QString());
    f->AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).setText(QStringLiteral(" G01"));
    EXPECT_EQ(lookupTexts.value(1), QStringLiteral(" G01"));
    EXPECT_EQ(f->AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).asString(), QString());
    // the numeric keypad's "+" on the empty goods cell (F5 alike): the lookup chooses the goods
    f->LineGrid->SetSelectedIndex(1);
    pickInLookup(dialogs, QStringLiteral("G04"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(lines(f).value(2), QStringLiteral("3 G04 弹簧 1 4"));
    EXPECT_TRUE(dialogs.allAnswersUsed());

    // the line limit: no fourth line by Enter or F4
    f->LineGrid->SetSelectedIndex(7);
    key(g, Qt::Key_Return);
    key(g, Qt::Key_F4);
    EXPECT_EQ(f->LineCount(), 3);
    EXPECT_EQ(currentField(f), QStringLiteral("GoodsId"));
    // totals
    EXPECT_EQ(f->Edit1->text(), QStringLiteral("3.00"));
    EXPECT_EQ(f->Edit2->text(), QStringLiteral("10.50"));

    // F3 deletes line 2 after the question; the lines are numbered again
    f->AdoqBillDlt->setRecNo(2);
    dialogs.answer(true);
    key(g, Qt::Key_F3);
    EXPECT_EQ(lines(f), (QStringList{"1 G01 螺丝 1 2.5", "2 G04 弹簧 1 4"}));
    EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("提示！"));

    // the barcode panel: a scanned barcode adds its goods once
    f->BtBarcode->click();
    auto* code = f->PanelBar->findChild<QLineEdit*>(QStringLiteral("EditCode"));
    f->PanelBar->findChild<QCheckBox*>(QStringLiteral("ChkQty"))->setChecked(false);
    code->setText(QStringLiteral("6901"));
    f->EditCodeKeyPress();
    EXPECT_EQ(lines(f).value(2), QStringLiteral("3 G02 螺母 1 4"));
    EXPECT_EQ(code->text(), QString());
    code->setText(QStringLiteral("6901"));
    dialogs.clear();
    f->EditCodeKeyPress();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("此商品已经加入单据了"));
    EXPECT_EQ(f->LineCount(), 3);

    // the lines are saved with their numbers
    f->BtSave->click();
    ASSERT_EQ(f->EditState, TMDIBase::Browse) << dialogs.lastMessage().toStdString();
    QSqlQuery q = dm().select(
        QStringLiteral("select ItemIndex, GoodsId, Quantity from TestLineDlt order by ItemIndex"));
    QStringList stored;
    while (q.next()) stored << q.value(0).toString() + q.value(1).toString();
    EXPECT_EQ(stored, (QStringList{"1G01", "2G04", "3G02"}));
    // a shown document of the most lines: Down stays on its line in browse mode too
    f->LineGrid->setFocus();
    f->AdoqBillDlt->first();
    key(g, Qt::Key_Down);
    EXPECT_EQ(f->AdoqBillDlt->recNo(), 1);
}

TEST_P(LineEntryTest, ColumnDialogRebuildsTheLineGridForThatUserOnly) {
    ScriptedDialogs dialogs;
    dm().execute(QStringLiteral(
        "insert into TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsLength, "
        "TableOrder, IsKey, IsVisible, IsShow, UseCode) values "
        "('TestLineDlt', 'StorageNo', '仓库', 60, 9, 0, 1, 1, '001')"));
    auto form = openForm();
    TFrmTestLines* f = form.get();
    f->BtAdd->click();
    const auto col = [f](const char* field) {
        return f->LineGrid->ColumnByFieldName(QString::fromLatin1(field));
    };
    ASSERT_TRUE(col("BeQuantity"));
    EXPECT_TRUE(col("BeQuantity")->GetReadOnly());
    EXPECT_EQ(col("GoodsId")->ButtonStyle(), cbsEllipsis);
    ASSERT_TRUE(col("StorageNo"));
    EXPECT_EQ(col("StorageNo")->ButtonStyle(), cbsEllipsis);

    dialogs.onDialog([&](QDialog* d) {
        auto* dlg = qobject_cast<TFrmSetInterface*>(d);
        EXPECT_NE(dlg, nullptr);
        db::SqlQuery* q = dlg->ADOQuerySet();
        q->locate(QStringLiteral("ColumnsCode"), QStringLiteral("GoodsName"));
        q->edit();
        q->fieldByName(QStringLiteral("ColumnsName")).setAsString(QStringLiteral("品名"));
        q->fieldByName(QStringLiteral("ColumnsLength")).setAsInteger(150);
        q->post();
        dlg->BitBtn1->click();
        return d->result();
    });
    f->BtInterface->click();
    ASSERT_TRUE(col("GoodsName"));
    EXPECT_EQ(col("GoodsName")->Title()->GetCaption(), QStringLiteral("品名"));
    EXPECT_EQ(col("GoodsName")->GetWidth(), 150);
    // the rebuilt grid keeps the read-only follow-up and unit columns; only
    // the goods columns keep their lookup button
    EXPECT_TRUE(col("BeQuantity")->GetReadOnly());
    EXPECT_TRUE(col("Unit")->GetReadOnly());
    EXPECT_EQ(col("GoodsId")->ButtonStyle(), cbsEllipsis);
    EXPECT_EQ(col("GoodsName")->ButtonStyle(), cbsEllipsis);
    ASSERT_TRUE(col("StorageNo"));
    EXPECT_NE(col("StorageNo")->ButtonStyle(), cbsEllipsis);
    EXPECT_EQ(col("Quantity")->PopupMenu(), f->PopupMenu4);
    f->BtClose->click();
    form.reset();

    // another user's form keeps his own layout
    Rt().UseCode = QStringLiteral("002");
    auto other = openForm();
    ASSERT_TRUE(other->LineGrid->ColumnByFieldName(QStringLiteral("GoodsName")));
    EXPECT_EQ(
        other->LineGrid->ColumnByFieldName(QStringLiteral("GoodsName"))->Title()->GetCaption(),
        QStringLiteral("商品名称"));

    // a refused "Rface" right opens nothing
    setRight(QStringLiteral("002"), QStringLiteral("FrmTestLines"), QStringLiteral("Rface"),
             QStringLiteral("ㄨ"));
    other->BtInterface->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有表格列权限!"));
}

// A form replaces the line handlers by overriding them; the base calls the
// replacement where it called its own.
TEST_P(LineEntryTest, AFormReplacesTheLineHandlers) {
    struct TFrmOwnHandlers : TFrmTestLines {
        QStringList calls;
        void AdoqBillDltNewRecord() override {
            calls << QStringLiteral("new");
            TFrmTestLines::AdoqBillDltNewRecord();
        }
        void AdoqBillDltAfterInsert() override { calls << QStringLiteral("inserted"); }
        void AdoqBillDltAfterDelete() override { calls << QStringLiteral("deleted"); }
        void DBGrid1ColEnter() override { calls << QStringLiteral("column"); }
        void DBSumList1SumListChanged() override { calls << QStringLiteral("sums"); }
        void BtBarcodeClick() override { calls << QStringLiteral("barcode"); }
    };
    TFrmOwnHandlers f;
    f.show();
    f.BtAdd->click();
    ASSERT_TRUE(f.FillLineWithGoods(QStringLiteral("G01"), 2));
    EXPECT_EQ(f.AdoqBillDlt->fieldByName(QStringLiteral("ItemIndex")).asInteger(), 1);
    EXPECT_EQ(f.Edit1->text(), QString()) << "the replaced totals step shows nothing";
    f.N2Click();
    f.BtBarcode->click();
    f.LineGrid->SetSelectedIndex(2);
    for (const char* call : {"new", "inserted", "sums", "deleted", "barcode"})
        EXPECT_TRUE(f.calls.contains(QLatin1String(call))) << call;
    EXPECT_FALSE(f.PanelBar->isVisible()) << "the base's toggle was replaced";
}

// The base looks up the line's own storage only; a second pair of storage
// columns (a transfer's) is the form's to look up.
TEST_P(LineEntryTest, OnlyTheLineStorageCellLooksUpAStorage) {
    dm().execute(QStringLiteral("alter table TestLineDlt add column StorageNo1 varchar(30)"));
    dm().execute(QStringLiteral(
        "insert into TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsLength, "
        "TableOrder, IsKey, IsVisible, IsShow, UseCode) values "
        "('TestLineDlt', 'StorageNo', '仓库', 60, 9, 0, 1, 1, '001'), "
        "('TestLineDlt', 'StorageNo1', '调出仓', 60, 10, 0, 1, 1, '001')"));
    QStringList asked;
    SetStorageLookup([&](QWidget*, const QString& storageNo) {
        asked << storageNo;
        return StorageLookupResult{QStringLiteral("S02"), QStringLiteral("二号仓")};
    });
    auto form = openForm();
    TFrmTestLines* f = form.get();
    f->BtAdd->click();
    ASSERT_TRUE(f->FillLineWithGoods(QStringLiteral("G01"), 1));
    const auto click = [f](const char* field) {
        f->LineGrid->SetSelectedIndex(
            f->LineGrid->ColumnByFieldName(QString::fromLatin1(field))->Index());
        f->DBGrid1DblClick();
        return f->AdoqBillDlt->fieldByName(QString::fromLatin1(field)).asString();
    };
    EXPECT_EQ(click("StorageNo1"), QString());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(click("StorageNo"), QStringLiteral("S02"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("S01")});
    SetStorageLookup({});
}

TEST_P(LineEntryTest, BarcodePanelTakesQuantityThenPriceByEnter) {
    ScriptedDialogs dialogs;
    auto form = openForm();
    TFrmTestLines* f = form.get();
    f->BtAdd->click();
    f->BtBarcode->click();
    auto* code = f->PanelBar->findChild<QLineEdit*>(QStringLiteral("EditCode"));
    auto* qty = f->PanelBar->findChild<QLineEdit*>(QStringLiteral("EditQty"));
    auto* price = f->PanelBar->findChild<QLineEdit*>(QStringLiteral("EditPrice"));
    f->PanelBar->findChild<QCheckBox*>(QStringLiteral("ChkPrice"))->setChecked(true);
    // Enter with no goods taken goes back to the code
    qty->setFocus();
    QTest::keyClick(qty, Qt::Key_Return);
    EXPECT_TRUE(code->hasFocus());
    // code, quantity, price: one line priced after the form's defaults
    QTest::keyClicks(code, QStringLiteral("6900"));
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_TRUE(qty->hasFocus());
    qty->clear();
    QTest::keyClicks(qty, QStringLiteral("5"));
    QTest::keyClick(qty, Qt::Key_Return);
    ASSERT_TRUE(price->hasFocus());
    price->clear();
    QTest::keyClicks(price, QStringLiteral("1.5"));
    QTest::keyClick(price, Qt::Key_Return);
    EXPECT_EQ(lines(f), (QStringList{"1 G01 螺丝 5 7.5"}));
    EXPECT_EQ(code->text(), QString());
    EXPECT_EQ(qty->text(), QStringLiteral("1"));
    EXPECT_EQ(price->text(), QStringLiteral("0"));
    EXPECT_TRUE(code->hasFocus());
    // Scanned goods are appended past the line limit (three lines here).
    for (const char* tick : {"ChkQty", "ChkPrice"})
        f->PanelBar->findChild<QCheckBox*>(QString::fromLatin1(tick))->setChecked(false);
    for (const QString& scanned :
         {QStringLiteral("6901"), QStringLiteral("6902"), QStringLiteral("G04")}) {
        QTest::keyClicks(code, scanned);
        QTest::keyClick(code, Qt::Key_Return);
    }
    EXPECT_EQ(f->LineCount(), 4);
    EXPECT_EQ(f->AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).asString(),
              QStringLiteral("G04"));
}

// While a document is entered, Esc closes its window (asking first) from
// the header edits and the barcode edits, not from the line grid, a button
// or a check box.
TEST_P(LineEntryTest, EscClosesFromTheHeaderAndBarcodeEditsOnly) {
    struct Case {
        const char* control;  // empty: the line grid
        bool closes;
    };
    for (const Case& c : {Case{"EditRemark", true}, Case{"EditCode", true}, Case{"EditQty", true},
                          Case{"", false}, Case{"BtSave", false}, Case{"ChkQty", false}}) {
        SCOPED_TRACE(c.control);
        ScriptedDialogs dialogs;
        TFrmTestLinesHeader f;
        ShowWithKeyboard(f);
        f.BtAdd->click();
        f.BtBarcode->click();
        dialogs.answer(true);  // leave the document being entered
        const bool closed = *c.control ? EscClosesFrom(f, c.control) : EscClosesFrom(f, f.LineGrid);
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(dialogs.shown().size(), c.closes ? 1 : 0);
    }
}

TEST_P(LineEntryTest, TickedGoodsStopAtTheLineLimitAndAnEmptyLineGoesOnExit) {
    ScriptedDialogs dialogs;
    auto form = openForm();
    TFrmTestLines* f = form.get();
    f->BtAdd->click();
    f->LineGrid->setFocus();
    f->N1Click();
    EXPECT_EQ(f->LineCount(), 0);
    ASSERT_TRUE(f->FillLineWithGoods(QStringLiteral("G01"), 2));
    // five goods ticked, three lines allowed, one filled: two more lines
    SetGoodsLookup([](QWidget*, const GoodsLookupRequest& req) {
        EXPECT_EQ(req.SelectMode, 0);
        EXPECT_EQ(req.StockStorageNo, QStringLiteral("S01"));
        GoodsLookupResult r;
        r.ok = true;
        r.ticked = QStringList{"G02", "G03", "G04", "G01", "G02"};
        return r;
    });
    f->LineGrid->SetSelectedIndex(1);
    f->DBGrid1DblClick();
    EXPECT_EQ(lines(f), (QStringList{"1 G01 螺丝 2 5", "2 G02 螺母 1 4", "3 G03 垫片 1 4"}));
    EXPECT_EQ(f->Edit1->text(), QStringLiteral("4.00"));

    // "删除明细(F3)" on line 1, a new line, then the grid loses the focus: the empty line goes
    f->AdoqBillDlt->first();
    f->N2Click();
    EXPECT_EQ(lines(f), (QStringList{"1 G02 螺母 1 4", "2 G03 垫片 1 4"}));
    f->N1Click();
    EXPECT_EQ(f->AdoqBillDlt->fieldByName(QStringLiteral("ItemIndex")).asInteger(), 3);
    f->EditNo->setFocus();
    QApplication::processEvents();
    f->DBGrid1Exit();
    EXPECT_EQ(f->LineCount(), 2);
    // in browse mode the lookup does not open
    f->BtClose->click();
    f->DBGrid1DblClick();
    EXPECT_EQ(f->LineCount(), 0);
}

}  // namespace

ERP_ON_BOTH_ENGINES(LineEntryTest);

}  // namespace erp::test
