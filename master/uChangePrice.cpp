/*
 * Lists the goods with their prices and changes them either by hand for one goods item or by the
 * rule "source * factor + addend" for all that meet a condition. The list window keeps the
 * condition of its last query, builds its rows from it and hands the same condition to the batch
 * dialog. Each dialog turns its edits into numbers first, makes the change in one call and closes
 * only when that call returns. The list then reads its rows again, however the dialog was closed.
 */
#include "master/uChangePrice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/uSortData.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/uZdFormLook.h"

namespace erp::master {

namespace {

// Indexed by price number, as are the source items below, the grid titles and GoodsPriceColumns().
// The loops run over kGoodsPriceCount, so a price added or moved in one of them has to be added or
// moved in all.
const char* const kSingleLabels[] = {
    "进货价=", "零售价=", "批发价=", "销价1=", "销价2=", "销价3=", "销价4=", "销价5="};
// An item's position is the source number of a PriceAssignment: "零售价" is the second item and gives
// source 1.
const char* const kSourceItems[] = {"进货价",  "零售价",  "批发价",  "销售价1",
                                    "销售价2", "销售价3", "销售价4", "销售价5"};

QLineEdit* priceEdit(QWidget* parent, const QString& name, int decimals) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    // With 4 decimals "-12.3456" can be typed and "12.34567" cannot. All parts of the pattern are
    // optional, so an empty text, "-" or "." passes too, which is why statementNumber checks the
    // text again. The edit is the validator's parent and deletes it.
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,15}(\\.[0-9]{0,%1})?").arg(decimals)), e));
    return e;
}

// The number an edit puts into the change's statement. A text that is no
// number (a lone "-", or an addend left empty) makes the statement invalid:
// it fails as a statement the server refuses, before anything is written.
double statementNumber(const QLineEdit* e) {
    bool ok = false;
    const double value = e->text().trimmed().toDouble(&ok);
    if (!ok)
        throw db::DbError(db::DbError::Kind::Other,
                          QStringLiteral("price change: \"%1\" is no number").arg(e->text()));
    return value;
}

// Enter moves to the next control (the labels between them take no focus).
void enterMovesOn(QWidget* form, QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return;
    if (QWidget* focus = form->focusWidget()) ZdFocusNextControl(focus, true);
    // Enter counts as handled even when no control of the form has the focus.
    event->accept();
}

}  // namespace

// ---- single change

TFrmChangeSingle::TFrmChangeSingle(const QString& goodsId, QWidget* parent)
    : TFrmBaseD(parent), GoodsId(goodsId) {
    setObjectName(QStringLiteral("FrmChangeSingle"));
    setWindowTitle(QStringLiteral("个别调价"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kGoodsPriceCount; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(kSingleLabels[i]), this), i, 0);
        QLineEdit* e = priceEdit(this, QStringLiteral("EditPrice%1").arg(i + 1), 4);
        grid->addWidget(e, i, 1);
        EditPrices << e;
    }
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtOk = NamedButton(QStringLiteral("BtOk"), QStringLiteral("确定"), this);
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("取消"), this);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    outer->addLayout(buttons);
    ConnectAction(this, BtOk, &QPushButton::clicked, [this] { BtOkClick(); });
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { reject(); });
    WireFormKeysOfEdits();  // Esc in a price closes, Enter moves on
}

void TFrmChangeSingle::InitForm() {
    TFrmBaseD::InitForm();
    // The result may hold no prices; the edits then stay empty and 0 stands in as the stored
    // figure.
    const auto prices = ReadGoodsPrices(DMData().ADOConnection1(), GoodsId);
    // Prices are shown and entered with 4 decimals; "确定" writes a price
    // typed over, and one left as shown as it is stored.
    shown_.clear();
    for (int i = 0; i < kGoodsPriceCount; ++i) {
        const double price = prices ? (*prices)[size_t(i)] : 0.0;
        EditPrices[i]->setText(prices ? QString::number(price, 'f', 4) : QString());
        // The text is taken back from the edit, so the later comparison is with what the user saw.
        // A stored 1.23456 is shown as "1.2346"; left alone, it is written back as 1.23456 and not
        // as the rounded figure.
        shown_ << ShownFigure(price, EditPrices[i]->text());
    }
    if (!EditPrices.isEmpty()) EditPrices.first()->setFocus();
}

