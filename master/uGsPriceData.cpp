/*
 * Lists and edits the prices agreed with suppliers or clients, using one set of classes for both
 * sides. A side record supplies the table, column, form and caption names, and a lookup flag turns
 * the list into its look-up variant. The list builds a statement, opens it, and remembers whether
 * the rows on screen are price rows, because only those can be changed or deleted by their Id. The
 * edit dialog copies the current row into plain edits and back into the dataset before a save,
 * then hands the saved Id to the list so it can return to that row.
 */
#include "master/uGsPriceData.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "master/ListPrint.h"
#include "master/core/GoodsRows.h"
#include "master/core/ListPrintColumns.h"
#include "master/core/MasterRows.h"
#include "master/uFindData.h"
#include "master/uFindGoods.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdMsgDlg.h"

namespace erp::master {

namespace {

// Fills every name that differs between the two sides, so the classes below seldom branch on the
// side themselves. The partner value serves as a column name and as part of widget names:
// "Supplier" gives the column Supplier, the name column SupplierName and the widgets EditSupplier
// and SbtSupplier.
GsPriceSide makeSide(bool supplier) {
    GsPriceSide s;
    s.supplier = supplier;
    s.table = supplier ? QStringLiteral("SupplierPrice") : QStringLiteral("ClientPrice");
    s.partner = supplier ? QStringLiteral("Supplier") : QStringLiteral("Client");
    s.partnerName = s.partner + QStringLiteral("Name");
    s.listModule = supplier ? QStringLiteral("FrmSupplierGsPriceData")
                            : QStringLiteral("FrmClientGsPriceData");
    s.lookupModule =
        supplier ? QStringLiteral("FrmSupplierGsPrice") : QStringLiteral("FrmClientGsPrice");
    s.printModule = supplier ? QStringLiteral("FrmOrderIn") : QStringLiteral("FrmOrderOut");
    s.caption = supplier ? QStringLiteral("供应商商品价格") : QStringLiteral("客户商品价格");
    s.partnerLabel = supplier ? QStringLiteral("供应商编码:") : QStringLiteral("客户编码:");
    s.priceLabel = supplier ? QStringLiteral("进货价格:") : QStringLiteral("销售价格:");
    s.rebateLabel = supplier ? QStringLiteral("进货折扣:") : QStringLiteral("销售折扣:");
    s.duplicate = supplier ? QStringLiteral("该供应商商品已有报价！请重新录入")
                           : QStringLiteral("该客户商品已有报价！请重新录入");
    s.report = supplier ? QStringLiteral("SupplierPrice.rmf") : QStringLiteral("ClientPrice.rmf");
    return s;
}

QToolButton* lookupButton(QWidget* parent, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    return b;
}

// The validator takes an optional minus, up to 15 digits and, after a point, up to 6 decimals:
// "-12.5" passes, "1e5" does not. Empty text passes too, and storeControls turns it into an empty
// field.
QLineEdit* numberEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight);
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,15}(\\.[0-9]{0,6})?")), e));
    return e;
}

// Runs a partner or goods lookup given `text`; the chosen code, or empty.
template <typename Lookup>
QString pickCode(QWidget* owner, const QString& text, QString* name = nullptr) {
    // SelectedId works both ways: it carries the starting text in and the picked code out. On a
    // cancel the result is empty and *name is left untouched, so callers take an empty code to
    // mean "keep what is there".
    Lookup lookup(owner);
    lookup.SelectedId = text;
    if (ui::ExecModal(&lookup) != QDialog::Accepted) return {};
    if (name) *name = lookup.SelectedName;
    return lookup.SelectedId;
}

