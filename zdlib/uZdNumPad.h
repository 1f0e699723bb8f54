#pragma once

// The number pad: a small calculator keypad that pops up under a number edit. Its nineteen
// keys type digits and the four operations; the edit follows the display while the pad is
// open, takes the result on Enter or "=", and gets its old text back on Esc or when the pad
// loses the focus. The arithmetic is TZdNumCalc's.

#include <QColor>
#include <QWidget>

#include "zdlib/core/uZdNumCalc.h"
#include "zdlib/uZdEdits.h"

class TZdNumPad : public QWidget, public TZdEditPad {
    Q_OBJECT
  public:
    explicit TZdNumPad(QWidget* owner = nullptr);

    static constexpr int kKeyCount = 19;
    static constexpr int kNoKey = 19;
    static constexpr int kKeySize = 20;
    static constexpr int kPadWidth = 84;
    static constexpr int kPadHeight = 104;

    QColor Color() const { return m_color; }
    void SetColor(const QColor& colour);

    TZdNumCalc& Calculator() { return m_calc; }
    const QString& Text() const { return m_calc.Text(); }
    void PressKey(QChar key) { m_calc.PressKey(key); }
    void SetValue(double value) { m_calc.SetValue(value); }
    void Clear() { m_calc.Clear(); }

    // TZdEditPad
    QWidget* PadWidget() override { return this; }
    void SetText(const QString& text) override { m_calc.SetText(text); }
    // The top-right corner one pixel below and right of the point (client coordinates of the
    // caller), kept on the screen; the pad starts clean, shows itself and takes the focus.
    void Popup(QWidget* caller, int x, int y) override;
    QString DisplayText() const override { return m_calc.Text(); }
    double Value() const override { return m_calc.Value(); }

    void Accept();
    void Cancel();

    // Key geometry: the rectangle of key k and the key under a point (kNoKey for none).
    static QRect KeyRect(int key);
    static int KeyAt(const QPoint& p);
    static QString KeyLabel(int key);
    static QChar KeyChar(int key);
    int HotKey() const { return m_hotKey; }
    int PressedKey() const { return m_pressedKey; }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    void Close();
    // The key that shows a typed character pressed (kNoKey for none).
    static int KeyOfChar(QChar c);

    TZdNumCalc m_calc;
    QColor m_color;
    QWidget* m_caller = nullptr;
    int m_hotKey = kNoKey;
    int m_pressedKey = kNoKey;
    int m_typedKey = kNoKey;
    bool m_mouseInPressed = false;
    bool m_closing = true;
};
