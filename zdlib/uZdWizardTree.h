#pragma once

// The steps of a wizard as a small chart: a coloured box and a caption per step, the current
// step highlighted, the first and last steps on the left and those in between indented, joined
// by lines. A click on another step asks OnChanging whether it may move there.

#include <QColor>
#include <QFrame>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <functional>

class TZdWizardTree : public QFrame {
    Q_OBJECT
  public:
    explicit TZdWizardTree(QWidget* parent = nullptr);

    const QStringList& Items() const { return m_items; }
    void SetItems(const QStringList& items);
    int ItemIndex() const { return m_itemIndex; }
    // Below -1 or not below the number of steps: ignored; -1: no step highlighted.
    void SetItemIndex(int index);

    QColor BoxColor() const { return m_boxColor; }
    QColor SelectedBoxColor() const { return m_selectedBoxColor; }
    QColor LineColor() const { return m_lineColor; }
    QColor Color() const { return m_color; }
    void SetBoxColor(const QColor& c) { SetAndRepaint(m_boxColor, c); }
    void SetSelectedBoxColor(const QColor& c) { SetAndRepaint(m_selectedBoxColor, c); }
    void SetLineColor(const QColor& c) { SetAndRepaint(m_lineColor, c); }
    void SetColor(const QColor& c) { SetAndRepaint(m_color, c); }

    int BoxWidth() const { return m_boxWidth; }
    int BoxHeight() const { return m_boxHeight; }
    int HorizontalSpace() const { return m_hSpace; }
    int VerticalSpace() const { return m_vSpace; }
    int LeftMargin() const { return m_leftMargin; }
    int TopMargin() const { return m_topMargin; }
    void SetBoxWidth(int v) { SetAndRepaint(m_boxWidth, v); }
    void SetBoxHeight(int v) { SetAndRepaint(m_boxHeight, v); }
    void SetHorizontalSpace(int v) { SetAndRepaint(m_hSpace, v); }
    void SetVerticalSpace(int v) { SetAndRepaint(m_vSpace, v); }
    void SetLeftMargin(int v) { SetAndRepaint(m_leftMargin, v); }
    void SetTopMargin(int v) { SetAndRepaint(m_topMargin, v); }

    // The step's box and the rectangle a click hits (as of the last paint).
    QRect BoxRect(int index) const;
    // The step under a point, -1 for none.
    int StepAt(const QPoint& p);
    // What a click at the point does.
    void ClickAt(const QPoint& p);

    std::function<void(TZdWizardTree* sender, int newIndex, bool& allow)> OnChanging;
    std::function<void(TZdWizardTree* sender)> OnChange;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    int StepLeft(int index) const;
    int StepTop(int index) const;
    int CaptionLeft(int index) const;
    QFont StepFont(int index) const;
    // The hit rectangles in the fonts the steps are drawn with.
    void Layout();
    void Changed();
    // A colour, size or margin: the chart is laid out and painted anew.
    template <typename T>
    void SetAndRepaint(T& member, const T& value) {
        if (member == value) return;
        member = value;
        m_hitRects.clear();
        Changed();
    }

    QStringList m_items;
    int m_itemIndex = 0;
    QColor m_boxColor = Qt::yellow;
    QColor m_selectedBoxColor = QColor(0, 255, 0);
    QColor m_lineColor = Qt::red;
    QColor m_color = QColor(0, 128, 128);
    int m_boxWidth = 16, m_boxHeight = 17, m_hSpace = 4, m_vSpace = 8, m_leftMargin = 4,
        m_topMargin = 4;
    QVector<QRect> m_hitRects;
};
