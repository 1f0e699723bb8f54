#pragma once

// The production query windows: material issues and returns by goods and by
// department, production plans, task progress and task material, completed
// quantities and completion costs; and, without a menu item, the material
// issued per task and the task material against stock. One data-driven window
// class serves them all; each opens under its own class name with its own
// module, statement, re-query dialog and drill-down. A summary row opens its
// line list (the summary's condition plus the row's key), a line opens its
// document read-only through the shared drill-down.

#include <QString>

#include "frame/uBaseQuery.h"
#include "queries/core/ProdQueries.h"

class QToolButton;

namespace erp::queries {

enum class ProdWindowKind {
    Lines,      // a line view, each row opens its document
    Summary,    // a summary of a line view, each row opens its line list
    PerTask,    // the material issued per task (no drill-down)
    TaskStock,  // the task material against stock (no dialog)
};

// What a double click on the grid does.
enum class ProdDblClick { Look, Find, Nothing };

struct ProdWindowDef {
    QString formClass;  // "TFrmMatOutGoods"
    QString module;     // "FrmMatOutGoods" (also the window's objectName)
    ProdWindowKind kind = ProdWindowKind::Lines;
    QString view;  // line lists
    QString order = QStringLiteral("Dates");
    ProdSummary summary = ProdSummary::IssueGoods;
    QString condClass;
    QString lookCaption;  // empty: no BtLook
    QString gridHint;
    ProdDblClick dblClick = ProdDblClick::Look;
    QString targetClass;   // summaries: the line list; lines: the document form
    QString targetModule;  // summaries: the line list's module
    bool locates = true;   // lines: the document located among the form's own (else re-selected)
    bool copyCondText = false;
    QString helpPage;
    QStringList decimals;  // number columns beside the usual ones, read as decimals
};

const QList<ProdWindowDef>& ProdWindowDefs();

class TProdQueryWindow : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TProdQueryWindow(const ProdWindowDef& def, QWidget* parent = nullptr);

    const ProdWindowDef& Def() const { return def_; }
    QToolButton* BtLook = nullptr;

    void RunQuery() override;
    void RunMenuQuery() override;
    void BtFindClick() override;
    // The drill-down of the current row: the line list (summaries) or the
    // document read-only (line lists); nothing on an empty grid. Returns the
    // window opened, nullptr when nothing opened.
    TFrmBaseD* BtLookClick();

  protected:
    void InitForm() override;

  private:
    ProdWindowDef def_;
    bool menuRun_ = false;  // run from the main menu, not re-queried since
};

// Registers the dialogs and the windows (their menu items enable).
void RegisterProdQueryForms();

}  // namespace erp::queries
