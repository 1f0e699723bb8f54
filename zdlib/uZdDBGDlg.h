#pragma once
// The settings dialog of the data grid "数据编辑框参数设定": which columns are shown and which
// ones the Tab and Enter keys stop at. Entries are matched to columns by position.
#include <QPointer>

#include "zdlib/uBase.h"

class TZdListBox;
class QMenu;
class QPushButton;
class TZdCustomDBGrid;

class TFrmDBGridDlg : public TFrmBase {
    Q_OBJECT
  public:
    explicit TFrmDBGridDlg(QWidget* parent = nullptr);

    TZdCustomDBGrid* Grid() const { return m_grid; }
    // Sets the grid and fills both lists with every column's caption: LbxColumns checked where
    // the column is visible, LbxTabStop all unchecked.
    void SetGrid(TZdCustomDBGrid* grid);
    int Mode = 0;          // kept, not used
    bool Applied = false;  // set by OK

    TZdListBox* LbxColumns() const { return m_lbxColumns; }
    TZdListBox* LbxTabStop() const { return m_lbxTabStop; }
    QMenu* PMColumn() const { return m_pmColumn; }

    // The popup menu's actions on LbxColumns.
    void CheckAllColumns(bool checked);
    // OK: sets the applied mark and closes.
    void BtnOkClick();
    // Writes the choices into the grid's columns.
    void Apply();

  private:
    QPointer<TZdCustomDBGrid> m_grid;
    TZdListBox* m_lbxColumns;
    TZdListBox* m_lbxTabStop;
    QMenu* m_pmColumn;
    QPushButton* m_btnOk;
    QPushButton* m_btnCancel;
};

// Shows the settings dialog for the grid and applies it when closed with OK.
void ShowGridColumnDialog(TZdCustomDBGrid* grid, int mode);
