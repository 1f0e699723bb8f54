#include "uAboutPrice.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <iterator>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "FormHelpers.h"
#include "db/Connection.h"
#include "db/SqlQuery.h"
#include "uDMData.h"
#include "uZdMemTable.h"

namespace erp::trade {

TFrmAboutPrice::TFrmAboutPrice(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmAboutPrice"));
    setWindowTitle(QStringLiteral("选择单价"));
    auto* outer = new QVBoxLayout(this);

    list_ = std::make_unique<zdlib::TZdMemTable>();
    list_->name = QStringLiteral("PriceList");
    list_->fieldDefs().add(QStringLiteral("Title"), db::FieldType::String, 40);
    list_->fieldDefs().add(QStringLiteral("Price"), db::FieldType::Float);
    PriceList = list_.get();
    source_ = std::make_unique<db::DataSource>(PriceList);

    DBGrid1 = new TDBGridEh(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetOptions((DBGrid1->Options() | dgRowSelect | dgAlwaysShowSelection) &
                        ~(dgEditing | dgAlwaysShowEditor));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(source_.get());
    DBGrid1->AddColumn(QStringLiteral("Title"), QStringLiteral("价格类型"), 130);
    DBGrid1->AddColumn(QStringLiteral("Price"), QStringLiteral("单价"), 100);
    outer->addWidget(DBGrid1, 1);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtOk = NamedButton(QStringLiteral("BtOk"), QStringLiteral("选中(&O)"), this);
    BtClose = NamedButton(QStringLiteral("BtClose"), QStringLiteral("取消(&C)"), this);
    bar->addWidget(BtOk);
    bar->addWidget(BtClose);
    outer->addLayout(bar);

    DBGrid1->OnDblClick = [this](QObject*) { runAction([this] { BtOkClick(); }); };
    DBGrid1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            runAction([this] { BtOkClick(); });
        }
    };
    connect(BtOk, &QPushButton::clicked, this, [this] { runAction([this] { BtOkClick(); }); });
    connect(BtClose, &QPushButton::clicked, this, [this] { runAction([this] { BtCloseClick(); }); });
    resize(300, 340);
}

TFrmAboutPrice::~TFrmAboutPrice() {
    DBGrid1->SetDataSource(nullptr);
}

void TFrmAboutPrice::InitForm() {
    TFrmBaseD::InitForm();
    DBGrid1->SetFixedColor(QColor(242, 228, 185));
    fillList();
    DBGrid1->setFocus();
}

void TFrmAboutPrice::fillList() {
    db::Connection& c = DMData().ADOConnection1();
    // The goods' own prices, in the order the list shows them.
    static const char* const goodsPrices[][2] = {
        {"零售参考价", "SinglePrice"},   {"销售参考价1", "SalePrice1"}, {"销售参考价2", "SalePrice2"},
        {"销售参考价3", "SalePrice3"},   {"销售参考价4", "SalePrice4"}, {"销售参考价5", "SalePrice5"},
        {"批发参考价", "BatchPrice"},    {"最后一次进价", "LastInPrice"}, {"最后一次销价", "LastSalePrice"},
    };
    QSqlQuery goods = c.select(QStringLiteral("SELECT SinglePrice, SalePrice1, SalePrice2, SalePrice3, "
                                              "SalePrice4, SalePrice5, BatchPrice, LastInPrice, "
                                              "LastSalePrice FROM Goods WHERE Id = ?"),
                               {GoodsId});
    const bool found = goods.next();
    const bool seesCost = CheckRight(QStringLiteral("SysCostPrice"), QStringLiteral("RRun"), false);

    // The partner's last deal price; a partner without one has no price here.
    const bool customer = PriceMode != 2;
    const QString partnerSql =
        customer ? QStringLiteral("SELECT Price FROM ClientPrice WHERE GoodsId = ? AND Client = ?")
                 : QStringLiteral("SELECT Price FROM SupplierPrice WHERE GoodsId = ? AND Supplier = ?");
    QSqlQuery partner = c.select(partnerSql, {GoodsId, PartnerId});
    const QVariant partnerPrice = partner.next() ? partner.value(0) : QVariant();

    PriceList->close();
    PriceList->open();
    PriceList->disableControls();
    auto price = [](const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toDouble()); };
    for (int i = 0; i < int(std::size(goodsPrices)); ++i) {
        const QString column = QString::fromLatin1(goodsPrices[i][1]);
        if (column == QLatin1String("LastInPrice") && !seesCost) continue;
        PriceList->appendRecord(
            {QString::fromUtf8(goodsPrices[i][0]), found ? price(goods.value(i)) : QVariant()});
    }
    PriceList->appendRecord({customer ? QStringLiteral("客户上次成交价") : QStringLiteral("供应商上次成交价"),
                             price(partnerPrice)});
    PriceList->first();
    PriceList->enableControls();
}

void TFrmAboutPrice::BtOkClick() {
    if (!PriceList->active() || PriceList->isEmpty()) return;
    const db::Field& price = PriceList->fieldByName(QStringLiteral("Price"));
    if (price.isNull()) return;
    Price = price.asFloat();
    accept();
}

void TFrmAboutPrice::BtCloseClick() {
    reject();
}

}  // namespace erp::trade
