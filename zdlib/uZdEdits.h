#pragma once

// The library's single-line edits: frame lines in a chosen colour instead of a 3-D border, an
// optional button at the right end (clicked with the mouse, a double click or the keypad plus
// key), a character filter, Enter and Down to the next control and Up to the previous one, the
// hint background while focused, and a kind of data that decides what the button opens: the
// date pad, the number pad or a find dialog.

#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <functional>

#include "zdlib/uZdGraphics.h"
#include "zdlib/uZdGridGeom.h"

class QAction;
class QPainter;
class QEnterEvent;
class TZdCustomCalendar;
class TZdDatePad;
class TZdIMEPad;
class TZdCustomLinkEdit;

enum TEditDataType { edtText, edtNumber, edtDate, edtPickList, edtFind };

// The hint of an edit's button, and what OnHotKeyHint says while an edit with a button is
// focused.
inline const QString kZdEditButtonHint = QStringLiteral(" [+键]: 弹出对话框选择 ");

// The button of a link edit: a settings object the edit owns.
class TZdEditButton {
  public:
    explicit TZdEditButton(TZdCustomLinkEdit* owner) : m_owner(owner) {}

    Qt::CursorShape Cursor = Qt::PointingHandCursor;
    const QPixmap& Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap& glyph);
    const QString& Hint() const { return m_hint; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool show);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    // The hot key: the numeric keypad's plus.

  private:
    TZdCustomLinkEdit* m_owner;
    QPixmap m_glyph;
    QString m_hint = kZdEditButtonHint;
    bool m_showHint = true;
    bool m_visible = false;
};

class TZdCustomEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TZdCustomEdit(QWidget* parent = nullptr);

    // bsSingle keeps the toolkit's border; bsNone draws the frame lines of FrameStyle instead.
    TGridBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TGridBorderStyle style);
    TFrameStyle FrameStyle() const { return m_frameStyle; }
    void SetFrameStyle(TFrameStyle style);
    QColor LineColor() const { return m_lineColor; }
    void SetLineColor(const QColor& colour);
    // The 3-D look of the toolkit's edits (on by default); a flat edit keeps its button a pixel
    // clear of its top and bottom edges.
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool value);
    // Filling the form's client area: the text sits 2 pixels lower.
    bool AlignClient() const { return m_alignClient; }
    virtual void SetAlignClient(bool value);
    // When not empty, the only characters that may be typed.
    QString ValidChars;
    bool ImePadVisible = false;
    QString ImeText;
    QString InPutType, InPutField;  // what the find button looks up
    // The background; a colour other than the hint background is remembered as the normal one.
    QColor Color() const;
    void SetColor(const QColor& colour);

    // The typed text changed while the edit drives the candidate pad: fill the pad (which may
    // be none yet; the handler may create one).
    std::function<void(TZdCustomEdit*, const QString& text, TZdIMEPad*& pad)> OnImeTextChange;
    // Enter with the candidate pad: a non-empty code becomes the text.
    std::function<void(TZdCustomEdit*, const QString& typed, QString& code)> OnImeCode;

    virtual bool CanEdit() const { return !isReadOnly(); }
    virtual bool IsValidChar(QChar c) const;
    // The rectangle the text is laid out in, in client coordinates.
    virtual QRect GetEditRect() const { return rect(); }
    // Lays the text out in GetEditRect.
    virtual void UpdateEditRect();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // After every paint: the frame lines on FrameStyle's sides when the border is not single.
    virtual void PaintFrame(QPainter& p);
    // Key down before the edit's own handling; true when the key was consumed.
    virtual bool EditKeyDown(QKeyEvent* e);
    // A key that would type a character the edit does not take (ValidChars, Enter, Esc).
    bool RefusesKey(const QKeyEvent* e) const;
    virtual void EnterFocus();
    virtual void ExitFocus();
    // Whether losing the focus leaves the edit: a pad of the edit taking the focus does; a
    // menu opening over it, or its window giving way to another window, does not.
    bool LeavesEdit(const QFocusEvent* e) const;
    // Entered and not yet left.
    bool Entered() const { return m_entered; }

  private:
    TGridBorderStyle m_borderStyle = bsSingle;
    TFrameStyle m_frameStyle = kZdAllSides;
    QColor m_lineColor = Qt::black;
    bool m_alignClient = false;
    bool m_ctl3D = true;
    QColor m_normalColor;
    // Entered and not yet left (a menu over the edit does not leave it).
    bool m_entered = false;
};

