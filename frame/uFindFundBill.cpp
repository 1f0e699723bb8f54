#include "frame/uFindFundBill.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "frame/core/FormIds.h"
#include "frame/uFunction.h"
#include "platform/db/Dialect.h"
#include "zdlib/DBGridEh.h"

namespace erp {

TFrmFindFundBill::TFrmFindFundBill(QWidget* parent) : TFrmFindBillBase(parent) {
    setObjectName(QStringLiteral("FrmFindFundBill"));
    LbGoods->hide();
    Ed_Goods->hide();
    SpeedButton1->hide();
    LbBillNo->setText(QStringLiteral("单号/票号："));
}

void TFrmFindFundBill::setUpKind() {
    struct Kind {
        const char* cls;
        const char* column;
        const char* title;
        const char* table;
        const char* amount;
        QStringList excluded;
        const char* lookup;
    };
    static const Kind kinds[] = {
        {"GoodsGet",
         "Client",
         "客户",
         "Client",
         "PaySum",
         {QStringLiteral("退货"), QStringLiteral("退货冲应收")},
         forms::TFrmFindClient},
        {"GoodsPay",
         "Supplier",
         "供应商",
         "Client",
         "PaySum",
         {QStringLiteral("退货"), QStringLiteral("退货冲应付")},
         forms::TFrmFindSupplier},
        {"GoodsFare", "Clerk", "经办人", "Operationer", "FareSum", {}, forms::TFrmFindOperationer},
        {"GoodsIncome", "Client", "往来单位", "Client", "FareSum", {}, forms::TFrmFindCliSup},
        {"GoodsOutcome", "Client", "往来单位", "Client", "FareSum", {}, forms::TFrmFindCliSup},
        {"GoodsBank", "Clerk", "经办人", "Operationer", "Sums", {}, forms::TFrmFindOperationer},
    };
    const Kind* kind = nullptr;
    for (const Kind& k : kinds)
        if (BillClass.compare(QString::fromLatin1(k.cls), Qt::CaseInsensitive) == 0) kind = &k;
    if (!kind) throw std::runtime_error("unknown money voucher kind");
    PartnerColumn = QString::fromLatin1(kind->column);
    partnerTable_ = QString::fromLatin1(kind->table);
    amount_ = QString::fromLatin1(kind->amount);
    excluded_ = kind->excluded;
    lookup_ = QString::fromLatin1(kind->lookup);
    const QString title = QString::fromUtf8(kind->title);
    LbObj->setText(title + QStringLiteral("："));
    DBGrid1->AddColumn(QStringLiteral("FundBillNo"), QStringLiteral("单号"), 110);
    DBGrid1->AddColumn(QStringLiteral("Dates"), QStringLiteral("日期"), 80);
    DBGrid1->AddColumn(QStringLiteral("Name"), title, 140);
    DBGrid1->AddColumn(QStringLiteral("Amount"), QStringLiteral("金额"), 80);
    DBGrid1->AddColumn(QStringLiteral("OriginalNo"), QStringLiteral("票号"), 90);
    DBGrid1->AddColumn(QStringLiteral("CheckStr"), QStringLiteral("审核否"), 60);
    DBGrid1->AddColumn(QStringLiteral("Remarks"), QStringLiteral("备注"), 140);
}

QString TFrmFindFundBill::listSql(bool first, QVariantMap& params) {
    const QString partner = table(PartnerColumn);
    QString sql =
        QStringLiteral("SELECT m.FundBillNo AS FundBillNo, m.Dates AS Dates, p.Name AS Name, m.") +
        table(amount_) +
        QStringLiteral(
            " AS Amount, m.OriginalNo AS OriginalNo, m.CheckStr AS CheckStr, "
            "m.Remarks AS Remarks FROM ") +
        table(BillClass) + QStringLiteral(" m LEFT JOIN ") + table(partnerTable_) +
        QStringLiteral(" p ON p.Id = m.") + partner +
        QStringLiteral(" WHERE m.Dates BETWEEN :DateFrom AND :DateTo");
    if (!first) {
        const QString no = ed_billno->text().trimmed();
        if (!no.isEmpty()) {
            sql += QStringLiteral(
                " AND (m.FundBillNo LIKE :No ESCAPE '\\' OR m.OriginalNo = :NoText)");
            params.insert(QStringLiteral("No"),
                          QStringLiteral("%") + db::Dialect::escapeLike(no) + QStringLiteral("%"));
            params.insert(QStringLiteral("NoText"), no);
        }
        const QString obj = EditObj->text().trimmed();
        if (!obj.isEmpty()) {
            sql += QStringLiteral(" AND (m.") + partner + QStringLiteral(" = :ObjCode OR m.") +
                   partner + QStringLiteral(" LIKE :ObjText ESCAPE '\\')");
            params.insert(QStringLiteral("ObjCode"), keptCode(EditObj));
            params.insert(QStringLiteral("ObjText"),
                          QStringLiteral("%") + db::Dialect::escapeLike(obj) + QStringLiteral("%"));
        }
    }
    sql += operatorRule(params);
    for (int i = 0; i < excluded_.size(); ++i) {
        const QString name = QStringLiteral("Excluded%1").arg(i);
        sql +=
            QStringLiteral(" AND (m.PayType IS NULL OR m.PayType <> :") + name + QLatin1Char(')');
        params.insert(name, excluded_[i]);
    }
    sql += QStringLiteral(" ORDER BY m.FundBillNo DESC");
    return sql;
}

}  // namespace erp
