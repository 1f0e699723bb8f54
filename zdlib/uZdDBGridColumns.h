#pragma once
// The columns of the data grid: TZdColumn with its title TZdColumnTitle, the collection
// TZdDBGridColumns the grid owns, and the title tree THeadTreeNode from which the grid draws its
// multi-level titles ("单价_含税" and "单价_不含税" side by side share one upper cell "单价").
//
// Every display attribute of a column either holds a value written through its setter (its
// "assigned" flag is then set) or falls back to a default taken from the bound field or from
// the grid. Columns the grid builds itself from the dataset's fields carry no stored mark;
// writing their alignment, read-only flag or caption writes the field instead.

#include <QColor>
#include <QFont>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

class TZdCustomDataGrid;
class TZdDBGridColumns;
class TZdColumn;

namespace erp::db {
class Field;
}

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TZdColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };
// How a control wants the input method: off (imDisable, imClose), on, left as it is
// (imDontCare), or on in one of its conversion modes.
enum TImeMode {
    imDisable,
    imClose,
    imOpen,
    imDontCare,
    imSAlpha,
    imAlpha,
    imHira,
    imSKata,
    imKata,
    imChinese,
    imSHanguel,
    imHanguel
};

// The assigned-value flags of a column, in their order.
enum TColumnValue : unsigned {
    cvColor = 1u << 0,
    cvWidth = 1u << 1,
    cvFont = 1u << 2,
    cvAlignment = 1u << 3,
    cvReadOnly = 1u << 4,
    cvTitleColor = 1u << 5,
    cvTitleCaption = 1u << 6,
    cvTitleAlignment = 1u << 7,
    cvTitleFont = 1u << 8,
    cvImeMode = 1u << 9,
    cvImeName = 1u << 10,
};
using TColumnValues = unsigned;

// What a footer cell of a grid with footer rows shows for a column (used by the query grid).
enum TFooterValueType { fvtNon, fvtSum, fvtCount, fvtStaticText };
struct TColumnFooter {
    TFooterValueType ValueType = fvtNon;
    QString Value;          // the text of fvtStaticText
    QString FieldName;      // the field summed (the column's field when empty)
    QString DisplayFormat;  // the sum's numeric format (empty: the sum as it is)
};

class QWidget;
// Gives a control the input method of a TImeMode and a name: off (no input method at all) for
// imDisable and imClose, Latin preferred for the alphanumeric modes, otherwise on; a name is
// kept in the control's "imeName" property, where the forms keep the user's choice (an empty
// name, the system's default, leaves that property as it is).
void ZdApplyImeMode(QWidget* control, TImeMode mode, const QString& imeName);

// The list-index error of the collection.
class EListError : public std::out_of_range {
  public:
    explicit EListError(int index);
};

class TZdColumnTitle {
  public:
    explicit TZdColumnTitle(TZdColumn* column);
    virtual ~TZdColumnTitle() = default;

    TZdColumn* Column() const { return m_column; }
    virtual void Assign(const TZdColumnTitle& source);

    QString GetCaption() const;
    virtual void SetCaption(const QString& value);
    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment value);
    QColor GetColor() const;
    void SetColor(const QColor& value);
    QFont GetFont() const;
    void SetFont(const QFont& value);
    // The colour of the title's text; unset (invalid), the grid's text colour.
    QColor GetFontColor() const { return m_fontColor; }
    void SetFontColor(const QColor& value);
    virtual void RestoreDefaults();

    QColor DefaultColor() const;
    QFont DefaultFont() const;
    QString DefaultCaption() const;

  private:
    TZdColumn* m_column;
    QString m_caption;
    QColor m_color;
    TAlignment m_alignment = taLeftJustify;
    QFont m_font;
    QColor m_fontColor;
};

class TZdColumn {
  public:
    explicit TZdColumn(TZdDBGridColumns* collection, bool stored);
    virtual ~TZdColumn();
    TZdColumn(const TZdColumn&) = delete;
    TZdColumn& operator=(const TZdColumn&) = delete;

