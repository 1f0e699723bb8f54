// The condition dialog base on a test dialog and the query window base on a
// test window over the sales lines of the golden month, offscreen: controls
// found by name, lookups answered through the scripted dialogs.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <tuple>

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uSetInterface.h"
#include "platform/db/SqlQuery.h"
#include "platform/office/DesktopOpen.h"
#include "platform/office/SheetReader.h"
#include "platform/report/ReportPreview.h"
#include "tests/frame/MainWinFixture.h"
#include "tests/frame/QueryForms.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/RMFormReport.h"

namespace erp::test {
namespace {

class QueryWinTest : public MainWinTest {
  protected:
    void SetUp() override {
        MainWinTest::SetUp();
        if (IsSkipped()) return;
        addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
        Rt().UseCode = QStringLiteral("001");
        Rt().UseName = QStringLiteral("张三");
        Rt().SysDate = QDate(2024, 3, 15);
        Rt().ReportTitle = QStringLiteral("测试商贸公司");
        fillGoldenMonth(dm());
        seedTestQueryModules(dm(), QStringLiteral("001"));
        RegisterForm(forms::TFrmFindClient, [] { return new TFrmTestFind; });
        RegisterForm(forms::TFrmFindDepartment, [] { return new TFrmTestFind; });
        RegisterForm(forms::TFrmClientSort, [] { return new TFrmTestSortPick; });
    }