void TFrmChangeSingle::BtOkClick() {
    // An emptied price means 0. The edits are filled before the numbers are read, because
    // statementNumber raises an error on an empty text; a lone "-" still ends in that error.
    for (QLineEdit* e : EditPrices)
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    std::array<double, kGoodsPriceCount> prices{};
    // The size check covers a dialog whose InitForm has not run: shown_ is empty then, and all
    // figures come from the edits.
    for (int i = 0; i < kGoodsPriceCount; ++i)
        prices[size_t(i)] = i < shown_.size() && shown_[i].unchanged(EditPrices[i]->text())
                                ? shown_[i].stored
                                : statementNumber(EditPrices[i]);
    // All prices are numbers by now. An error above leaves the method before anything is written
    // and before accept(), so the dialog stays open with the entries.
    ChangePriceSingle(DMData().ADOConnection1(), GoodsId, prices);
    accept();
}

void TFrmChangeSingle::FormKeyDown(QKeyEvent* event) {
    TFrmBaseD::FormKeyDown(event);
    // The base class sees the key first; only what it leaves unaccepted, such as an Enter it did
    // not use, is handled here.
    if (!event->isAccepted()) enterMovesOn(this, event);
}

// ---- batch change

TFrmChangeBatch::TFrmChangeBatch(GoodsCondition condition, QWidget* parent)
    : TFrmBaseD(parent), Condition(std::move(condition)) {
    setObjectName(QStringLiteral("FrmChangeBatch"));
    setWindowTitle(QStringLiteral("批量调价"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kGoodsPriceCount; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(kSingleLabels[i]), this), i, 0);
        auto* source = new QComboBox(this);
        source->setObjectName(QStringLiteral("CbxSource%1").arg(i + 1));
        for (const char* item : kSourceItems) source->addItem(QString::fromUtf8(item));
        // Each price starts as its own source with factor 1 and addend 0, so an untouched row
        // gives p * 1 + 0 = p. Such a row still becomes an assignment; emptying its factor is what
        // leaves it out.
        source->setCurrentIndex(i);
        grid->addWidget(source, i, 1);
        grid->addWidget(new QLabel(QStringLiteral("*"), this), i, 2);
        QLineEdit* factor = priceEdit(this, QStringLiteral("EditFactor%1").arg(i + 1), 4);
        factor->setText(QStringLiteral("1"));
        grid->addWidget(factor, i, 3);
        grid->addWidget(new QLabel(QStringLiteral("+"), this), i, 4);
        QLineEdit* addend = priceEdit(this, QStringLiteral("EditAddend%1").arg(i + 1), 4);
        addend->setText(QStringLiteral("0"));
        grid->addWidget(addend, i, 5);
        CbxSources << source;
        EditFactors << factor;
        EditAddends << addend;
    }
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtOk = NamedButton(QStringLiteral("BtOk"), QStringLiteral("确定"), this);
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("取消"), this);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    outer->addLayout(buttons);
    ConnectAction(this, BtOk, &QPushButton::clicked, [this] { BtOkClick(); });
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { reject(); });
    WireFormKeysOfEdits();  // Esc in a choice or an edit closes, Enter moves on
}

QList<PriceAssignment> TFrmChangeBatch::CollectAssignments() const {
    QList<PriceAssignment> out;
    for (int i = 0; i < kGoodsPriceCount; ++i) {
        if (EditFactors[i]->text().trimmed().isEmpty()) continue;
        PriceAssignment a;
        // Target and source are both price numbers counted from 0. If the third row has source
        // "零售价", factor 0.9 and addend 0.5, the target is 2 and the source 1, and a retail price
        // of 10 gives 9.5 as the new wholesale price.
        a.target = i;
        // A combo box without a choice reports index -1, which is turned into the first price
        // here.
        a.source = qMax(0, CbxSources[i]->currentIndex());
        a.factor = statementNumber(EditFactors[i]);
        a.addend = statementNumber(EditAddends[i]);
        out << a;
    }
    return out;
}

