/*
 * Runs the bill of materials (BOM) windows: the product list, the structure tree of one product,
 * the dialog that edits the component lines under one node, and the reverse tree of where a
 * component is used. Control goes down as nested modal dialogs. Each caller fills the next
 * dialog's public members, such as ProductId, ParentId or ComponentId, before ui::ExecModal,
 * because InitForm reads them. The statements come from production/core and run over the one
 * connection of bomConn(). The stamp read with a BOM header travels through the edit dialog to
 * SaveBom, and the dialog's Saved flag tells the tree to build itself again.
 */
#include "production/ProdBomForms.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateTime>
#include <QDoubleValidator>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QToolButton>
#include <QTreeWidget>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/OperationLog.h"
#include "frame/core/FormIds.h"
#include "frame/core/Formats.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "frame/uMDIBase.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStamp.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "production/core/Bom.h"
#include "production/core/ProdStatements.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::production {

namespace {

// The data module must exist when this is called. The constructors therefore test HasDMData()
// first and give their queries a null connection otherwise.
db::Connection& bomConn() {
    return DMData().ADOConnection1();
}

QString bomNumberText(double v) {
    return QString::number(RoundDigits(8, v), 'g', 15);
}

// The header boxes in one row, read-only.
void bomHeaderRow(QWidget* parent, QBoxLayout* into, BomHeaderBoxes& b) {
    // Adds the label and then the edit, so in an empty layout the code box stands at index 1.
    // TFrmGoodsBom counts on this when it inserts its chooser at index 2. The edit is taken by
    // reference to the pointer, which is how the struct's members get their widgets.
    const auto box = [&](QLineEdit*& edit, const char* name, const char* caption, int width) {
        into->addWidget(NamedLabel(parent, QStringLiteral("Lb") + QString::fromLatin1(name),
                                   QString::fromUtf8(caption)));
        edit = NamedEdit(parent, QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setMaximumWidth(width);
        into->addWidget(edit);
    };
    box(b.EditCode, "EditCode", "编码:", 100);
    box(b.EditName, "EditName", "名称:", 160);
    box(b.EditUnit, "EditUnit", "单位:", 50);
    box(b.EditModel, "EditModel", "型号:", 80);
    box(b.EditStad, "EditStad", "规格:", 80);
    box(b.EditQty, "EditQty", "数量:", 60);
    box(b.Edittime, "Edittime", "定额工时:", 60);
}

// The boxes must have been created by bomHeaderRow before; the pointers are used without a test.
void bomFillBoxes(BomHeaderBoxes& b, const BomHeader& h) {
    b.EditCode->setText(h.GoodsId);
    b.EditName->setText(h.GoodsName);
    b.EditUnit->setText(h.Unit);
    b.EditModel->setText(h.Model);
    b.EditStad->setText(h.Standard);
    b.EditQty->setText(bomNumberText(h.Quantity));
    b.Edittime->setText(bomNumberText(h.lTime));
}

QTreeWidget* bomTreeWidget(QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("Tvtemp"));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    return tree;
}

}  // namespace

// Rebuilds the tree from a flat list in which Parent is the index of an earlier node and a
// negative Parent means a root. A parent has to come before its children, since items.at() looks
// up an item already made. The tree owns the items; the local list only maps index to item.
void FillBomTree(QTreeWidget* tree, const QList<BomNode>& nodes, QWidget* owner) {
    tree->clear();
    QList<QTreeWidgetItem*> items;
    for (const BomNode& n : nodes) {
        // Parents of -1, 0, 0, 1 give one root with two children, and the fourth node goes under
        // the first child.
        QTreeWidgetItem* item =
            n.Parent < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(items.at(n.Parent));
        item->setText(0, n.Caption);
        // The caption is for display; the goods code travels in the user role, where SelectedCode
        // and the click handler read it back.
        item->setData(0, Qt::UserRole, n.Code);
        items << item;
    }
    // No node is current until the clerk picks one.
    tree->expandAll();
    // Cycles are reported after the tree is filled, and the loop stops at the first one, so a
    // structure with several cycles brings up a single message.
    for (const BomNode& n : nodes)
        if (!n.Cycle.isEmpty()) {
            ShowInfo(QStringLiteral("\"") + n.Code + QStringLiteral("\"被循环调用,循环关系为:") +
                         n.Cycle,
                     owner);
            break;
        }
}

// ---------------------------------------------------------------- the list

TFrmGoodsBomData3::TFrmGoodsBomData3(QWidget* parent) : TMDIBaseData(parent) {
    setObjectName(QStringLiteral("FrmGoodsBomData3"));
    setWindowTitle(QStringLiteral("物料清单"));
    ChkAdd->hide();
    // The cast gives null both for a panel with no layout and for a layout of another kind, so the
    // row of search widgets needs the fallback below.
    auto* top = qobject_cast<QBoxLayout*>(PanelTop->layout());
    if (!top) top = new QHBoxLayout(PanelTop);
    PanelTop->show();
    top->addWidget(
        NamedLabel(PanelTop, QStringLiteral("Label1"), QStringLiteral("商品编码/名称:")));
    EditFind = NamedEdit(PanelTop, QStringLiteral("EditFind"));
    EditFind->setMaximumWidth(200);
    top->addWidget(EditFind);
    SbtFind = NamedToolButton(PanelTop, "SbtFind", QStringLiteral("查询"), QStringLiteral("查询"));
    top->addWidget(SbtFind);
    top->addStretch();
    ConnectAction(this, SbtFind, &QToolButton::clicked, [this] { SbtFindClick(); });
    ConnectAction(this, EditFind, &QLineEdit::returnPressed, [this] { SbtFindClick(); });
}

