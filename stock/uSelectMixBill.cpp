/*
 * Builds a modal picker over one query, ADOqFind, and hands the chosen row back through public
 * fields. bt_findClick turns the two search boxes into a statement and opens it. The grid shows
 * the result through source_, and the query's current record is what bt_okClick copies out.
 * EditNoChange reads the same statement again under a client-side filter held in productFilter_.
 * InitForm resets the fields and runs the first search, so the later steps find a statement in
 * place. Export works from the grid, while the report preview and designer use the same query.
 */
#include "stock/uSelectMixBill.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/Paths.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/Dialogs.h"
#include "stock/core/MixBill.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdExcelExport1.h"

namespace erp::stock {

TFrmSelectMixBill::TFrmSelectMixBill(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmSelectMixBill"));
    setWindowTitle(QStringLiteral(" 选择配料单"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addWidget(NamedLabel(Panel1, QStringLiteral("Label1"), QStringLiteral("成品编码/名称:")));
    EditProcGoods = NamedEdit(Panel1, QStringLiteral("EditProcGoods"));
    bar->addWidget(EditProcGoods);
    bar->addWidget(NamedLabel(Panel1, QStringLiteral("Label2"), QStringLiteral("自编号:")));
    EditNo = NamedEdit(Panel1, QStringLiteral("EditNo"));
    bar->addWidget(EditNo);
    bt_find = NamedButton(QStringLiteral("bt_find"), QStringLiteral("查询"), Panel1);
    bar->addWidget(bt_find);
    bar->addWidget(
        NamedLabel(Panel1, QStringLiteral("Label3"), QStringLiteral("本次配料成品数量:")));
    EditQty = NamedEdit(Panel1, QStringLiteral("EditQty"));
    EditQty->setText(QStringLiteral("1"));
    EditQty->setMaximumWidth(80);
    EditQty->setAlignment(Qt::AlignRight);
    bar->addWidget(EditQty);
    bar->addStretch();
    bt_ok = NamedButton(QStringLiteral("bt_ok"), QStringLiteral("确定"), Panel1);
    bt_cancel = NamedButton(QStringLiteral("bt_cancel"), QStringLiteral("取消"), Panel1);
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("打印"), Panel1);
    bar->addWidget(bt_ok);
    bar->addWidget(bt_cancel);
    bar->addWidget(BitBtn1);
    outer->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const char* const items[][2] = {{"N1", "报表预览"}, {"N2", "报表设计"}, {"N3", "导出Excel"}};
    for (const auto& item : items) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(item[1]));
        a->setObjectName(QString::fromLatin1(item[0]));
        // The handler captures this name by value, since the loop's locals are gone when the menu
        // is used. Choosing the second entry therefore calls PrintClick with "N2".
        const QString action = a->objectName();
        ConnectAction(this, a, &QAction::triggered, [this, action] { PrintClick(action); });
    }

    // DMData() is called only when HasDMData() is true. Otherwise the query is built with a null
    // connection, so the form can still be constructed.
    find_ = std::make_unique<db::SqlQuery>(HasDMData() ? &DMData().ADOConnection1() : nullptr);
    find_->name = QStringLiteral("ADOqFind");
    find_->setReadOnly(true);
    // ADOqFind is a plain alias, and find_ owns the query. In the header find_ stands before
    // source_, so the data source is destroyed first, while the query it was built on still
    // exists.
    ADOqFind = find_.get();
    source_ = std::make_unique<db::DataSource>(ADOqFind);

    // The list's own columns, as the query reads them (no layout of its own).
    dbgrid1 = new TZdDBGrid(this);
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    // Whole rows are selected and both editing flags are masked out, so Enter and a double click
    // can mean "choose this row".
    dbgrid1->SetOptions((dbgrid1->Options() | dgRowSelect | dgAlwaysShowSelection) &
                        ~(dgEditing | dgAlwaysShowEditor));
    dbgrid1->SetReadOnly(true);
    dbgrid1->SetDataSource(source_.get());
    outer->addWidget(dbgrid1, 1);

    // These grid hooks are plain callbacks and not Qt signals, so they call runAction themselves
    // where the buttons go through ConnectAction.
    dbgrid1->OnDblClick = [this](QObject*) { runAction([this] { bt_okClick(); }); };
    dbgrid1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // key is a reference, so the zero goes back to the grid's caller. Other keys leave
            // here unchanged.
            key = 0;
            runAction([this] { bt_okClick(); });
        } else if (key == Qt::Key_Escape) {
            key = 0;
            closeForm();
        }
    };
    for (QLineEdit* e : {EditProcGoods, EditNo}) e->installEventFilter(this);
    // textEdited is emitted for the user's typing but not for clear() or setText(). InitForm can
    // thus empty the box without starting a read before bt_findClick has set the SQL.
    ConnectAction(this, EditNo, &QLineEdit::textEdited, [this] { EditNoChange(); });
    // Reads productFilter_ through this at each call, so a new text needs no new handler. With
    // "ab" a product code "XAB-1" is kept, because the match ignores case and may start anywhere.
    ADOqFind->OnFilterRecord = [this](db::DataSet& ds, bool& accept) {
        accept = ds.fieldByName(QStringLiteral("ProcGoodsId"))
                     .asString()
                     .contains(productFilter_, Qt::CaseInsensitive);
    };
    ConnectAction(this, bt_find, &QPushButton::clicked, [this] { bt_findClick(); });
    ConnectAction(this, bt_ok, &QPushButton::clicked, [this] { bt_okClick(); });
    ConnectAction(this, bt_cancel, &QPushButton::clicked, [this] { bt_cancelClick(); });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] {
        PopupMenu1->popup(BitBtn1->mapToGlobal(BitBtn1->rect().bottomLeft()));
    });
    // Esc closes the picker wherever the keyboard is: a box, the list or a button.
    SetFormKeysFromEveryControl(true);
    resize(860, 480);
}

