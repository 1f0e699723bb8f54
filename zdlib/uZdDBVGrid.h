#pragma once
// TZdCustomDBVGrid: the vertical record grid. It shows one record of a dataset turned on its
// side: a title column at the left with one row per field (the field's caption) and one value
// column beside it holding the current record's values. The user edits the values in place,
// moves from field to field with Tab, Enter and the arrow keys, and from record to record with
// Left and Right, the page keys and the record scroll bar.
//
// It shares the data grid's link, selection list, drop-down list, editor and candidate pad
// (TZdCustomDataGrid in uZdDBGrid.h); its field rows are columns of the data grid's kind.
// TZdDBGrid's TZdDBGridOption flags name its options as well: the flags it reads are dgEditing,
// dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
// dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect and
// dgReceiptMode.

#include "zdlib/uZdDBGrid.h"

class QScrollBar;
class TZdCustomDBVGrid;

using TDBVGridOptions = TZdDBGridOptions;
// The defaults: dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
// dgTabs, dgConfirmDelete, dgCancelOnExit.
inline constexpr TDBVGridOptions kZdDBVGridDefaultOptions =
    dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
    dgConfirmDelete | dgCancelOnExit;

// What the record moves and the keys may do to the dataset.
enum TDBGridModeItem : quint8 {
    dmDelete = 1u << 0,  // Ctrl+Delete deletes
    dmAppend = 1u << 1,  // a step past the last record appends; record steps move the dataset
    dmInsert = 1u << 2,  // Insert inserts
    dmNext = 1u << 3,    // a record step while the editor shows moves the dataset
};
using TDBGridMode = quint8;
inline constexpr TDBGridMode kZdDBVGridDefaultMode = dmDelete | dmAppend | dmInsert;

// The caption of a field row (the title cell at its left).
class TVColumnTitle : public TZdColumnTitle {
  public:
    using TZdColumnTitle::TZdColumnTitle;
};

// A field row. Rows the grid builds itself from the dataset's fields while none is customised
// are pass-through rows (IsStored() false): their caption, alignment, read-only flag and width
// write through to the field.
class TVColumn : public TZdColumn {
  public:
    using TZdColumn::TZdColumn;
    TVColumnTitle* Title() const { return static_cast<TVColumnTitle*>(TZdColumn::Title()); }
    TZdCustomDBVGrid* Grid() const;

  protected:
    TZdColumnTitle* CreateTitle() override { return new TVColumnTitle(this); }
};

class TZdDBVGridColumns : public TZdDBGridColumns {
  public:
    explicit TZdDBVGridColumns(TZdCustomDBVGrid* grid);
    TVColumn* Add() { return static_cast<TVColumn*>(TZdDBGridColumns::Add()); }
    TVColumn* GetColumn(int index) const {
        return static_cast<TVColumn*>(TZdDBGridColumns::GetColumn(index));
    }

  protected:
    std::unique_ptr<TZdColumn> NewColumn(bool stored) override;
};

// The editor of a value cell: the data grid's editor, which keeps its font at a reload, runs the
// edit button with Down, and takes the candidate pad's code with Enter on an input-help row.
class TDBVGridInplaceEdit : public TZdDBGridInplaceEdit {
    Q_OBJECT
  public:
    explicit TDBVGridInplaceEdit(TZdCustomDBVGrid* grid);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    // A raised button (flat while pressed) with three black dots.
    void PaintEditButton(QPainter& p, const QRect& b, bool pressed) override;
};

class TZdCustomDBVGrid : public TZdCustomDataGrid {
    Q_OBJECT
  public:
    explicit TZdCustomDBVGrid(QWidget* parent = nullptr);
    ~TZdCustomDBVGrid() override;

    TZdDBVGridColumns* Columns() const {
        return static_cast<TZdDBVGridColumns*>(TZdCustomDataGrid::Columns());
    }
    // The current field row (from 0); moving to another one asks OnColExit first.
    int GetSelectedIndex() const override { return Row() - m_fieldOffset; }
    void SetSelectedIndex(int value) override;

    // ---- properties
    TDBGridMode DBGridMode() const { return m_mode; }
    void SetDBGridMode(TDBGridMode value) { m_mode = value; }
    int TitlesWidth() const { return m_titlesWidth; }
    void SetTitlesWidth(int value);
    // The vertical scroll bar scrolls the field rows; the horizontal one moves through records.
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle value);
    QScrollBar* RecordScrollBar() const { return m_hbar; }
    int TitleOffset() const { return m_titleOffset; }
    int FieldOffset() const { return m_fieldOffset; }
    // The rows' index of a field row in the engine (field row + field offset).
    int FieldRow(int index) const { return index + m_fieldOffset; }

    // ---- the key handling of the grid (also reached from the editor)
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

  protected:
    void InternalLayout() override;
    void LinkActive(bool value) override;
    void DataChanged() override;
    void Scroll(int distance) override;
    void EditingChanged() override;
    void RecordChanged(erp::db::Field* field) override;

    TZdInplaceEdit* CreateEditor() override;
    bool CanEditShow() override;
    void DrawCell(int col, int row, const QRect& rect, TKVGridDrawState state) override;
    QString GetEditText(int col, int row) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void RowMoved(int fromIndex, int toIndex) override;
    void ColWidthsChanged() override;
    // The button's handler runs also on a read-only grid.
    void EditButtonClick() override;
    void TimedScroll(bool left, bool right, bool up, bool down) override;
    void KeyPress(QChar& key) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y,
                   bool doubleClick) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    bool DoMouseWheel(Qt::KeyboardModifiers shift, int delta, QPoint pos) override;

    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    friend class TDBVGridInplaceEdit;
    TDBGridMode m_mode = kZdDBVGridDefaultMode;
    int m_titlesWidth = 100;
    int m_valueWidth = 0;  // the value column's width once the user sized it
    int m_titleOffset = 1;
    int m_fieldOffset = 1;
    TScrollStyle m_scrollBars = ssNone;
    QScrollBar* m_hbar = nullptr;
    bool m_sized = false;  // a size drag ended at the last release
    bool m_inLayout = false;

    // The title column's width and the field rows' places.
    TKVGridOptions ResizeOptions() const override {
        return TKVGridOptions(goColSizing | goRowMoving);
    }
    // Every line is drawn whatever the options: dgColLines and dgRowLines only change the row
    // height and the inset of the fixed cells.
    TKVGridOptions LineOptions() const override {
        return TKVGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                              goReceiptMode);
    }
    void UpdateRecordColumns();
    void UpdateActive();
    void UpdateRecordBar();
    void PlaceRecordBar();
    void OnRecordScrollAction(int action);
    // Moves to a field row (an engine row index); false when OnColExit refused.
    bool MoveRow(int row);
    // Moves the dataset one record on (+1) or back (-1) with the grid's rules; false when the
    // column-exit question refused the step.
    bool RecordStep(int distance, bool select);
    // Tab and Enter: the next field row that may be edited (previous with `back`).
    void TabStep(bool back);
    bool RowEditable(int row) const;
    void DeleteRecords();
    void DrawText(QPainter& p, const QRect& rect, const QString& text, TAlignment alignment, int dx,
                  int dy);
    void DrawIndicatorCell(QPainter& p, const QRect& rect);
};

// The component with its properties public.
class TZdDBVGrid : public TZdCustomDBVGrid {
    Q_OBJECT
  public:
    explicit TZdDBVGrid(QWidget* parent = nullptr) : TZdCustomDBVGrid(parent) {}
    erp::db::DataSource* GetDataSource() const { return TZdCustomDataGrid::GetDataSource(); }
};