// The lookup class is a template argument fixed at compile time, while the side is known only at
// run time, so both versions are instantiated and one is chosen here.
QString pickPartner(const GsPriceSide& side, QWidget* owner, const QString& text,
                    QString* name = nullptr) {
    return side.supplier ? pickCode<TFrmFindSupplier>(owner, text, name)
                         : pickCode<TFrmFindClient>(owner, text, name);
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const GsPriceSide& SupplierPriceSide() {
    static const GsPriceSide side = makeSide(true);
    return side;
}

const GsPriceSide& ClientPriceSide() {
    static const GsPriceSide side = makeSide(false);
    return side;
}

// ---- edit dialog

TFrmGsPriceEdit::TFrmGsPriceEdit(const GsPriceSide& side, QWidget* parent)
    : TFrmBaseDataEdit(parent), side_(side) {
    setObjectName(side.supplier ? QStringLiteral("FrmSupplierGsPriceEdit")
                                : QStringLiteral("FrmClientGsPriceEdit"));
    setWindowTitle(side.caption);
    auto* form = new QFormLayout(Panel1);
    // Takes the two member pointers by reference, because it creates the widgets and has to store
    // them in the dialog's fields. The key wiring further down needs those pointers set.
    auto pickRow = [&](QLineEdit*& edit, QToolButton*& button, const QString& editName,
                       const QString& buttonName, const QString& label) {
        edit = new QLineEdit(Panel1);
        edit->setObjectName(editName);
        button = lookupButton(Panel1, buttonName);
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(button);
        form->addRow(label, row);
    };
    pickRow(EditGoodsId, SbtGoods, QStringLiteral("EditGoodsId"), QStringLiteral("SbtGoods"),
            QStringLiteral("商品编码:"));
    pickRow(EditPartner, SbtPartner, QStringLiteral("Edit") + side.partner,
            QStringLiteral("Sbt") + side.partner, side.partnerLabel);
    EditPrice = numberEdit(Panel1, "EditPrice");
    form->addRow(side.priceLabel, EditPrice);
    EditRebate = numberEdit(Panel1, "EditRebate");
    form->addRow(side.rebateLabel, EditRebate);
    EditRemarks = new QLineEdit(Panel1);
    EditRemarks->setObjectName(QStringLiteral("EditRemarks"));
    form->addRow(QStringLiteral("备  注:"), EditRemarks);

    ConnectAction(this, SbtGoods, &QToolButton::clicked, [this] { GoodsLookup(); });
    ConnectAction(this, SbtPartner, &QToolButton::clicked, [this] { PartnerLookup(); });
    OnPickKey(EditGoodsId, [this] { GoodsLookup(); });
    OnPickKey(EditPartner, [this] { PartnerLookup(); });
    OnPickKey(EditRemarks, [this] { GoodsLookup(); });
    // The dialog sets itself up without the edit dialogs' wiring: its five
    // edits send their keys to the dialog (Esc closes, Enter moves on).
    WireFormKeys({EditGoodsId, EditPartner, EditPrice, EditRebate, EditRemarks});
    resize(420, 260);
}

TFrmGsPriceEdit::~TFrmGsPriceEdit() = default;

// The price dialog sets itself up: none of the edit dialogs' colours.
void TFrmGsPriceEdit::InitForm() {
    TFrmBaseD::InitForm();
}

// The dataset is opened before the base shows the form, and the edits are filled after it, so they
// show the row the base leaves current. EditMode 1 is an add and 2 a change, as BtAddClick and
// BtEditClick pass them; a change reads just the row whose Id is in KeyValue.
void TFrmGsPriceEdit::FormShow() {
    db::Connection& conn = DMData().ADOConnection1();
    AdoqEdit->close();
    if (EditMode == 1) {
        // The navigator of an add dialog moves among the first ten rows.
        AdoqEdit->setSql(FirstRowsByIdSql(conn.dialect(), side_.table, 10));
    } else {
        AdoqEdit->setSql(RowByIdSql(side_.table));
        AdoqEdit->setParam(QStringLiteral("Id"), KeyValue.toLongLong());
    }
    AdoqEdit->setUpdateTable(side_.table, {QStringLiteral("Id")}, QStringLiteral("Id"));
    AdoqEdit->open();
    TFrmBaseDataEdit::FormShow();
    loadControls();
    EditPartner->setFocus();
}

void TFrmGsPriceEdit::FormKeyDown(QKeyEvent* event) {
    // The goods, partner and remarks edits move on with Enter only: Up and
    // Down stay with them, while the price and rebate move with both.
    const bool upDown = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // The edits forward their keys to the dialog, so the focused widget tells which edit a key
    // came from.
    QWidget* focus = focusWidget();
    if (upDown && (focus == EditGoodsId || focus == EditPartner || focus == EditRemarks)) {
        event->ignore();
        return;
    }
    TFrmBaseDataEdit::FormKeyDown(event);
}

// The edits are not bound to the dataset. Without this reload after a move, the next save would
// write the former row's text into the row that is now current.
void TFrmGsPriceEdit::RecordMoved() {
    loadControls();
}

// Copies the current row into the edits; storeControls is its counterpart. With no open dataset
// the edits keep their text.
void TFrmGsPriceEdit::loadControls() {
    db::DataSet* ds = EditDataSet();
    if (!ds || !ds->active()) return;
    auto text = [&](const QString& f) { return ds->fieldByName(f).asString().trimmed(); };
    auto number = [&](const QString& f) {
        const db::Field& field = ds->fieldByName(f);
        // An empty field shows as empty text rather than 0, so "no price" and "price zero" stay
        // apart. Figures are cut to 12 significant digits: 1234567.891234 shows as 1234567.89123.
        return field.isNull() ? QString() : QString::number(field.asFloat(), 'g', 12);
    };
    EditGoodsId->setText(text(QStringLiteral("GoodsId")));
    EditPartner->setText(text(side_.partner));
    EditPrice->setText(number(QStringLiteral("Price")));
    // Keeps the stored price next to the text it was shown as, so it must follow the setText
    // above. storeControls uses it to tell an untouched price from a retyped one.
    shownPrice_ =
        ShownFigure(ds->fieldByName(QStringLiteral("Price")).asFloat(), EditPrice->text());
    EditRebate->setText(number(QStringLiteral("Rebate")));
    EditRemarks->setText(text(QStringLiteral("Remarks")));
}

void TFrmGsPriceEdit::storeControls() {
    db::DataSet* ds = EditDataSet();
    if (!ds || !ds->active()) return;
    // Fields can be written only in an edit or insert state. A row being added is already in one,
    // so only a browsed row is switched over.
    if (ds->state() == db::DataSetState::Browse) ds->edit();
    ds->fieldByName(QStringLiteral("GoodsId")).setAsString(EditGoodsId->text().trimmed());
    ds->fieldByName(side_.partner).setAsString(EditPartner->text().trimmed());
    // The price and the rebate as typed; an edit left empty leaves its field empty.
    const auto store = [](db::Field& field, const QString& text) {
        if (text.isEmpty())
            field.clear();
        else
            field.setAsFloat(text.toDouble());
    };
    // An untouched price is not written back, since its text may be shorter than the stored value:
    // 1234567.891234 would otherwise become 1234567.89123 when only the remarks were changed.
    if (!shownPrice_.unchanged(EditPrice->text()))
        store(ds->fieldByName(QStringLiteral("Price")), EditPrice->text());
    store(ds->fieldByName(QStringLiteral("Rebate")), EditRebate->text());
    ds->fieldByName(QStringLiteral("Remarks")).setAsString(EditRemarks->text());
}

// Reads the codes from the row's fields, not from the edits, so storeControls has to run first;
// SaveData sees to that. Both codes are required, while price and rebate may stay empty.
bool TFrmGsPriceEdit::ValidateData() {
    db::DataSet* ds = EditDataSet();
    const QString goods = ds->fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    const QString partner = ds->fieldByName(side_.partner).asString().trimmed();
    if (goods.isEmpty() || partner.isEmpty()) {
        ui::ShowMessage(QStringLiteral("提示"), QStringLiteral("输入资料不完整！"), this);
        return false;
    }
    // One row per partner and goods, on a change as on an add.
    const qint64 self = ds->state() == db::DataSetState::Insert
                            ? -1
                            : ds->fieldByName(QStringLiteral("Id")).asInteger();
    // The row's own Id goes along so that it does not count as its own duplicate: saving row 7
    // with just a new price must pass. A new row has no Id yet and passes -1.
    if (!PartnerPriceTaken(DMData().ADOConnection1(), side_.table, side_.partner, goods, partner,
                           self))
        return true;
    // The goods code is emptied in the edit and in the field alike, as storeControls has already
    // copied it. Partner, price and the rest stay, so the user only has to choose other goods.
    ShowInfo(side_.duplicate, this);
    EditGoodsId->clear();
    ds->fieldByName(QStringLiteral("GoodsId")).setAsString(QString());
    EditGoodsId->setFocus();
    return false;
}

// The order matters: the edits go into the row, the base saves it, and then the Id is read. If the
// save fails, PriceId keeps its former value, and that is the row openEdit goes back to.
bool TFrmGsPriceEdit::SaveData() {
    storeControls();
    if (!TFrmBaseDataEdit::SaveData()) return false;
    PriceId = EditDataSet()->fieldByName(QStringLiteral("Id")).asInteger();
    return true;
}

// After the base has saved and appended: a clean row, from the partner.
void TFrmGsPriceEdit::RowAppended() {
    // Besides filling the edits, this renews the remembered price. Otherwise, after saving one row
    // at 12.5, typing 12.5 again in the new row would count as unchanged and would not be stored.
    loadControls();
    EditGoodsId->setReadOnly(false);
    EditPartner->setReadOnly(false);
    EditPartner->setFocus();
}

// The edit is read-only while the lookup is open, so only a picked code can replace its text. A
// cancel gives an empty code and leaves the old text. The dataset is not touched until the save.
void TFrmGsPriceEdit::GoodsLookup() {
    EditGoodsId->setReadOnly(true);
    const QString code = pickCode<TFrmFindGoods>(this, EditGoodsId->text());
    EditGoodsId->setReadOnly(false);
    if (!code.isEmpty()) EditGoodsId->setText(code);
}

// Works like GoodsLookup, with the side deciding between the supplier and the client lookup.
void TFrmGsPriceEdit::PartnerLookup() {
    EditPartner->setReadOnly(true);
    const QString code = pickPartner(side_, this, EditPartner->text());
    EditPartner->setReadOnly(false);
    if (!code.isEmpty()) EditPartner->setText(code);
}

// ---- lists

TFrmGsPriceData::TFrmGsPriceData(const GsPriceSide& side, bool lookup, QWidget* parent)
    : TMDIBaseData(parent), side_(side), lookup_(lookup) {
    setObjectName(lookup ? side.lookupModule : side.listModule);
    setWindowTitle(lookup
                       ? (side.supplier ? QStringLiteral("供应商查价") : QStringLiteral("客户查价"))
                       : side.caption);
    ReportFile = side.report;
    ChkAdd->hide();
    // The look-up lists set themselves up: no module name, no entry row.
    WritesEntryLog = !lookup;
    ReadsModuleName = !lookup;
    // The cast is not checked: it relies on the base form having given PanelTop a QHBoxLayout. The
    // filter widgets are appended to that row in the order they should appear.
    auto* top = static_cast<QHBoxLayout*>(PanelTop->layout());
    top->addWidget(
        new QLabel(side.supplier ? QStringLiteral("供应商:") : QStringLiteral("客户:"), PanelTop));
    EditPartner = new QLineEdit(PanelTop);
    EditPartner->setObjectName(QStringLiteral("Edit") + side.partner);
    top->addWidget(EditPartner);
    SbtPartner = lookupButton(PanelTop, QStringLiteral("Sbt") + side.partner);
    top->addWidget(SbtPartner);
    top->addWidget(new QLabel(QStringLiteral("商品:"), PanelTop));
    EditGoods = new QLineEdit(PanelTop);
    EditGoods->setObjectName(QStringLiteral("EditGoods"));
    top->addWidget(EditGoods);
    SbtGoods = lookupButton(PanelTop, QStringLiteral("SbtGoods"));
    top->addWidget(SbtGoods);
    SbtQuery = new QPushButton(QStringLiteral("查询"), PanelTop);
    SbtQuery->setObjectName(QStringLiteral("SbtQuery"));
    top->addWidget(SbtQuery);
    top->addStretch();
    PanelTop->show();
    ConnectAction(this, SbtQuery, &QPushButton::clicked, [this] { SbtQueryClick(); });
    for (QLineEdit* e : {EditPartner, EditGoods}) {
        ConnectAction(this, e, &QLineEdit::returnPressed, [this] { SbtQueryClick(); });
        // The look-up list keeps a picked code in the hint until the text changes.
        ConnectAction(this, e, &QLineEdit::textEdited, [e] { e->setToolTip(QString()); });
    }
    WireFormKeys({EditPartner, EditGoods});  // Esc in a filter edit closes the list
    // In the price list the code itself goes into the edit. A look-up list shows the name and
    // keeps the code in the tool tip: goods 0012 named "Paper" leave "Paper" in the edit and 0012
    // in the hint, and SbtQueryClick then uses both.
    auto pick = [this](QLineEdit* edit, bool goods) {
        QString name;
        const QString code = goods ? pickCode<TFrmFindGoods>(this, edit->text(), &name)
                                   : pickPartner(side_, this, edit->text(), &name);
        if (code.isEmpty()) return;
        if (lookup_) {
            // setText does not emit textEdited, so a pick does not trigger the handler that clears
            // the hint; only typing by the user does.
            edit->setText(name.isEmpty() ? code : name);
            edit->setToolTip(code);
        } else {
            edit->setText(code);
        }
    };
    // The connections copy pick, because it is a local of the constructor and is gone by the time
    // a button is clicked.
    ConnectAction(this, SbtPartner, &QToolButton::clicked,
                  [this, pick] { pick(EditPartner, false); });
    ConnectAction(this, SbtGoods, &QToolButton::clicked, [this, pick] { pick(EditGoods, true); });
    resize(980, 560);
}

// The third argument is true for the supplier look-up list alone. readPrices passes the same value
// for its limited read, and the two have to agree so that opening and querying a list use the same
// kind of statement.
QString TFrmGsPriceData::joinedSelect(const QStringList& conditions) const {
    return PartnerPriceListSql(side_.table, side_.partner, lookup_ && side_.supplier, conditions);
}

// A positive count limits the read to that many rows, and 0 reads them without a limit. The flag
// is set after OpenList, so it does not change if opening throws.
void TFrmGsPriceData::readPrices(int rows) {
    OpenList(rows > 0 ? PartnerPriceFirstRowsSql(DMData().ADOConnection1().dialect(), side_.table,
                                                 side_.partner, lookup_ && side_.supplier, rows)
                      : joinedSelect());
    showsPrices_ = true;
}

void TFrmGsPriceData::InitForm() {
    TMDIBaseData::InitForm();
    KeyField = QStringLiteral("Id");
    // The price list opens with at most 1000 rows and keeps the columns the base set up. A query
    // with both filters empty goes through joinedSelect and has no such limit.
    if (!lookup_) {
        readPrices(1000);
        return;
    }
    // The look-up list's own columns.
    DBGrid1->Columns()->Clear();
    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    // Each field name must match a column of the statement the grid shows. The supplier set serves
    // two statements, the purchase lines shown first and the price rows after a query, so both
    // have to deliver these names.
    const QList<Col> cols = side_.supplier ? QList<Col>{{"Dates", "日期", 80},
                                                        {"Supplier", "供应商", 70},
                                                        {"SupplierName", "供应商名称", 140},
                                                        {"GoodsId", "商品编号", 80},
                                                        {"GoodsName", "商品名称", 140},
                                                        {"Unit", "单位", 40},
                                                        {"Price", "进货价", 70},
                                                        {"Rebate", "进货折扣", 60},
                                                        {"Factory", "产地", 80}}
                                           : QList<Col>{{"Client", "客户", 70},
                                                        {"ClientName", "客户名称", 140},
                                                        {"GoodsId", "商品编号", 80},
                                                        {"GoodsName", "商品名称", 140},
                                                        {"Unit", "单位", 40},
                                                        {"Price", "上次销售价", 70},
                                                        {"Rebate", "上次销售折扣", 70},
                                                        {"SinglePrice", "参考零售价", 70},
                                                        {"BatchPrice", "参考批发价", 70},
                                                        {"SalePrice1", "参考销价1", 70},
                                                        {"SalePrice2", "参考销价2", 70},
                                                        {"Factory", "产地", 80}};
    // Titles hold Chinese text and need the UTF-8 conversion; the field names are plain ASCII.
    for (const Col& c : cols)
        DBGrid1->AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width, true);
    if (side_.supplier) {
        // First the purchase lines; "查询" turns to the price rows.
        OpenList(PurchasePriceLinesSql());
        // Purchase lines are not rows of the price table. With the flag false, CanDelete refuses
        // to change or delete them, and openEdit takes no Id from them.
        showsPrices_ = false;
    } else {
        readPrices(0);
    }
}

