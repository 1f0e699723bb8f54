#pragma once

// The library's ordinary controls, thin classes over the toolkit's own: a check list box with
// a picture per position, a label with raised, recessed and shadowed text and frame lines, a
// flat button with an optional drop-down part, a panel with a tiled picture that can act as a
// splitter, a figure drawn with a pen and a brush, and small variants of the check box, group
// box, bitmap button and popup menu that add keyboard navigation or a flat look.

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPen>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <array>
#include <functional>
#include <optional>

#include "zdlib/uZdGraphics.h"

// ---- list box ------------------------------------------------------------------------------

enum TZdListBoxStyleFlag : unsigned { lbsCheckBox = 1, lbsBitmap = 2 };
using TListBoxStyle = unsigned;
// How the list's rows are drawn: by the list itself, or by OnDrawItem in rows of ItemHeight
// (fixed) or of the heights OnMeasureItem gives (variable).
enum TZdListStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TZdListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit TZdListBox(QWidget* parent = nullptr);

    TListBoxStyle ListBoxStyle() const { return m_style; }
    void SetListBoxStyle(TListBoxStyle style);
    // The pictures of lbsBitmap, chosen per position by the image indexes.
    const QList<QIcon>& ImageList() const { return m_images; }
    void SetImageList(const QList<QIcon>& images);
    bool AllowGrayed = false;
    bool Flat = true;
    std::function<void(TZdListBox*)> OnClickCheck;
    TZdListStyle Style() const { return m_listStyle; }
    void SetStyle(TZdListStyle style);
    // The height of a row: one line of "Wg" in the list's font while the list draws its rows;
    // an owner-drawn list sets its own.
    int ItemHeight() const;
    void SetItemHeight(int height);
    // Draws an item's text area (after the check box and picture) of an owner-drawn list: the
    // index, the painter, the rectangle and whether the item is selected.
    std::function<void(TZdListBox*, int index, QPainter& canvas, const QRect& rect, bool selected)>
        OnDrawItem;
    // The height of an item of a variable owner-drawn list.
    std::function<void(TZdListBox*, int index, int& height)> OnMeasureItem;

    void SetChecked(int index, bool checked);
    // True only when the item is checked (never for an item nobody touched).
    bool GetChecked(int index) const;
    Qt::CheckState GetState(int index) const;
    void SetState(int index, Qt::CheckState state);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);
    // Unchecked -> grayed (with AllowGrayed) or checked -> unchecked; grayed -> checked.
    // Nothing for an index out of range or a disabled item; then OnClickCheck.
    void ToggleCheck(int index);
    void ClickCheck();
    QVariant GetItemData(int index) const;
    void SetItemData(int index, const QVariant& data);

    // Image indexes belong to positions, not items: they stay where they are when items come
    // and go. A negative index is ignored; the list is padded with "0".
    void SetImageIndex(int index, int image);
    int GetImageIndex(int index);
    const QStringList& ImageIndexes() const { return m_imageIndexes; }

    // The strip at the leading edge of a row in which a click toggles the item.
    int CheckStripWidth() const;

  protected:
    // Entering the list shows which item the keys act on: the current one (the first when
    // there is none) is selected.
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    void RowsInserted(int first, int last);
    void RefreshIcons();

    TListBoxStyle m_style = 0;
    TZdListStyle m_listStyle = lbStandard;
    int m_itemHeight = 0;  // 0: one line of the font
    QList<QIcon> m_images;
    QStringList m_imageIndexes;
};

// ---- label ---------------------------------------------------------------------------------

enum TTextStyle { tsNone, tsRaised, tsRecessed, tsShadow, tsFrame };

class TZdLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TZdLabel(QWidget* parent = nullptr);
    TZdLabel(const QString& caption, QWidget* parent);

    TTextStyle TextStyle() const { return m_textStyle; }
    void SetTextStyle(TTextStyle style);
    QColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(const QColor& colour);
    int ShadowDepth() const { return m_shadowDepth; }
    void SetShadowDepth(int depth);
    bool LinkControl = false;
    TFrameStyle FrameStyle() const { return m_frameStyle; }
    void SetFrameStyle(TFrameStyle style);

    // Where the text and its shadow are drawn (for tests and for painting).
    QRect TextRect() const;
    // "&" marks the next character as the accelerator (underlined; "&&" is an ampersand);
    // off, the text is drawn as it stands.
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool show);
    // A new caption follows the library's display language.
    void setText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    int m_languageSeen = 0;
    TTextStyle m_textStyle = tsNone;
    QColor m_shadowColor;
    int m_shadowDepth = 1;
    TFrameStyle m_frameStyle = 0;
    bool m_showAccelChar = true;
};

// ---- button --------------------------------------------------------------------------------

enum TKVLayOut { GlyphTop, GlyphBottom, GlyphLeft, GlyphRight };
enum TZdButtonStyle { sbsRightButton, sbsNormal, sbsButtonMenu };

// A flat button that lights up under the mouse. sbsRightButton adds a drop part that opens its
// popup menu (a press on the main part clicks); sbsButtonMenu opens the menu on every press.
class TZdCustomButton : public QToolButton {
    Q_OBJECT
  public:
    explicit TZdCustomButton(QWidget* parent = nullptr);

    // A new caption follows the library's display language.
    void setText(const QString& text);
    const QPixmap& Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap& glyph);
    TKVLayOut Layout() const { return m_layout; }
    void SetLayout(TKVLayOut layout);
    TZdButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(TZdButtonStyle style);
    QMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu* menu);
    int VersionIndex() const { return m_versionIndex; }
    // A button of a version above 2 hides itself.
    void SetVersionIndex(int index);
    // The drop part's width: 0 for sbsNormal, 9 pixels otherwise.
    int DropWidth() const { return m_buttonStyle == sbsNormal ? 0 : 9; }
    QRect MainPart() const { return QRect(0, 0, width() - DropWidth(), height()); }
    bool Hot() const { return m_hot; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Only a press and release on the main part click.
    bool hitButton(const QPoint& pos) const override;

  private:
    void ApplyStyle();

    bool m_hot = false;
    bool m_pressed = false;
    bool m_pressInMain = false;
    int m_languageSeen = 0;
    QPixmap m_glyph;
    TKVLayOut m_layout = GlyphTop;
    TZdButtonStyle m_buttonStyle = sbsNormal;
    QMenu* m_popupMenu = nullptr;
    int m_versionIndex = 0;
};

class TZdButton : public TZdCustomButton {
    Q_OBJECT
  public:
    using TZdCustomButton::TZdCustomButton;
};

// ---- panel ---------------------------------------------------------------------------------

enum TZdBevel { bvNone, bvLowered, bvRaised };

// A panel that paints the button face or a picture tiled across nested panels, a caption and
// its bevels. As a splitter it keeps only the line on its inner edge (the side facing the rest
// of the form by Align) and can be resized there with the mouse.
class TZdPanel : public QFrame {
    Q_OBJECT
  public:
    explicit TZdPanel(QWidget* parent = nullptr);

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    Qt::Alignment CaptionAlignment = Qt::AlignHCenter;
    const QPixmap& Picture() const { return m_picture; }
    void SetPicture(const QPixmap& picture);
    bool Splitter() const { return m_splitter; }
    void SetSplitter(bool splitter);
    TZdAlign Align() const { return m_align; }
    void SetAlign(TZdAlign align);
    TZdBevel BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TZdBevel bevel);
    TZdBevel BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TZdBevel bevel);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    // The lines of each bevel (at least 1).
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    QString ParentName;  // kept with the panel

    // The band at the inner edge that resizes a splitter; empty when there is none.
    QRect SizingBand() const;
    // The inner margin: border width, plus one per bevel.
    int InnerMargin() const;
    // The frame's width on each side: border width plus BevelWidth per bevel.
    int FrameWidth() const;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void UpdateMargins();
    void ResizeTo(int extent);

    QString m_caption;
    int m_languageSeen = 0;
    QPixmap m_picture;
    bool m_splitter = false;
    TZdAlign m_align = alNone;
    TZdBevel m_bevelOuter = bvRaised;
    TZdBevel m_bevelInner = bvNone;
    int m_borderWidth = 0;
    int m_bevelWidth = 1;
    bool m_dragging = false;
    QPoint m_dragStart;
    int m_dragExtent = 0;
};