TFrmSelectMixBill::~TFrmSelectMixBill() = default;

void TFrmSelectMixBill::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("调配料单"));
    setStyleSheet(QStringLiteral("#%1, QFrame#Panel1 { background-color: rgb(255, 242, 222); }")
                      .arg(objectName()));
    // The results, the filter and both boxes are reset before bt_findClick, which reads the boxes.
    // The first list is therefore the one for two empty texts.
    SelectedBillNo.clear();
    ProcQty = ProcPrice = 0;
    MakeQty = 1;
    productFilter_.clear();
    ADOqFind->setFiltered(false);
    EditProcGoods->clear();
    EditNo->clear();
    bt_findClick();
    EditProcGoods->setFocus();
}

void TFrmSelectMixBill::bt_findClick() {
    const MixListStatement st = MixBillList(EditProcGoods->text(), EditNo->text());
    ADOqFind->close();
    ADOqFind->setSql(st.sql);
    // The columns under their own names on every engine (PostgreSQL would
    // give them in lower case).
    for (const char* text : {"BillNo", "ProcGoodsId", "GoodsName", "OriginalNo"})
        ADOqFind->declareFieldType(QString::fromLatin1(text), db::FieldType::String);
    ADOqFind->declareFieldType(QStringLiteral("Dates"), db::FieldType::Date);
    ADOqFind->declareFieldType(QStringLiteral("Sums"), db::FieldType::Float);
    ADOqFind->declareFieldType(QStringLiteral("ProcQty"), db::FieldType::Float);
    ADOqFind->declareFieldType(QStringLiteral("ProcPrice"), db::FieldType::Float);
    // The names and values come from the same MixBillList call as the SQL, so the two must be
    // replaced together.
    for (const auto& [name, value] : st.params) ADOqFind->setParam(name, value);
    ADOqFind->open();
}

void TFrmSelectMixBill::EditNoChange() {
    // The list as last asked for, read again under the product box's text.
    productFilter_ = EditProcGoods->text();
    // Set before the reopening below, so that the new read runs under the new filter state. An
    // empty text switches filtering off.
    ADOqFind->setFiltered(!productFilter_.isEmpty());
    ADOqFind->close();
    ADOqFind->open();
}

// An empty list does not stop the dialog from being accepted. SelectedBillNo is then still empty,
// so the caller must test that field and not only the dialog's result.
void TFrmSelectMixBill::bt_okClick() {
    if (ADOqFind->active() && !ADOqFind->isEmpty()) {
        SelectedBillNo = ADOqFind->fieldByName(QStringLiteral("BillNo")).asString().trimmed();
        ProcQty = ADOqFind->fieldByName(QStringLiteral("ProcQty")).asFloat();
        ProcPrice = ADOqFind->fieldByName(QStringLiteral("ProcPrice")).asFloat();
    }
    // The quantity to make must be a number: anything else is refused and
    // the dialog stays.
    bool ok = false;
    const double q = EditQty->text().trimmed().toDouble(&ok);
    if (!ok) {
        // The row was copied before the quantity was checked, so the number is withdrawn here.
        // Otherwise a dialog left open after a refusal would already hold a choice.
        SelectedBillNo.clear();
        ShowInfo(QStringLiteral("“%1”不是有效的数字!").arg(EditQty->text()), this);
        EditQty->setFocus();
        return;
    }
    MakeQty = q;
    accept();
}

void TFrmSelectMixBill::bt_cancelClick() {
    SelectedBillNo.clear();
    ADOqFind->close();
    reject();
}

void TFrmSelectMixBill::PrintClick(const QString& action) {
    // The export takes the grid itself and returns before any template path or report source is
    // made.
    if (action == QStringLiteral("N3")) {
        uZdExcelExport1::TZdExcelExport exporter;
        exporter.ExportGrid(dbgrid1);
        return;
    }
    const QString path = report::templatePath(Paths::reportDir(), QStringLiteral("MixBillList"));
    // Declared outside the try block so that it outlives rep, which is given its address.
    report::DataSetSource source(*ADOqFind);
    if (action == QStringLiteral("N2")) {
        // With no template file yet, the designer starts from a blank template but still receives
        // the path.
        report::ReportDesigner designer(QFileInfo::exists(path)
                                            ? report::ReportTemplate::loadFile(path)
                                            : report::ReportTemplate(),
                                        path, this);
        // The designer offers the fields under "ADOqFind", the name the preview binds below. The
        // two must stay equal for a template's field references to resolve.
        designer.setFieldList({{QStringLiteral("ADOqFind"), source.fieldNames()}});
        ui::ExecModal(&designer);
        return;
    }
    try {
        report::Report rep;
        rep.loadFile(path);
        rep.bind(QStringLiteral("ADOqFind"), &source);
        report::previewReport(rep.prepare(), this);
    } catch (const report::ReportError& e) {
        ShowInfo(e.message(), this);
    }
}

bool TFrmSelectMixBill::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == EditProcGoods || watched == EditNo) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in a search box moves to the list and does not search; a second Enter there
        // chooses the row. Key_Enter is the keypad's key. Returning true keeps the press from
        // reaching the box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            dbgrid1->setFocus();
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

}  // namespace erp::stock