// The condition and its values are cleared before the first Reload, so the window opens with the
// unfiltered list.
void TFrmGoodsBomData3::InitForm() {
    TMDIBaseData::InitForm();
    ReportFile = QStringLiteral("Goodsbom.rmf");
    HelpPage = QStringLiteral("spzl.htm");
    PrintWhere.clear();
    PrintParams.clear();
    Reload();
}

// PrintWhere holds the condition text and PrintParams the values for it. They belong together and
// must be changed as a pair, or the statement and its values no longer match.
void TFrmGoodsBomData3::Reload() {
    OpenList(BomListSql(PrintWhere), PrintParams);
}

// An empty box gives an empty condition and so the whole list; other text is searched in code and
// name, without trimming. The condition is stored rather than used once, so the reloads after
// adding, editing and deleting keep the same filter.
void TFrmGoodsBomData3::SbtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("RBrow"))) return;
    const QString text = EditFind->text();
    const QueryCondition find =
        text.isEmpty() ? QueryCondition()
                       : QueryCondition::containsAny(
                             {QStringLiteral("GoodsId"), QStringLiteral("GoodsName")}, text);
    PrintWhere = ConditionSql(find);
    PrintParams = find.values();
    Reload();
}

void TFrmGoodsBomData3::BtAddClick() {
    TMDIBaseData::BtAddClick();
    TFrmGoodsBom tree(this);
    // The chooser is shown before the dialog runs: InitForm and the key filter of the tree dialog
    // take its visibility as the sign that a new BOM is being made.
    tree.SbtGoods->show();
    tree.Boxes.EditName->setReadOnly(false);
    ui::ExecModal(&tree);
    // Reloads whatever way the dialog was left, since the edit dialog nested in it saves on its
    // own and may have stored a BOM already.
    Reload();
}

// The tree dialog gets the product by its code. The header boxes are filled here because its
// InitForm loads just the tree and the components; a product without a BOM header leaves them
// empty.
void TFrmGoodsBomData3::BtEditClick() {
    TMDIBaseData::BtEditClick();
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    TFrmGoodsBom tree(this);
    tree.ProductId = id;
    if (const auto h = ReadBomHeader(bomConn(), id)) bomFillBoxes(tree.Boxes, *h);
    ui::ExecModal(&tree);
    Reload();
    // Reloading opens the list anew, so the row is looked up again by the code remembered before
    // the dialog.
    LocateId(id);
}

// Deletes under the stamp of the row as the list shows it, so a BOM changed elsewhere since then
// is refused with RowChanged. That case reloads the list, and the next attempt carries the new
// stamp; other database errors leave the list as it was.
void TFrmGoodsBomData3::BtDeleteClick() {
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    if (!CheckRight(ModuleCode, QStringLiteral("RDelete"))) return;
    if (!ui::AskOkCancel(QStringLiteral("询问"), QStringLiteral("是否删除此记录？"), this)) return;
    try {
        DeleteBom(bomConn(), id, db::RowStampOf(*ADOqData));
    } catch (const db::RowChanged& e) {
        ShowInfo(e.message(), this);
        Reload();
        return;
    } catch (const db::DbError& e) {
        ReportActionFailure(e, this, QStringLiteral("删除出错！"));
        return;
    }
    Reload();
}

void TFrmGoodsBomData3::BtPrintClick() {
    RequirePrintRight();
    // The optional lets the report be made inside the try block and used after it. The catch
    // returns, so the dereference below finds a value.
    std::optional<report::PreparedReport> prepared;
    try {
        prepared = PrepareReport();
    } catch (const report::ReportError& e) {
        ShowInfo(e.message(), this);
        return;
    }
    // The print menu opens once the preview is closed.
    report::ReportPreview preview(std::move(*prepared), this);
    ui::ExecModal(&preview);
}

// ---------------------------------------------------------------- the tree

