/*
 * Adapts the common document search to goods documents. setUpKind sorts BillClass into purchase,
 * sales, price change or the rest, and from that sets the partner column, the joined table and the
 * grid. partnerLookup and listSql depend on the flags and names it leaves behind, so it must run
 * before them.
 */
#include "frame/uFindbill.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "platform/db/Connection.h"
#include "zdlib/DBGridEh.h"

namespace erp {

TFrmFindBill::TFrmFindBill(QWidget* parent) : TFrmFindBillBase(parent) {
    setObjectName(QStringLiteral("FrmFindBill"));
}

void TFrmFindBill::setUpKind() {
    // A new purchase or sales document kind has to be added to one of these two lists; otherwise
    // it falls to the last branch below and is searched by clerk.
    static const QStringList purchase = {QStringLiteral("GoodsInOrder"), QStringLiteral("GoodsIn"),
                                         QStringLiteral("GoodsInT"), QStringLiteral("GoodsInP"),
                                         QStringLiteral("GoodsInBj")};
    static const QStringList sales = {QStringLiteral("GoodsOutOrder"), QStringLiteral("GoodsOut"),
                                      QStringLiteral("GoodsOutT"), QStringLiteral("GoodsOutP"),
                                      QStringLiteral("GoodsOutBj")};
    // Letter case is ignored: "GOODSINT" counts as GoodsInT, so purchase_ is set, the partner is
    // Supplier with its name from Client, and the title is 供应商.
    auto in = [this](const QStringList& l) { return l.contains(BillClass, Qt::CaseInsensitive); };
    purchase_ = in(purchase);
    sales_ = in(sales);
    QString title;
    if (purchase_) {
        PartnerColumn = QStringLiteral("Supplier");
        partnerTable_ = QStringLiteral("Client");
        title = QStringLiteral("供应商");
    } else if (sales_) {
        PartnerColumn = QStringLiteral("Client");
        partnerTable_ = QStringLiteral("Client");
        title = QStringLiteral("客户");
    } else if (BillClass.compare(QStringLiteral("GoodsChgPrice"), Qt::CaseInsensitive) == 0) {
        // Price changes have no partner. Both names are emptied, which also hides the name column
        // below, and the title stays empty on a label that is hidden.
        PartnerColumn.clear();
        partnerTable_.clear();
        LbObj->hide();
        EditObj->hide();
        SBtObj->hide();
    } else {
        // Every kind not matched above ends here without an error, unlike the money vouchers,
        // where an unknown kind throws.
        PartnerColumn = QStringLiteral("Clerk");
        partnerTable_ = QStringLiteral("Operationer");
        title = QStringLiteral("经办人");
    }
    LbObj->setText(title + QStringLiteral("："));
    DBGrid1->AddColumn(QStringLiteral("BillNo"), QStringLiteral("单号"), 110);
    DBGrid1->AddColumn(QStringLiteral("Dates"), QStringLiteral("日期"), 80);
    TZdColumn* name = DBGrid1->AddColumn(QStringLiteral("Name"), title, 140);
    if (PartnerColumn.isEmpty()) name->SetVisible(false);
    DBGrid1->AddColumn(QStringLiteral("Sums"), QStringLiteral("总金额"), 100);
    DBGrid1->AddColumn(QStringLiteral("OriginalNo"), QStringLiteral("票号"), 90);
    DBGrid1->AddColumn(QStringLiteral("CheckStr"), QStringLiteral("审核否"), 60);
}

// Returns an empty name for kinds that are neither purchase nor sales, including those whose
// partner is the clerk.
QString TFrmFindBill::partnerLookup() const {
    if (purchase_) return forms::TFrmFindSupplier;
    if (sales_) return forms::TFrmFindClient;
    return {};
}

QString TFrmFindBill::listSql(bool first, QVariantMap& params) {
    return GoodsBillFindSql(DMData().ADOConnection1().dialect(), BillClass, DetailTable,
                            PartnerColumn, partnerTable_, sales_, typedFilter(first), params);
}

}  // namespace erp