    // The numbers of the sales documents a condition finds in QueryOutDlt.
    QStringList billsOf(const QueryCondition& c) {
        QString sql = QStringLiteral("SELECT DISTINCT BillNo FROM QueryOutDlt");
        if (!c.isEmpty()) sql += QStringLiteral(" WHERE ") + c.sql(dm().dialect());
        QSqlQuery q = dm().select(sql + QStringLiteral(" ORDER BY BillNo"), c.values());
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    static void answerLookup(ScriptedDialogs& dialogs, const QString& id, const QString& name) {
        dialogs.onDialog([id, name](QDialog* d) {
            auto* f = qobject_cast<TFrmFindCode*>(d);
            EXPECT_NE(f, nullptr);
            if (!f) return int(QDialog::Rejected);
            f->SelectedId = id;
            f->SelectedName = name;
            return int(QDialog::Accepted);
        });
    }
    static QString pdfText(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!p.waitForFinished() || p.exitCode() != 0) return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// ---------------------------------------------------------------- condition dialog

TEST_P(QueryWinTest, ConditionDialogDatesKeysAndTheDateTestAlone) {
    TFrmTestCond dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("查询条件"));
    EXPECT_EQ(dlg.BtConfirm->text(), QStringLiteral("确定(&C)"));
    EXPECT_EQ(dlg.BtCancel->text(), QStringLiteral("取消(&E)"));
    // A dialog border: the size is fixed.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_GE(dlg.width(), 384);
    EXPECT_EQ(dlg.DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(dlg.DateTo->date(), QDate(2024, 3, 15));
    // Enter moves to the next control.
    dlg.EditBillNo->setFocus();
    QTest::keyClick(dlg.EditBillNo, Qt::Key_Return);
    EXPECT_TRUE(dlg.EditClient->hasFocus());
    EXPECT_TRUE(dlg.isVisible());
    // Nothing filled: the date test alone, no summary.
    dlg.DateTo->setDate(QDate(2024, 3, 31));
    dlg.BtConfirm->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.WhereText,
              QueryCondition::dateBetween("Dates", QDate(2024, 3, 1), QDate(2024, 3, 31)));
    EXPECT_TRUE(dlg.CondText.isEmpty());
    EXPECT_EQ(dlg.DateCaption(), QStringLiteral("日期: 从2024-03-01 到 2024-03-31"));
    // The last day counts: the issue of 2024-03-31 (stored without a time) is found.
    EXPECT_EQ(billsOf(dlg.WhereText), (QStringList{"XS240310001", "XS240331001"}));

    // Esc cancels.
    TFrmTestCond esc;
    esc.show();
    QApplication::setActiveWindow(&esc);
    esc.EditBillNo->setText(QStringLiteral("X"));
    QTest::keyClick(esc.EditBillNo, Qt::Key_Escape);
    EXPECT_FALSE(esc.isVisible());
    EXPECT_EQ(esc.result(), int(QDialog::Rejected));
    EXPECT_TRUE(esc.WhereText.isEmpty());

    // Without dates and without filters: no condition at all.
    TFrmTestCondNoDates none;
    none.show();
    none.BtConfirm->click();
    EXPECT_TRUE(none.WhereText.isEmpty());
    EXPECT_TRUE(none.CondText.isEmpty());
    EXPECT_TRUE(none.DateCaption().isEmpty());
}

TEST_P(QueryWinTest, ConditionDialogFiltersSummaryAndLookupCodes) {
    ScriptedDialogs dialogs;
    TFrmTestCond dlg;
    dlg.show();
    dlg.DateTo->setDate(QDate(2024, 3, 31));
    answerLookup(dialogs, QStringLiteral("C01"), QStringLiteral("客户甲"));
    dlg.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    EXPECT_EQ(dlg.EditClient->text(), QStringLiteral("客户甲"));
    EXPECT_EQ(TFrmBaseCond::EditCode(dlg.EditClient), QStringLiteral("C01"));
    answerLookup(dialogs, QStringLiteral("D1"), QStringLiteral("部门一"));
    dlg.findChild<QToolButton*>(QStringLiteral("SpeedButton6"))->click();
    EXPECT_EQ(dlg.EditDept->text(), QStringLiteral("D1"));  // the department's code itself
    dlg.EditBillNo->setText(QStringLiteral("0001"));
    dlg.BtConfirm->click();
    EXPECT_EQ(dlg.CondText, QStringLiteral("单号:0001  客户:客户甲  部门:D1"));
    EXPECT_EQ(billsOf(dlg.WhereText), QStringList{"XS240310001"});
    EXPECT_TRUE(dlg.WhereText.values().contains(QStringLiteral("C01")));

    // Typing into the edit forgets the chosen code: only the typed text counts.
    TFrmTestCond retyped;
    retyped.show();
    retyped.DateTo->setDate(QDate(2024, 3, 31));
    answerLookup(dialogs, QStringLiteral("C01"), QStringLiteral("客户甲"));
    retyped.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    retyped.EditClient->setFocus();
    QTest::keyClick(retyped.EditClient, Qt::Key_End);
    QTest::keyClick(retyped.EditClient, Qt::Key_Backspace);
    EXPECT_TRUE(TFrmBaseCond::EditCode(retyped.EditClient).isEmpty());
    retyped.EditClient->setText(QStringLiteral("客户乙"));
    retyped.BtConfirm->click();
    EXPECT_FALSE(retyped.WhereText.values().contains(QStringLiteral("C01")));
    EXPECT_EQ(billsOf(retyped.WhereText), QStringList{"XS240331001"});

    // Typed texts are compared and summed up as typed: a leading or trailing blank finds only a
    // value with that blank.
    dm().execute(QStringLiteral("UPDATE Client SET Name = '客户乙 ' WHERE Id = 'C02'"));
    struct Typed {
        const char *billNo, *client;
        QStringList bills;
        const char* summary;
    };
    for (const Typed& c : {
             Typed{"", "客户乙 ", {"XS240331001"}, "客户:客户乙   "},
             Typed{"", "客户乙", {}, "客户:客户乙  "},
             Typed{"", " 客户乙 ", {}, "客户: 客户乙   "},
             Typed{"", "C02 ", {}, "客户:C02   "},
             Typed{"", "C02", {"XS240331001"}, "客户:C02  "},
             Typed{" 0001", "", {}, "单号: 0001  "},
             Typed{"0001 ", "", {}, "单号:0001   "},
         }) {
        SCOPED_TRACE(std::string(c.billNo) + "|" + c.client);
        TFrmTestCond typed;
        typed.show();
        typed.DateTo->setDate(QDate(2024, 3, 31));
        typed.EditBillNo->setText(QString::fromUtf8(c.billNo));
        typed.EditClient->setText(QString::fromUtf8(c.client));
        typed.BtConfirm->click();
        EXPECT_EQ(billsOf(typed.WhereText), c.bills);
        EXPECT_EQ(typed.CondText, QString::fromUtf8(c.summary));
    }

    // A quantity filter, and a text that is no number refused with the dialog open.
    TFrmTestCond qty;
    qty.show();
    qty.DateTo->setDate(QDate(2024, 3, 31));
    qty.CmbSign->setCurrentText(QStringLiteral("大于"));
    qty.EditQty->setText(QStringLiteral("10"));
    qty.BtConfirm->click();
    QSqlQuery q = dm().select(QStringLiteral("SELECT COUNT(*) FROM QueryOutDlt WHERE ") +
                                  qty.WhereText.sql(dm().dialect()),
                              qty.WhereText.values());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);         // 12 and 40; not 4
    for (const char* text : {"abc", "  "}) {  // blanks alone are no number either
        SCOPED_TRACE(text);
        TFrmTestCond bad;
        bad.show();
        bad.CmbSign->setCurrentText(QStringLiteral("小于"));
        bad.EditQty->setText(QString::fromLatin1(text));
        bad.BtConfirm->click();
        EXPECT_TRUE(bad.isVisible());
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("数量请输入数字!"));
    }
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_P(QueryWinTest, CategoryFilterNeverRunsWithoutACode) {
    ScriptedDialogs dialogs;
    const auto confirmWith = [&](const QString& typed, bool pick) {
        auto dlg = std::make_unique<TFrmTestCond>();
        dlg->show();
        dlg->DateTo->setDate(QDate(2024, 3, 31));
        dlg->RbSort->setChecked(true);
        if (pick) {
            dialogs.onDialog([](QDialog* d) {
                auto* p = dynamic_cast<TFrmTestSortPick*>(d);
                EXPECT_TRUE(p && p->picking);
                if (p) {
                    p->code = QStringLiteral("02");
                    p->name = QStringLiteral("华南客户");
                }
                return int(QDialog::Accepted);
            });
            dlg->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
        } else {
            dlg->EditClient->setText(typed);
        }
        dlg->BtConfirm->click();
        return dlg;
    };
    auto picked = confirmWith({}, true);
    EXPECT_EQ(picked->EditClient->text(), QStringLiteral("华南客户"));
    EXPECT_EQ(billsOf(picked->WhereText), QStringList{"XS240331001"});
    // Typed, by name or by code: resolved to the category.
    EXPECT_EQ(billsOf(confirmWith(QStringLiteral("华南客户"), false)->WhereText),
              QStringList{"XS240331001"});
    EXPECT_EQ(billsOf(confirmWith(QStringLiteral("01"), false)->WhereText),
              QStringList{"XS240310001"});
    // Text that names no category, as typed (a name with a blank more is another name): told,
    // and the dialog stays open.
    for (const char* typed : {"无此类别", "华南客户 ", " 01"}) {
        SCOPED_TRACE(typed);
        auto unknown = confirmWith(QString::fromUtf8(typed), false);
        EXPECT_TRUE(unknown->isVisible());
        EXPECT_NE(unknown->result(), int(QDialog::Accepted));
        EXPECT_EQ(dialogs.lastMessage(),
                  QStringLiteral("没有找到类别“%1”,请重新选择!").arg(QString::fromUtf8(typed)));
    }
}

// ---------------------------------------------------------------- query window

TEST_P(QueryWinTest, ColumnsFooterSumsSortAndLayouts) {
    // A stored title is shown as it stands, a "|" in it too (one title row).
    dm().execute(
        QStringLiteral("UPDATE TableStructure SET ColumnsName = '退货|数' WHERE "
                       "TableCode = 'QryTestOut' AND ColumnsCode = 'BackQty'"));
    TFrmTestQuery w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("测试销售明细"));
    EXPECT_EQ(w.TableCode, QStringLiteral("QryTestOut"));
    TZdDBGridColumns* cols = w.DBGridEh1->Columns();
    QStringList titles;
    for (int i = 0; i < cols->Count(); ++i) titles << cols->GetColumn(i)->Title()->GetCaption();
    EXPECT_EQ(titles, (QStringList{"单号", "日期", "客户", "商品", "数量", "金额", "退货|数"}));
    EXPECT_FALSE(w.DBGridEh1->MultiLevelTitles());