TFrmGoodsBom::TFrmGoodsBom(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmGoodsBom"));
    setWindowTitle(QStringLiteral("物料清单"));
    auto* outer = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    bomHeaderRow(this, head, Boxes);
    SbtGoods = LookupButton(this, QStringLiteral("SbtGoods"));
    SbtGoods->setToolTip(QStringLiteral("选择类别"));
    // Shown, the chooser is the one way to a new BOM's product: Tab reaches it.
    SbtGoods->setFocusPolicy(Qt::StrongFocus);
    // Hidden unless the list's add handler shows it, so for an existing BOM the product cannot be
    // swapped.
    SbtGoods->hide();
    // Index 2 is the place right after the code box, behind its label at 0 and the edit at 1.
    head->insertWidget(2, SbtGoods);
    // The button is created after all the boxes, so without this Tab would reach it last instead
    // of straight after the code.
    QWidget::setTabOrder(Boxes.EditCode, SbtGoods);
    outer->addLayout(head);
    auto* buttons = new QHBoxLayout;
    BtFind = NamedButton(QStringLiteral("BtFind"), QStringLiteral("逆向查询(&F)"), this);
    BtEdit = NamedButton(QStringLiteral("BtEdit"), QStringLiteral("修改清单(&E)"), this);
    BtEdit->setToolTip(QStringLiteral("修改当前结点的配料清单,快捷键[Alt+M]"));
    BtExit = NamedButton(QStringLiteral("BtExit"), QStringLiteral("退出"), this);
    buttons->addWidget(BtFind);
    buttons->addWidget(BtEdit);
    buttons->addStretch();
    buttons->addWidget(BtExit);
    outer->addLayout(buttons);
    auto* split = new QSplitter(this);
    Tvtemp = bomTreeWidget(split);
    // The query is owned by dlt_, AdoqDlt is a plain pointer to it, and the data source below
    // links it to the grid. All of them have to live as long as the dialog.
    dlt_ = std::make_unique<db::SqlQuery>(HasDMData() ? &bomConn() : nullptr);
    dlt_->name = QStringLiteral("AdoqDlt");
    dlt_->setReadOnly(true);
    AdoqDlt = dlt_.get();
    source_ = std::make_unique<db::DataSource>(AdoqDlt);
    DBGrid1 = new TDBGrid(split);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(source_.get());
    DBGrid1->AddColumn(QStringLiteral("GoodsId"), QStringLiteral("编码"), 80, true);
    DBGrid1->AddColumn(QStringLiteral("GoodsName"), QStringLiteral("名称"), 115, true);
    DBGrid1->AddColumn(QStringLiteral("Unit"), QStringLiteral("单位"), 39, true);
    DBGrid1->AddColumn(QStringLiteral("Quantity"), QStringLiteral("数量"), 49, true);
    DBGrid1->AddColumn(QStringLiteral("Wastage"), QStringLiteral("损耗率%"), 55, true);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    outer->addWidget(split, 1);
    ConnectAction(this, BtFind, &QPushButton::clicked, [this] { BtFindClick(); });
    ConnectAction(this, BtEdit, &QPushButton::clicked, [this] { BtEditClick(); });
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { closeForm(); });
    ConnectAction(this, SbtGoods, &QToolButton::clicked, [this] { SbtGoodsClick(); });
    Boxes.EditCode->installEventFilter(this);
    // Esc on the tree closes the dialog; the header boxes and the component
    // list keep their keys.
    WireFormKeys({Tvtemp});
    // A mouse click loads the component list. Moving through the tree with the arrow keys changes
    // the current node, which the two buttons work on, but leaves the list as it is.
    ConnectAction(this, Tvtemp, &QTreeWidget::itemClicked, [this](QTreeWidgetItem* item, int) {
        ShowComponents(item->data(0, Qt::UserRole).toString());
    });
    // The keyboard entering the tree picks the node it lands on, shown as picked.
    connect(Tvtemp, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current && Tvtemp->selectedItems().isEmpty()) current->setSelected(true);
    });
    resize(860, 560);
}

TFrmGoodsBom::~TFrmGoodsBom() = default;

// ProductId must be set before this runs. For a new BOM it is empty, the tree stays empty, and the
// focus goes to the code box, where the chooser keys work.
void TFrmGoodsBom::InitForm() {
    TFrmBaseD::InitForm();
    BuildTree();
    ShowComponents(ProductId);
    if (SbtGoods->isVisibleTo(this)) Boxes.EditCode->setFocus();
}

