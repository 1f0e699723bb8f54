/*
 * Builds, without running them, the two queries of a source picker: the documents to choose from,
 * then the lines of one document. The pick settles two independent things: purchase or sales,
 * which selects the view and partner column, and invoice or return, which selects the condition on
 * the rows. Each statement carries its SQL together with the name and value pairs to bind.
 */
#include "trade/core/SourcePickers.h"

#include <QStringList>

#include "frame/core/Formats.h"
#include "platform/db/Dialect.h"

namespace erp {

namespace {

// Every pick not named here counts as sales, so a new purchase pick must be added to this test.
bool spPurchase(SourcePick pick) {
    return pick == SourcePick::ReturnIn || pick == SourcePick::InvoiceIn;
}
bool spInvoice(SourcePick pick) {
    return pick == SourcePick::InvoiceIn || pick == SourcePick::InvoiceOut;
}
QString spView(SourcePick pick) {
    return spPurchase(pick) ? QStringLiteral("QueryInDlt") : QStringLiteral("QueryOutDlt");
}
QString spContains(const QString& text) {
    return QLatin1Char('%') + db::Dialect::escapeLike(text) + QLatin1Char('%');
}
// A missing BePiaoQty counts as 0: quantity 10 against none or 4 is open, against 10 it is not.
// Testing for difference keeps negative quantities open too. The text must begin with the column
// name, because the lines query puts "v." directly in front of it.
const QString kSpOpen = QStringLiteral("Quantity <> COALESCE(BePiaoQty, 0)");

}  // namespace

QString SourcePartnerColumn(SourcePick pick) {
    return spPurchase(pick) ? QStringLiteral("Supplier") : QStringLiteral("Client");
}

SourceStatement SourceBillsStatement(SourcePick pick, const SourcePickFilter& f) {
    const QString partner = SourcePartnerColumn(pick);
    const QString escape = QStringLiteral(" ESCAPE '\\'");
    SourceStatement st;
    QStringList where{QStringLiteral("Dates >= :DateFrom"), QStringLiteral("Dates <= :DateTo")};
    st.params << qMakePair(QStringLiteral("DateFrom"), QVariant(DateText(f.from)))
              << qMakePair(QStringLiteral("DateTo"), QVariant(DateText(f.to)));
    if (!f.billNo.isEmpty()) {
        where << QStringLiteral("(BillNo LIKE :No%1 OR OriginalNo LIKE :No%1)").arg(escape);
        st.params << qMakePair(QStringLiteral("No"), QVariant(spContains(f.billNo)));
    }
    // With text typed, the partner column may equal the code or contain the text; with a code
    // alone, only the exact code matches.
    if (!f.partnerText.isEmpty()) {
        where
            << QStringLiteral("(%1 = :PartnerCode OR %1 LIKE :PartnerText%2)").arg(partner, escape);
        st.params << qMakePair(QStringLiteral("PartnerCode"), QVariant(f.partnerCode.trimmed()))
                  << qMakePair(QStringLiteral("PartnerText"), QVariant(spContains(f.partnerText)));
    } else if (!f.partnerCode.trimmed().isEmpty()) {
        where << QStringLiteral("%1 = :PartnerCode").arg(partner);
        st.params << qMakePair(QStringLiteral("PartnerCode"), QVariant(f.partnerCode.trimmed()));
    }
    // The goods code counts only when there is text as well. All conditions apply to the same view
    // row, so for an invoice the matching goods line must itself be open.
    if (!f.goodsText.isEmpty()) {
        where << QStringLiteral("(GoodsId = :GoodsCode OR GoodsId LIKE :GoodsText%1)").arg(escape);
        st.params << qMakePair(QStringLiteral("GoodsCode"), QVariant(f.goodsCode.trimmed()))
                  << qMakePair(QStringLiteral("GoodsText"), QVariant(spContains(f.goodsText)));
    }
    where << (spInvoice(pick) ? kSpOpen : QStringLiteral("(ChongNo IS NULL OR ChongNo = '')"));
    // DISTINCT folds the view's several matching lines of a document into one entry.
    st.sql = QStringLiteral(
                 "SELECT DISTINCT Dates, BillNo, %1, %1Name, TotalSum, OriginalNo "
                 "FROM %2 WHERE %3 ORDER BY BillNo DESC")
                 .arg(partner, spView(pick), where.join(QStringLiteral(" AND ")));
    return st;
}

SourceStatement SourceLinesStatement(SourcePick pick) {
    SourceStatement st;
    // The caller has to set this value to the chosen document's number before running the query.
    st.params << qMakePair(QStringLiteral("BillNo"), QVariant(QString()));
    // Invoices get only the open lines, with the remainder as NotQty (10 less 4 gives 6); returns
    // get every line of the document.
    if (spInvoice(pick))
        st.sql = QStringLiteral(
                     "SELECT v.*, v.Quantity - COALESCE(v.BePiaoQty, 0) AS NotQty "
                     "FROM %1 v WHERE v.BillNo = :BillNo AND v.%2 ORDER BY v.Itemindex")
                     .arg(spView(pick), kSpOpen);
    else
        st.sql =
            QStringLiteral("SELECT v.* FROM %1 v WHERE v.BillNo = :BillNo ORDER BY v.Itemindex")
                .arg(spView(pick));
    return st;
}

}  // namespace erp
