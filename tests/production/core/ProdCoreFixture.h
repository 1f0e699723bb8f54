/*
 * Drives production documents from typed text to stored rows and reads the results back for the
 * tests. openLines opens the detail rows of one kind, addLine or setQuantity edits them, and save
 * validates and stores them under a header; saveNew and change wrap those steps in one call. Plan,
 * task, issue and return can form a chain through reference fields in the headers, so a test that
 * links them saves them in that order and passes each number on. Postings share the base fixture's
 * connection and stock_, and the reading helpers query the tables directly.
 */
#pragma once

// The posting fixture with a product, three materials, two warehouses and a
// clerk, and helpers that enter, save, change and delete production documents
// through the headless posting and BillStore, the way the windows do.

#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "frame/core/Formats.h"
#include "frame/core/LineAmounts.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "production/core/Bom.h"
#include "production/core/ProductionPosting.h"
#include "tests/support/MasterRows.h"
#include "tests/support/PostingFixture.h"

namespace erp::production_core_test {

using production::ProdHeader;
using production::ProdKind;
using production::ProdNames;
using production::ProductionPosting;

inline constexpr ProdKind kPlan = ProdKind::Project;
inline constexpr ProdKind kTask = ProdKind::ProdTask;
inline constexpr ProdKind kIssue = ProdKind::MatOut;
inline constexpr ProdKind kReturn = ProdKind::MatIn;

// One line as the user enters it (the warehouse only for issues and returns).
struct PcLine {
    QString goods;
    double quantity = 0;
    double price = 0;
    QString storage = QStringLiteral("01");
};

class ProdCoreFixture : public test::PostingFixture {
  protected:
    void SetUp() override {
        PostingFixture::SetUp();
        // A skip raised in the base SetUp ends only that function, so it is tested again here
        // before conn() is touched.
        if (IsSkipped()) return;
        // Products and materials of their own (a bar code, a unit rate, purchase
        // prices); the journal's texts name 01 the material warehouse.
        const auto price = [](double p) { return QVariantMap{{QStringLiteral("InPrice"), p}}; };
        // A is the material with a unit rate of 12, which the picker test reads back. The four
        // materials have different purchase prices (2, 3, 5, 1), so a price taken from the wrong
        // one shows.
        test::MasterRows(conn())
            .goods(QStringLiteral("P1"), QStringLiteral("电动机"), QStringLiteral("台"),
                   {{QStringLiteral("Barcode"), QStringLiteral("690001")}})
            .goods(QStringLiteral("P2"), QStringLiteral("水泵"), QStringLiteral("台"))
            .goods(QStringLiteral("A"), QStringLiteral("铁芯"), QStringLiteral("个"),
                   {{QStringLiteral("InPrice"), 2},
                    {QStringLiteral("QtyRate"), 12},
                    {QStringLiteral("Barcode"), QStringLiteral("690002")}})
            .goods(QStringLiteral("B"), QStringLiteral("线圈"), QStringLiteral("个"), price(3))
            .goods(QStringLiteral("C"), QStringLiteral("外壳"), QStringLiteral("个"), price(5))
            .goods(QStringLiteral("D"), QStringLiteral("螺丝"), QStringLiteral("个"), price(1))
            .storage(QStringLiteral("01"), QStringLiteral("原料仓"))
            .storage(QStringLiteral("02"), QStringLiteral("成品仓"))
            .usualClerk();
    }
    double stockQty(const QString& goods, const QString& storage = QStringLiteral("01")) {
        return conn()
            .scalar(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE GoodsId = ? AND "
                                   "StorageNo = ?"),
                    {goods, storage})
            .toDouble();
    }
    // Every table the documents write, as text, to show that nothing changed.
    QStringList snapshot() {
        // Each statement orders its rows, so two snapshots can be compared as plain lists on
        // either engine. GsInOutDlt is only counted: an added or removed row shows there, an
        // edited one does not.
        QStringList out;
        for (const char* sql :
             {"SELECT GoodsId, StorageNo, Quantity, CostSum FROM GoodsStock ORDER BY 1, 2",
              "SELECT COUNT(*) FROM GsInOutDlt",
              "SELECT BillNo, GoodsId, BeQuantity FROM "
              "DetailProject ORDER BY 1, 2",
              "SELECT BillNo, GoodsId, Quantity, BeQuantity FROM DetailProdTask ORDER BY 1, 2",
              "SELECT BillNo, GoodsId, Quantity, BackQty FROM DetailMatOut ORDER BY 1, 2",
              "SELECT BillNo, GoodsId, Quantity FROM DetailMatIn ORDER BY 1, 2",
              "SELECT BillNo, ProjNo, ProdQty FROM GoodsProdTask ORDER BY 1"}) {
            QSqlQuery q = conn().select(QString::fromUtf8(sql));
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
                out << row.join(QLatin1Char(' '));
            }
        }
        return out;
    }

    std::unique_ptr<db::SqlQuery> openLines(ProdKind kind, const QString& billNo = QString()) {
        auto q = std::make_unique<db::SqlQuery>(&conn());
        // The table name goes in through arg because SQL cannot bind a name, while the number is a
        // real parameter. The LEFT JOIN keeps a line whose goods row is missing. saveNew calls
        // this without a number and appends to the result, which carries the detail table's
        // columns plus GoodsName and QtyRate.
        q->setSql(QStringLiteral("SELECT d.*, g.Name AS GoodsName, g.QtyRate FROM %1 d "
                                 "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                                 "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
                      .arg(ProdNames::Of(kind).detailTable));
        q->setParam(QStringLiteral("BillNo"), billNo);
        q->open();
        return q;
    }
    LineAmountSettings amounts(ProdKind kind) const {
        return production::ProdLineAmounts(kind, settings_);
    }
    // Fifteen significant digits turn 0.1 into "0.1"; seventeen would give 0.10000000000000001,
    // which no user types. QString::number ignores the locale, so the decimal sign is a point.
    static QString num(double v) { return QString::number(v, 'g', 15); }
    void addLine(ProdKind kind, db::DataSet& lines, const PcLine& l) {
        lines.append();
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
        // The join to Goods ran when the query was opened, so an appended line has to fetch its
        // unit rate itself. It does so before any amount is applied.
        if (lines.findField(QStringLiteral("QtyRate")))
            lines.fieldByName(QStringLiteral("QtyRate"))
                .setValue(conn().scalar(QStringLiteral("SELECT QtyRate FROM Goods WHERE Id = ?"),
                                        {l.goods}));
        // Only issues and returns get a warehouse and a cost price; for plans and tasks the
        // storage of the PcLine is ignored.
        if (kind == ProdKind::MatOut || kind == ProdKind::MatIn) {
            lines.fieldByName(QStringLiteral("StorageNo")).setValue(l.storage);
            lines.fieldByName(QStringLiteral("CostPrice")).setValue(0);
        }
        // Price goes in before quantity, so both are on the line once the quantity text is
        // applied. The settings come from the kind, as each kind may calculate its amounts
        // differently.
        ApplyLineText(lines, LineField::Price, num(l.price), amounts(kind));
        ApplyLineText(lines, LineField::Quantity, num(l.quantity), amounts(kind));
        lines.post();
    }
    // Sets the quantity of the stored document's line of `goods`.
    void setQuantity(ProdKind kind, db::DataSet& lines, const QString& goods, double qty) {
        // Stops at the first line of these goods; a second line with the same goods keeps its
        // quantity.
        for (lines.first(); !lines.eof(); lines.next())
            if (lines.fieldByName(QStringLiteral("GoodsId")).asString() == goods) {
                ApplyLineText(lines, LineField::Quantity, num(qty), amounts(kind));
                lines.post();
                return;
            }
        // ADD_FAILURE marks the test failed but does not stop it, so change still goes on to save.
        ADD_FAILURE() << "no line of " << goods.toStdString();
    }

    // The date lies inside the range of 1 to 14 December that the picker tests ask for.
    ProdHeader header() const {
        ProdHeader h;
        h.Dates = QDate(2026, 12, 10);
        h.BeginDate = QDate(2026, 12, 10);
        h.EndDate = QDate(2026, 12, 20);
        h.ClerkId = QStringLiteral("001");
        h.ClerkName = QStringLiteral("李四");
        h.Department = QStringLiteral("生产部");
        h.UseCode = QStringLiteral("0001");
        return h;
    }
    // In a task ProjNo names the plan it comes from; an empty value makes a task without a plan.
    ProdHeader taskHeader(const QString& projNo, double qty,
                          const QString& product = QStringLiteral("P1")) const {
        ProdHeader h = header();
        h.ProcGoodsId = product;
        h.ProdQty = qty;
        h.ProjNo = projNo;
        return h;
    }
    // The same field ProjNo names the task here, not the plan. A return uses MarOutBill for its
    // issue instead.
    ProdHeader issueHeader(const QString& taskNo) const {
        ProdHeader h = header();
        h.ProjNo = taskNo;
        return h;
    }
    ProdHeader returnHeader(const QString& issueNo) const {
        ProdHeader h = header();
        h.MarOutBill = issueNo;
        return h;
    }

    // Validates and saves: a new document when `billNo` is empty, else the
    // stored one. Returns the refusal (of the validation or, as an Info
    // refusal, of the save); nothing is saved then. A `window` posting is
    // reused as a form reuses its own for every save.
    DocRefusal save(ProdKind kind, const ProdHeader& h, db::DataSet& lines,
                    const QString& billNo = QString(), QString* savedNo = nullptr,
                    const DocAsk& ask = {}, ProductionPosting* window = nullptr) {
        std::optional<ProductionPosting> own;
        // Both branches are lvalues of one type, so nothing is copied: the reference binds to the
        // caller's posting or to the one built inside `own`, which lives until save returns.
        ProductionPosting& posting = window ? *window : own.emplace(conn(), stock_, kind);
        // Set on every call, so a reused window posting never carries the header of its previous
        // save into this one.
        posting.Header = h;
        const bool isNew = billNo.isEmpty();
        try {
            return saveBill(
                posting, lines, billNo, [&] { return posting.Validate(lines, isNew, billNo, ask); },
                savedNo);
        } catch (const Refusal& e) {
            // Only a Refusal becomes a return value; any other exception leaves save and fails the
            // test.
            return {RefusalKind::Info, e.message()};
        }
    }
    QString saveNew(ProdKind kind, const ProdHeader& h, const QList<PcLine>& rows) {
        auto lines = openLines(kind);
        for (const PcLine& l : rows) addLine(kind, *lines, l);
        QString no;
        const DocRefusal r = save(kind, h, *lines, QString(), &no);
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot
        // stand in a function returning QString. After a refusal the test therefore runs on.
        EXPECT_FALSE(r) << r.message.toStdString();
        return no;
    }
    // The header replaces the stored one as a whole, so pass a complete one even when only
    // quantities change. Goods not listed keep their quantities.
    DocRefusal change(ProdKind kind, const QString& billNo, const ProdHeader& h,
                      const QList<std::pair<QString, double>>& quantities) {
        auto lines = openLines(kind, billNo);
        for (const auto& [goods, qty] : quantities) setQuantity(kind, *lines, goods, qty);
        return save(kind, h, *lines, billNo);
    }
    // Deletes through the window's check and the store; the refusal, if any.
    QString remove(ProdKind kind, const QString& billNo) {
        // The check comes first and its message ends the call before a posting is built. An empty
        // result means the document was deleted.
        if (DocRefusal r = production::CheckDeleteBill(conn(), kind, billNo)) return r.message;
        ProductionPosting posting(conn(), stock_, kind);
        try {
            deleteBill(posting, billNo);
        } catch (const Refusal& e) {
            return e.message();
        }
        return {};
    }

    // A plan of `qty` of P1 (and optionally P2) for the task tests.
    QString plan(double qty = 100) {
        // The P2 line is there in every plan with 10 pieces, whatever `qty` is.
        return saveNew(ProdKind::Project, header(), {{"P1", qty, 0}, {"P2", 10, 0}});
    }
    double planned(const QString& planNo, const char* goods = "P1") {
        // Reads a single line, whereas issued and returned sum, so that goods split over several
        // lines of a task or issue still count in full.
        return number("SELECT BeQuantity FROM DetailProject WHERE BillNo = ? AND GoodsId = ?",
                      {planNo, QString::fromLatin1(goods)});
    }
    double issued(const QString& taskNo, const char* goods) {
        return number(
            "SELECT SUM(BeQuantity) FROM DetailProdTask WHERE BillNo = ? AND "
            "GoodsId = ?",
            {taskNo, QString::fromLatin1(goods)});
    }
    double returned(const QString& issueNo, const char* goods) {
        return number("SELECT SUM(BackQty) FROM DetailMatOut WHERE BillNo = ? AND GoodsId = ?",
                      {issueNo, QString::fromLatin1(goods)});
    }
};

}  // namespace erp::production_core_test
