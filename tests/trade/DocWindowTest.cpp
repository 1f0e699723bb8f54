// The document windows as a user meets them: the stock check of a save or a
// delete answers alike through the windows and through the headless posting;
// a window keeps its entry when it is maximized, restored or un-minimized; the
// line grid reads the stock label only when the line's goods or warehouse
// change. Both engines; the books agree with their journals at the end.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "frame/BillDateEdit.h"
#include "frame/MyEdit.h"
#include "frame/core/BillStore.h"
#include "frame/core/ExportStock.h"
#include "frame/core/LineAmounts.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/EscKeys.h"
#include "tests/support/Unguarded.h"
#include "tests/trade/TradeFormFixture.h"
#include "trade/InvoiceBillForm.h"
#include "trade/OrderBillForm.h"
#include "trade/ReturnBillForm.h"
#include "trade/core/TradePosting.h"
#include "trade/uBillIn.h"
#include "trade/uBillOut.h"
#include "zdlib/DBGrid.h"

namespace erp::trade_form_test {
namespace {

using trade::TFrmBillIn;
using trade::TFrmBillOut;
using trade::TTradeBillForm;

struct DocLine {
    QString goods;
    double quantity;  // in a change: the new quantity; kDrop removes the line
};
constexpr double kDrop = -1e9;

// Where a document is entered, changed and deleted: the windows or the
// headless posting. Each answers with what the user is told ("" = done).
class Desk {
  public:
    virtual ~Desk() = default;
    virtual QString enter(TradeKind kind, const QString& storage, const QList<DocLine>& lines) = 0;
    virtual QString change(TradeKind kind, const QString& no, const QList<DocLine>& edits) = 0;
    virtual QString remove(TradeKind kind, const QString& no) = 0;
};

void dwGotoLine(db::DataSet& lines, const QString& goods) {
    ASSERT_TRUE(lines.locate(QStringLiteral("GoodsId"), goods)) << goods.toStdString();
}
void dwType(db::DataSet& lines, const char* field, const QString& text) {
    if (lines.state() == db::DataSetState::Browse) lines.edit();
    lines.fieldByName(QString::fromLatin1(field)).setText(text);
    lines.post();
}

QString partnerOf(TradeKind kind) {
    return kind == TradeKind::Receipt ? QStringLiteral("S01") : QStringLiteral("K01");
}

class WindowDesk : public Desk {
  public:
    WindowDesk(test::ScriptedDialogs& dialogs, std::function<void(const QStringList&)> pickGoods)
        : dialogs_(dialogs), pickGoods_(std::move(pickGoods)) {
        in_.show();
        out_.show();
    }
    ~WindowDesk() override {
        in_.SetState(TMDIBase::Browse);
        out_.SetState(TMDIBase::Browse);
    }
    TTradeBillForm& form(TradeKind kind) {
        return kind == TradeKind::Receipt ? static_cast<TTradeBillForm&>(in_) : out_;
    }