    w.WhereText = QueryCondition::dateRange("Dates", QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.RunQuery();
    EXPECT_EQ(w.ADOQueryBill->recordCount(), 3);
    auto footer = [&](const char* field) {
        return w.DBGridEh1->FooterText(w.DBGridEh1->ColumnByFieldName(QString::fromLatin1(field)));
    };
    EXPECT_EQ(footer("BillNo"), QStringLiteral("合计:"));
    EXPECT_EQ(footer("Quantity"), QStringLiteral("56"));
    EXPECT_EQ(footer("Sums"), QStringLiteral("124"));
    EXPECT_EQ(footer("BackQty"), QStringLiteral("2"));
    EXPECT_TRUE(footer("GoodsName").isEmpty());

    // Title clicks: ascending, descending, ascending; another column resets the first.
    TZdColumn* qty = w.DBGridEh1->ColumnByFieldName(QStringLiteral("Quantity"));
    TZdColumn* sums = w.DBGridEh1->ColumnByFieldName(QStringLiteral("Sums"));
    QStringList marks;
    QList<double> firstRows;
    for (int i = 0; i < 3; ++i) {
        w.DBGridEh1TitleClick(qty);
        marks << qty->Title()->GetCaption();
        w.ADOQueryBill->first();
        firstRows << w.ADOQueryBill->fieldByName(QStringLiteral("Quantity")).asFloat();
    }
    EXPECT_EQ(marks, (QStringList{"数量▲", "数量▼", "数量▲"}));
    EXPECT_EQ(firstRows, (QList<double>{4, 40, 4}));
    EXPECT_EQ(w.SortField, QStringLiteral("Quantity"));
    w.DBGridEh1TitleClick(sums);
    EXPECT_EQ(qty->Title()->GetCaption(), QStringLiteral("数量"));
    EXPECT_EQ(sums->Title()->GetCaption(), QStringLiteral("金额▲"));

    // "界面保存": widths and order of the grid's columns; the hidden column keeps its place.
    w.DBGridEh1->ColumnByFieldName(QStringLiteral("GoodsName"))->SetWidth(150);
    w.N2Click();
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT ColumnsLength FROM TableStructure WHERE "
                                         "TableCode = 'QryTestOut' AND ColumnsCode = 'GoodsName'"))
                  .toInt(),
              150);
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT TableOrder FROM TableStructure WHERE "
                                         "TableCode = 'QryTestOut' AND ColumnsCode = 'Quantity'"))
                  .toInt(),
              5);
    // "界面控制": a column dropped; the footer sums and "合计:" are gone until
    // the window is opened again.
    ScriptedDialogs dialogs;
    dialogs.onDialog([](QDialog* d) {
        auto* dlg = qobject_cast<TFrmSetInterface*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        db::SqlQuery* q = dlg->ADOQuerySet();
        EXPECT_TRUE(q->locate(QStringLiteral("ColumnsCode"), QStringLiteral("GoodsName")));
        q->edit();
        q->fieldByName(QStringLiteral("IsVisible")).setAsInteger(0);
        q->post();
        dlg->BitBtn1->click();
        return d->result();
    });
    w.N3Click();
    EXPECT_EQ(w.DBGridEh1->ColumnByFieldName(QStringLiteral("GoodsName")), nullptr);
    EXPECT_TRUE(footer("Quantity").isEmpty());
    EXPECT_TRUE(footer("BillNo").isEmpty());

    // An empty result: a title click changes nothing.
    w.WhereText = QueryCondition::equals("Client", "NONE");
    w.RunQuery();
    qty = w.DBGridEh1->ColumnByFieldName(QStringLiteral("Quantity"));  // rebuilt columns
    w.DBGridEh1TitleClick(qty);
    EXPECT_EQ(qty->Title()->GetCaption(), QStringLiteral("数量"));
    w.closeForm();
}