// An edit with a button at its right end.
class TZdCustomLinkEdit : public TZdCustomEdit {
    Q_OBJECT
  public:
    explicit TZdCustomLinkEdit(QWidget* parent = nullptr);

    TZdEditButton& Button() { return m_button; }
    const TZdEditButton& Button() const { return m_button; }
    // Whether the button takes room and can be clicked: visible, with a glyph, enabled.
    bool ButtonShown() const;
    // Whether the mouse is over the shown button, whether it is held down on it.
    bool OverButton() const { return m_overButton; }
    bool ButtonDown() const { return m_buttonDown; }
    bool PadShown() const { return m_padShown; }
    // The button's rectangle: empty when it is hidden or has no glyph, else the right-most
    // (glyph width + 3) pixels, a pixel shorter at top and bottom when the edit is not 3-D.
    QRect ButtonRect() const;
    QRect GetEditRect() const override;

    std::function<void(TZdCustomLinkEdit*, const QString& hint)> OnHotKeyHint;

    virtual void ButtonClick() = 0;
    virtual void ShowPad(bool show) = 0;
    virtual void AcceptPad() { m_padShown = false; }
    virtual void CancelPad() { m_padShown = false; }
    // The button's look or visibility changed.
    void ButtonChanged();

  protected:
    bool EditKeyDown(QKeyEvent* e) override;
    void EnterFocus() override;
    void ExitFocus() override;
    void changeEvent(QEvent* e) override;
    // The frame, then the button.
    void PaintFrame(QPainter& p) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void SetPadShown(bool shown) { m_padShown = shown; }

  private:
    TZdEditButton m_button;
    bool m_padShown = false;
    bool m_overButton = false;
    bool m_buttonDown = false;
};

// What an edit needs of a pad of the second half (the number pad).
class TZdEditPad {
  public:
    virtual ~TZdEditPad() = default;
    virtual QWidget* PadWidget() = 0;
    virtual void SetText(const QString& text) = 0;
    virtual void Popup(QWidget* caller, int x, int y) = 0;
    virtual QString DisplayText() const = 0;  // while the pad is open
    virtual double Value() const = 0;         // when it is accepted
    std::function<void()> OnAccept, OnCancel, OnValueChange;
};

class TZdEdit : public TZdCustomLinkEdit {
    Q_OBJECT
  public:
    explicit TZdEdit(QWidget* parent = nullptr);

    TEditDataType DataType() const { return m_dataType; }
    void SetDataType(TEditDataType type);
    // Only this runs on a click when it is set.
    std::function<void(TZdEdit*)> OnButtonClick;

    void ButtonClick() override;
    void ShowPad(bool show) override;
    void AcceptPad() override;
    void CancelPad() override;
    void ShowPadValue();

    // The shared pads while they exist.
    static TZdDatePad* SharedDatePad();
    static TZdEditPad* SharedNumberPad();

    // Hooks of the pads and dialogs behind the button: the number pad (made for an edit that
    // owns it; unset, the library's TZdNumPad), the input-code dialog for a lookup key and the
    // selection dialog as a value picker (unset, the library's ShowImeDialog and PickFromSelect).
    using NumberPadFactory = std::function<TZdEditPad*(QWidget* owner)>;
    using ImeDialogHook = std::function<QString(const QString& lookupKey)>;
    using PickFromSelectHook = std::function<QString(const QString& action, const QString& field)>;
    static void SetNumberPadFactory(NumberPadFactory factory);
    static void SetImeDialogHook(ImeDialogHook hook);
    static void SetPickFromSelectHook(PickFromSelectHook hook);

  protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    TEditDataType m_dataType = edtText;
    QString m_textBeforePad;
};