void TFrmGsPriceData::SbtQueryClick() {
    // The price list's find asks for the browse right; the look-up list's does not.
    if (!lookup_) RequireRight(QStringLiteral("RBrow"));
    // Conditions and parameters are collected side by side, and their order must match the
    // placeholders: partner first, then goods. An empty filter adds neither.
    QStringList conds;
    QVariantList params;
    auto restrict = [&](QLineEdit* edit, const QString& column) {
        const QString text = edit->text();
        if (text.isEmpty()) return;
        const QString hint = edit->toolTip().trimmed();
        // Since typing clears the hint, one that is still there belongs to the picked name on
        // screen. The condition then takes two values: after picking "Paper" with code 0012 both
        // are passed, while a typed "Pap" passes one.
        const bool orCode = lookup_ && !hint.isEmpty();
        conds << PartnerPriceMatch(column, orCode);
        params << text;
        if (orCode) params << hint;
    };
    restrict(EditPartner, side_.partner);
    restrict(EditGoods, QStringLiteral("GoodsId"));
    PrintWhere.clear();
    OpenList(joinedSelect(conds), params);
    // From here on the supplier look-up list shows price rows as well, so they can be changed and
    // deleted.
    showsPrices_ = true;
}

// A look-up list can print without asking the base, as PrintColumns and PrintSql put together what
// it needs.
bool TFrmGsPriceData::HasPrintSource() const {
    return lookup_ || TMDIBaseData::HasPrintSource();
}

