#include "frame/uBaseDataEdit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/core/RuntimeSettings.h"
#include "frame/core/ValueChecks.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/Refusal.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"

namespace erp {

namespace {

QToolButton* dataEditNavButton(QFrame* bar, const char* name, const QString& text,
                               const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    bar->layout()->addWidget(b);
    return b;
}

bool dataEditEditing(const db::DataSet* ds) {
    return ds && (ds->state() == db::DataSetState::Edit || ds->state() == db::DataSetState::Insert);
}

// A value as it compares to the stored one: nothing and an empty text alike,
// numbers by their figures.
QString dataEditComparable(const QVariant& v) {
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Whether the row in edit state holds a value other than the one read.
bool dataEditChanged(const db::DataSet& ds) {
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const db::Field& f = ds.field(i);
        if (f.fieldKind() == db::FieldKind::Data &&
            dataEditComparable(f.value()) != dataEditComparable(f.oldValue()))
            return true;
    }
    return false;
}

}  // namespace

TFrmBaseDataEdit::TFrmBaseDataEdit(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmBaseDataEdit"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Box);
    outer->addWidget(Panel1, 1);

    auto* bar = new QHBoxLayout;
    DBNavigator1 = new QFrame(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    NavFirst =
        dataEditNavButton(DBNavigator1, "NavFirst", QStringLiteral("|◀"), QStringLiteral("首记录"));
    NavPrior =
        dataEditNavButton(DBNavigator1, "NavPrior", QStringLiteral("◀"), QStringLiteral("前记录"));
    NavNext =
        dataEditNavButton(DBNavigator1, "NavNext", QStringLiteral("▶"), QStringLiteral("后记录"));
    NavLast =
        dataEditNavButton(DBNavigator1, "NavLast", QStringLiteral("▶|"), QStringLiteral("末记录"));
    bar->addWidget(DBNavigator1);
    bar->addStretch();
    BtSaveAdd = NamedButton(QStringLiteral("BtSaveAdd"), QStringLiteral("保存增加(&A)"), this);
    BtSaveAdd->setToolTip(QStringLiteral("保存操作并新增一条记录"));
    BtSaveExit = NamedButton(QStringLiteral("BtSaveExit"), QStringLiteral("保存退出(&S)"), this);
    BtSaveExit->setToolTip(QStringLiteral("保存操作并退出"));
    BtCancelExit =
        NamedButton(QStringLiteral("BtCancelExit"), QStringLiteral("取消退出(&E)"), this);
    BtCancelExit->setToolTip(QStringLiteral("取消操作并退出"));
    bar->addWidget(BtSaveAdd);
    bar->addWidget(BtSaveExit);
    bar->addWidget(BtCancelExit);
    outer->addLayout(bar);

    edit_ = std::make_unique<db::SqlQuery>();
    edit_->name = QStringLiteral("AdoqEdit");
    temp_ = std::make_unique<db::SqlQuery>();
    temp_->name = QStringLiteral("Adoqtemp");
    if (HasDMData()) {
        edit_->setConnection(&DMData().ADOConnection1());
        temp_->setConnection(&DMData().ADOConnection1());
    }
    AdoqEdit = edit_.get();
    Adoqtemp = temp_.get();
    source_ = std::make_unique<db::DataSource>(AdoqEdit);
    DSEdit = source_.get();

    ConnectAction(this, BtSaveAdd, &QPushButton::clicked, [this] { BtSaveAddClick(); });
    ConnectAction(this, BtSaveExit, &QPushButton::clicked, [this] { BtSaveExitClick(); });
    ConnectAction(this, BtCancelExit, &QPushButton::clicked, [this] { BtCancelExitClick(); });
    ConnectAction(this, NavFirst, &QToolButton::clicked, [this] { DBNavigator1Click(-2); });
    ConnectAction(this, NavPrior, &QToolButton::clicked, [this] { DBNavigator1Click(-1); });
    ConnectAction(this, NavNext, &QToolButton::clicked, [this] { DBNavigator1Click(1); });
    ConnectAction(this, NavLast, &QToolButton::clicked, [this] { DBNavigator1Click(2); });
}

TFrmBaseDataEdit::~TFrmBaseDataEdit() = default;

db::DataSet* TFrmBaseDataEdit::EditDataSet() const {
    return DSEdit->dataSet();
}

void TFrmBaseDataEdit::InitForm() {
    TFrmBaseD::InitForm();
    // Esc, Enter, Down and Up of the dialog's edits go to its key handling.
    WireFormKeysOfEdits();
    // The input method of the main menu reaches the dialog's text controls.
    GiveInputMethod(this, Rt().CurrImeName);
    setStyleSheet(QStringLiteral(
        "erp--TFrmBaseDataEdit, QFrame#Panel1 { background-color: rgb(220, 232, 251); }"));
}

void TFrmBaseDataEdit::showEvent(QShowEvent* event) {
    TFrmBaseD::showEvent(event);  // InitForm
    if (event->spontaneous()) return;
    runAction([this] { FormShow(); });
}

void TFrmBaseDataEdit::FormShow() {
    db::DataSet* ds = EditDataSet();
    if (!ds) return;
    if (!ds->active()) ds->open();
    if (EditMode == 1)
        ds->append();
    else if (!ds->isEmpty())
        ds->edit();
}

bool TFrmBaseDataEdit::SaveAllowed() {
    if (RightModule.isEmpty()) return true;
    const db::DataSet* ds = EditDataSet();
    const bool editing = dataEditEditing(ds);
    if (editing ? ds->state() == db::DataSetState::Insert : EditMode == 1)
        return CheckRight(RightModule, QStringLiteral("RAdd"), true);
    if (editing ? dataEditChanged(*ds) : EditMode == 2)
        return CheckRight(RightModule, QStringLiteral("REdit"), true);
    return true;
}

TFrmBaseDataEdit::PendingRow TFrmBaseDataEdit::pendingRow() {
    PendingRow row;
    db::DataSet* ds = EditDataSet();
    row.editing = dataEditEditing(ds);
    if (!row.editing) return row;
    row.inserting = ds->state() == db::DataSetState::Insert;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const db::Field& f = ds->field(i);
        if (f.fieldKind() == db::FieldKind::Data) row.values << qMakePair(f.fieldName(), f.value());
    }
    for (const QString& k : {KeyColumn, QStringLiteral("AutoId"), QStringLiteral("Id")})
        if (!k.isEmpty() && ds->findField(k)) {
            row.keyName = k;
            row.keyBefore = ds->fieldByName(k).oldValue();
            break;
        }
    // The dataset as read, for a stored row: a rerun saves it against the
    // stamp it was read with, not one that a failed attempt left behind.
    if (!row.inserting) row.stored = ds->keepRecords();
    return row;
}

void TFrmBaseDataEdit::restoreRow(const PendingRow& row) {
    db::DataSet* ds = EditDataSet();
    if (!row.inserting) {
        ds->restoreRecords(row.stored);
        if (!row.keyName.isEmpty()) ds->locate(row.keyName, row.keyBefore, db::LocateOptions{});
        ds->edit();
    } else if (auto* query = dynamic_cast<db::SqlQuery*>(ds)) {
        // The client rows follow the database again, without the row added.
        query->requery();
        ds->append();
    } else {
        ds->edit();
    }
    for (const auto& [name, value] : row.values) {
        db::Field* f = ds->findField(name);
        if (f && !f->readOnly()) f->setValue(value);
    }
}

void TFrmBaseDataEdit::writeRow(db::Connection& conn, const PendingRow& row) {
    db::DataSet* ds = EditDataSet();
    const bool keyed = row.inserting && !rowKey_.Key().isEmpty();
    RunKeyedSave(keyed ? rowKey_.Key() : QString(), [&] {
        conn.transact([&] {
            // An attempt before this one posted the row and was rolled back.
            if (row.editing && !dataEditEditing(ds)) restoreRow(row);
            if (row.editing) ds->post();
            // The new row is claimed under its key, by the identity it took.
            if (keyed) {
                const SavedKind& kind = rowKey_.Kind();
                if (!ClaimSaveKey(conn, rowKey_.Key(), kind,
                                  ds->fieldByName(kind.numberColumn).asString())
                         .isEmpty())
                    // Stored by a save still being committed when this one
                    // began: this row goes, and the next save finds that one.
                    throw db::DbError(db::DbError::Kind::CommitUnknown, SaveOutcomeUnknownText());
            }
            AfterPost();
        });
    });
}

SavedKind TFrmBaseDataEdit::rowKind() const {
    const auto* query = dynamic_cast<const db::SqlQuery*>(EditDataSet());
    if (!query || query->updateTable().isEmpty() || query->identityColumn().isEmpty()) return {};
    return {query->updateTable(), query->identityColumn(), true};
}

KeyedWindow TFrmBaseDataEdit::keyed() {
    return {this, &rowKey_,
            [this](const QString& key) {
                return StoredUnderSaveKey(DMData().ADOConnection1(), key, rowKey_.Kind());
            },
            [this](const QString& id) {
                // The stored row, as stored, in place of the one typed.
                db::DataSet* ds = EditDataSet();
                if (dataEditEditing(ds)) ds->cancel();
                if (auto* query = dynamic_cast<db::SqlQuery*>(ds)) query->requery();
                ds->locate(rowKey_.Kind().numberColumn, id, db::LocateOptions{});
            },
            [](const QString&) { return StoredRecordBeforeText(); }};
}

bool TFrmBaseDataEdit::SaveData() {
    if (!SaveAllowed()) return false;
    db::DataSet* ds = EditDataSet();
    // A new row whose save lost its commit answer is looked up first: stored,
    // it is shown as stored and the save is done; never stored twice.
    if (rowKey_.Unknown() && dataEditEditing(ds) && ds->state() == db::DataSetState::Insert) {
        QString error;
        switch (SettleSaveKey(keyed(), &error)) {
            case KeySettled::Stored:
                return true;  // shown as stored and said so: the save is done
            case KeySettled::NoAnswer:
                ui::ShowInfo(SaveStillUnknownText(error), this);
                return false;
            case KeySettled::NotStored:
                break;
        }
    }
    if (!ValidateData()) return false;
    db::Connection& conn = DMData().ADOConnection1();
    // What the user entered, to start each attempt from and to put back
    // should the save fail.
    const PendingRow row = pendingRow();
    if (!row.inserting)
        rowKey_.Clear();
    else if (rowKey_.Key().isEmpty())
        if (const SavedKind kind = rowKind(); !kind.table.isEmpty()) rowKey_.Start(kind);

    // What the columns cannot hold is refused before the transaction.
    if (auto* query = dynamic_cast<db::SqlQuery*>(ds);
        row.editing && query && !query->updateTable().isEmpty()) {
        // The fields the dialog shows first: a value copied from one of
        // them into another column is refused under the caption the user sees.
        QStringList shown, others;
        QVariantList shownValues, otherValues;
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const db::Field& f = ds->field(i);
            if (f.fieldKind() != db::FieldKind::Data) continue;
            const bool captioned = !ControlCaption(f.fieldName()).isEmpty();
            (captioned ? shown : others) << f.fieldName();
            (captioned ? shownValues : otherValues) << f.value();
        }
        try {
            CheckValues(
                conn, query->updateTable(), shown + others, shownValues + otherValues,
                [this](const QString&, const QString& column) { return ControlCaption(column); });
        } catch (const Refusal& e) {
            ui::ShowInfo(e.message(), this);
            return false;
        }
    }