    QString enter(TradeKind kind, const QString& storage, const QList<DocLine>& lines) override {
        TTradeBillForm& f = form(kind);
        f.BtAdd->click();
        f.EditPartner->ShowRow(partnerOf(kind), partnerOf(kind));
        f.EditStorage->ShowRow(storage, storage);
        QStringList ids;
        for (const DocLine& l : lines) ids << l.goods;
        pickGoods_(ids);
        f.LineGrid->SetSelectedIndex(0);
        f.DBGrid1DblClick();
        for (const DocLine& l : lines) {
            dwGotoLine(*f.AdoqBillDlt, l.goods);
            dwType(*f.AdoqBillDlt, "Quantity", QString::number(l.quantity));
        }
        dialogs_.clear();
        f.BtSave->click();
        EXPECT_EQ(f.EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
        return f.EditNo->text();
    }
    QString change(TradeKind kind, const QString& no, const QList<DocLine>& edits) override {
        TTradeBillForm& f = form(kind);
        EXPECT_EQ(f.EditNo->text(), no);
        f.BtEdit->click();
        for (const DocLine& e : edits) {
            dwGotoLine(*f.AdoqBillDlt, e.goods);
            if (e.quantity == kDrop)
                f.N2Click();
            else
                dwType(*f.AdoqBillDlt, "Quantity", QString::number(e.quantity));
        }
        dialogs_.clear();
        f.BtSave->click();
        return told(f);
    }
    QString remove(TradeKind kind, const QString& no) override {
        TTradeBillForm& f = form(kind);
        EXPECT_EQ(f.EditNo->text(), no);
        dialogs_.clear();
        dialogs_.answer(true);  // "是否确定删除此单据？"
        f.BtDelete->click();
        return told(f);
    }

  private:
    // The last message after the question, or "" when the window went back to browsing.
    QString told(TTradeBillForm& f) {
        QStringList messages = dialogs_.messages();
        messages.removeAll(QStringLiteral("是否确定删除此单据？"));
        if (f.EditState != TMDIBase::Browse) f.BtClose->click();  // the user gives up the change
        return messages.isEmpty() ? QString() : messages.last();
    }
    test::ScriptedDialogs& dialogs_;
    std::function<void(const QStringList&)> pickGoods_;
    TFrmBillIn in_;
    TFrmBillOut out_;
};

class HeadlessDesk : public Desk {
  public:
    explicit HeadlessDesk(db::Connection& conn)
        : conn_(conn), stock_(&conn, QStringLiteral("GoodsStock")) {
        stock_.setSettingsSource(erp::PostingSettingsFromRuntime);
    }

    QString enter(TradeKind kind, const QString& storage, const QList<DocLine>& lines) override {
        auto ds = openLines(kind, QString());
        for (const DocLine& l : lines) {
            ds->append();
            ds->fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
            ds->fieldByName(QStringLiteral("StorageNo")).setValue(storage);
            ds->fieldByName(QStringLiteral("Price")).setValue(10);
            ApplyLineText(*ds, LineField::Quantity, QString::number(l.quantity),
                          erp::LineAmountSettings::Of(erp::PostingSettingsFromRuntime()));
            ds->post();
        }
        QString no;
        EXPECT_EQ(save(kind, *ds, QString(), &no), QString());
        return no;
    }
    QString change(TradeKind kind, const QString& no, const QList<DocLine>& edits) override {
        auto ds = openLines(kind, no);
        for (const DocLine& e : edits) {
            EXPECT_TRUE(ds->locate(QStringLiteral("GoodsId"), e.goods));
            if (e.quantity == kDrop) {
                ds->deleteRecord();
            } else {
                ApplyLineText(*ds, LineField::Quantity, QString::number(e.quantity),
                              erp::LineAmountSettings::Of(erp::PostingSettingsFromRuntime()));
                ds->post();
            }
        }
        return save(kind, *ds, no, nullptr);
    }
    QString remove(TradeKind kind, const QString& no) override {
        TradePosting posting(conn_, stock_, kind);
        BillStore store(conn_, ReadBillTables(conn_, TradeNames::Of(kind).module), &stock_);
        try {
            store.Delete(no, test::Unguarded(posting.Steps(store, false, no)));
        } catch (const BillRefused& e) {
            return e.message();
        }
        return {};
    }

