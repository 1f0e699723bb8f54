#include "uClientData.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Abort.h"

namespace erp::master {

namespace {
MasterField clientField(const char* field, const char* label,
                        MasterField::Kind kind = MasterField::Text, const char* name = nullptr) {
    return {QString::fromLatin1(field), QString::fromUtf8(label), kind, {},
            name ? QString::fromLatin1(name) : QString()};
}
}  // namespace

MasterEditConfig ClientEditConfig() {
    MasterEditConfig c;
    c.table = QStringLiteral("Client");
    c.caption = QStringLiteral("客户");
    c.kind = MasterKind::Partner;
    c.codeMaxBytes = 30;
    c.required = {QStringLiteral("Id"), QStringLiteral("Name")};
    c.requiredMessage = QStringLiteral("单位编码和名称必须填写！");
    c.lengthMessage = QStringLiteral("单位编码不能超过30位！");
    c.duplicateMessage = QStringLiteral("该单位编码已重复！请重新录入");
    using K = MasterField;
    c.fields = {clientField("Id", "单位编码:", K::Text, "EditCode"),
                clientField("Name", "单位名称:", K::Text, "EditName"),
                clientField("Contact", "联系人:"),
                clientField("Tel", "电话:"),
                clientField("Addr", "地址:"),
                clientField("PostCode", "邮编:"),
                clientField("Fax", "传真:"),
                clientField("IsClient", "客  户", K::Check, "IsClient"),
                clientField("IsSupplier", "供应商", K::Check, "IsSupplier"),
                clientField("Email", "EMail:"),
                clientField("Bank", "开户行:"),
                clientField("BankNo", "银行帐号:"),
                clientField("ItlAdd", "网址:"),
                clientField("TaxNo", "税号:"),
                clientField("FirstOwe", "期初欠收:", K::Number, "EditFirstOwe"),
                clientField("SFirstOwe", "期初欠付:", K::Number, "EditSFirstOwe"),
                clientField("BeliveSum", "信誉额度:", K::Number, "EditBeliveSum"),
                clientField("Remarks", "备注:", K::Memo, "EditRemarks"),
                clientField("IsStop", "停用", K::Check, "IsStop")};
    return c;
}

TFrmClientData::TFrmClientData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("frmClientData"), QStringLiteral("Client"), ClientEditConfig(),
                     parent) {
    ReportFile = QStringLiteral("ClientData.rmf");
    HelpPage = QStringLiteral("khzl.htm");
    auto* top = static_cast<QHBoxLayout*>(PanelTop->layout());
    top->addWidget(new QLabel(QStringLiteral("编码/名称/类别:"), PanelTop));
    EditFind = new QLineEdit(PanelTop);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    top->addWidget(EditFind);
    CbxType = new QComboBox(PanelTop);
    CbxType->setObjectName(QStringLiteral("CbxType"));
    CbxType->addItems({QStringLiteral("全部"), QStringLiteral("客户"), QStringLiteral("供应商"),
                       QStringLiteral("两者"), QStringLiteral("两者都不")});
    top->addWidget(CbxType);
    SbtFind = new QPushButton(QStringLiteral("查询"), PanelTop);
    SbtFind->setObjectName(QStringLiteral("SbtFind"));
    top->addWidget(SbtFind);
    top->addStretch();
    PanelTop->show();
    connect(SbtFind, &QPushButton::clicked, this, [this] { runAction([this] { SbtFindClick(); }); });
    connect(EditFind, &QLineEdit::returnPressed, this,
            [this] { runAction([this] { SbtFindClick(); }); });
}

void TFrmClientData::SbtFindClick() {
    RequireRight(QStringLiteral("Rbrow"));
    QVariantList params;
    QStringList conds;
    const QString text = EditFind->text().trimmed();
    if (!text.isEmpty())
        conds << ContainsCondition({QStringLiteral("Id"), QStringLiteral("Name"),
                                    QStringLiteral("SortName"), QStringLiteral("PY")},
                                   text, params);
    switch (CbxType->currentIndex()) {
        case 1: conds << QStringLiteral("IsClient = 1"); break;
        case 2: conds << QStringLiteral("IsSupplier = 1"); break;
        case 3: conds << QStringLiteral("IsClient = 1 AND IsSupplier = 1"); break;
        case 4: conds << QStringLiteral("IsClient = 0 AND IsSupplier = 0"); break;
        default: break;
    }
    const QString where = conds.join(QStringLiteral(" AND "));
    PrintWhere = where;
    PrintParams = params;
    OpenList(QStringLiteral("SELECT * FROM Client") +
                 (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                 QStringLiteral(" ORDER BY Id"),
             params);
}

}  // namespace erp::master