    bool silent = false;
    QString failure = QStringLiteral("存盘失败！");
    try {
        writeRow(conn, row);
        rowKey_.Stored();
        return true;
    } catch (const SilentAbort&) {
        silent = true;  // the refusing step has told the user
    } catch (const Refusal& e) {
        failure = e.message();  // a value its column cannot hold, a row changed meanwhile
    } catch (const std::exception& e) {
        // Reported below as the failed save, or, while a save of the new row
        // may have stored it, as not known.
        rowKey_.Failed(e,
                       {UnknownSavesFile(), UnknownSavesAccountSet(), Rt().UseName, windowTitle()});
        failure = rowKey_.FailureText(e);
    }

    // Nothing was written: the row goes back to the state the user left it in.
    if (row.editing && !dataEditEditing(ds)) {
        try {
            restoreRow(row);
        } catch (const std::exception&) {
            // the row stays as the rollback left it
        }
    }
    if (!silent) ui::ShowInfo(failure, this);
    return false;
}

QString TFrmBaseDataEdit::ControlCaption(const QString&) const {
    return {};
}

QString TFrmBaseDataEdit::CaptionOfLabel(QString label) {
    label = label.trimmed();
    if (label.endsWith(u':') || label.endsWith(u'：')) label.chop(1);
    label.remove(u' ');
    label.remove(QChar(0x3000));  // the full-width blank
    return label;
}

