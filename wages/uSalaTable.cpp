/*
 * Keeps the list of wage tables and the small dialog that names and dates one of them. The dialog
 * writes through CreateWageTable and RedateWageTable instead of the list's row, so after an add
 * the list learns the new name from the dialog's TableId through AddedId. Modifying and deleting
 * first ask whether the table is closed, and both pass on a row stamp read earlier. The list's
 * print button is rewired to open the line entry window for the current table.
 */
#include "wages/uSalaTable.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "platform/Refusal.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "wages/core/WageStatements.h"
#include "wages/core/Wages.h"
#include "wages/uSalaTableDlt.h"
#include "zdlib/uZdMsgDlg.h"

namespace erp::wages {

TFrmSalaTableEdit::TFrmSalaTableEdit(QWidget* parent) : TFrmBaseDataEdit(parent) {
    setObjectName(QStringLiteral("FrmSalaTableEdit"));
    setWindowTitle(QStringLiteral("工资表"));
    auto* panel = new QVBoxLayout(Panel1);
    auto* group = new QGroupBox(QStringLiteral("基本信息"), Panel1);
    panel->addWidget(group);
    auto* form = new QFormLayout(group);
    EditCode = new QLineEdit(group);
    EditCode->setObjectName(QStringLiteral("EditCode"));
    EditCode->setMaxLength(50);
    form->addRow(QStringLiteral("工资名称:"), EditCode);
    DTPDate = new ui::TDatePicker(group);
    DTPDate->setObjectName(QStringLiteral("DTPDate"));
    DTPDate->setCalendarPopup(true);
    DTPDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("建表日期:"), DTPDate);
    // One opening of the dialog handles one table, so saving with a further add and stepping
    // between rows are both taken away.
    BtSaveAdd->hide();
    DBNavigator1->hide();
    master::OnLeave(EditCode, [this] { EditCodeExit(); });
    EditCode->installEventFilter(this);  // Enter goes to "保存退出(&S)"
    resize(360, 160);
}

bool TFrmSalaTableEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditCode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtSaveExit->setFocus();
            // Returning true ends the key here. Enter then moves the focus to the save button and
            // does not reach the dialog's own handling of Enter.
            return true;
        }
    }
    return TFrmBaseDataEdit::eventFilter(watched, event);
}

void TFrmSalaTableEdit::FormShow() {
    // The table is written by SaveData, not through the list's row.
    if (EditMode == 1) {
        // A new table is dated with the program's working date; the computer's date stands in when
        // that one is not valid.
        DTPDate->setDate(Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate());
    } else {
        EditCode->setText(TableId);
        EditCode->setReadOnly(true);
        // Read as the dialog opens and handed to RedateWageTable on saving, so it stands for the
        // table as the user saw it. The name is read-only in this mode because it is the key the
        // table is found by.
        stamp_ = WageTableStamp(DMData().ADOConnection1(), TableId);
        DTPDate->setDate(WageTableDate(DMData().ADOConnection1(), TableId));
    }
    EditCode->setFocus();
}

void TFrmSalaTableEdit::EditCodeExit() {
    // Not once the table was saved and the dialog closed.
    if (EditMode != 1 || !isVisible() || result() == QDialog::Accepted) return;
    const QString name = EditCode->text();
    // An empty name passes without a word here, so the user can leave the field and cancel;
    // ValidateData refuses it on saving.
    if (name.isEmpty() || !WageTableExists(DMData().ADOConnection1(), name)) return;
    ShowInfo(WageTableDuplicateMessage(), this);
    EditCode->clear();
}

bool TFrmSalaTableEdit::ValidateData() {
    // The name as typed.
    const QString name = EditCode->text();
    if (name.isEmpty()) {
        ui::ShowMessage(QStringLiteral("提示"), QStringLiteral("工资表必须填写！"), this);
        EditCode->setFocus();
        return false;
    }
    // Asked again although EditCodeExit asks on leaving the field: another user can create a table
    // of the same name between that moment and the save.
    if (EditMode == 1 && WageTableExists(DMData().ADOConnection1(), name)) {
        ShowInfo(WageTableDuplicateMessage(), this);
        EditCode->clear();
        EditCode->setFocus();
        return false;
    }
    return true;
}

// Each false return leaves TableId as it was, and AddedId later hands that member to the list, so
// it is set only once the write has succeeded.
bool TFrmSalaTableEdit::SaveData() {
    if (!SaveAllowed() || !ValidateData()) return false;
    db::Connection& conn = DMData().ADOConnection1();
    try {
        if (EditMode == 1)
            CreateWageTable(conn, EditCode->text(), DTPDate->date(), Rt().UseName);
        else
            RedateWageTable(conn, TableId, DTPDate->date(), stamp_);
    } catch (const Refusal& r) {
        ShowInfo(r.message(), this);
        // Only a refusal that concerns the name empties it. After another refusal the entry stays
        // for a second try.
        if (r.field() == QStringLiteral("cTableId")) EditCode->clear();
        return false;
    } catch (const std::exception& e) {
        // A commit whose answer was lost is told as not known, never as failed
        // (saved again, the table's name finds it stored).
        ReportActionFailure(e, this, QStringLiteral("存盘失败！"));
        return false;
    }
    TableId = EditCode->text();
    return true;
}