// ---- shape ---------------------------------------------------------------------------------

enum TZdShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
// How the pen and the brush combine with what lies below (P the pen's or brush's colour, D the
// colour below): black, white, D unchanged, not D, P, not P, P or not D, P and not D, not P or D,
// not P and D, P or D, not (P or D), P and D, not (P and D), P xor D, not (P xor D).
enum TZdPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

// A figure of a form drawn with its pen and brush: a rectangle or an ellipse filling the
// control, or a square or circle of the smaller side centred in it; the rounded kinds round
// their corners by an eighth of the smaller side. The outline lies inside the control. The pen
// mode combines both the outline and the inside with what lies below.
class TZdShape : public QWidget {
    Q_OBJECT
  public:
    explicit TZdShape(QWidget* parent = nullptr);

    TZdShapeType Shape() const { return m_shape; }
    void SetShape(TZdShapeType shape);
    const QPen& Pen() const { return m_pen; }
    void SetPen(const QPen& pen);
    const QBrush& Brush() const { return m_brush; }
    void SetBrush(const QBrush& brush);
    TZdPenMode PenMode() const { return m_penMode; }
    void SetPenMode(TZdPenMode mode);

    // Where the figure's outline runs, in the control's coordinates.
    QRectF Figure() const;
    // The colour the pen's or the brush's colour leaves on white paper under the pen mode;
    // invalid when the mode leaves the paper as it is.
    QColor OnPaper(const QColor& colour) const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    TZdShapeType m_shape = stRectangle;
    QPen m_pen{Qt::black, 1};
    QBrush m_brush{Qt::white};
    TZdPenMode m_penMode = pmCopy;
};

// ---- small variants ------------------------------------------------------------------------

// A flat check box (its box a one-pixel frame, without 3-D shading). Enter or Down moves to the
// next control, Up to the previous one; the keypad plus or Ctrl toggles it.
class TZdCheckBox : public QCheckBox {
    Q_OBJECT
  public:
    explicit TZdCheckBox(QWidget* parent = nullptr);
    TZdCheckBox(const QString& caption, QWidget* parent);
    // A new caption follows the library's display language.
    void setText(const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    int m_languageSeen = 0;
};

// Enter or Right moves to the next control, Left to the previous one.
class TZdGroupBox : public QGroupBox {
    Q_OBJECT
  public:
    explicit TZdGroupBox(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// A push button of the flat style (a one-pixel frame round the button face, no 3-D shading)
// that Enter in an edit does not press.
class TZdBitBtn : public QPushButton {
    Q_OBJECT
  public:
    explicit TZdBitBtn(QWidget* parent = nullptr);
    // A new caption follows the library's display language.
    void setText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    int m_languageSeen = 0;
};

// A popup menu whose items get hot keys of their own when shown: an item without one takes the
// first letter or digit of its caption that no other item uses, or, when its caption has none
// (a Chinese caption), a free key appended as "(&K)".
class TZdPopupMenu : public QMenu {
    Q_OBJECT
  public:
    // Its items get their hot keys, and it opens rolling down from the top.
    explicit TZdPopupMenu(QWidget* parent = nullptr);
    ~TZdPopupMenu() override;
    void AssignHotKeys();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void RestoreEffects();
    // The desktop's general, menu-roll and menu-fade effects while this menu opens.
    std::optional<std::array<bool, 3>> m_effects;
};

// Whether a key is the numeric keypad's plus key, the library's action key.
bool IsZdActionKey(const QKeyEvent* e);