  private:
    std::unique_ptr<db::SqlQuery> openLines(TradeKind kind, const QString& no) {
        auto ds = std::make_unique<db::SqlQuery>(&conn_);
        ds->setSql(
            QStringLiteral(
                "SELECT d.*, g.Name AS GoodsName FROM %1 d LEFT JOIN Goods g ON g.Id = d.GoodsId "
                "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
                .arg(TradeNames::Of(kind).detailTable));
        ds->setParam(QStringLiteral("BillNo"), no);
        ds->open();
        return ds;
    }
    QString save(TradeKind kind, db::DataSet& lines, const QString& no, QString* savedNo) {
        TradePosting posting(conn_, stock_, kind);
        posting.Header.Dates = Rt().SysDate;
        posting.Header.PartnerId = posting.Header.PartnerName = partnerOf(kind);
        const bool isNew = no.isEmpty();
        const TradeRefusal r = posting.Validate(lines, isNew, no);
        if (r) return r.message;
        BillStore store(conn_, ReadBillTables(conn_, TradeNames::Of(kind).module), &stock_);
        db::SqlQuery master;
        try {
            const QString saved = store.Save(isNew, no, master, lines,
                                             test::Unguarded(posting.Steps(store, isNew, no)));
            if (savedNo) *savedNo = saved;
        } catch (const BillRefused& e) {
            return e.message();
        }
        return {};
    }
    db::Connection& conn_;
    TVQExportStock stock_;
};

class DocWindowTest : public TradeFormTest {
  protected:
    void SetUp() override {
        TradeFormTest::SetUp();
        if (IsSkipped()) return;
        for (int i = 1; i <= 16; ++i)
            dm().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES (?, ?)"),
                         {QStringLiteral("W%1").arg(i), QStringLiteral("W%1").arg(i)});
    }
    // The stock rows of a warehouse and the documents' rows, as one text.
    QString books(const QString& storage) {
        QStringList rows;
        QSqlQuery q = dm().select(
            QStringLiteral("SELECT GoodsId, Quantity FROM GoodsStock WHERE StorageNo = ? "
                           "ORDER BY GoodsId"),
            {storage});
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('=') +
                        QString::number(q.value(1).toDouble());
        for (const char* t : {"DetailGsIn", "DetailGsO"})
            rows << QString::fromLatin1(t) + QLatin1Char(':') +
                        value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE StorageNo = ?")
                                  .arg(QLatin1String(t)),
                              {storage})
                            .toString();
        rows << QStringLiteral("journal:") +
                    value(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt WHERE StorageNo = ?"),
                          {storage})
                        .toString();
        return rows.join(QLatin1Char(' '));
    }
};

// A receipt of G001 x5 and G002 x1, then an issue of G001 x4; then one change
// or delete. With the stock check on, whatever takes G001 below 0 is refused
// with the shortage, inside or before the transaction, and nothing is written;
// but the receipt's delete has no stock check: it leaves G001 at -4.
TEST_P(DocWindowTest, StockCheckOfChangesAndDeletesAnswersAlikeInWindowsAndHeadless) {
    enum class Act { Change, Delete };
    struct Case {
        const char* name;
        TradeKind kind;  // the document changed or deleted
        Act act;
        QList<DocLine> edits;
        bool ifExcess;
        QString told;  // empty: done
    };
    const QString shortBy4 = QStringLiteral("G001 库存数量不足!\n库存为:1,少了4");
    const QList<Case> cases = {
        {"receipt drops its G001 line",
         TradeKind::Receipt,
         Act::Change,
         {{"G001", kDrop}},
         false,
         shortBy4},
        {"receipt deleted", TradeKind::Receipt, Act::Delete, {}, false, {}},
        {"receipt G001 down to 2",
         TradeKind::Receipt,
         Act::Change,
         {{"G001", 2}},
         false,
         QStringLiteral("G001 库存数量不足!\n库存为:1,少了2")},
        {"issue G001 up to 6",
         TradeKind::Issue,
         Act::Change,
         {{"G001", 6}},
         false,
         QStringLiteral("G001 库存数量不足!\n库存为:1,少了1")},
        {"issue G001 up to 5", TradeKind::Issue, Act::Change, {{"G001", 5}}, false, {}},
        {"issue deleted", TradeKind::Issue, Act::Delete, {}, false, {}},
        {"receipt G002 dropped", TradeKind::Receipt, Act::Change, {{"G002", kDrop}}, false, {}},
        {"stock check off: receipt drops G001",
         TradeKind::Receipt,
         Act::Change,
         {{"G001", kDrop}},
         true,
         {}},
        {"stock check off: receipt deleted", TradeKind::Receipt, Act::Delete, {}, true, {}},
    };
    int warehouse = 0;
    for (const Case& c : cases) {
        for (bool throughWindow : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (throughWindow ? " (window)" : " (headless)"));
            const QString storage = QStringLiteral("W%1").arg(++warehouse);
            Rt().IfExcess = false;
            std::unique_ptr<Desk> desk;
            if (throughWindow)
                desk = std::make_unique<WindowDesk>(
                    dialogs_, [this](const QStringList& ids) { pickGoods(ids); });
            else
                desk = std::make_unique<HeadlessDesk>(dm());
            const QString receipt =
                desk->enter(TradeKind::Receipt, storage, {{"G001", 5}, {"G002", 1}});
            const QString issue = desk->enter(TradeKind::Issue, storage, {{"G001", 4}});
            ASSERT_FALSE(receipt.isEmpty());
            ASSERT_FALSE(issue.isEmpty());
            Rt().IfExcess = c.ifExcess;
            const QString no = c.kind == TradeKind::Receipt ? receipt : issue;
            const QString before = books(storage);
            const QString told =
                c.act == Act::Change ? desk->change(c.kind, no, c.edits) : desk->remove(c.kind, no);
            const QString& expected = c.told;
            EXPECT_EQ(told, expected);
            if (!expected.isEmpty()) {
                EXPECT_EQ(books(storage), before) << "nothing written";
            }
            if ((c.ifExcess || c.act == Act::Delete) && c.kind == TradeKind::Receipt) {
                EXPECT_DOUBLE_EQ(
                    value(
                        "SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G001' AND StorageNo = ?",
                        {storage})
                        .toDouble(),
                    -4);
            }
        }
    }
    Rt().IfExcess = false;
}

// Maximizing, restoring and un-minimizing a document window neither sets it up
// again nor touches what it holds: mid-entry and on a stored document.
TEST_P(DocWindowTest, MaximizeRestoreAndUnminimizeKeepTheEntry) {
    QMdiArea area;
    area.resize(1024, 700);
    area.show();
    auto* f = new TFrmBillIn;
    QMdiSubWindow* frame = area.addSubWindow(f);
    frame->show();
    auto entries = [this] {
        return value("SELECT COUNT(*) FROM SystemLog WHERE Type = '进入'").toInt();
    };
    ASSERT_EQ(entries(), 1);
    auto cycle = [&] {
        frame->showMaximized();
        QApplication::processEvents();
        frame->showNormal();
        QApplication::processEvents();
        frame->showMinimized();
        QApplication::processEvents();
        frame->showNormal();
        QApplication::processEvents();
        frame->showMaximized();
        QApplication::processEvents();
    };

    f->BtAdd->click();
    f->EditSupplier->ShowRow(QStringLiteral("S01"), QStringLiteral("宁波精工轴承制造厂"));
    f->EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    pickGoods({QStringLiteral("G001"), QStringLiteral("G002")});
    f->LineGrid->SetSelectedIndex(0);
    f->DBGrid1DblClick();
    gotoLine(*f->AdoqBillDlt, QStringLiteral("G001"));
    type(*f->AdoqBillDlt, "Quantity", QStringLiteral("3"));
    cycle();
    EXPECT_EQ(f->EditState, TMDIBase::Add);
    EXPECT_EQ(f->EditNo->text(), QStringLiteral("新单"));
    EXPECT_EQ(f->EditSupplier->Hint(), QStringLiteral("S01"));
    EXPECT_EQ(f->AdoqBillDlt->recordCount(), 2);
    EXPECT_TRUE(f->BtSave->isEnabled());
    EXPECT_EQ(entries(), 1);
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();

    f->BtSave->click();
    ASSERT_EQ(f->EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    const QString no = f->EditNo->text();
    cycle();
    EXPECT_EQ(f->EditNo->text(), no);
    EXPECT_EQ(f->AdoqBillDlt->recordCount(), 2);
    f->BtEdit->click();
    ASSERT_EQ(f->EditState, TMDIBase::Modify);
    gotoLine(*f->AdoqBillDlt, QStringLiteral("G001"));
    type(*f->AdoqBillDlt, "Quantity", QStringLiteral("7"));
    cycle();
    f->BtSave->click();
    EXPECT_EQ(f->EditState, TMDIBase::Browse);
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_DOUBLE_EQ(
        value("SELECT SUM(Quantity) FROM DetailGsIn WHERE BillNo = ?", {no}).toDouble(), 8);
    EXPECT_EQ(entries(), 1);
    frame->close();
    EXPECT_EQ(value("SELECT COUNT(*) FROM SystemLog WHERE Type = '退出'").toInt(), 1);
}

// The stock label is read when the current line's goods or warehouse change,
// never during the save's and the validation's own passes over the lines.
TEST_P(DocWindowTest, StockLabelIsReadOnlyWhenTheLineChanges) {
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 20, 200);
    TFrmBillIn f;
    f.show();
    f.BtAdd->click();
    EXPECT_EQ(f.lbkcqty->text(), QStringLiteral("库存数量:"));
    f.EditSupplier->ShowRow(QStringLiteral("S01"), QStringLiteral("宁波精工轴承制造厂"));
    f.EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    pickGoods({QStringLiteral("G001"), QStringLiteral("G002"), QStringLiteral("G003")});
    f.LineGrid->SetSelectedIndex(0);
    f.DBGrid1DblClick();
    // After the lookup the cursor stays where it was, in the code.
    EXPECT_EQ(f.LineGrid->Columns()->GetColumn(f.LineGrid->GetSelectedIndex())->FieldName(),
              QStringLiteral("GoodsId"));
    db::DataSet& lines = *f.AdoqBillDlt;
    lines.first();
    EXPECT_EQ(f.lbkcqty->text(), QStringLiteral("库存数量:20"));
    db::Connection& c = dm();
    // Moving between lines reads the stock of the line moved to, once.
    quint64 at = c.statementsSent();
    lines.next();
    EXPECT_EQ(c.statementsSent() - at, 1u);
    EXPECT_EQ(f.lbkcqty->text(), QStringLiteral("库存数量:"));  // no stock row of G002
    at = c.statementsSent();
    type(lines, "Quantity", QStringLiteral("4"));  // the same goods and warehouse: nothing read
    EXPECT_EQ(c.statementsSent(), at);
    // The save's passes leave the label alone; the statements of one receipt, counted.
    at = c.statementsSent();
    f.BtSave->click();
    ASSERT_EQ(f.EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    const quint64 saveStatements = c.statementsSent() - at;
    std::printf("statements of one receipt of 3 lines, saved through the window: %llu\n",
                static_cast<unsigned long long>(saveStatements));
    EXPECT_LT(saveStatements, 80u);
    f.BtAdd->click();
    EXPECT_EQ(f.lbkcqty->text(), QStringLiteral("库存数量:"));  // a new document clears it
}

// The header date: typing after selecting all or at Home replaces the date;
// a text that is no calendar date is refused on leaving the field and on
// saving, with the date named, and nothing is written.
TEST_P(DocWindowTest, HeaderDateTypedOverAndAnImpossibleDateRefused) {
    TFrmBillIn f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.BtAdd->click();
    TBillDateEdit* date = f.DateTime;
    ASSERT_EQ(date->date(), QDate(2026, 12, 14));
    struct Case {
        const char* name;
        QKeyCombination start;  // what the user presses before typing
        const char* typed;
        QDate expected;  // invalid: refused
        const char* shown;
    };
    const QList<Case> cases = {
        {"select all, a whole date", Qt::CTRL | Qt::Key_A, "20240301", QDate(2024, 3, 1),
         "2024-03-01"},
        {"Home, a whole date", QKeyCombination(Qt::Key_Home), "20251231", QDate(2025, 12, 31),
         "2025-12-31"},
        {"Home, the year only", QKeyCombination(Qt::Key_Home), "2023", QDate(2023, 12, 31),
         "2023-12-31"},
        {"leap day", Qt::CTRL | Qt::Key_A, "20240229", QDate(2024, 2, 29), "2024-02-29"},
        {"30 February", Qt::CTRL | Qt::Key_A, "20240230", QDate(), "2024-02-30"},
        {"month 13", Qt::CTRL | Qt::Key_A, "20241301", QDate(), "2024-13-01"},
        {"half typed", Qt::CTRL | Qt::Key_A, "202403", QDate(), "2024-03-__"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClick(date, c.start.key(), c.start.keyboardModifiers());
        QTest::keyClicks(date, QString::fromLatin1(c.typed));
        EXPECT_EQ(date->displayText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(date->date(), c.expected);
        dialogs_.clear();
        f.EditOriginal->setFocus(Qt::TabFocusReason);  // leaving the field
        if (c.expected.isValid()) {
            EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
        } else {
            EXPECT_EQ(dialogs_.lastMessage(),
                      QStringLiteral("日期“%1”不正确,请重新输入!").arg(QLatin1String(c.shown)));
            EXPECT_TRUE(date->hasFocus()) << "the field keeps the focus for correction";
        }
    }
    // Saved with the refused date: told again, nothing written, still in entry.
    f.EditSupplier->ShowRow(QStringLiteral("S01"), QStringLiteral("宁波精工轴承制造厂"));
    f.EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    pickGoods({QStringLiteral("G001")});
    f.LineGrid->SetSelectedIndex(0);
    f.DBGrid1DblClick();
    dialogs_.clear();
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("日期“2024-03-__”不正确,请重新输入!"));
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DetailGsIn").toInt(), 0);
    f.BtClose->click();
}

// The header's lookup fields show names: a warehouse chosen with "…", a
// customer chosen with F5, after which Enter moves on; Tab from the last
// header field goes into the line grid.
TEST_P(DocWindowTest, HeaderLookupsShowNamesOnceLeftAndTabGoesIntoTheLines) {
    TFrmBillOut f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.BtAdd->click();
    f.EditOriginal->setFocus(Qt::TabFocusReason);
    pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    f.SpeedButton3->click();
    // The chosen code stays in the edit until it is left.
    EXPECT_EQ(f.EditStorage->text(), QStringLiteral("CK01"));
    EXPECT_EQ(f.EditStorage->Hint(), QStringLiteral("CK01"));
    EXPECT_TRUE(f.EditStorage->hasFocus());

    f.EditClient->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.EditStorage->text(), QStringLiteral("一号仓库"));
    pick(QStringLiteral("K01"), QStringLiteral("上海机电设备公司"));
    QTest::keyClick(f.EditClient, Qt::Key_F5);
    EXPECT_EQ(f.EditClient->text(), QStringLiteral("K01"));
    QTest::keyClick(f.EditClient, Qt::Key_Return);
    EXPECT_FALSE(f.EditClient->hasFocus()) << "Enter moves on";
    EXPECT_EQ(f.EditClient->text(), QStringLiteral("上海机电设备公司"));
    EXPECT_EQ(f.EditClient->Hint(), QStringLiteral("K01"));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();

    f.EditDeliAddr->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.EditDeliAddr, Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    EXPECT_TRUE(now == f.LineGrid || f.LineGrid->isAncestorOf(now))
        << (now ? now->objectName().toStdString() : std::string("nothing"));
    EXPECT_EQ(f.EditStorage->text(), QStringLiteral("一号仓库"));
    f.BtClose->click();
}

// Keys in the line grid around the goods lookup, which is a window of its own
// and takes the keyboard while it is open: after "多选加入(F2)" put two goods
// in, the quantity typed goes into the current line; Esc in a lookup opened by
// a typed text leaves that text in the cell for correction, with no second
// lookup and no goods on the line.
TEST_P(DocWindowTest, LineKeysAfterTheGoodsLookup) {
    TFrmBillIn f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    int lookups = 0;
    SetGoodsLookup([&](QWidget* owner, const GoodsLookupRequest&) {
        ++lookups;
        QDialog lookup(owner);
        auto* search = new QLineEdit(&lookup);
        lookup.show();
        lookup.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&lookup));
        search->setFocus();
        lookup.hide();
        QApplication::processEvents();
        GoodsLookupResult r;
        if (!goodsPicks_.empty()) {
            r.ok = true;
            r.ticked = goodsPicks_.front();
            goodsPicks_.pop_front();
        }
        return r;  // nothing queued: the user pressed Esc
    });
    // Keys as the keyboard sends them: to whatever has the focus.
    const auto press = [&f](Qt::Key key) {
        QTest::keyClick(f.windowHandle(), key);
        QApplication::processEvents();
    };
    const auto typeText = [&f](const char* text) {
        for (const char* c = text; *c; ++c) QTest::keyClick(f.windowHandle(), *c);
        QApplication::processEvents();
    };
    f.BtAdd->click();
    f.EditSupplier->ShowRow(QStringLiteral("S01"), QStringLiteral("宁波精工轴承制造厂"));
    f.EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    f.LineGrid->setFocus();
    f.LineGrid->SetSelectedIndex(0);
    press(Qt::Key_F2);  // the goods cell's editor
    pickGoods({QStringLiteral("G001"), QStringLiteral("G002")});
    press(Qt::Key_F5);
    ASSERT_EQ(f.LineCount(), 2);
    // The cursor stays in the goods cell of the last line filled; Enter goes
    // on to its quantity.
    EXPECT_EQ(f.LineGrid->GetSelectedField(), f.AdoqBillDlt->findField(QStringLiteral("GoodsId")));
    press(Qt::Key_Return);
    typeText("5");
    press(Qt::Key_Return);
    db::DataSet& lines = *f.AdoqBillDlt;
    lines.checkBrowseMode();
    gotoLine(lines, QStringLiteral("G002"));
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("Quantity")).asFloat(), 5);
    gotoLine(lines, QStringLiteral("G001"));
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("Quantity")).asFloat(), 1);

    // A new line: the cursor keeps its column, and the clerk goes back to the
    // goods cell; a code no goods has, Enter, Esc in the lookup.
    lines.last();
    f.LineGrid->setFocus();
    const int column = f.LineGrid->GetSelectedIndex();
    press(Qt::Key_F4);
    ASSERT_EQ(f.LineCount(), 3);
    EXPECT_EQ(f.LineGrid->GetSelectedIndex(), column);
    f.LineGrid->SetSelectedIndex(0);
    typeText("zz");
    press(Qt::Key_Return);
    EXPECT_EQ(lookups, 2) << "one lookup for the typed text, no second one";
    // The typed column is emptied and keeps the cursor.
    EXPECT_TRUE(lines.fieldByName(QStringLiteral("GoodsId")).asString().isEmpty());
    EXPECT_EQ(f.LineGrid->GetSelectedField(), lines.findField(QStringLiteral("GoodsId")));
    if (TZdInplaceEdit* cell = f.LineGrid->InplaceEditor(); cell && cell->isVisible()) {
        EXPECT_EQ(cell->text(), QString());
    }
    // The same cell takes a goods code.
    typeText("G003");
    press(Qt::Key_Return);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("GoodsId")).asString(), QStringLiteral("G003"));
    EXPECT_EQ(lookups, 2);
    SetGoodsLookup(nullptr);
    f.BtClose->click();
}