// Opens the goods chooser on F5 or on the plus of the numeric keypad, while the chooser button is
// shown. The plus of the main keyboard lacks the keypad modifier and goes through as text.
// Returning true keeps the key from the edit.
bool TFrmGoodsBom::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Boxes.EditCode && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool chooserKey =
            key->key() == Qt::Key_F5 ||
            (key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier));
        if (chooserKey && SbtGoods->isVisibleTo(this)) {
            runAction([this] { SbtGoodsClick(); });
            Boxes.EditCode->setFocus();
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

// Empty when no node is current, which is the state after each build of the tree; the edit and
// reverse query handlers then do nothing.
QString TFrmGoodsBom::SelectedCode() const {
    QTreeWidgetItem* item = Tvtemp->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// The tree is cleared before the test, so an empty product leaves an empty tree and not the
// previous one.
void TFrmGoodsBom::BuildTree() {
    Tvtemp->clear();
    if (ProductId.isEmpty()) return;
    FillBomTree(Tvtemp, BomTree(bomConn(), ProductId), this);
}

// The query has to be closed and opened again for the new parameter to take effect. The list holds
// the components of the one given code, not those of the levels below it.
void TFrmGoodsBom::ShowComponents(const QString& code) {
    AdoqDlt->close();
    AdoqDlt->setSql(BomComponentsSql());
    AdoqDlt->setParam(QStringLiteral("PGoodsId"), code);
    AdoqDlt->open();
}

// Edits the BOM of the current node, which may be a component deep in the tree and not the product
// itself. The header comes from the node's own BOM, else from the goods record, else just the code
// with quantity 1 and labour time 0.
void TFrmGoodsBom::BtEditClick() {
    const QString code = SelectedCode();
    if (code.isEmpty()) return;
    TFrmBillGoodsBom edit(this);
    edit.ParentId = code;
    std::optional<BomHeader> h = ReadBomHeader(bomConn(), code);
    if (!h) h = GoodsAsBomHeader(bomConn(), code);
    // The stamp is taken together with the header shown, so that SaveBom can tell whether the BOM
    // changed while the dialog was open.
    edit.ReadStamp = h ? h->Stamp : BomStamp();
    if (h) {
        // This box is the key the save passes to SaveBom, so it falls back to the node's code when
        // the header brings none.
        edit.Edit3->setText(h->GoodsId.isEmpty() ? code : h->GoodsId);
        edit.EditName->setText(h->GoodsName);
        edit.EditUnit->setText(h->Unit);
        edit.EditModel->setText(h->Model);
        edit.EditStad->setText(h->Standard);
        edit.Edit4->setText(bomNumberText(h->Quantity));
        edit.Edittime->setText(bomNumberText(h->lTime));
    } else {
        edit.Edit3->setText(code);
        edit.Edit4->setText(QStringLiteral("1"));
        edit.Edittime->setText(QStringLiteral("0"));
    }
    ui::ExecModal(&edit);
    // The tree is built again; the grid keeps the node it showed.
    if (edit.Saved) BuildTree();
}

void TFrmGoodsBom::BtFindClick() {
    const QString code = SelectedCode();
    if (code.isEmpty()) return;
    TFrmGoodsBomRe used(this);
    used.ComponentId = code;
    used.Boxes.EditCode->setText(code);
    // The values are read by position: name, unit, model, standard, quantity, labour time. A
    // change to the column order in SelectComponentUse has to be made here too. Without a row the
    // dialog shows just the code.
    QSqlQuery q = SelectComponentUse(bomConn(), code);
    if (q.next()) {
        used.Boxes.EditName->setText(q.value(0).toString());
        used.Boxes.EditUnit->setText(q.value(1).toString());
        used.Boxes.EditModel->setText(q.value(2).toString());
        used.Boxes.EditStad->setText(q.value(3).toString());
        used.Boxes.EditQty->setText(bomNumberText(q.value(4).toDouble()));
        used.Boxes.Edittime->setText(bomNumberText(q.value(5).toDouble()));
    }
    // Releases the result before the modal dialog starts its own reading over the same connection.
    q.finish();
    ui::ExecModal(&used);
}

// Takes the product for a new BOM from the chooser. A cancelled chooser leaves the boxes alone,
// and the code already there is used again. The tree then gets a single root node; once it is
// picked, BtEditClick can enter its lines, and a save there builds the full tree.
void TFrmGoodsBom::SbtGoodsClick() {
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmFindGoods));
    if (auto* lookup = dynamic_cast<TFrmFindCode*>(form.get())) {
        ui::ExecModal(lookup);
        if (!lookup->SelectedId.trimmed().isEmpty()) {
            Boxes.EditName->setText(lookup->SelectedName.trimmed());
            Boxes.EditCode->setText(lookup->SelectedId.trimmed());
        }
    }
    ProductId = Boxes.EditCode->text().trimmed();
    Tvtemp->clear();
    if (ProductId.isEmpty()) return;
    const std::optional<BomHeader> h = ReadBomHeader(bomConn(), ProductId);
    auto* root = new QTreeWidgetItem(Tvtemp);
    root->setText(0, ProductId + QStringLiteral(" ") + (h ? h->GoodsName : QString()) +
                         QStringLiteral(" (数量:1)"));
    root->setData(0, Qt::UserRole, ProductId);
}

// ---------------------------------------------------------------- the edit dialog