QList<ListPrintColumn> TFrmGsPriceData::PrintColumns() const {
    QList<ListPrintColumn> shown;
    if (lookup_) {
        // The look-up list prints under the price list's print titles, so that
        // the side's template reads it; its other columns under their own titles.
        shown = ReadListPrintColumns(DMData().ADOConnection1(), side_.table, Rt().UseCode);
        auto* columns = DBGrid1->Columns();
        for (int i = 0; i < columns->Count(); ++i) {
            TZdColumn* c = columns->GetColumn(i);
            // The comparison ignores case, so a grid column "goodsid" is not added beside a listed
            // "GoodsId". Columns added on earlier passes are compared too, so a field shown twice
            // in the grid prints once.
            bool listed = false;
            for (const ListPrintColumn& p : shown)
                listed = listed || p.code.compare(c->FieldName(), Qt::CaseInsensitive) == 0;
            if (!listed && ADOqData->active() && ADOqData->findField(c->FieldName()))
                shown << ListPrintColumn{c->FieldName(), c->Title()->GetCaption(), c->GetWidth()};
        }
        return shown;
    }
    // The price list keeps just the print columns its open dataset really has; while the dataset
    // is closed, the result is empty.
    for (const ListPrintColumn& c : TMDIBaseData::PrintColumns())
        if (ADOqData->active() && ADOqData->findField(c.code)) shown << c;
    return shown;
}