TFrmSalaTable::TFrmSalaTable(QWidget* parent)
    : TWageList(QStringLiteral("frmSalaTable"), QStringLiteral("工资表"),
                QStringLiteral("SalaTable"), QStringLiteral("cTableId"), QString(),
                {{QStringLiteral("cTableId"), QStringLiteral("工资表名"), 200},
                 {QStringLiteral("Dates"), QStringLiteral("建表日期"), 100},
                 {QStringLiteral("ClerkId"), QStringLiteral("建表人"), 100}},
                parent) {
    BtFind->hide();
    BtPrint->setText(QStringLiteral("录入数据(&S)"));
    BtPrint->setToolTip(QStringLiteral("录入当前工资表的数据"));
    // The print button opens the wage entry instead of the print menu.
    disconnect(BtPrint, &QPushButton::clicked, this, nullptr);
    // Connected after the disconnect above, which drops the clicked handlers bound to this form
    // and would take this one with them.
    ConnectAction(this, BtPrint, &QPushButton::clicked, [this] { BtPrintClick(); });
}

QString TFrmSalaTable::ListSql() const {
    return WageTablesSql();
}

std::unique_ptr<TFrmBaseDataEdit> TFrmSalaTable::CreateEdit() {
    auto dlg = std::make_unique<TFrmSalaTableEdit>(this);
    // Passed for an add as well, where FormShow does not use it and SaveData replaces it with the
    // typed name.
    dlg->TableId = CurrentKey();
    return dlg;
}

QString TFrmSalaTable::AddedId(const TFrmBaseDataEdit& dlg) const {
    // A cancelled dialog still carries the key CreateEdit gave it, so the result is checked before
    // TableId is taken as the new table. The cast relies on CreateEdit making no other dialog
    // type.
    if (dlg.result() != QDialog::Accepted) return {};
    return static_cast<const TFrmSalaTableEdit&>(dlg).TableId;
}

void TFrmSalaTable::BtEditClick() {
    RequireRight(QStringLiteral("Redit"));
    const QString id = CurrentKey();
    if (id.isEmpty()) return;
    if (IsWageTableClosed(DMData().ADOConnection1(), id)) {
        ShowInfo(WageTableClosedModifyMessage(), this);
        return;
    }
    OpenEdit(2);
}

bool TFrmSalaTable::CanDelete() {
    // Only a closed table is refused (an empty list is asked too).
    const QString id = CurrentKey();
    if (IsWageTableClosed(DMData().ADOConnection1(), id)) {
        ShowInfo(WageTableClosedDeleteMessage(), this);
        return false;
    }
    return true;
}

// The checks run from cheap to final: the right, the closed table, then the question. The
// neighbour's key is found before the delete, because afterwards the list is read anew and the old
// position means nothing.
void TFrmSalaTable::BtDeleteClick() {
    RequireRight(QStringLiteral("RDelete"));
    if (!CanDelete()) return;
    if (!ConfirmBox(QStringLiteral("询问"), QStringLiteral("是否确定删除此工资表？"), 1, this))
        return;
    const QString id = CurrentKey();
    QString next;
    const int rec = ADOqData->recNo();
    const int count = ADOqData->recordCount();
    if (count > 1) {
        // The next row is taken, or the previous one when the last is deleted. With 5 rows,
        // deleting row 3 moves on to row 4 and deleting row 5 goes back to row 4; with a single
        // row next stays empty.
        ADOqData->setRecNo(rec < count ? rec + 1 : rec - 1);
        next = CurrentKey();
        // The cursor must be back on the table to delete, because RowStampOf reads the stamp from
        // the current row. Without this line the neighbour's stamp would go with this table's key.
        ADOqData->setRecNo(rec);
    }
    try {
        // On an empty list there is nothing to delete.
        if (!id.isEmpty())
            DeleteWageTable(DMData().ADOConnection1(), id, db::RowStampOf(*ADOqData));
    } catch (const Refusal& r) {
        ShowInfo(r.message(), this);
        return;
    } catch (const std::exception&) {
        ShowInfo(QStringLiteral("删除出错！"), this);
        return;
    }
    Requery();
    LocateKey(next);
    RefreshCount();
}

void TFrmSalaTable::BtPrintClick() {
    // The right asked for is that of the entry window, not of this list, so a user may see the
    // list and still be kept from the lines.
    if (!CheckRight(QStringLiteral("frmSalaTabledlt"), QStringLiteral("REdit"), true)) return;
    const QString id = CurrentKey();
    if (id.isEmpty()) return;
    TFrmSalaTableDlt entry(this);
    // Has to be set before the window runs, since its InitForm loads the lines by this name.
    entry.TableId = id;
    ui::ExecModal(&entry);
}

}  // namespace erp::wages
