#include "frame/uFindbill.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

#include "frame/core/FormIds.h"
#include "platform/db/Dialect.h"
#include "zdlib/DBGridEh.h"

namespace erp {

TFrmFindBill::TFrmFindBill(QWidget* parent) : TFrmFindBillBase(parent) {
    setObjectName(QStringLiteral("FrmFindBill"));
}

void TFrmFindBill::setUpKind() {
    static const QStringList purchase = {QStringLiteral("GoodsInOrder"), QStringLiteral("GoodsIn"),
                                         QStringLiteral("GoodsInT"), QStringLiteral("GoodsInP"),
                                         QStringLiteral("GoodsInBj")};
    static const QStringList sales = {QStringLiteral("GoodsOutOrder"), QStringLiteral("GoodsOut"),
                                      QStringLiteral("GoodsOutT"), QStringLiteral("GoodsOutP"),
                                      QStringLiteral("GoodsOutBj")};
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
        PartnerColumn.clear();
        partnerTable_.clear();
        LbObj->hide();
        EditObj->hide();
        SBtObj->hide();
    } else {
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

QString TFrmFindBill::partnerLookup() const {
    if (purchase_) return forms::TFrmFindSupplier;
    if (sales_) return forms::TFrmFindClient;
    return {};
}

QString TFrmFindBill::listSql(bool first, QVariantMap& params) {
    const QString partner = PartnerColumn.isEmpty() ? QString() : table(PartnerColumn);
    QString sql = QStringLiteral("SELECT m.BillNo AS BillNo, m.Dates AS Dates, ");
    sql += partnerTable_.isEmpty() ? QStringLiteral("'' AS Name")
                                   : QStringLiteral("MAX(p.Name) AS Name");
    sql += QStringLiteral(
               ", SUM(d.Sums) AS Sums, m.OriginalNo AS OriginalNo, m.CheckStr AS CheckStr FROM ") +
           table(BillClass) + QStringLiteral(" m JOIN ") + table(DetailTable) +
           QStringLiteral(" d ON d.BillNo = m.BillNo");
    if (!partnerTable_.isEmpty())
        sql += QStringLiteral(" LEFT JOIN ") + table(partnerTable_) +
               QStringLiteral(" p ON p.Id = m.") + partner;
    sql += QStringLiteral(" WHERE m.Dates BETWEEN :DateFrom AND :DateTo");
    if (sales_) sql += QStringLiteral(" AND m.BillNo NOT LIKE 'L%'");
    if (!first) {
        const QString no = ed_billno->text().trimmed();
        if (!no.isEmpty()) {
            sql += QStringLiteral(
                " AND (m.BillNo LIKE :No ESCAPE '\\' OR m.OriginalNo LIKE :No ESCAPE '\\')");
            params.insert(QStringLiteral("No"),
                          QStringLiteral("%") + db::Dialect::escapeLike(no) + QStringLiteral("%"));
        }
        const QString goods = Ed_Goods->text().trimmed();
        if (!goods.isEmpty()) {
            sql += QStringLiteral(" AND (d.GoodsId = :GoodsText OR d.GoodsId = :GoodsCode)");
            params.insert(QStringLiteral("GoodsText"), goods);
            params.insert(QStringLiteral("GoodsCode"), keptCode(Ed_Goods));
        }
        if (!partner.isEmpty() && !EditObj->isHidden()) {
            // The text is matched against the partner code (an empty edit
            // matches every document with a partner).
            sql += QStringLiteral(" AND (m.") + partner + QStringLiteral(" = :ObjCode OR m.") +
                   partner + QStringLiteral(" LIKE :ObjText ESCAPE '\\')");
            params.insert(QStringLiteral("ObjCode"), keptCode(EditObj));
            params.insert(QStringLiteral("ObjText"),
                          QStringLiteral("%") + db::Dialect::escapeLike(EditObj->text().trimmed()) +
                              QStringLiteral("%"));
        }
    }
    sql += operatorRule(params);
    sql += QStringLiteral(
        " GROUP BY m.BillNo, m.Dates, m.OriginalNo, m.CheckStr ORDER BY m.BillNo DESC");
    return sql;
}

}  // namespace erp
