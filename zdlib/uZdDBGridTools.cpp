/*
 * Builds the data grid's tools menu, runs the item picked from it, and supplies the columns and
 * file names that outputs use. A click carries the item's tag into ZdGridToolsClick, which acts on
 * the grid directly or hands over to a dialog, and shows refusals and standard exceptions in an
 * error box. Output paths come from one folder setting shared by the whole process and read
 * through ZdOutputFolder.
 */
#include "zdlib/uZdDBGridTools.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <exception>

#include "platform/office/OfficeFile.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/uZdDBGDlg.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdTranOut.h"
#include "zdlib/uZddbgridChart.h"

namespace {

// A static inside a function is created on first use, so callers that run during static
// initialization still find a valid string.
QString& zdOutputFolderSetting() {
    static QString folder;
    return folder;
}

}  // namespace

QString ZdOutputFolder() {
    const QString& f = zdOutputFolderSetting();
    return f.isEmpty() ? QDir::tempPath() : f;
}

void ZdSetOutputFolder(const QString& folder) {
    zdOutputFolderSetting() = folder;
}

// With stem "a", a second output within the same second gets the first one's name plus "_2", the
// next "_3". The file is not created here, so two calls made before anything is written can return
// the same path.
QString ZdNewOutputPath(const QString& stem, const QString& extension) {
    QDir dir(ZdOutputFolder());
    // Creates the folder itself with its missing parents, since a folder that was set need not
    // exist yet.
    dir.mkpath(QStringLiteral("."));
    const QString base = stem + QLatin1Char('_') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    QString path = dir.filePath(base + QLatin1Char('.') + extension);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(extension));
    return path;
}

ZdOutputColumns ZdGridOutputColumns(const TZdCustomDBGrid* grid) {
    ZdOutputColumns out;
    if (!grid) return out;
    TZdDBGridColumns* cols = grid->Columns();
    for (int i = 0; i < cols->Count(); ++i) {
        TZdColumn* c = cols->GetColumn(i);
        // Hidden columns are skipped, so a position in the result can differ from the column's
        // index in the grid.
        if (!c->GetVisible()) continue;
        out.push_back({c->Title()->GetCaption(), c->FieldName(), c->GetWidth()});
    }
    return out;
}

void ZdGridSelectAll(TZdCustomDBGrid* grid) {
    erp::db::DataSet* ds = grid ? grid->DataSet() : nullptr;
    if (!ds || !ds->active()) return;
    ds->checkBrowseMode();
    if (ds->isEmpty()) return;
    TBookmarkList* sel = grid->SelectedRows();
    ZdWalkDataSet(*ds, [&] {
        const erp::db::Bookmark bm = ds->bookmark();
        // Records that are already selected are skipped, so a partial selection gains no duplicate
        // bookmarks.
        if (!sel->Find(bm)) sel->Insert(bm);
    });
    grid->viewport()->update();
}

void ZdGridClearSelection(TZdCustomDBGrid* grid) {
    if (!grid) return;
    grid->SelectedRows()->Clear();
    grid->viewport()->update();
}

QMenu* ZdPopupGridToolsMenu(TZdCustomDBGrid* grid, QPoint viewportPos) {
    const QString name = QStringLiteral("ZdGridToolsMenu");
    // Removes the menu of the previous call; on the first call there is none, and deleting null
    // does nothing.
    delete grid->findChild<QMenu*>(name, Qt::FindDirectChildrenOnly);
    auto* menu = new QMenu(grid);
    menu->setObjectName(name);
    struct Item {
        int tag;
        const char* caption;
    };
    static const Item items[] = {
        {gtColumns, "输入及显示控制"}, {gtTransfer, "数据转入转出"}, {gtLocate, "数据定位"},
        {gtSelectAll, "全部选定"},     {gtClear, "清除所选"},        {10, "-"},
        {gtSave, "保存设置"},          {gtRestore, "恢复设置"},      {7, "-"},
        {gtOutput, "数据输出"},        {gtChart, "数据图表"},
    };
    for (const Item& it : items) {
        QAction* a = QString::fromUtf8(it.caption) == QStringLiteral("-")
                         ? menu->addSeparator()
                         : menu->addAction(QString::fromUtf8(it.caption));
        a->setData(it.tag);
        if (a->isSeparator()) continue;
        const int tag = it.tag;
        // The captured grid pointer stays good while the action lives: the menu owns the action
        // and the grid owns the menu.
        erp::ConnectAction(grid, a, &QAction::triggered,
                           [grid, tag] { ZdGridToolsClick(grid, tag); });
    }
    // popup() returns at once, so the click arrives after this function has ended.
    menu->popup(grid->viewport()->mapToGlobal(viewportPos));
    return menu;
}

void ZdGridToolsClick(TZdCustomDBGrid* grid, int tag) {
    if (!grid) return;
    try {
        switch (tag) {
            case gtColumns:
            case gtTransfer:
                if (auto* g = qobject_cast<TZdCustomDBGrid*>(grid)) ShowGridColumnDialog(g, tag);
                break;
            case gtLocate: {
                // KeyDown takes the key by reference, hence the variable; locating is started by
                // replaying Ctrl+F through the grid's key handling.
                int key = Qt::Key_F;
                grid->KeyDown(key, Qt::ControlModifier);
                break;
            }
            case gtSelectAll:
                ZdGridSelectAll(grid);
                break;
            case gtClear:
                ZdGridClearSelection(grid);
                break;
            case gtSave:
                if (grid->OnSaveTitleClick) grid->OnSaveTitleClick(grid);
                break;
            case gtOutput:
                ShowGridOutput(grid);
                break;
            case gtChart:
                ShowGridChart(grid);
                break;
            default:
                break;  // "恢复设置" and the separators do nothing
        }
    } catch (const erp::Refusal& e) {  // a file or the text writer refused
        erp::ui::ShowError(e.message(), grid);
    } catch (const std::exception& e) {
        erp::ui::ShowError(QString::fromUtf8(e.what()), grid);
    }
}