// Builds the print statement around the statement on screen, so a filtered list prints filtered.
// Columns the dataset lacks are also passed as absent. That concerns the look-up lists, because
// PrintColumns has already dropped such columns for the price list.
QString TFrmGsPriceData::PrintSql() const {
    QStringList codes, absent;
    for (const ListPrintColumn& c : PrintColumns()) {
        codes << c.code;
        if (!ADOqData->active() || !ADOqData->findField(c.code)) absent << c.code;
    }
    return PartnerPricePrintSql(DMData().ADOConnection1().dialect(), codes, ListStatement(),
                                side_.partner, absent);
}

QVariantList TFrmGsPriceData::PrintSqlParams() const {
    // PrintSql contains the list's own statement with its placeholders, so the same values have to
    // go with it.
    return ListParams();
}

QString TFrmGsPriceData::PrintRightModule() const {
    // Printing from a look-up list is governed by the order form of its side, FrmOrderIn for
    // suppliers and FrmOrderOut for clients, and not by a right of the list itself.
    return lookup_ ? side_.printModule : ModuleCode;
}

// Guards changing as well as deleting: there must be a row, and it must be a price row, because
// its Id is used as a key into the side's price table.
bool TFrmGsPriceData::CanDelete() {
    return showsPrices_ && ADOqData->active() && !ADOqData->isEmpty();
}