    TZdDBGridColumns* Collection() const { return m_collection; }
    TZdCustomDataGrid* GetGrid() const;
    int Index() const;
    virtual void SetIndex(int value);
    virtual void Assign(const TZdColumn& source);

    // ---- field binding
    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& value);
    erp::db::Field* GetField();
    virtual void SetField(erp::db::Field* value);
    // Forgets the bound field without touching it (the field is gone or about to go).
    void UnbindField() { m_field = nullptr; }
    erp::db::Field* BoundField() const { return m_field; }

    // ---- attributes with defaults
    QColor GetColor() const;
    void SetColor(const QColor& value);
    int GetWidth() const;
    virtual void SetWidth(int value);
    QFont GetFont() const;
    void SetFont(const QFont& value);
    TAlignment GetAlignment() const;
    virtual void SetAlignment(TAlignment value);
    bool GetReadOnly() const;
    virtual void SetReadOnly(bool value);
    // Assigned, else the grid's (the column's own without grid).
    TImeMode GetImeMode() const;
    virtual void SetImeMode(TImeMode value);
    QString GetImeName() const;
    virtual void SetImeName(const QString& value);

    // ---- plain properties
    const QStringList& GetPickList() const { return m_pickList; }
    void SetPickList(const QStringList& value) { m_pickList = value; }
    QMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    int DropDownRows = 7;
    TZdColumnButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(TZdColumnButtonStyle value);
    bool Visible() const { return m_visible; }
    // Own Visible and, for a nested column, its parent column visible.
    bool GetVisible() const;
    void SetVisible(bool value);
    // Nested columns. A column whose field belongs to an object field (ADT or Array) nests
    // under the nearest column before it bound to that object field. An expanded object column
    // shows its nested columns in its place; collapsed, it shows itself and hides them.
    bool IsObjectColumn() const;
    TZdColumn* ParentColumn() const;
    int Depth() const;
    bool Expanded() const { return m_expanded; }
    // Lays the grid out again; when the current column stops showing, the cursor goes to the
    // nearest showing column, leftwards after a collapse and rightwards after an expansion.
    void SetExpanded(bool value);
    bool TabStop = true;
    bool FixedColumns = false;
    bool IMEControl = false;
    const QPixmap& Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap& value) { m_glyph = value; }
    TZdColumnTitle* Title() const { return m_title.get(); }
    // The footer cell of grids that show footer rows.
    TColumnFooter Footer;

    bool IsStored() const { return m_stored; }
    TColumnValues AssignedValues() const { return m_assigned; }
    // Visible, not an expanded object column (one with nested columns), no collapsed ancestor.
    bool Showing() const;

    virtual int DefaultWidth() const;
    QColor DefaultColor() const;
    QFont DefaultFont() const;
    TAlignment DefaultAlignment() const;
    bool DefaultReadOnly() const;
    TImeMode DefaultImeMode() const;
    QString DefaultImeName() const;
    virtual void RestoreDefaults();

  protected:
    virtual TZdColumnTitle* CreateTitle();
    void Changed(bool all = false);

  private:
    friend class TZdColumnTitle;
    friend class TZdDBGridColumns;
    friend class TZdCustomDataGrid;
    friend class TZdCustomDBGrid;
    friend class TZdCustomDBVGrid;
    TZdDBGridColumns* m_collection;
    erp::db::Field* m_field = nullptr;
    QString m_fieldName;
    QColor m_color;
    int m_width = 64;
    std::unique_ptr<TZdColumnTitle> m_title;
    QFont m_font;
    TImeMode m_imeMode = imDontCare;
    QString m_imeName;
    QStringList m_pickList;
    QPointer<QMenu> m_popupMenu;
    TZdColumnButtonStyle m_buttonStyle = cbsAuto;
    TAlignment m_alignment = taLeftJustify;
    bool m_readOnly = false;
    TColumnValues m_assigned = 0;
    bool m_visible = true;
    bool m_expanded = true;
    bool m_stored;
    QPixmap m_glyph;
};

