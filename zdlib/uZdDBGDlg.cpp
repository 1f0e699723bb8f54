/*
 * Lets the user choose which columns of a grid are shown and which ones the input cursor stops at,
 * then writes the choice back. SetGrid fills two parallel lists with one row per column, in column
 * order; the user checks rows, and Apply copies the checks to the columns. The row number is the
 * only tie between a row and its column, so neither list may be sorted or filtered in between.
 * ShowGridColumnDialog runs the whole sequence, and the grid stays unchanged until the dialog has
 * closed with OK.
 */
#include "zdlib/uZdDBGDlg.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdStdCtrls.h"

namespace {

// The item pictures: a column (picture 0) and a jump mark (picture 3).
QIcon zdGridDlgIcon(int index) {
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Only 0 is told apart; 3, or any other index, draws the arrow.
    if (index == 0) {
        p.setPen(QColor(40, 80, 160));
        p.setBrush(QColor(200, 220, 250));
        p.drawRect(2, 2, 11, 11);
        // The frame spans x 2 to 13, and the lines at 6 and 10 divide it into three columns.
        p.drawLine(6, 2, 6, 13);
        p.drawLine(10, 2, 10, 13);
    } else {
        p.setPen(QPen(QColor(20, 130, 60), 2));
        p.drawLine(2, 8, 12, 8);
        p.drawLine(9, 4, 13, 8);
        p.drawLine(9, 12, 13, 8);
    }
    return QIcon(pm);
}

TZdListBox* zdGridDlgList(QWidget* parent, const QString& name, const QIcon& icon) {
    auto* l = new TZdListBox(parent);
    l->setObjectName(name);
    l->setToolTip(
        QStringLiteral("通过此功能，您可以设定那些数据显示，那些数据不显示."
                       "并可以设定输入时光标只在您选定的列上来回跳动。"));
    l->setIconSize(QSize(16, 16));
    l->SetListBoxStyle(lbsCheckBox | lbsBitmap);
    // The list gets a single picture, so its items use image index 0 whichever icon was passed:
    // the arrow drawn for index 3 is image 0 here too.
    l->SetImageList({icon});
    return l;
}

void zdGridDlgAdd(TZdListBox* list, const QString& text, bool checked) {
    // Constructing the item with the list appends it and hands over ownership; only then can row()
    // find it for the two calls below.
    auto* item = new QListWidgetItem(text, list);
    item->setSizeHint(QSize(0, 20));
    list->SetChecked(list->row(item), checked);
    list->SetImageIndex(list->row(item), 0);
}

}  // namespace

