/*
 * Builds the search condition of a master-data list, one column at a time. InitForm loads the
 * searchable columns and empties the conditions; moving through the first grid swaps in the editor
 * for that column's kind. Adding turns the editor's content into an entry of conditions_, which
 * the second grid mirrors. Confirming folds the entries into one QueryCondition and renders it
 * before accept(). Closing runs through done(), which overwrites the three outputs unless the
 * result is Accepted.
 */
#include "master/FrmFindData.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/core/FindColumns.h"
#include "master/core/MasterRows.h"
#include "master/uSortData.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/ui/Dialogs.h"
#include "schema/QueryCatalogue.h"
#include "schema/Schema.h"

namespace erp::master {

namespace {

// Makes a read-only list with no rows yet. The callers fill row i from entry i of a backing list,
// so the cells are closed to editing.
QTableWidget* findCondGrid(const QString& name, const QStringList& titles, QWidget* parent) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTabKeyNavigation(false);  // Tab leaves the list for the next control
    g->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(242, 228, 185); }"));
    return g;
}

QPushButton* findCondButton(const char* name, const char* text, QWidget* parent) {
    // The object name is plain ASCII, but the captions are Chinese in UTF-8, which a Latin-1
    // conversion would garble.
    QPushButton* b = NamedButton(QString::fromLatin1(name), QString::fromUtf8(text), parent);
    b->setAutoDefault(false);  // Enter in the value box adds a condition
    return b;
}

// The column's kind in the schema, to bind a typed value the way the column holds it.
bool findCondIsNumeric(const QString& table, const QString& column) {
    // An unknown table and an unknown column both end as "not numeric", so the value is then bound
    // as text.
    const schema::Table* t = schema::Schema::accountSet().findTable(table);
    const schema::Column* c = t ? t->column(column) : nullptr;
    if (!c) return false;
    using schema::ColType;
    // Bool counts as a number here: its condition value must be typed as a number and is bound as
    // a double.
    return c->type == ColType::Integer || c->type == ColType::BigInt || c->type == ColType::Float ||
           c->type == ColType::Numeric || c->type == ColType::Bool;
}

}  // namespace

