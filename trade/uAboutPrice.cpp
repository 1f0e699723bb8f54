/*
 * Shows a goods' reference prices in a read-only grid and hands the chosen one back in Price.
 * GoodsId, PartnerId and PriceMode must be set before InitForm, which reads the prices once into
 * an in-memory table. The OK button, a double click and Enter all lead to BtOkClick, which copies
 * the current row's price and accepts; cancelling rejects and leaves Price as it was.
 */
#include "trade/uAboutPrice.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "platform/db/Field.h"
#include "trade/core/TradeQueries.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/core/uZdMemTable.h"

namespace erp::trade {

TFrmAboutPrice::TFrmAboutPrice(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmAboutPrice"));
    setWindowTitle(QStringLiteral("选择单价"));
    auto* outer = new QVBoxLayout(this);

    // list_ owns the table; PriceList and the data source only refer to it, so it must not be
    // replaced on its own.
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
            // The key arrives by reference and is cleared first, the VCL way of marking it as
            // used, so that Enter does not also act in the grid.
            key = 0;
            runAction([this] { BtOkClick(); });
        }
    };
    ConnectAction(this, BtOk, &QPushButton::clicked, [this] { BtOkClick(); });
    ConnectAction(this, BtClose, &QPushButton::clicked, [this] { BtCloseClick(); });
    resize(300, 340);
}

TFrmAboutPrice::~TFrmAboutPrice() = default;

void TFrmAboutPrice::InitForm() {
    TFrmBaseD::InitForm();
    DBGrid1->SetFixedColor(QColor(242, 228, 185));
    fillList();
    DBGrid1->setFocus();
}

void TFrmAboutPrice::fillList() {
    // The cost price row only for a user who may see cost prices.
    const bool seesCost = CheckRight(QStringLiteral("SysCostPrice"), QStringLiteral("RRun"), false);
    // The right decides whether the cost row is read into the list at all, not merely whether the
    // grid shows it.
    const QList<ReferencePrice> prices =
        ReadReferencePrices(DMData().ADOConnection1(), GoodsId, PriceMode, PartnerId, seesCost);
    PriceList->close();
    PriceList->open();
    PriceList->disableControls();
    // A price without a value is appended as a null, which keeps it distinct from a stored price
    // of 0.
    for (const ReferencePrice& p : prices)
        PriceList->appendRecord({p.title, p.price ? QVariant(*p.price) : QVariant()});
    // The cursor returns to the first row while the controls are still disabled, so the grid does
    // not follow each append.
    PriceList->first();
    PriceList->enableControls();
}

void TFrmAboutPrice::BtOkClick() {
    // With no current row the dialog stays open and Price is unchanged.
    if (!PriceList->active() || PriceList->isEmpty()) return;
    // The value is taken as listed, including the -1 of a partner who never dealt in the goods, so
    // the caller must expect it.
    Price = PriceList->fieldByName(QStringLiteral("Price")).asFloat();
    accept();
}

void TFrmAboutPrice::BtCloseClick() {
    reject();
}

}  // namespace erp::trade