void TFrmChangeBatch::BtOkClick() {
    // The assignments are collected before the call starts, so one bad number in any filled row
    // stops the whole change and leaves the dialog open.
    ChangePriceBatch(DMData().ADOConnection1(), CollectAssignments(), Condition);
    accept();
}

void TFrmChangeBatch::FormKeyDown(QKeyEvent* event) {
    TFrmBaseD::FormKeyDown(event);
    if (!event->isAccepted()) enterMovesOn(this, event);
}

void ShowChangeSingle(QWidget* owner, const QString& goodsId) {
    // The dialog lives on the stack and is gone when the function returns, before its owner could
    // delete it as a child. Its result is not passed on, so the caller has to refresh its rows in
    // either case.
    TFrmChangeSingle dlg(goodsId, owner);
    ui::ExecModal(&dlg);
}

void ShowChangeBatch(QWidget* owner, const GoodsCondition& condition) {
    TFrmChangeBatch dlg(condition, owner);
    ui::ExecModal(&dlg);
}

// ---- the price list

TFrmChangePrice::TFrmChangePrice(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmChangePrice"));
    setWindowTitle(QStringLiteral("商品调价"));
    auto* outer = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    auto addEdit = [&](const char* label, const char* name) {
        filters->addWidget(new QLabel(QString::fromUtf8(label), this));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        filters->addWidget(e);
        return e;
    };
    EditCode = addEdit("商品编码:", "EditCode");
    EditName = addEdit("商品名称:", "EditName");
    EditSort = addEdit("商品类别:", "EditSort");
    SbtSort = new QToolButton(this);
    SbtSort->setObjectName(QStringLiteral("SbtSort"));
    SbtSort->setText(QStringLiteral("..."));
    SbtSort->setToolTip(QStringLiteral("选择类别"));
    filters->addWidget(SbtSort);
    BtQuery = NamedButton(QStringLiteral("BtQuery"), QStringLiteral("查询"), this);
    BtSingle = NamedButton(QStringLiteral("BtSingle"), QStringLiteral("个别调整"), this);
    BtBatch = NamedButton(QStringLiteral("BtBatch"), QStringLiteral("批量调整"), this);
    BtExit = NamedButton(QStringLiteral("BtExit"), QStringLiteral("退出"), this);
    for (QPushButton* b : {BtQuery, BtSingle, BtBatch, BtExit}) filters->addWidget(b);
    outer->addLayout(filters);

    // The data source points at the query, so the query is created first. The members are declared
    // in the same order, which makes the source go before the query when the window is destroyed.
    query_ = std::make_unique<db::SqlQuery>();
    query_->name = QStringLiteral("ADOQuery1");
    ADOQuery1 = query_.get();
    source_ = std::make_unique<db::DataSource>(ADOQuery1);
    DBGrid1 = new TDBGridEh(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Whole rows are selected and cells cannot be edited: the grid only chooses the goods item,
    // and prices change in the dialogs.
    DBGrid1->SetOptions((DBGrid1->Options() | dgRowSelect | dgAlwaysShowSelection) &
                        ~(dgEditing | dgAlwaysShowEditor));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(source_.get());
    DBGrid1->AddColumn(QStringLiteral("Id"), QStringLiteral("商品编码"), 90, true);
    DBGrid1->AddColumn(QStringLiteral("Name"), QStringLiteral("商品名称及规格"), 180, true);
    const char* const titles[] = {"进货参考价",  "零售参考价",  "批发参考价",  "销售参考价1",
                                  "销售参考价2", "销售参考价3", "销售参考价4", "销售参考价5"};
    for (int i = 0; i < kGoodsPriceCount; ++i)
        DBGrid1->AddColumn(GoodsPriceColumns()[i], QString::fromUtf8(titles[i]), 80, true);
    outer->addWidget(DBGrid1, 1);

    // Typing into one filter empties the other two (and forgets a category).
    auto exclusive = [this](QLineEdit* typed) {
        // textEdited is raised by typing alone, not by setText() or clear(). Emptying the other
        // edits therefore does not set off their handlers in turn, and the name filled in by
        // SbtSortClick keeps its code.
        ConnectAction(this, typed, &QLineEdit::textEdited, [this, typed] {
            for (QLineEdit* e : {EditCode, EditName, EditSort})
                if (e != typed) e->clear();
            // This happens for typing in EditSort too; otherwise the code of the category picked
            // before would stand beside a different name.
            EditSort->setToolTip(QString());
        });
    };
    exclusive(EditCode);
    exclusive(EditName);
    exclusive(EditSort);
    ConnectAction(this, BtQuery, &QPushButton::clicked, [this] { BtQueryClick(); });
    ConnectAction(this, BtSingle, &QPushButton::clicked, [this] { BtSingleClick(); });
    ConnectAction(this, BtBatch, &QPushButton::clicked, [this] { BtBatchClick(); });
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { closeForm(); });
    ConnectAction(this, SbtSort, &QToolButton::clicked, [this] { SbtSortClick(); });
    // Esc in a filter edit, on a button or in the grid closes the window.
    WireFormKeys(
        {EditCode, EditName, EditSort, SbtSort, BtQuery, BtSingle, BtBatch, BtExit, DBGrid1});
    resize(980, 540);
}