enum TZdDBGridColumnsState { csDefault, csCustomized };

class TZdDBGridColumns {
  public:
    explicit TZdDBGridColumns(TZdCustomDataGrid* grid);
    virtual ~TZdDBGridColumns();
    TZdDBGridColumns(const TZdDBGridColumns&) = delete;
    TZdDBGridColumns& operator=(const TZdDBGridColumns&) = delete;

    TZdCustomDataGrid* Grid() const { return m_grid; }
    // Appends a column with the stored mark; the grid re-lays out after the caller's changes.
    TZdColumn* Add();
    // A column the grid builds itself from a field (no stored mark).
    TZdColumn* AddDefault();
    TZdColumn* GetColumn(int index) const;
    TZdColumn* operator[](int index) const { return GetColumn(index); }
    int Count() const { return int(m_items.size()); }
    int IndexOf(const TZdColumn* column) const;
    void Move(int fromIndex, int toIndex);
    // Moves `count` columns from fromIndex so that the block stands where the column at
    // toIndex stood (after it when moving right, as Move does).
    void MoveBlock(int fromIndex, int count, int toIndex);
    void Delete(int index);
    void Clear();
    // Clears and adds one column per field of the grid's dataset.
    void RebuildColumns();
    TZdDBGridColumnsState State() const;
    void SetState(TZdDBGridColumnsState value);

    void BeginUpdate();
    void EndUpdate();
    // A column changed (nullptr: all of them).
    void Update(TZdColumn* column);

  protected:
    // A new column of the collection's kind (the vertical grid's rows are TVColumn).
    virtual std::unique_ptr<TZdColumn> NewColumn(bool stored);

  private:
    TZdCustomDataGrid* m_grid;
    std::vector<std::unique_ptr<TZdColumn>> m_items;
    int m_updateCount = 0;
    bool m_pendingAll = false;
};

// One cell of the multi-level title. The children of a node form a ring through Next.
class THeadTreeNode {
  public:
    explicit THeadTreeNode(const QString& text = {}, int height = 0, int width = 0);
    ~THeadTreeNode();
    THeadTreeNode(const THeadTreeNode&) = delete;
    THeadTreeNode& operator=(const THeadTreeNode&) = delete;

    THeadTreeNode* Host = nullptr;   // parent
    THeadTreeNode* Child = nullptr;  // first child
    THeadTreeNode* Next = nullptr;   // next sibling (ring)
    QString Text;
    int Height = 0;
    int Width = 0;
    bool Drawed = false;
    int Indent = 0;

    // Appends a child at the end of the ring of `under`, a node of this tree (else throws
    // "Node not in Tree").
    THeadTreeNode* Add(THeadTreeNode* under, const QString& text, int height, int width);
    // Puts a new node into the ring after `after`, a node of this tree below its root (else
    // throws the node's text followed by "结点不存在").
    THeadTreeNode* Insert(THeadTreeNode* after, const QString& text, int height, int width);
    void FreeChildren();
    std::vector<THeadTreeNode*> Children() const;
    bool Find(const THeadTreeNode* node) const;
    // Groups the run of sibling nodes [first..last] under a new node with the text, in the
    // run's place. Throws when they are not siblings of one parent.
    THeadTreeNode* Group(THeadTreeNode* first, THeadTreeNode* last, const QString& text,
                         int lineWidth);
};

// Builds the tree under the root from the visible columns' captions and widths (in order) and
// returns the leaves, one per caption. Heights come from the font (word-wrapped texts).
std::vector<THeadTreeNode*> ZdBuildTitleTree(THeadTreeNode& root, const QStringList& captions,
                                             const std::vector<int>& widths, int rowHeight,
                                             int lineWidth, const QFont& titleFont);