// A text longer than its column holds is refused before anything is written,
// naming the field: a line's remark through the window (the cell's caption),
// a header remark through the headless save (the data dictionary's caption).
// Lengths count characters on both engines; the cell takes no more.
TEST_P(DocWindowTest, TooLongTextsAreRefusedNamingTheField) {
    const QString tooLong = QString(201, QChar(0x5907));  // 201 × "备"
    {
        TFrmBillIn f;
        f.show();
        f.BtAdd->click();
        f.EditSupplier->ShowRow(QStringLiteral("S01"), QStringLiteral("宁波精工轴承制造厂"));
        f.EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
        pickGoods({QStringLiteral("G001")});
        f.LineGrid->SetSelectedIndex(0);
        f.DBGrid1DblClick();
        db::DataSet& lines = *f.AdoqBillDlt;
        EXPECT_EQ(lines.fieldByName(QStringLiteral("Remarks")).size(), 200)
            << "the cell's editor takes at most 200 characters";
        type(lines, "Remarks", tooLong);
        dialogs_.clear();
        f.BtSave->click();
        EXPECT_EQ(dialogs_.lastMessage(),
                  QStringLiteral("“备注”最多只能输入 200 个字,现在是 201 个字,请删减后再存盘!"));
        EXPECT_EQ(f.EditState, TMDIBase::Add);
        EXPECT_EQ(lines.fieldByName(QStringLiteral("Remarks")).asString(), tooLong)
            << "nothing the user typed is cut";
        type(lines, "Remarks", tooLong.left(200));  // exactly the size: saved whole
        f.BtSave->click();
        ASSERT_EQ(f.EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
        EXPECT_EQ(value("SELECT ReMarks FROM DetailGsIn").toString(), tooLong.left(200));
    }
    // The header's remark through the headless save of a receipt.
    TVQExportStock stock(&dm(), QStringLiteral("GoodsStock"));
    stock.setSettingsSource(erp::PostingSettingsFromRuntime);
    TradePosting posting(dm(), stock, TradeKind::Receipt);
    posting.Header.Dates = Rt().SysDate;
    posting.Header.PartnerId = posting.Header.PartnerName = QStringLiteral("S01");
    BillStore store(dm(), ReadBillTables(dm(), TradeNames::Of(TradeKind::Receipt).module), &stock);
    db::SqlQuery lines(&dm());
    lines.setSql(QStringLiteral("SELECT * FROM DetailGsIn WHERE BillNo = :BillNo"));
    lines.setParam(QStringLiteral("BillNo"), QString());
    lines.open();
    lines.append();
    lines.fieldByName(QStringLiteral("GoodsId")).setValue(QStringLiteral("G002"));
    lines.fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("CK01"));
    lines.fieldByName(QStringLiteral("Quantity")).setValue(2);
    lines.post();
    BillSteps steps = posting.Steps(store, true, QString());
    steps.SaveMaster = [inner = steps.SaveMaster, tooLong](db::SqlQuery& row) {
        inner(row);
        row.fieldByName(QStringLiteral("Remarks")).setValue(tooLong);
    };
    db::SqlQuery master;
    const int receipts = value("SELECT COUNT(*) FROM GoodsIn").toInt();
    try {
        store.Save(true, QString(), master, lines, steps);
        ADD_FAILURE() << "a header remark of 201 characters was saved";
    } catch (const BillRefused& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("“备注”最多只能输入 200 个字,现在是 201 个字,请删减后再存盘!"));
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM GoodsIn").toInt(), receipts);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DetailGsIn WHERE GoodsId = 'G002'").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM GsInOutDlt WHERE GoodsId = 'G002'").toInt(), 0);
}