// Defined here because the header only declares SqlQuery and DataSource, and a unique_ptr needs
// the complete type to delete its object.
TFrmChangePrice::~TFrmChangePrice() = default;

void TFrmChangePrice::InitForm() {
    TFrmBaseD::InitForm();
    // The query needs its connection before readList opens it. The condition and the limit are set
    // back as well, so the window starts with the short, unfiltered list.
    ADOQuery1->setConnection(&DMData().ADOConnection1());
    condition_ = {};
    limited_ = true;
    readList();
}

void TFrmChangePrice::readList() {
    const QString sql =
        GoodsPriceListSql(DMData().ADOConnection1().dialect(), condition_, limited_);
    // The query is closed before its statement is replaced. Statement and parameters come from the
    // same condition_, so the values match the places the statement has for them.
    ADOQuery1->close();
    ADOQuery1->setSql(sql, condition_.params);
    ADOQuery1->open();
}

void TFrmChangePrice::BtQueryClick() {
    // The category filter works with the code in the tool tip, not with the text. The text only
    // decides whether that code counts: a blank edit means no category.
    const QString sortCode = EditSort->text().trimmed().isEmpty() ? QString() : EditSort->toolTip();
    condition_ = GoodsPriceFilter(EditCode->text(), EditName->text(), sortCode);
    // From the first query on all matches are listed, until InitForm sets the limit again.
    limited_ = false;
    readList();
}

void TFrmChangePrice::BtSingleClick() {
    if (!ADOQuery1->active() || ADOQuery1->isEmpty()) return;
    ShowChangeSingle(this, ADOQuery1->fieldByName(QStringLiteral("Id")).asString());
    // The code is kept before the query runs again, because the current row is lost with the old
    // rows; locate then returns to the same goods item.
    const QString id = ADOQuery1->fieldByName(QStringLiteral("Id")).asString();
    ADOQuery1->requery();
    ADOQuery1->locate(QStringLiteral("Id"), id, db::LocateOptions{});
}

void TFrmChangePrice::BtBatchClick() {
    // The batch follows the condition, not the visible rows. Before the first query the condition
    // is empty, so the change covers all goods although the list shows just the first 500.
    ShowChangeBatch(this, condition_);
    ADOQuery1->requery();
}

void TFrmChangePrice::SbtSortClick() {
    TFrmGoodsSort picker(this);
    picker.PickMode = 1;
    ui::ExecModal(&picker);
    // Name and code are taken over together, however the picker was closed. Setting the text
    // raises no textEdited, so the code is not wiped again.
    EditSort->setText(picker.SelectedName);
    EditSort->setToolTip(picker.SelectedCode);
}

void TFrmChangePrice::FormKeyDown(QKeyEvent* event) {
    TFrmBaseD::FormKeyDown(event);  // Esc closes
    if (event->isAccepted()) return;
    // Enter moves on only from the three filter edits; on a button or in the grid it is left
    // unaccepted.
    QWidget* focus = focusWidget();
    if ((focus == EditCode || focus == EditName || focus == EditSort)) enterMovesOn(this, event);
}

}  // namespace erp::master