// Columns a query form designed itself come first; the user's layout follows.
TEST_P(QueryWinTest, LayoutColumnsFollowTheColumnsTheFormDesigned) {
    struct TFrmDesigned : TFrmTestQuery {
        TFrmDesigned() {
            TZdColumn* own = DBGridEh1->Columns()->Add();
            own->SetFieldName(QStringLiteral("Price"));
            own->Title()->SetCaption(QStringLiteral("单价"));
        }
    };
    TFrmDesigned w;
    w.show();
    QApplication::processEvents();
    QStringList titles;
    for (int i = 0; i < w.DBGridEh1->Columns()->Count(); ++i)
        titles << w.DBGridEh1->Columns()->GetColumn(i)->Title()->GetCaption();
    EXPECT_EQ(titles,
              (QStringList{"单价", "单号", "日期", "客户", "商品", "数量", "金额", "退货数"}));
    w.closeForm();
}

// The calculator button brings a running calculator of the desktop to the
// front through the window tool; when the tool finds none, it starts one.
// Without the tool, the one it started is not started again while it runs;
// once that has ended the next click starts one.
TEST_P(QueryWinTest, CalculatorRaisedWhileOneRunsElseStarted) {
    QTemporaryDir bin;
    const QString log = bin.filePath(QStringLiteral("started"));
    const QString asked = bin.filePath(QStringLiteral("asked"));
    const QString found = bin.filePath(QStringLiteral("found"));
    const auto script = [&](const QString& name, const QString& body) {
        QFile f(bin.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\n").toUtf8() + body.toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    script(QStringLiteral("xcalc"),
           QStringLiteral("echo $$ >> '%1'\nexec /bin/sleep 30\n").arg(log));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    const auto lines = [&](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                   : QStringList();
    };
    const auto waitFor = [&](int n) {
        for (int i = 0; i < 100 && lines(log).size() < n; ++i) QTest::qWait(20);
        return lines(log);
    };
    TFrmTestQuery w;
    w.CaculateClick();
    const QStringList first = waitFor(1);
    ASSERT_EQ(first.size(), 1);
    w.CaculateClick();
    QTest::qWait(200);
    EXPECT_EQ(lines(log).size(), 1) << "a second calculator was started";
    QProcess::execute(QStringLiteral("/bin/kill"), {first[0]});
    QTest::qWait(300);  // ended (perhaps not yet reaped)
    w.CaculateClick();
    EXPECT_EQ(waitFor(2).size(), 2);

    // With the window tool: a calculator it finds is raised, none started.
    script(QStringLiteral("xdotool"),
           QStringLiteral("echo \"$*\" >> '%1'\n[ -f '%2' ]\n").arg(asked, found));
    QFile(found).open(QIODevice::WriteOnly);
    w.CaculateClick();
    QTest::qWait(200);
    EXPECT_EQ(lines(log).size(), 2);
    ASSERT_EQ(lines(asked).size(), 1);
    EXPECT_EQ(lines(asked)[0],
              QStringLiteral("search --limit 1 --classname "
                             "^(gnome-calculator|kcalc|galculator|mate-calc|qalculate-gtk|xcalc)$ "
                             "windowactivate"));
    // None found, and the one started here has ended: one is started.
    QFile::remove(found);
    for (const QString& pid : lines(log)) QProcess::execute(QStringLiteral("/bin/kill"), {pid});
    QTest::qWait(300);
    w.CaculateClick();
    EXPECT_EQ(waitFor(3).size(), 3);
    EXPECT_EQ(lines(asked).size(), 2);
    for (const QString& pid : lines(log)) QProcess::execute(QStringLiteral("/bin/kill"), {pid});
    qputenv("PATH", path);
}

TEST_P(QueryWinTest, ResultsReadWholeAreReadOnceAndSummedExactly) {
    // Amounts a double sum gets wrong: 0.1 three times is not 0.3 in doubles.
    dm().execute(QStringLiteral("UPDATE DetailGsO SET Sums = 0.1"));
    const QueryCondition march =
        QueryCondition::dateRange("Dates", QDate(2024, 3, 1), QDate(2024, 3, 31));
    TFrmTestQuery lines;
    lines.show();
    TFrmTestSummary summary;
    summary.show();
    QApplication::processEvents();
    // A page holds the three lines; the summary is read whole: one statement each, no aggregate.
    for (TMDIBaseQuery* w :
         {static_cast<TMDIBaseQuery*>(&lines), static_cast<TMDIBaseQuery*>(&summary)}) {
        w->WhereText = march;
        const quint64 before = dm().statementsSent();
        w->RunQuery();
        EXPECT_EQ(dm().statementsSent() - before, 1u) << w->objectName().toStdString();
        EXPECT_TRUE(w->ADOQueryBill->fetchedAll());
    }
    EXPECT_EQ(summary.ADOQueryBill->pageSize(), 0);
    EXPECT_EQ(lines.DBGridEh1->SumList()->SumOf(QStringLiteral("Sums")), 0.3);
    EXPECT_EQ(summary.DBGridEh1->SumList()->SumOf(QStringLiteral("sums")), 0.3);
    EXPECT_EQ(summary.DBGridEh1->SumList()->SumOf(QStringLiteral("Quantity")), 56);

    // More lines than a page: the first page, then the sums of all rows from one aggregate.
    dm().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
        "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) "
        "SELECT 'XS240331001', i + 10, 'G02', 'W2', 1, 1, 0.1 FROM n"));
    const quint64 before = dm().statementsSent();
    lines.RunQuery();
    EXPECT_EQ(dm().statementsSent() - before, 2u) << "the first page and one aggregate";
    EXPECT_FALSE(lines.ADOQueryBill->fetchedAll());
    EXPECT_EQ(lines.ADOQueryBill->recordCount(), TMDIBaseQuery::kPageRows);
    EXPECT_NEAR(lines.DBGridEh1->SumList()->SumOf(QStringLiteral("Sums")), 25.3, 1e-9);
    EXPECT_EQ(
        lines.DBGridEh1->FooterText(lines.DBGridEh1->ColumnByFieldName(QStringLiteral("Quantity"))),
        QStringLiteral("306"));
    lines.closeForm();
    summary.closeForm();
}

