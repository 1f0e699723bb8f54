/*
 * Asks for one price in a small prompt and hands it back through two public members. The opener
 * fills the goods and warehouse edits, the set-up clears the confirmed flag, and the OK handler
 * parses the typed text; Enter in the price edit reaches that same handler through the event
 * filter. CostPrice is set together with Confirmed, so it counts as an answer only while Confirmed
 * is true.
 */
#include "trade/uInputCostPrice.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"

namespace erp::trade {

TFrmInputCostPrice::TFrmInputCostPrice(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmInputCostPrice"));
    setWindowTitle(QStringLiteral("输入库存成本价"));
    auto* outer = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("此商品没有库存成本价,请输入:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    outer->addWidget(Label1);

    auto* grid = new QGridLayout;
    auto row = [&](int r, const char* caption, const char* name) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        label->setBuddy(edit);
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        return edit;
    };
    EditGoods = row(0, "商品:", "EditGoods");
    EditStorage = row(1, "仓库:", "EditStorage");
    EditPrice = row(2, "成本价:", "EditPrice");
    // The goods and warehouse are shown, not typed.
    for (QLineEdit* e : {EditGoods, EditStorage}) {
        e->setFrame(false);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    auto* validator = new QDoubleValidator(-1e15, 1e15, 6, EditPrice);
    validator->setNotation(QDoubleValidator::StandardNotation);
    // BtOkClick parses with the same C locale, so the decimal sign is "." in both places, whatever
    // the system's locale is.
    validator->setLocale(QLocale::c());
    EditPrice->setValidator(validator);
    EditPrice->installEventFilter(this);
    outer->addLayout(grid);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtOk = NamedButton(QStringLiteral("BtOk"), QStringLiteral("确定(&O)"), this);
    BtOk->setDefault(true);
    bar->addWidget(BtOk);
    outer->addLayout(bar);
    ConnectAction(this, BtOk, &QPushButton::clicked, [this] { BtOkClick(); });
    // Esc in the price closes the prompt unanswered.
    WireFormKeysOfEdits();
    resize(320, 150);
}

void TFrmInputCostPrice::InitForm() {
    TFrmBaseD::InitForm();
    setStyleSheet(QStringLiteral("#FrmInputCostPrice { background-color: rgb(220, 232, 251); }"));
    // Closing without OK leaves this false, which is how the opener tells "no answer" from an
    // entered price of 0.
    Confirmed = false;
    EditPrice->setFocus();
}

void TFrmInputCostPrice::BtOkClick() {
    bool ok = false;
    // The validator lets unfinished text such as "-" stand in the edit, so the text is checked
    // again here: "12.5" passes, "-3" parses but fails the range test, and an empty text sets ok
    // to false.
    const double price = QLocale::c().toDouble(EditPrice->text().trimmed(), &ok);
    // Only a real price of 0 or more is an answer; anything else keeps the prompt open.
    if (!ok || price < 0) {
        EditPrice->setFocus();
        EditPrice->selectAll();
        return;
    }
    CostPrice = price;
    Confirmed = true;
    accept();
}

bool TFrmInputCostPrice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditPrice && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runAction([this] { BtOkClick(); });
            // Consuming the key keeps it from travelling on to the dialog, where the default
            // button would run the same handler a second time.
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

}  // namespace erp::trade