// Only builds and wires the widgets. The columns depend on TableCode, which the opener sets after
// construction, so they are read in InitForm.
TFrmFindData::TFrmFindData(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmFindData"));
    setWindowTitle(QStringLiteral("查询条件设定"));
    auto* outer = new QVBoxLayout(this);

    auto* define = new QGroupBox(QStringLiteral("定义条件"), this);
    define->setObjectName(QStringLiteral("GroupBox1"));
    auto* defineRow = new QHBoxLayout(define);
    DBGrid1 = findCondGrid(QStringLiteral("DBGrid1"), {QStringLiteral("条件项目")}, define);
    defineRow->addWidget(DBGrid1, 1);
    auto* editors = new QVBoxLayout;
    Label2 = new QLabel(define);
    Label2->setObjectName(QStringLiteral("Label2"));
    editors->addWidget(Label2);
    auto* editRow = new QHBoxLayout;
    Edit1 = new QLineEdit(define);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    editRow->addWidget(Edit1, 1);
    SpeedButton1 = new QToolButton(define);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    editRow->addWidget(SpeedButton1);
    editors->addLayout(editRow);
    Label3 = new QLabel(define);
    Label3->setObjectName(QStringLiteral("Label3"));
    editors->addWidget(Label3);
    ComboBox1 = new QComboBox(define);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    editors->addWidget(ComboBox1);
    Button1 = findCondButton("Button1", "加入条件", define);
    editors->addWidget(Button1);
    editors->addStretch();
    defineRow->addLayout(editors, 1);
    outer->addWidget(define, 1);

    auto* defined = new QGroupBox(QStringLiteral("已定义条件"), this);
    defined->setObjectName(QStringLiteral("Panel2"));
    auto* definedRow = new QVBoxLayout(defined);
    DBGrid2 = findCondGrid(QStringLiteral("DBGrid2"),
                           {QStringLiteral("条件项目"), QStringLiteral("条件值")}, defined);
    definedRow->addWidget(DBGrid2);
    outer->addWidget(defined, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = findCondButton("BitBtn1", "确定", this);
    BitBtn2 = findCondButton("BitBtn2", "取消", this);
    BitBtn3 = findCondButton("BitBtn3", "重置", this);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    outer->addLayout(buttons);

    // These three serve the combo and category kinds. They stay hidden until DBGrid1CellClick
    // finds a column that needs them.
    Label3->hide();
    ComboBox1->hide();
    SpeedButton1->hide();
    // The filter lets eventFilter see Enter before the edit or the combo handles it.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(ComboBox1)})
        w->installEventFilter(this);
    // Esc in the editors, the two lists and the three buttons at the bottom
    // closes the dialog; the picker and "加入条件" keep their keys.
    WireFormKeys({Edit1, ComboBox1, DBGrid1, DBGrid2, BitBtn1, BitBtn2, BitBtn3});

    // currentCellChanged also fires when the arrow keys move the row, so the editor follows the
    // keyboard as well as the mouse. SetCurrentColumn blocks this signal.
    ConnectAction(this, DBGrid1, &QTableWidget::currentCellChanged, [this] { DBGrid1CellClick(); });
    ConnectAction(this, DBGrid1, &QTableWidget::cellDoubleClicked, [this] { DBGrid1DblClick(); });
    ConnectAction(this, Button1, &QPushButton::clicked, [this] { DBGrid1DblClick(); });
    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    ConnectAction(this, BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    resize(520, 420);
}

// The order matters: the columns are read first, the grid is filled from them, and FormActivate
// then selects row 0, which must exist in both.
void TFrmFindData::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("查询条件设定"));
    columns_ = ReadFindColumns(DMData().ADOConnection1(), TableCode, Rt().UseCode);
    {
        // Resizing the grid can move its current cell and so run DBGrid1CellClick halfway through
        // the fill. The blocker ends with this inner block.
        const QSignalBlocker quiet(DBGrid1);
        DBGrid1->setRowCount(int(columns_.size()));
        for (int i = 0; i < columns_.size(); ++i)
            DBGrid1->setItem(i, 0, new QTableWidgetItem(columns_[i].ColumnsName));
    }
    // A dialog initialised again starts with no conditions from its earlier use.
    conditions_.clear();
    fillConditions();
    FormActivate();
}

// Puts the outputs and the editor back to their starting state. conditions_ is not touched here;
// InitForm clears it beforehand.
void TFrmFindData::FormActivate() {
    WhereText.clear();
    WhereValues.clear();
    Condition = QueryCondition();
    cancelled_ = false;
    // This selection is silent, so DBGrid1CellClick does not run and the editor is set up by the
    // lines below. An empty column list gives -1, and then the label stays blank.
    SetCurrentColumn(columns_.isEmpty() ? -1 : 0);
    // The edit, emptied, under the current column's name; a column picked in
    // the list then shows the editor of its kind.
    Label3->hide();
    ComboBox1->hide();
    SpeedButton1->hide();
    PendingCode.clear();
    Edit1->clear();
    Edit1->setReadOnly(false);
    Edit1->show();
    const int row = CurrentColumn();
    Label2->setText(row >= 0 ? columns_[row].ColumnsName : QString());
    Label2->show();
}

// Row i of the grid shows columns_[i], so the row doubles as the index. With 3 columns, row 2
// gives 2, while -1 or 3 gives -1; callers need only test for a negative value before indexing.
int TFrmFindData::CurrentColumn() const {
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < columns_.size() ? row : -1;
}

void TFrmFindData::SetCurrentColumn(int row) {
    // Choosing a row from code must not swap the editors or wipe what they hold, which the signal
    // would cause.
    const QSignalBlocker quiet(DBGrid1);
    if (row >= 0 && row < columns_.size())
        DBGrid1->setCurrentCell(row, 0);
    else
        DBGrid1->setCurrentCell(-1, -1);
}