TFrmBillGoodsBom::TFrmBillGoodsBom(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmBillGoodsBom"));
    setWindowTitle(QStringLiteral("修改清单"));
    auto* outer = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    // Each box takes two grid columns, the label at col and the edit at col + 1, so the boxes
    // start at columns 0, 2, 4 and 6.
    const auto box = [&](QLineEdit*& e, const char* name, const char* caption, int row, int col,
                         bool readOnly) {
        head->addWidget(NamedLabel(this, QStringLiteral("Lb") + QString::fromLatin1(name),
                                   QString::fromUtf8(caption)),
                        row, col);
        e = NamedEdit(this, QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        head->addWidget(e, row, col + 1);
    };
    box(Edit3, "Edit3", "父项编号:", 0, 0, true);
    box(EditName, "EditName", "父项名称:", 0, 2, true);
    box(EditUnit, "EditUnit", "单位:", 0, 4, true);
    box(EditModel, "EditModel", "型号:", 1, 0, true);
    box(EditStad, "EditStad", "规格:", 1, 2, true);
    box(Edit4, "Edit4", "数量:", 1, 4, false);
    box(Edittime, "Edittime", "定额工时:", 1, 6, false);
    // Numbers only: a letter is not taken.
    for (QLineEdit* e : {Edit4, Edittime}) {
        auto* v = new QDoubleValidator(e);
        v->setNotation(QDoubleValidator::StandardNotation);
        e->setValidator(v);
    }
    LbState = NamedLabel(this, QStringLiteral("LbState"), QStringLiteral("(新增)"));
    head->addWidget(LbState, 0, 6);
    outer->addLayout(head);

    PanelBt = new QFrame(this);
    PanelBt->setObjectName(QStringLiteral("PanelBt"));
    auto* buttons = new QHBoxLayout(PanelBt);
    BtAddrec = NamedButton(QStringLiteral("BtAddrec"), QStringLiteral("新增记录"), PanelBt);
    BtDelRec = NamedButton(QStringLiteral("BtDelRec"), QStringLiteral("删除记录"), PanelBt);
    BtAddBatch = NamedButton(QStringLiteral("BtAddBatch"), QStringLiteral("引入子项记录"), PanelBt);
    BtSave = NamedButton(QStringLiteral("BtSave"), QStringLiteral("确定(&O)"), PanelBt);
    BtClose = NamedButton(QStringLiteral("BtClose"), QStringLiteral("取消(&C)"), PanelBt);
    for (QPushButton* b : {BtAddrec, BtDelRec, BtAddBatch}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtSave);
    buttons->addWidget(BtClose);
    outer->addWidget(PanelBt);

    lines_ = std::make_unique<db::SqlQuery>(HasDMData() ? &bomConn() : nullptr);
    lines_->name = QStringLiteral("Lines");
    Lines = lines_.get();
    Lines->setSql(BomLinesSql());
    Lines->declareFieldType(QStringLiteral("Quantity"), db::FieldType::Float);
    Lines->declareFieldType(QStringLiteral("Wastage"), db::FieldType::Float);
    // Posting and deleting a line both renew the total. Cancelling a new line has no such hook, so
    // BtDelRecClick calls RefreshSum itself.
    Lines->AfterPost = [this](db::DataSet&) { RefreshSum(); };
    Lines->AfterDelete = [this](db::DataSet&) { RefreshSum(); };
    source_ = std::make_unique<db::DataSource>(Lines);
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(source_.get());
    // The goods code must stay the first column: the double click and the key handlers recognise
    // it by index 0, while other columns are found by field name.
    DBGrid1->AddColumn(QStringLiteral("GoodsId"), QStringLiteral("商品编号"), 100);
    DBGrid1->AddColumn(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 177);
    DBGrid1->AddColumn(QStringLiteral("Model"), QStringLiteral("型号"), 82, true);
    DBGrid1->AddColumn(QStringLiteral("Standard"), QStringLiteral("规格"), 73, true);
    DBGrid1->AddColumn(QStringLiteral("Unit"), QStringLiteral("单位"), 50, true);
    DBGrid1->AddColumn(QStringLiteral("Quantity"), QStringLiteral("数量"), 70);
    DBGrid1->AddColumn(QStringLiteral("Wastage"), QStringLiteral("损耗率%"), 59);
    DBGrid1->AddColumn(QStringLiteral("Remark"), QStringLiteral("备注"), 94);
    outer->addWidget(DBGrid1, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(NamedLabel(this, QStringLiteral("Label8"), QStringLiteral("数量合计:")));
    Edit1 = NamedEdit(this, QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setMaximumWidth(120);
    foot->addWidget(Edit1);
    outer->addLayout(foot);

    DBGrid1->OnDblClick = [this](QObject*) { runAction([this] { DBGrid1DblClick(); }); };
    DBGrid1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        runAction([&] { DBGrid1KeyDown(key); });
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* n1 = PopupMenu1->addAction(QStringLiteral("新增明细(F4)"));
    n1->setObjectName(QStringLiteral("N1"));
    QAction* n2 = PopupMenu1->addAction(QStringLiteral("删除明细(F3)"));
    n2->setObjectName(QStringLiteral("N2"));
    ConnectAction(this, n1, &QAction::triggered, [this] { N1Click(); });
    ConnectAction(this, n2, &QAction::triggered, [this] { N2Click(); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectAction(this, DBGrid1, &QWidget::customContextMenuRequested,
                  [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->mapToGlobal(p)); });
    ConnectAction(this, BtAddrec, &QPushButton::clicked, [this] { BtAddrecClick(); });
    ConnectAction(this, BtDelRec, &QPushButton::clicked, [this] { BtDelRecClick(); });
    ConnectAction(this, BtAddBatch, &QPushButton::clicked, [this] { BtAddBatchClick(); });
    ConnectAction(this, BtSave, &QPushButton::clicked, [this] { BtSaveClick(); });
    ConnectAction(this, BtClose, &QPushButton::clicked, [this] { BtCloseClick(); });
    // Enter moves on and Esc closes from the header's boxes; the lines and
    // the buttons keep their keys.
    WireFormKeysOfEdits();
    resize(880, 520);
}

TFrmBillGoodsBom::~TFrmBillGoodsBom() = default;

// Starts a fresh run: the close flags are reset and the lines read for ParentId, which the caller
// must have set. The text handlers are attached after the open, to the fields of the opened set.
void TFrmBillGoodsBom::InitForm() {
    TFrmBaseD::InitForm();
    TMDIBase::ColourPanels(PanelBt, DBGrid1);
    Saved = false;
    closing_ = false;
    exitLogged_ = false;
    Lines->close();
    Lines->setParam(QStringLiteral("PGoodsId"), ParentId);
    Lines->open();
    // Text typed into the goods code or name cell: the goods of that code or
    // barcode, else the lookup.
    for (const char* name : {"GoodsId", "GoodsName"})
        if (db::Field* f = Lines->findField(QString::fromLatin1(name)))
            f->OnSetText = [this](db::Field& field, const QString& text) {
                typedGoods(field, text);
            };
    RefreshSum();
    Edit4->setFocus();
}

// Leads Enter from the quantity to the labour time and from there to the goods column of the
// lines. These cases return before the base handler, so that it does not move the focus a second
// time.
void TFrmBillGoodsBom::FormKeyDown(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == Edit4) {
        event->accept();
        Edittime->setFocus();
        return;
    }
    if (enter && focusWidget() == Edittime) {
        event->accept();
        goToColumn("GoodsId");
        DBGrid1->setFocus();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

// Writes the goods into the current line and posts it, which also renews the total. A line being
// inserted or edited is used as it is. Replacing the goods of an existing line resets its quantity
// to 1, its wastage to 0 and its remark to empty. Goods not found leave the fields untouched and
// the line unposted.
void TFrmBillGoodsBom::FillLine(const QString& goodsId) {
    if (Lines->state() == db::DataSetState::Browse) Lines->edit();
    const std::optional<BomHeader> g = GoodsAsBomHeader(bomConn(), goodsId);
    if (!g) return;
    Lines->fieldByName(QStringLiteral("GoodsId")).setValue(g->GoodsId);
    Lines->fieldByName(QStringLiteral("GoodsName")).setValue(g->GoodsName);
    Lines->fieldByName(QStringLiteral("Unit")).setValue(g->Unit);
    Lines->fieldByName(QStringLiteral("Model")).setValue(g->Model);
    Lines->fieldByName(QStringLiteral("Standard")).setValue(g->Standard);
    Lines->fieldByName(QStringLiteral("Quantity")).setValue(1.0);
    Lines->fieldByName(QStringLiteral("Wastage")).setValue(0.0);
    Lines->fieldByName(QStringLiteral("Remark")).setValue(QString());
    Lines->fieldByName(QStringLiteral("PGoodsId")).setValue(ParentId);
    Lines->post();
}

// Runs when the text of the code or name cell goes into its field. The typed text is stored first,
// then tried as a code or barcode, and only a miss opens the lookup. A goods found either way goes
// through FillLine, which overwrites the typed text.
void TFrmBillGoodsBom::typedGoods(db::Field& cell, const QString& text) {
    if (Lines->state() == db::DataSetState::Browse) Lines->edit();
    cell.setValue(text);
    // A cleared cell looks nothing up; a typed text is looked up as typed.
    if (text.trimmed().isEmpty()) return;
    const QString typed = text;
    const QString id = BomGoodsByCodeOrBarcode(bomConn(), typed);
    if (!id.isEmpty()) {
        FillLine(id);
        return;
    }
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmFindGoods));
    auto* lookup = dynamic_cast<TFrmFindCode*>(form.get());
    if (!lookup) return;
    // SelectedId works in both directions: it takes the typed text into the lookup and brings the
    // chosen code back.
    lookup->SelectedId = typed;
    ui::ExecModal(lookup);
    DBGrid1->setFocus(Qt::OtherFocusReason);
    if (!lookup->SelectedId.trimmed().isEmpty())
        FillLine(lookup->SelectedId.trimmed());
    else
        typedLookupCancelled_ = true;  // the typed text stays, the cursor with it
}

// Looks at the current line only; a closed set or a missing field counts as no goods, and so does
// a code of blanks.
bool TFrmBillGoodsBom::lineHasGoods() const {
    db::Field* f = Lines->active() ? Lines->findField(QStringLiteral("GoodsId")) : nullptr;
    return f && !f->asString().trimmed().isEmpty();
}

// Finds the column by its field name, so callers do not depend on the column order; an unknown
// name leaves the selection where it is.
void TFrmBillGoodsBom::goToColumn(const char* field) {
    for (int i = 0; i < DBGrid1->Columns()->Count(); ++i)
        if (DBGrid1->Columns()->GetColumn(i)->FieldName() == QLatin1String(field))
            DBGrid1->SetSelectedIndex(i);
}

// Works in the goods column only. The chosen goods replace those of the current line, and a line
// is appended just when there is none to replace. The append waits until the lookup has returned a
// choice, so cancelling leaves no empty line behind.
void TFrmBillGoodsBom::DBGrid1DblClick() {
    if (DBGrid1->GetSelectedIndex() != 0) return;
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmFindGoods));
    auto* lookup = dynamic_cast<TFrmFindCode*>(form.get());
    if (!lookup) return;
    ui::ExecModal(lookup);
    DBGrid1->setFocus(Qt::OtherFocusReason);
    if (lookup->SelectedId.trimmed().isEmpty()) return;
    if (Lines->isEmpty()) Lines->append();
    FillLine(lookup->SelectedId.trimmed());
}

// Hands the grid's situation and its actions to the shared LineGridKeyDown, which decides what a
// key does. Keys and menu end in the same methods, so N1Click and N2Click must stay usable from
// both.
void TFrmBillGoodsBom::DBGrid1KeyDown(int& key) {
    LineGridKeys keys;
    keys.lines = Lines;
    keys.itemColumn = DBGrid1->GetSelectedIndex() == 0;
    keys.lineHasItem = [this] { return lineHasGoods(); };
    keys.moveOn = [this] { DBGrid1KeyPress(); };
    keys.lookUp = [this] { DBGrid1DblClick(); };
    keys.addLine = [this] { N1Click(); };
    keys.deleteLine = [this] { N2Click(); };
    // The dialog edits from its opening to its close.
    LineGridKeyDown(key, keys, true, this);
}

// Moves the cursor on through a line: from the goods code to the quantity, then one column at a
// time, and from the last column to the next line.
void TFrmBillGoodsBom::DBGrid1KeyPress() {
    if (!Lines->active()) return;
    // The cell's text into its field; its own lookup just cancelled: nothing more.
    typedLookupCancelled_ = false;
    // Writing the cell's text into its field can run typedGoods and with it the lookup. The flag
    // is therefore cleared before and tested after. Without the test a cancelled lookup would
    // still move on, since the typed text left in the cell counts as goods.
    if (Lines->state() != db::DataSetState::Browse) Lines->updateRecord();
    if (typedLookupCancelled_) return;
    const int col = DBGrid1->GetSelectedIndex();
    const int count = DBGrid1->Columns()->Count();
    if (col < 0 || col >= count) return;
    if (col == 0) {
        if (lineHasGoods())
            goToColumn("Quantity");
        else
            DBGrid1DblClick();
        return;
    }
    // With the eight columns of this grid the quantity is index 5, so the cursor goes on to the
    // wastage at 6 and the remark at 7, where this test fails and the line is finished.
    if (col < count - 1) {
        DBGrid1->SetSelectedIndex(col + 1);
        return;
    }
    // A line without goods is not posted; the cursor goes back to its code.
    if (!lineHasGoods()) {
        goToColumn("GoodsId");
        return;
    }
    if (Lines->state() != db::DataSetState::Browse) Lines->post();
    const int lines = TMDIBase::LineCountOf(*Lines);
    if (Lines->recNo() < lines)
        Lines->next();
    else if (lines < Rt().BillLen)
        Lines->append();
    goToColumn("GoodsId");
}

// A new line is opened only from a line with goods, so empty lines do not pile up; the current
// line is posted first.
void TFrmBillGoodsBom::N1Click() {
    if (!Lines->active()) return;
    if (!lineHasGoods()) return;
    if (Lines->state() != db::DataSetState::Browse) Lines->post();
    Lines->append();
    goToColumn("GoodsId");
}

void TFrmBillGoodsBom::N2Click() {
    BtDelRecClick();
}

void TFrmBillGoodsBom::BtAddrecClick() {
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmFindGoods));
    auto* lookup = dynamic_cast<TFrmFindCode*>(form.get());
    if (!lookup) return;
    ui::ExecModal(lookup);
    if (lookup->SelectedId.trimmed().isEmpty()) return;
    // A pending edit is settled before the append. Both come after the lookup, so a cancelled
    // choice changes nothing in the lines.
    Lines->checkBrowseMode();
    Lines->append();
    FillLine(lookup->SelectedId.trimmed());
}

