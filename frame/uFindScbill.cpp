#include "frame/uFindScbill.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "frame/core/BillOperator.h"
#include "frame/uFunction.h"
#include "platform/db/Dialect.h"
#include "zdlib/DBGridEh.h"

namespace erp {

TFrmFindScBill::TFrmFindScBill(QWidget* parent) : TFrmFindBillBase(parent) {
    setObjectName(QStringLiteral("FrmFindScBill"));
    LbBillNo->setText(QStringLiteral("单据编号："));
    LbObj->setText(QStringLiteral("负责人："));
    LbGoods->setText(QStringLiteral("成  品："));
    LbDept->show();
    EditDept->show();
    SpeedButton2->show();
    PartnerColumn = QStringLiteral("Clerk");
}

void TFrmFindScBill::setUpKind() {
    productKind_ = BillClass.compare(QStringLiteral("GoodsProdTask"), Qt::CaseInsensitive) == 0 ||
                   BillClass.compare(QStringLiteral("GoodsProdCheck"), Qt::CaseInsensitive) == 0;
    if (BillClass.compare(QStringLiteral("GoodsProdFare"), Qt::CaseInsensitive) == 0) {
        Ed_Goods->hide();
        SpeedButton1->hide();
        LbGoods->hide();
    }
    DBGrid1->AddColumn(QStringLiteral("BillNo"), QStringLiteral("单号"), 110);
    DBGrid1->AddColumn(QStringLiteral("Dates"), QStringLiteral("日期"), 80);
    TZdColumn* goods =
        DBGrid1->AddColumn(QStringLiteral("GoodsName"), QStringLiteral("成品名称"), 140);
    goods->SetVisible(productKind_);
    DBGrid1->AddColumn(QStringLiteral("Department"), QStringLiteral("部门"), 90);
    DBGrid1->AddColumn(QStringLiteral("ClerkName"), QStringLiteral("负责人"), 80);
    DBGrid1->AddColumn(QStringLiteral("OriginalNo"), QStringLiteral("自编号"), 90);
    DBGrid1->AddColumn(QStringLiteral("CheckStr"), QStringLiteral("审核否"), 60);
}

QString TFrmFindScBill::listSql(bool first, QVariantMap& params) {
    QString sql;
    if (productKind_)
        sql = QStringLiteral(
                  "SELECT m.BillNo AS BillNo, m.Dates AS Dates, g.Name AS GoodsName, m.ProdQty AS "
                  "Quantity, "
                  "m.Department AS Department, o.Name AS ClerkName, m.OriginalNo AS OriginalNo, "
                  "m.CheckStr AS CheckStr FROM ") +
              table(BillClass) +
              QStringLiteral(
                  " m LEFT JOIN Goods g ON g.Id = m.ProcGoodsId LEFT JOIN Operationer o ON o.Id = "
                  "m.Clerk");
    else
        sql =
            QStringLiteral(
                "SELECT m.BillNo AS BillNo, m.Dates AS Dates, '' AS GoodsName, SUM(d.Quantity) AS "
                "Quantity, "
                "m.Department AS Department, MAX(o.Name) AS ClerkName, m.OriginalNo AS OriginalNo, "
                "m.CheckStr AS CheckStr FROM ") +
            table(BillClass) + QStringLiteral(" m JOIN ") + table(DetailTable) +
            QStringLiteral(" d ON d.BillNo = m.BillNo LEFT JOIN Operationer o ON o.Id = m.Clerk");
    sql += QStringLiteral(" WHERE m.Dates BETWEEN :DateFrom AND :DateTo");
    if (!first) {
        const QString no = ed_billno->text().trimmed();
        if (!no.isEmpty()) {
            sql += QStringLiteral(
                " AND (m.BillNo LIKE :No ESCAPE '\\' OR m.OriginalNo LIKE :No ESCAPE '\\')");
            params.insert(QStringLiteral("No"),
                          QStringLiteral("%") + db::Dialect::escapeLike(no) + QStringLiteral("%"));
        }
        const QString dept = EditDept->text().trimmed();
        if (!dept.isEmpty()) {
            sql += QStringLiteral(" AND m.Department = :Dept");
            params.insert(QStringLiteral("Dept"), dept);
        }
        const QString clerk = EditObj->text().trimmed();
        if (!clerk.isEmpty()) {
            sql += QStringLiteral(" AND (o.Name = :ClerkText OR m.Clerk = :ClerkCode)");
            params.insert(QStringLiteral("ClerkText"), clerk);
            params.insert(QStringLiteral("ClerkCode"), keptCode(EditObj));
        }
        const QString goods = Ed_Goods->text().trimmed();
        if (!goods.isEmpty() && !Ed_Goods->isHidden()) {
            sql += productKind_
                       ? QStringLiteral(
                             " AND (m.ProcGoodsId = :GoodsText OR m.ProcGoodsId = :GoodsCode)")
                       : QStringLiteral(" AND (d.GoodsId = :GoodsText OR d.GoodsId = :GoodsCode)");
            params.insert(QStringLiteral("GoodsText"), goods);
            params.insert(QStringLiteral("GoodsCode"), keptCode(Ed_Goods));
        }
    }
    sql += operatorRule(params);
    // Production documents keep the user's code in Operator.
    if (params.contains(QStringLiteral("Operator")))
        params.insert(QStringLiteral("Operator"),
                      OwnOperator(BillClass, Rt().UseCode, Rt().UseName));
    if (!productKind_)
        sql +=
            QStringLiteral(" GROUP BY m.BillNo, m.Dates, m.Department, m.OriginalNo, m.CheckStr");
    sql += QStringLiteral(" ORDER BY m.BillNo DESC");
    return sql;
}

}  // namespace erp