// Hides every editor first, then shows those of the current column's kind. The typed text and the
// picked code are dropped as well, so a value entered for one column cannot be added under the
// next.
void TFrmFindData::DBGrid1CellClick() {
    Label2->hide();
    Edit1->hide();
    SpeedButton1->hide();
    Label3->hide();
    ComboBox1->hide();
    Edit1->clear();
    PendingCode.clear();
    const int row = CurrentColumn();
    if (row < 0) return;
    const FindColumn& c = columns_[row];
    if (c.ColumnsType == kFindCondCombo) {
        Label3->setText(c.ColumnsName);
        // addItems appends, so the names of the previous fill must go first.
        ComboBox1->clear();
        // Every name of the list's table, in code order.
        ComboBox1->addItems(ReadNamesById(DMData().ADOConnection1(), TableCode));
        // Filling an empty combo box selects its first name. With -1 the current text is empty,
        // and DBGrid1DblClick adds nothing until the user really chooses.
        ComboBox1->setCurrentIndex(-1);
        Label3->show();
        ComboBox1->show();
        return;
    }
    // An unrecognised kind leaves every editor hidden; DBGrid1DblClick refuses such a column too.
    if (c.ColumnsType != kFindCondEdit && c.ColumnsType != kFindCondSpeed) return;
    Label2->setText(c.ColumnsName);
    Label2->show();
    Edit1->show();
    // A category: its picker beside the edit, whose code the condition takes.
    SpeedButton1->setVisible(c.ColumnsType == kFindCondSpeed);
}

// Turns the current column and its editor's content into a condition. With no column, an empty
// value or a column already used, it returns without a message; only text in a numeric column is
// answered with one.
void TFrmFindData::DBGrid1DblClick() {
    const int row = CurrentColumn();
    if (row < 0) return;
    const FindColumn& c = columns_[row];
    // A column carries at most one condition. The codes are compared without case, so "name" and
    // "Name" are the same column, and the first value stays until BitBtn3Click clears the list.
    for (const FindCondition& have : conditions_)
        if (have.ColumnsCode.compare(c.ColumnsCode, Qt::CaseInsensitive) == 0) return;
    // The braces follow the declaration order: code, name, value, operator mark, category code.
    // The last three are filled in by the branch for the column's kind.
    FindCondition cond{c.ColumnsCode, c.ColumnsName, {}, {}, {}};
    if (c.ColumnsType == kFindCondEdit) {
        cond.ColumnsValue = Edit1->text();
        if (cond.ColumnsValue.isEmpty()) return;
        // The Id column is searched by part, other typed columns by equality. Typing 12 under Id
        // is kept as "%" and reaches QueryCondition::contains; under another column it is kept as
        // "=" and reaches equals.
        const bool isCode = c.ColumnsCode.compare(QStringLiteral("Id"), Qt::CaseInsensitive) == 0;
        cond.ColumnsType = isCode ? QStringLiteral("%") : QStringLiteral("=");
        if (!isCode && findCondIsNumeric(TableCode, c.ColumnsCode)) {
            bool ok = false;
            cond.ColumnsValue.trimmed().toDouble(&ok);
            if (!ok) {
                ui::ShowInfo(QStringLiteral("%1请输入数字！").arg(c.ColumnsName), this);
                return;
            }
        }
    } else if (c.ColumnsType == kFindCondCombo) {
        cond.ColumnsValue = ComboBox1->currentText();
        if (cond.ColumnsValue.isEmpty()) return;
        cond.ColumnsType = QStringLiteral("%");
    } else if (c.ColumnsType == kFindCondSpeed) {
        // The pending code of the last pick, whatever the edit now shows.
        cond.ColumnsValue = Edit1->text();
        if (cond.ColumnsValue.isEmpty()) return;
        // This mark is neither "=" nor "%", so BitBtn1Click handles it in its last two branches
        // and chooses between them by the code stored below.
        cond.ColumnsType = QStringLiteral("r%");
        cond.ColumnsOther = PendingCode;
    } else {
        return;  // a kind that offers no editor
    }
    conditions_ << cond;
    fillConditions();
}

