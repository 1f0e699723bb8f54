#pragma once

// The candidate pad: a small list of what typed letters may stand for, popped up under the
// control being typed into. It numbers the candidates, highlights the one under the mouse and
// hides itself on a click; choosing and writing the choice is the caller's work. The pad is a
// window of its own that never takes the focus, so typing goes on in the control.

#include <QStringList>
#include <QWidget>
#include <functional>

class TZdIMEPad : public QWidget {
    Q_OBJECT
  public:
    explicit TZdIMEPad(QWidget* parent);

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    QStringList& Items() { return m_items; }
    QStringList& Candidates() { return m_items; }
    // The highlighted candidate, counted from 1; 0 means none.
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int value) { m_itemIndex = value; }
    QWidget* EditControl() const { return m_editControl; }
    void SetEditControl(QWidget* control) { m_editControl = control; }
    // The last candidate row shown, from 0 (at most 7).
    int LastShownRow() const;

    // Fits the width to the candidates; a visible pad stays where it is; otherwise the pad is
    // shown with its top-left corner at the point (client coordinates of its parent) when there
    // are candidates and hidden when there are none. Below the screen's bottom it opens above
    // its edit control; it never passes the screen's right edge.
    void Popup(int x, int y);
    // Chooses candidate `index` (from 1) as a click on its row does.
    void Pick(int index);

    // A press on the pad, before it hides itself.
    std::function<void(TZdIMEPad*)> OnMouseDown;

    static constexpr int kMargin = 3;
    static constexpr int kRowHeight = 20;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    QString m_caption;
    QStringList m_items;
    int m_itemIndex = 1;
    QWidget* m_editControl = nullptr;
};