void TFrmBillGoodsBom::BtDelRecClick() {
    if (!Lines->active() || Lines->isEmpty()) return;
    // A line still being inserted is not yet a record, so it is cancelled and not deleted.
    if (Lines->state() == db::DataSetState::Insert) {
        Lines->cancel();
    } else {
        Lines->deleteRecord();
    }
    RefreshSum();
}

// Takes the component lines of another product as new lines here. The children are read before the
// current line is touched, so a product without any gives just the message. FillLine posts each
// line before the next append.
void TFrmBillGoodsBom::BtAddBatchClick() {
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmFindGoods));
    auto* lookup = dynamic_cast<TFrmFindCode*>(form.get());
    if (!lookup) return;
    ui::ExecModal(lookup);
    if (lookup->SelectedId.trimmed().isEmpty()) return;
    const QList<BomLine> children = ImportChildLines(bomConn(), lookup->SelectedId.trimmed());
    if (children.isEmpty()) {
        ShowInfo(QStringLiteral("没有可导入的子项记录!"), this);
        return;
    }
    Lines->checkBrowseMode();
    for (const BomLine& l : children) {
        Lines->append();
        FillLine(l.GoodsId);
    }
}

// Adds up the quantities of all lines, so 1.5 and 2 show as "3.5". It walks the set only in Browse
// state: moving off a line being edited would post it, and the post would call this method again.
void TFrmBillGoodsBom::RefreshSum() {
    double sum = 0;
    if (Lines->active() && !Lines->isEmpty() && Lines->state() == db::DataSetState::Browse) {
        // The walk moves the real cursor, so the position is kept and restored, and the controls
        // are switched off meanwhile so that the grid does not follow.
        const int here = Lines->recNo();
        Lines->disableControls();
        for (Lines->first(); !Lines->eof(); Lines->next())
            sum += Lines->fieldByName(QStringLiteral("Quantity")).asFloat();
        Lines->setRecNo(here);
        Lines->enableControls();
    }
    Edit1->setText(bomNumberText(sum));
}