// Lets the user pick a category and keeps its two halves: the name in the edit, the code in
// PendingCode. Leaving the picker without a choice changes neither.
void TFrmFindData::SpeedButton1Click() {
    const int row = CurrentColumn();
    if (row < 0 || columns_[row].ColumnsType != kFindCondSpeed) return;
    // The picker has this dialog as parent, but the smart pointer destroys it when the handler
    // ends, so pickers do not pile up while the dialog is open.
    std::unique_ptr<TFrmSortData> picker;
    if (TableCode.compare(QStringLiteral("Goods"), Qt::CaseInsensitive) == 0)
        picker = std::make_unique<TFrmGoodsSort>(this);
    else if (TableCode.compare(QStringLiteral("Client"), Qt::CaseInsensitive) == 0 ||
             TableCode.compare(QStringLiteral("Supplier"), Qt::CaseInsensitive) == 0)
        picker = std::make_unique<TFrmClientSort>(this);
    // Other tables have no category picker, so the button does nothing for them.
    if (!picker) return;
    picker->PickMode = 1;
    ui::ExecModal(picker.get());
    if (picker->SelectedCode.isEmpty()) return;  // nothing picked
    // The name is what DBGrid2 will show as the value; the condition itself is built from the
    // code.
    Edit1->setText(picker->SelectedName);
    PendingCode = picker->SelectedCode;
}

// Joins the entries into one condition. It is built in a local variable, so a ConditionError on
// any entry leaves the outputs as they were and the dialog open for a correction.
void TFrmFindData::BitBtn1Click() {
    QueryCondition condition;
    try {
        for (const FindCondition& c : conditions_) {
            if (c.ColumnsType == QStringLiteral("=")) {
                // The column's type decides how the value is bound: "12.5 " becomes the number
                // 12.5 for a numeric column and stays the text "12.5 ", blank included, for
                // another.
                condition &= QueryCondition::equals(
                    c.ColumnsCode, findCondIsNumeric(TableCode, c.ColumnsCode)
                                       ? QVariant(c.ColumnsValue.trimmed().toDouble())
                                       : QVariant(c.ColumnsValue));
            } else if (c.ColumnsType == QStringLiteral("%")) {
                condition &= QueryCondition::contains(c.ColumnsCode, c.ColumnsValue);
            } else if (c.ColumnsOther.trimmed().isEmpty()) {
                // A category typed, never picked, has no code: the column begins with
                // nothing, so every row with a category is listed.
                condition &= QueryCondition::beginsWith(c.ColumnsCode, QString());
            } else {
                // The root "全部" too: its code "00" begins the condition.
                condition &= QueryCondition::inCategory(c.ColumnsCode, c.ColumnsOther);
            }
        }
    } catch (const ConditionError& e) {
        ui::ShowInfo(e.message(), this);
        return;
    }
    Condition = condition;
    // Text and values come from the same condition, so the marks and the values agree in number
    // and order. The text is written for the dialect of the connection in use.
    WhereText = condition.sql(DMData().ADOConnection1().dialect());
    WhereValues = condition.values();
    accept();
}

void TFrmFindData::BitBtn2Click() {
    // The flag must be set before reject(), which leads to done(), where it is read.
    cancelled_ = true;
    reject();
}

void TFrmFindData::done(int result) {
    // Only "确定" hands back conditions. "取消" leaves the list as it was ("#");
    // Esc or the close box hand back no condition: the list reloads whole.
    if (result != QDialog::Accepted) {
        WhereText = cancelled_ ? QStringLiteral("#") : QString();
        // Values must not outlive their text: neither "#" nor an empty text has marks to bind them
        // to.
        WhereValues.clear();
        Condition = QueryCondition();
    }
    TFrmBaseD::done(result);
}

// Drops the conditions and the outputs but keeps the dialog open. The current column and whatever
// its editor holds stay as they are.
void TFrmFindData::BitBtn3Click() {
    conditions_.clear();
    fillConditions();
    WhereText.clear();
    WhereValues.clear();
    Condition = QueryCondition();
}

// Redraws the second grid from conditions_ after each change. setRowCount drops surplus rows, and
// setItem replaces and deletes the item already in a cell.
void TFrmFindData::fillConditions() {
    DBGrid2->setRowCount(int(conditions_.size()));
    for (int i = 0; i < conditions_.size(); ++i) {
        DBGrid2->setItem(i, 0, new QTableWidgetItem(conditions_[i].ColumnsName));
        DBGrid2->setItem(i, 1, new QTableWidgetItem(conditions_[i].ColumnsValue));
    }
}

bool TFrmFindData::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Edit1 || watched == ComboBox1) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // click() takes the same path as the mouse, so Enter passes the same checks as the
            // button.
            Button1->click();
            // The key is used up here; passed on, it could also trigger the dialog's own handling
            // of Enter.
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

}  // namespace erp::master
