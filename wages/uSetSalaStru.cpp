/*
 * Edits the wage items in a grid and stores them together on OK. InitForm opens the query and
 * keeps a first copy of its rows in read_; the user then changes rows that exist only in the
 * dialog. BitBtn1Click posts the row in hand, takes a second copy with gridItems and gives both to
 * SaveWageItems. The first copy must therefore be taken after the query is opened and before
 * anything is edited.
 */
#include "wages/uSetSalaStru.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/Refusal.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/RowStamp.h"
#include "platform/db/SqlQuery.h"
#include "wages/core/WageStatements.h"
#include "wages/core/Wages.h"
#include "zdlib/DBGridEh.h"

namespace erp::wages {

// The grid, query and source are joined here, but no rows are read until InitForm runs.
TFrmSetSalaStru::TFrmSetSalaStru(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmSetSalaStru"));
    setWindowTitle(QStringLiteral("工资项目设定"));
    resize(560, 560);
    auto* outer = new QVBoxLayout(this);
    DBGrid1Eh = new TDBGridEh(this);
    DBGrid1Eh->setObjectName(QStringLiteral("DBGridEh1"));
    DBGrid1Eh->SetOptions(DBGrid1Eh->Options() | dgEditing);
    DBGrid1Eh->AddColumn(QStringLiteral("TitleName"), QStringLiteral("项目名称"), 160);
    DBGrid1Eh->AddColumn(QStringLiteral("IsVisible"), QStringLiteral("使用否"), 60);
    TZdColumn* prop =
        DBGrid1Eh->AddColumn(QStringLiteral("ColProp"), QStringLiteral("项目类型"), 80, true);
    prop->SetColor(QColor(255, 242, 222));
    DBGrid1Eh->AddColumn(QStringLiteral("ColLen"), QStringLiteral("项目列宽"), 80);
    DBGrid1Eh->AddColumn(QStringLiteral("ColOrder"), QStringLiteral("项目列序"), 80);
    outer->addWidget(DBGrid1Eh, 1);
    // The dialog neither adds nor deletes items: Delete outside a cell's
    // editor (the grid's way to delete a row) does nothing.
    DBGrid1Eh->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        const bool editing = DBGrid1Eh->EditorMode() && DBGrid1Eh->InplaceEditor() &&
                             DBGrid1Eh->InplaceEditor()->isVisible();
        // Setting the key to 0 swallows it. While a cell's editor is visible Delete passes
        // through, so it still removes characters from the text being typed.
        if (key == Qt::Key_Delete && !editing) key = 0;
    };
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("注意:项目名称可以任意修改!"), this));
    bar->addStretch();
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = NamedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    outer->addLayout(bar);

    query_ = std::make_unique<db::SqlQuery>();
    query_->name = QStringLiteral("ADOqStru");
    // Without the data module the query gets no connection; the form can be built, but InitForm
    // needs one to read the items.
    if (HasDMData()) query_->setConnection(&DMData().ADOConnection1());
    ADOqStru = query_.get();
    source_ = std::make_unique<db::DataSource>(ADOqStru);
    DBGrid1Eh->SetDataSource(source_.get());

    // OK closes the dialog whether the items were stored or not.
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] {
        if (BitBtn1Click())
            accept();
        else
            reject();
    });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { reject(); });
    // "取消" is the dialog's cancel button: Esc closes it from the grid and
    // from the buttons.
    SetFormKeysFromEveryControl(true);
}

TFrmSetSalaStru::~TFrmSetSalaStru() = default;

void TFrmSetSalaStru::InitForm() {
    TFrmBaseD::InitForm();
    setStyleSheet(
        QStringLiteral("erp--wages--TFrmSetSalaStru { background-color: rgb(220, 232, 251); }"));
    DBGrid1Eh->SetFixedColor(QColor(242, 228, 185));
    ADOqStru->close();
    // The edits stay in the dialog (no update table) until OK stores them.
    ADOqStru->setSql(WageItemsEditSql());
    // The type is declared before the query is opened, so the field is already Boolean when the
    // grid shows it and gridItems reads it with asBoolean.
    ADOqStru->declareFieldType(QStringLiteral("IsVisible"), db::FieldType::Boolean);
    ADOqStru->open();
    // The order and width are never left null once the order was changed.
    ADOqStru->fieldByName(QStringLiteral("ColOrder")).OnChange = [this](db::Field&) {
        // Clearing the order of a row whose width is null too writes 0 to both; a width of 80
        // would stay 80. Because only null fields are written, a change raised by this handler's
        // own 0 finds nothing more to do.
        for (const char* f : {"ColOrder", "ColLen"}) {
            db::Field& field = ADOqStru->fieldByName(QString::fromLatin1(f));
            if (field.isNull()) field.setAsInteger(0);
        }
    };
    ADOqStru->first();
    // This is the state before any edit, which BitBtn1Click later passes beside the edited rows.
    // Taken later, it would already hold edits, and those could not be told from what was read.
    read_ = gridItems();
}

// Edits that were not stored go with the rows when the query is closed.
bool TFrmSetSalaStru::FormClose() {
    ADOqStru->close();
    return true;
}

// Walks every row of the query to build the list, then puts the cursor back. InitForm uses it for
// the first copy and BitBtn1Click for the second, so both hold the same fields read the same way.
QList<WageItem> TFrmSetSalaStru::gridItems() {
    QList<WageItem> items;
    const db::Bookmark here = ADOqStru->bookmark();
    // The grid is cut off during the walk, so it does not follow the cursor from row to row. It is
    // joined again only after the cursor is back on its row.
    ADOqStru->disableControls();
    for (ADOqStru->first(); !ADOqStru->eof(); ADOqStru->next()) {
        WageItem i;
        // Blanks around the field name are dropped, while the title below is kept exactly as
        // typed.
        i.FieldName = ADOqStru->fieldByName(QStringLiteral("FieldName")).asString().trimmed();
        i.TitleName = ADOqStru->fieldByName(QStringLiteral("TitleName")).asString();
        i.IsVisible = ADOqStru->fieldByName(QStringLiteral("IsVisible")).asBoolean();
        i.ColLen = int(ADOqStru->fieldByName(QStringLiteral("ColLen")).asInteger());
        i.ColOrder = int(ADOqStru->fieldByName(QStringLiteral("ColOrder")).asInteger());
        i.Stamp = db::RowStampOf(*ADOqStru);
        items << i;
    }
    // The bookmark is tested first, since with no rows there may be no place to return to.
    if (ADOqStru->bookmarkValid(here)) ADOqStru->gotoBookmark(here);
    ADOqStru->enableControls();
    return items;
}

bool TFrmSetSalaStru::BitBtn1Click() {
    // A row still being edited is posted first, so that its last typed values are in the rows
    // gridItems walks.
    if (ADOqStru->state() == db::DataSetState::Edit ||
        ADOqStru->state() == db::DataSetState::Insert)
        ADOqStru->post();
    try {
        // Only the items edited here, each under the stamp it was read with.
        SaveWageItems(DMData().ADOConnection1(), read_, gridItems());
    } catch (const Refusal& r) {
        // A refusal carries its own wording and is shown as plain information; other exceptions
        // are reported as errors under the heading of a failed save. Both return false, which
        // makes the OK button reject the dialog.
        ShowInfo(r.message(), this);
        return false;
    } catch (const std::exception& e) {
        ShowActionError(db::FailureText(QStringLiteral("存盘失败！"), e), this);
        return false;
    }
    return true;
}

}  // namespace erp::wages