// Collects the lines with goods, checks the two header numbers and leaves the remaining rules to
// SaveBom. On a refusal or an error the dialog stays open with its lines, so the user can correct
// them and try again.
void TFrmBillGoodsBom::BtSaveClick() {
    // The line still being edited has to be posted first, or its last changes would not be
    // collected.
    if (Lines->state() != db::DataSetState::Browse) Lines->post();
    QList<BomLine> lines;
    for (Lines->first(); !Lines->eof(); Lines->next()) {
        const QString goods = Lines->fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
        if (goods.isEmpty()) continue;  // an empty line the user left
        lines << BomLine{goods, Lines->fieldByName(QStringLiteral("GoodsName")).asString(),
                         Lines->fieldByName(QStringLiteral("Quantity")).asFloat(),
                         Lines->fieldByName(QStringLiteral("Wastage")).asFloat(),
                         Lines->fieldByName(QStringLiteral("Remark")).asString()};
    }
    // With no goods left the dialog closes as on cancel. SaveBom is not called, so a stored BOM
    // stays; removing one is done by the delete of the list.
    if (lines.isEmpty()) {
        BtCloseClick();
        return;
    }
    // Both boxes as numbers: an empty one is none either.
    bool qtyOk = false, timeOk = false;
    // The validator lets unfinished input such as an empty box or a lone minus stand, so the
    // conversion result has to be tested here.
    const double batch = Edit4->text().trimmed().toDouble(&qtyOk);
    const double labour = Edittime->text().trimmed().toDouble(&timeOk);
    if (!qtyOk || !timeOk) {
        ShowInfo(QStringLiteral("存盘失败！"), this);
        return;
    }
    BomRefusal r;
    try {
        // A broken rule comes back as a refusal, while a changed stamp or a database failure
        // arrives as an exception; the three are shown differently.
        r = SaveBom(bomConn(), Edit3->text().trimmed(), batch, labour, lines, ReadStamp);
    } catch (const db::RowChanged& e) {
        ShowInfo(e.message(), this);
        return;
    } catch (const db::DbError& e) {
        ReportActionFailure(e, this, QStringLiteral("存盘失败！"));
        return;
    }
    if (r) {
        if (r.line >= 0) {
            // The line the refusal names becomes the current one.
            int seen = -1;
            for (Lines->first(); !Lines->eof(); Lines->next())
                if (!Lines->fieldByName(QStringLiteral("GoodsId")).asString().trimmed().isEmpty() &&
                    ++seen == r.line)
                    break;
        }
        if (r.cycle)
            ShowActionError(r.message, this);
        else
            ShowInfo(r.message, this);
        return;
    }
    // Both flags are set before accept(), so a FormClose during the closing does not ask about
    // unsaved work.
    Saved = true;
    closing_ = true;
    writeExitLog();
    accept();
}