// Esc closes a document window from its header and footer edits, as a new
// document is being entered (leaving it when asked); the receipt's whole
// discount, the issue's delivery address, the invoice's remark, the lines
// and the buttons keep the window open.
TEST_P(DocWindowTest, EscClosesADocumentFromItsHeaderEditsOnly) {
    const struct {
        std::function<TTradeBillForm*()> make;
        const char* control;
        bool closes;
    } cases[] = {
        {[] { return new TFrmBillIn; }, "EditSupplier", true},
        {[] { return new TFrmBillIn; }, "EditOperationer", true},
        {[] { return new TFrmBillIn; }, "CmbPiao", true},
        {[] { return new TFrmBillIn; }, "EditDecSum", true},
        {[] { return new TFrmBillIn; }, "EditAccount", true},
        {[] { return new TFrmBillIn; }, "EditZhe", false},
        {[] { return new TFrmBillIn; }, "LineGrid", false},
        {[] { return new TFrmBillIn; }, "BtSave", false},
        {[] { return new TFrmBillOut; }, "EditLimitDay", true},
        {[] { return new TFrmBillOut; }, "EditDeliAddr", false},
        {[] { return new trade::TFrmOrderIn; }, "DateGive", true},
        {[] { return new trade::TFrmOrderIn; }, "EditPay", true},
        {[] { return new trade::TFrmBillInbj; }, "EditOriginal", true},
        {[] { return new trade::TFrmBillOutT; }, "EditOutNo", true},
        {[] { return new trade::TFrmBillInpiao; }, "EditPlace", true},
        {[] { return new trade::TFrmBillInpiao; }, "EditRemark", false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TTradeBillForm> f(c.make());
        SCOPED_TRACE(f->objectName().toStdString() + " " + c.control);
        f->resize(1100, 600);
        test::ShowWithKeyboard(*f);
        f->BtAdd->click();
        QWidget* w = qstrcmp(c.control, "LineGrid") == 0
                         ? f->LineGrid
                         : f->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isEnabled() && w->isVisible());
        dialogs_.clear();
        dialogs_.answer(true);  // leave the document being entered
        EXPECT_EQ(test::EscClosesFrom(*f, w), c.closes);
        dialogs_.clear();
        f->SetState(TMDIBase::Browse);
    }
}

ERP_ON_BOTH_ENGINES(DocWindowTest);

}  // namespace
}  // namespace erp::trade_form_test
