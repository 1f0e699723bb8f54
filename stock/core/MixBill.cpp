/*
 * Checks and numbers a recipe for the store to save, and builds the query that lists recipes.
 * Validate checks the header and lines and leaves the line total in Header, from where SaveMaster
 * copies it to the master row. SaveMaster also restarts the line counter that PostLine advances,
 * so it has to run before the lines. MixBillList stands apart: it reads no data and returns the
 * SQL text with its named values.
 */
#include "stock/core/MixBill.h"

#include <QStringList>
#include <QVariant>

#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

namespace erp::stock {

MixBill::MixBill(db::Connection& conn, const PostingSettings& settings)
    : conn_(conn), settings_(settings) {}

DocRefusal MixBill::Validate(db::DataSet& lines, bool isNew, const QString& editNo) {
    (void)editNo;
    // A recipe: closing leaves it open, so its date is not month-checked.
    if (const QString refused = DocumentDateRefusal(conn_, settings_.StartDate, Header.Dates,
                                                    /*monthGuarded=*/false);
        !refused.isEmpty())
        return {RefusalKind::Info, refused};
    const QString product = Header.ProcGoodsId.trimmed();
    if (Header.ProcGoodsText.trimmed().isEmpty() || product.isEmpty())
        return {RefusalKind::Info, QStringLiteral("输入成品编码,否则不能保存!")};
    if (!lines.active() || lines.isEmpty())
        return {RefusalKind::Info, QStringLiteral("输入表格明细数据,否则不能保存!")};
    // A new recipe is refused for a product that has one; a changed recipe
    // may name any product.
    if (isNew && conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsMix WHERE ProcGoodsId = ?"),
                              {product})
                         .toInt() > 0)
        return {RefusalKind::Info, QStringLiteral("此成品已有配料单!")};
    lines.checkBrowseMode();
    // From here to enableControls the loop leaves by break, not by return; an early return would
    // keep the grid's controls switched off.
    lines.disableControls();
    DocRefusal refusal;
    double total = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString goods = lines.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
        if (lines.fieldByName(QStringLiteral("Quantity")).asFloat() == 0) {
            refusal = {RefusalKind::ErrorBox, goods + QStringLiteral("数量为零,不能存盘!")};
            break;
        }
        total += lines.fieldByName(QStringLiteral("Sums")).asFloat();
    }
    lines.first();
    lines.enableControls();
    // A refused recipe keeps its previous total, because the sum stops at the refused line.
    if (!refusal) Header.TotalSum = RoundDigits(settings_.SumDeci, total);
    return refusal;
}

// The callbacks hold this object, which must live until the save is over. No step for taking lines
// back is set, since a recipe moves no stock.
BillSteps MixBill::Steps() {
    BillSteps s;
    s.SaveMaster = [this](db::SqlQuery& row) { SaveMaster(row); };
    s.PostLine = [this](db::DataSet& line) { PostLine(line); };
    return s;
}

void MixBill::SaveMaster(db::SqlQuery& masterRow) {
    lineIndex_ = 0;
    const auto set = [&](const char* column, const QVariant& value) {
        if (db::Field* f = masterRow.findField(QString::fromLatin1(column))) f->setValue(value);
    };
    set("ProcGoodsId", Header.ProcGoodsId.trimmed());
    set("Operationer", Header.ClerkId);
    set("Dates", DateText(Header.Dates));
    set("OriginalNo", Header.OriginalNo);
    set("Operator", settings_.UseName);
    set("Remarks", Header.Remarks);
    set("ProcPrice", Header.ProcPrice);
    set("ProcQty", Header.ProcQty);
    set("StorageNo", Header.StorageInId);
    set("TotalSum", Header.TotalSum);
}

void MixBill::PostLine(db::DataSet& line) {
    // The counter advances just when the line has an ItemIndex column, giving 1, 2, 3 in the order
    // the lines arrive.
    if (db::Field* f = line.findField(QStringLiteral("ItemIndex"))) f->setValue(++lineIndex_);
}

MixListStatement MixBillList(const QString& productText, const QString& originalNo) {
    MixListStatement st;
    QStringList where;
    // The boxes as typed.
    const QString& product = productText;
    if (!product.isEmpty()) {
        // "Contains": the text's own wildcard characters stand for themselves.
        QString pattern = product;
        // The backslash must be doubled first. Done last, it would also double the ones put before
        // % and _, and these would act as wildcards again. A typed 50% becomes 50\% and matches
        // that text literally.
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        where << QStringLiteral("(m.ProcGoodsId = :Product OR g.Name LIKE :Pattern ESCAPE '\\')");
        // Values are added together with the condition that names them, so the list holds no
        // parameter the statement lacks.
        st.params << qMakePair(QStringLiteral("Product"), QVariant(product))
                  << qMakePair(QStringLiteral("Pattern"),
                               QVariant(QStringLiteral("%") + pattern + QStringLiteral("%")));
    }
    if (!originalNo.isEmpty()) {
        where << QStringLiteral("m.OriginalNo = :OriginalNo");
        st.params << qMakePair(QStringLiteral("OriginalNo"), QVariant(originalNo));
    }
    // The typed text travels as bound values; just fixed conditions are put in at %1, ahead of
    // GROUP BY. The inner join on the lines drops bills without any, while the left join keeps a
    // bill whose product is missing from Goods.
    st.sql =
        QStringLiteral(
            "SELECT m.BillNo, m.ProcGoodsId, m.ProcQty, m.ProcPrice, g.Name AS GoodsName, "
            "m.Dates, m.OriginalNo, SUM(d.Sums) AS Sums FROM GoodsMix m "
            "JOIN DetailGsMix d ON d.BillNo = m.BillNo "
            "LEFT JOIN Goods g ON g.Id = m.ProcGoodsId%1 "
            "GROUP BY m.BillNo, m.ProcGoodsId, m.ProcQty, m.ProcPrice, g.Name, m.Dates, "
            "m.OriginalNo ORDER BY m.BillNo")
            .arg(where.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    return st;
}

}  // namespace erp::stock