// Drops a line still being edited and closes without a question, since the button itself is the
// user's decision. Lines posted earlier were held for SaveBom, which is not called here.
void TFrmBillGoodsBom::BtCloseClick() {
    if (Lines->active() && Lines->state() != db::DataSetState::Browse) Lines->cancel();
    closing_ = true;
    writeExitLog();
    reject();
}

// Asks only when the dialog closes by another way than its two buttons, which set closing_ first.
// Returning false keeps it open and writes no log row.
bool TFrmBillGoodsBom::FormClose() {
    if (!closing_ && !Saved && !ConfirmExitUnsaved(this)) return false;
    writeExitLog();
    return true;
}

// Both the buttons and FormClose come here, and one closing can pass through both; exitLogged_
// keeps that to a single row. InitForm resets it for the next opening.
void TFrmBillGoodsBom::writeExitLog() {
    // The document base's close writes its exit row, here under the dialog's caption.
    if (exitLogged_ || !HasDMData()) return;
    exitLogged_ = true;
    WriteExitLog(bomConn(), Rt().UseName, windowTitle(),
                 DateTimeText(QDateTime::currentDateTime()));
}

// ---------------------------------------------------------------- where used

TFrmGoodsBomRe::TFrmGoodsBomRe(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmGoodsBomRe"));
    setWindowTitle(QStringLiteral("物料清单"));
    auto* outer = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    bomHeaderRow(this, head, Boxes);
    outer->addLayout(head);
    Tvtemp = bomTreeWidget(this);
    outer->addWidget(Tvtemp, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtExit = NamedButton(QStringLiteral("BtExit"), QStringLiteral("退出"), this);
    buttons->addWidget(BtExit);
    outer->addLayout(buttons);
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { closeForm(); });
    // Esc closes the dialog from the header's boxes.
    WireFormKeysOfEdits();
    resize(720, 480);
}

// ComponentId and the header boxes are set by the caller. The reverse structure comes in the same
// flat node form as the BOM tree, so FillBomTree shows it and reports a cycle in the same way.
void TFrmGoodsBomRe::InitForm() {
    TFrmBaseD::InitForm();
    FillBomTree(Tvtemp, WhereUsedTree(bomConn(), ComponentId), this);
}

}  // namespace erp::production