void TFrmGsPriceData::openEdit(int mode) {
    std::unique_ptr<TFrmGsPriceEdit> dlg;
    if (side_.supplier)
        dlg = std::make_unique<TFrmSupplierGsPriceEdit>(this);
    else
        dlg = std::make_unique<TFrmClientGsPriceEdit>(this);
    // The current row's Id is also the starting PriceId, so a cancelled dialog brings the list
    // back to where it was. Without price rows the Id is empty and PriceId becomes 0.
    const QString current = showsPrices_ ? CurrentId() : QString();
    dlg->EditMode = quint8(mode);
    dlg->KeyColumn = QStringLiteral("Id");
    dlg->KeyValue = current;
    dlg->PriceId = current.toLongLong();
    dlg->RightModule = ModuleCode;
    // The hook runs once the dialog's fields are set and before it opens, so it can still change
    // them; FormShow reads EditMode and KeyValue after that.
    if (OnEditDialog) OnEditDialog(*dlg);
    ui::ExecModal(dlg.get());
    // PriceId has to be read before the reset, which destroys the dialog.
    const QString back = QString::number(dlg->PriceId);
    dlg.reset();
    // The price list reads its rows again; a look-up list only moves to the returned row.
    if (!lookup_) {
        // The sort order is saved and set again around the requery, so the list keeps the order it
        // was shown in.
        const QString sort = ADOqData->sort();
        ADOqData->requery();
        ADOqData->setSort(sort);
    }
    // The returned Id belongs to the price table, so it is looked for only among price rows, never
    // among purchase lines.
    if (showsPrices_) LocateId(back);
    RefreshCount();
}