void TFrmBaseDataEdit::BtSaveAddClick() {
    // The row to come is a new one: without the add right nothing is saved.
    if (!RightModule.isEmpty() && !CheckRight(RightModule, QStringLiteral("RAdd"), true)) return;
    if (!SaveData()) return;
    EditMode = 1;
    if (db::DataSet* ds = EditDataSet()) ds->append();
    RowAppended();
}

void TFrmBaseDataEdit::BtSaveExitClick() {
    if (!SaveData()) return;
    accept();
}

void TFrmBaseDataEdit::cancelPending() {
    db::DataSet* ds = EditDataSet();
    if (dataEditEditing(ds)) ds->cancel();
}

void TFrmBaseDataEdit::BtCancelExitClick() {
    // A new row whose save lost its commit answer is not dropped unasked.
    if (KeyOnClose(keyed()) == KeyClose::Stay) return;
    cancelPending();
    reject();
}

void TFrmBaseDataEdit::DBNavigator1Click(int move) {
    db::DataSet* ds = EditDataSet();
    if (!ds || !ds->active()) return;
    if (!SaveData()) return;
    EditMode = 2;
    switch (move) {
        case -2:
            ds->first();
            break;
        case -1:
            ds->prior();
            break;
        case 1:
            ds->next();
            break;
        default:
            ds->last();
            break;
    }
    if (ds->isEmpty()) return;
    ds->edit();
    RecordMoved();
}

void TFrmBaseDataEdit::FormKeyDown(QKeyEvent* event) {
    TFrmBaseD::FormKeyDown(event);  // Esc closes without saving
    if (event->isAccepted()) return;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            focusNextChild();
            event->accept();
            break;
        case Qt::Key_Up:
            focusPreviousChild();
            event->accept();
            break;
        default:
            break;
    }
}

bool TFrmBaseDataEdit::FormClose() {
    if (KeyOnClose(keyed()) == KeyClose::Stay) return false;
    cancelPending();
    return true;
}

}  // namespace erp