TEST_P(QueryWinTest, UserWithoutLayoutRowsSeesNoColumns) {
    dm().execute(QStringLiteral("DELETE FROM TableStructure WHERE TableCode = 'QryTestSum'"));
    TFrmTestSummary w;
    w.show();
    w.RunQuery();
    // (the grid keeps its one blank column, bound to nothing)
    TZdDBGridColumns* cols = w.DBGridEh1->Columns();
    for (int i = 0; i < cols->Count(); ++i) {
        EXPECT_TRUE(cols->GetColumn(i)->FieldName().isEmpty());
        EXPECT_TRUE(w.DBGridEh1->FooterText(cols->GetColumn(i)).isEmpty());
    }
    EXPECT_EQ(w.ADOQueryBill->recordCount(), 2);
    w.closeForm();
}

TEST_P(QueryWinTest, PrintHeadingAndFooterOfTwoWindowsAndTheirLogRows) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext missing";
    QTemporaryDir dir;
    TFrmTestQuery lines;
    lines.show();
    TFrmTestSummary summary;
    summary.show();
    for (TMDIBaseQuery* w :
         {static_cast<TMDIBaseQuery*>(&lines), static_cast<TMDIBaseQuery*>(&summary)}) {
        w->WhereText = QueryCondition::dateRange("Dates", QDate(2024, 3, 1), QDate(2024, 3, 31));
        w->DateCaption = QStringLiteral("日期: 从2024-03-01 到 2024-03-31");
        w->RunQuery();
    }
    lines.CondText = QStringLiteral("客户:客户甲  ");
    const QString a = dir.filePath(QStringLiteral("a.pdf")),
                  b = dir.filePath(QStringLiteral("b.pdf"));
    const auto page = lines.GridReport();  // the query windows' own margins, whatever the default
    EXPECT_EQ((QList<double>{page->Page.LeftMargin, page->Page.TopMargin, page->Page.RightMargin,
                             page->Page.BottomMargin}),
              (QList<double>{25, 25, 29, 25}));
    lines.GridReport()->ExportPdf(a);
    summary.GridReport()->ExportPdf(b);
    const QString ta = pdfText(a), tb = pdfText(b);
    for (const char* text :
         {"测试商贸公司", "测试销售明细", "日期: 从2024-03-01 到 2024-03-31", "客户:客户甲",
          "操作员:张三", "打印时间:", "No", "单号", "XS240331001"})
        EXPECT_TRUE(ta.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(ta.contains(QStringLiteral("单价")));  // a hidden column is not printed
    // The footer line prints under the table: "合计:" and the sums of each window.
    const auto totalLine = [](const QString& text) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("合计:"))) return line.simplified();
        return QString();
    };
    EXPECT_EQ(totalLine(ta), QStringLiteral("合计: 56 124 2"));
    EXPECT_EQ(totalLine(tb), QStringLiteral("合计: 56 124"));
    // and in the text output too
    const QString txt = dir.filePath(QStringLiteral("a.txt"));
    lines.GridReport()->ExportToText(txt);
    QFile txtFile(txt);
    ASSERT_TRUE(txtFile.open(QIODevice::ReadOnly));
    QStringDecoder gbk("GB18030");  // the text output is written for the printers' code page
    const QString textOut = gbk(txtFile.readAll());
    EXPECT_TRUE(totalLine(textOut).contains(QStringLiteral("合计:"))) << textOut.toStdString();
    for (const char* figure : {"56", "124"})
        EXPECT_TRUE(totalLine(textOut).contains(QString::fromLatin1(figure))) << figure;
    EXPECT_TRUE(tb.contains(QStringLiteral("测试客户汇总")));
    EXPECT_FALSE(tb.contains(QStringLiteral("测试销售明细")));
    EXPECT_FALSE(tb.contains(QStringLiteral("客户:客户甲")));
    EXPECT_TRUE(tb.contains(QStringLiteral("客户乙")));

    // An expression may name the window's query by its own name: its current row prints.
    auto named = lines.GridReport();
    named->GridHeadExpr = QStringList{"'本单:'+ADOQueryBill.BillNo"};
    const QString shown =
        QStringLiteral("本单:") + lines.ADOQueryBill->fieldByName("BillNo").asString();
    QStringList printed;
    for (const auto& item : named->Prepare().pages.value(0).items) printed << item.text;
    EXPECT_TRUE(printed.contains(shown)) << printed.join(u'|').toStdString();

    // "打印预览" shows the same report.
    ScriptedDialogs dialogs;
    dialogs.onDialog([](QDialog* d) {
        auto* preview = qobject_cast<report::ReportPreview*>(d);
        EXPECT_NE(preview, nullptr);
        if (preview) {
            EXPECT_GE(preview->report().pageCount(), 1);
        }
        return int(QDialog::Rejected);
    });
    lines.PopupMenu2->findChild<QAction*>(QStringLiteral("N4"))->trigger();
    EXPECT_TRUE(dialogs.allAnswersUsed());

    // Each window logs its own module; Esc in the grid closes it.
    lines.DBGridEh1->setFocus();
    QTest::keyClick(lines.DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(lines.isVisible());
    summary.closeForm();
    QStringList rows;
    for (const QStringList& r : logRows()) rows << r[1] + r[3];
    EXPECT_EQ(rows, (QStringList{"测试销售明细进入", "测试客户汇总进入", "测试销售明细退出",
                                 "测试客户汇总退出"}));

    // An exit row the database does not take is told in the error box, and
    // the window stays open with its list; once the row is written it closes.
    summary.show();
    summary.ADOQueryBill->open();
    dialogs.clear();
    dm().execute(QStringLiteral("ALTER TABLE SystemLog RENAME TO SystemLogAway"));
    EXPECT_FALSE(summary.closeForm());
    dm().execute(QStringLiteral("ALTER TABLE SystemLogAway RENAME TO SystemLog"));
    EXPECT_TRUE(summary.isVisible());
    EXPECT_TRUE(summary.ADOQueryBill->active());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("错误"));
    EXPECT_TRUE(summary.closeForm());
    EXPECT_FALSE(summary.isVisible());
    EXPECT_EQ(logRows().last()[3], QStringLiteral("退出"));
}