void TFrmGsPriceData::BtAddClick() {
    TMDIBaseData::BtAddClick();
    openEdit(1);
}

void TFrmGsPriceData::BtEditClick() {
    TMDIBaseData::BtEditClick();
    if (!CanDelete()) return;  // nothing to change on an empty list
    openEdit(2);
}

// The right is checked first, then that there is a price row, and only then is the user asked. The
// Id is read before the transaction, while the row is still current.
void TFrmGsPriceData::BtDeleteClick() {
    RequireRight(QStringLiteral("Rdelete"));
    if (!CanDelete()) return;
    if (!ConfirmBox(QStringLiteral("询问"), QStringLiteral("是否删除此记录？"), 1, this)) return;
    const qint64 id = CurrentId().toLongLong();
    db::Connection& conn = DMData().ADOConnection1();
    try {
        conn.transact([&] { DeletePartnerPrice(conn, side_.table, id); });
    } catch (const db::DbError& e) {
        // Only database errors are reported here; other exceptions pass on to the caller.
        ReportActionFailure(e, this, QStringLiteral("删除出错！"));
    }
    // Unlike openEdit, this reads the rows again in the look-up lists too, since a deleted row
    // must leave the screen. There is no Id to go back to afterwards.
    const QString sort = ADOqData->sort();
    ADOqData->requery();
    ADOqData->setSort(sort);
    RefreshCount();
}

}  // namespace erp::master