TFrmDBGridDlg::TFrmDBGridDlg(QWidget* parent) : TFrmBase(parent) {
    setObjectName(QStringLiteral("FrmDBGridDlg"));
    setWindowTitle(QStringLiteral("数据编辑框参数设定"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(344, 301);
    ZdCentreOnDesktop(this);

    auto* lay = new QGridLayout(this);
    auto* l1 = new QLabel(QStringLiteral("列跳转设定："), this);
    l1->setObjectName(QStringLiteral("SPLabel1"));
    auto* l4 = new QLabel(QStringLiteral("显示字段设定："), this);
    l4->setObjectName(QStringLiteral("SPLabel4"));
    m_lbxColumns = zdGridDlgList(this, QStringLiteral("LbxColumns"), zdGridDlgIcon(0));
    m_lbxTabStop = zdGridDlgList(this, QStringLiteral("LbxTabStop"), zdGridDlgIcon(3));
    lay->addWidget(l4, 0, 0);
    lay->addWidget(l1, 0, 1);
    lay->addWidget(m_lbxColumns, 1, 0);
    lay->addWidget(m_lbxTabStop, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnOk = new QPushButton(QStringLiteral("确定"), this);
    m_btnOk->setObjectName(QStringLiteral("BtnOk"));
    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    // Row 2 spans both list columns, so the stretch in front pushes the buttons to the right edge
    // of the dialog.
    lay->addLayout(buttons, 2, 0, 1, 2);
    erp::ConnectAction(this, m_btnOk, &QPushButton::clicked, [this] { BtnOkClick(); });
    erp::ConnectAction(this, m_btnCancel, &QPushButton::clicked, [this] { reject(); });

    m_pmColumn = new QMenu(this);
    m_pmColumn->setObjectName(QStringLiteral("PMColumn"));
    QAction* n1 = m_pmColumn->addAction(QStringLiteral("全部选定"));
    n1->setObjectName(QStringLiteral("N1"));
    QAction* n3 = m_pmColumn->addAction(QStringLiteral("设为默认值"));
    n3->setObjectName(QStringLiteral("N3"));
    m_pmColumn->addSeparator()->setObjectName(QStringLiteral("N4"));
    QAction* n2 = m_pmColumn->addAction(QStringLiteral("清除所选列表"));
    n2->setObjectName(QStringLiteral("N2"));
    // "设为默认值" checks the entry of every column, which is every entry.
    erp::ConnectAction(this, n1, &QAction::triggered, [this] { CheckAllColumns(true); });
    erp::ConnectAction(this, n3, &QAction::triggered, [this] { CheckAllColumns(true); });
    erp::ConnectAction(this, n2, &QAction::triggered, [this] { CheckAllColumns(false); });
    // With this policy Qt emits a signal instead of opening a menu itself. Only the list of shown
    // columns gets the menu, as CheckAllColumns works on that list alone.
    m_lbxColumns->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lbxColumns, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // A scroll area reports the position in its viewport's coordinates, so the viewport does
        // the mapping.
        m_pmColumn->popup(m_lbxColumns->viewport()->mapToGlobal(p));
    });
}

// Clearing first lets the dialog be filled again for another grid. Null leaves both lists empty
// and makes Apply do nothing.
void TFrmDBGridDlg::SetGrid(TZdCustomDBGrid* grid) {
    m_grid = grid;
    m_lbxColumns->clear();
    m_lbxTabStop->clear();
    if (!grid) return;
    TZdDBGridColumns* cols = grid->Columns();
    // Every caption in both lists, unchecked: the tab-stop list opens with nothing checked
    // (confirming it so makes every column a stop again). The shown columns are checked by
    // their own entry, so that two columns of one caption keep which of them is shown.
    for (int i = 0; i < cols->Count(); ++i) {
        TZdColumn* c = cols->GetColumn(i);
        const QString caption = c->Title()->GetCaption();
        zdGridDlgAdd(m_lbxColumns, caption, c->GetVisible());
        zdGridDlgAdd(m_lbxTabStop, caption, false);
    }
}

// Changes the checks in the list only, so cancelling the dialog still drops the effect.
void TFrmDBGridDlg::CheckAllColumns(bool checked) {
    for (int i = 0; i < m_lbxColumns->count(); ++i) m_lbxColumns->SetChecked(i, checked);
}

void TFrmDBGridDlg::BtnOkClick() {
    Applied = true;
    accept();
}

// With columns A, B and C and only B checked in the tab-stop list, anyStop is true and B alone
// becomes a stop; with none checked it is false and all three do. Visibility is copied check by
// check, with no such special case.
void TFrmDBGridDlg::Apply() {
    if (!m_grid) return;
    TZdDBGridColumns* cols = m_grid->Columns();
    // The smaller count keeps the loop inside both if the number of columns has changed since
    // SetGrid; columns beyond it keep their settings.
    const int n = qMin(cols->Count(), m_lbxColumns->count());
    bool anyStop = false;
    for (int i = 0; i < m_lbxTabStop->count(); ++i)
        anyStop = anyStop || m_lbxTabStop->GetChecked(i);
    QWidget* owner = m_grid->window();
    // The earlier state is remembered because updates may already be off; putting that back, not
    // plain true, leaves an outer suspension in force.
    const bool wasEnabled = owner->updatesEnabled();
    owner->setUpdatesEnabled(false);
    m_grid->BeginLayout();
    try {
        for (int i = 0; i < n; ++i) {
            TZdColumn* c = cols->GetColumn(i);
            c->SetVisible(m_lbxColumns->GetChecked(i));
            c->TabStop = !anyStop || m_lbxTabStop->GetChecked(i);
        }
    } catch (...) {
        // A failure must close the layout bracket and restore painting as well, or the window
        // would stay frozen; the exception then goes on to the caller.
        m_grid->EndLayout();
        owner->setUpdatesEnabled(wasEnabled);
        throw;
    }
    m_grid->EndLayout();  // lays the grid out again; the tab stops reach it with the layout
    // Painting resumes only after the new layout is in place, so the intermediate states are not
    // shown.
    owner->setUpdatesEnabled(wasEnabled);
}

// The dialog lives on the stack and its lists hold the choices, so Apply has to run before this
// function returns. Accepted and Applied are both required, the pair that BtnOkClick sets; after a
// cancel the grid is left as it was.
void ShowGridColumnDialog(TZdCustomDBGrid* grid, int mode) {
    if (!grid) return;
    TFrmDBGridDlg dlg(grid->window());
    dlg.Mode = mode;
    dlg.SetGrid(grid);
    if (erp::ui::ExecModal(&dlg) == QDialog::Accepted && dlg.Applied) dlg.Apply();
}