// A read the database refuses is told, and the rows read with the earlier
// condition go with their footer sums: the window shows what one without rows
// shows.
TEST_P(QueryWinTest, RefusedReadShowsNoRows) {
    TFrmTestQuery w;
    w.show();
    w.WhereText = QueryCondition::dateRange("Dates", QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.RunQuery();
    ASSERT_EQ(w.ADOQueryBill->recordCount(), 3);
    ScriptedDialogs dialogs;
    w.WhereText = QueryCondition::inRowsOf("BillNo", "NoSuchTable", "BillNo", QueryCondition());
    w.runAction([&] { w.RunQuery(); });
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("错误"));
    EXPECT_EQ(w.ADOQueryBill->recordCount(), 0);
    EXPECT_EQ(w.DBGridEh1->FooterText(w.DBGridEh1->ColumnByFieldName(QStringLiteral("Quantity"))),
              QStringLiteral("0"));
}

TEST_P(QueryWinTest, PrintRightGuardsTheMenuAndTheExportWritesShownColumns) {
    TFrmTestQuery w;
    w.show();
    w.WhereText = QueryCondition::dateRange("Dates", QDate(2024, 3, 1), QDate(2024, 3, 31));
    w.RunQuery();
    setRight(QStringLiteral("001"), QStringLiteral("FrmTestQuery"), QStringLiteral("RPrint"),
             QStringLiteral("ㄨ"));
    ScriptedDialogs dialogs;
    w.BtPrint->click();
    EXPECT_FALSE(w.PopupMenu2->isVisible());
    EXPECT_TRUE(w.N7Click().isEmpty());  // the export asks again
    EXPECT_EQ(dialogs.messages(), QStringList(2, QStringLiteral("对不起,你没有打印权限!")));

    setRight(QStringLiteral("001"), QStringLiteral("FrmTestQuery"), QStringLiteral("RPrint"),
             QStringLiteral("√"));
    // Allowed, the print menu and the layout menu open where the mouse
    // released their button, and under it when pressed from the keyboard
    // with the mouse elsewhere.
    for (auto [button, menu, key] : {std::tuple{w.BtPrint, w.PopupMenu2, Qt::Key_P},
                                     {w.BtInterface, w.PopupMenu1, Qt::Key_I}}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QPoint onButton = button->mapToGlobal(QPoint(6, 4));
        QCursor::setPos(onButton);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, 4));
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        EXPECT_EQ(menu->pos(), onButton);
        menu->hide();
        QCursor::setPos(w.mapToGlobal(QPoint(w.width() - 10, w.height() - 10)));
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        EXPECT_EQ(menu->pos(), button->mapToGlobal(button->rect().bottomLeft()));
        menu->hide();
    }
    QStringList opened;
    office::setDesktopOpener([&](const QString& p) {
        opened << p;
        return true;
    });
    const QString path = w.N7Click();
    office::setDesktopOpener({});
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(opened, QStringList{path});
    const office::WorkbookData book = office::readXlsx(path);
    ASSERT_FALSE(book.sheets.empty());
    const office::SheetData& sheet = book.sheets.front();
    QStringList header;
    for (int c = 1; c <= sheet.columnCount(); ++c) header << sheet.value(1, c).toString();
    EXPECT_EQ(header, (QStringList{"单号", "日期", "客户", "商品", "数量", "金额", "退货数"}));
    EXPECT_EQ(sheet.rowCount(), 1 + 3);
    QFile::remove(path);

    // " 查询(&F)" of a window without a condition dialog still gives up the
    // condition and its summary; the rows shown stay.
    w.CondText = QStringLiteral("客户:C01");
    w.BtFind->click();
    EXPECT_TRUE(w.WhereText.isEmpty());
    EXPECT_TRUE(w.CondText.isEmpty());
    EXPECT_EQ(w.ADOQueryBill->recordCount(), 3);
    w.closeForm();
}

ERP_ON_BOTH_ENGINES(QueryWinTest);

}  // namespace
}  // namespace erp::test
