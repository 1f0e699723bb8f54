#pragma once

// The outlook bar: a column of panel tabs, one of them open, showing under its tab a scrollable
// column of picture buttons with captions (large pictures with the caption below, or small ones
// with the caption beside them). A click on a tab opens its panel; a click on a button runs its
// handler. Up and down arrows scroll the buttons one at a time, repeating while held.

#include <QAbstractButton>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QToolBox>
#include <QVector>
#include <QWindow>
#include <functional>

#include "zdlib/uZdGraphics.h"

class QAbstractButton;
class QMouseEvent;
class QTimer;
class QToolButton;
class TZdOutBar;

struct TKVOutButton {
    QString Text;
    int ImageIndex = -1;
    std::function<void()> onClick;
    int versionIndex = 0;

    // Takes another button's text, picture and click handler.
    void Assign(const TKVOutButton& other) {
        Text = other.Text;
        ImageIndex = other.ImageIndex;
        onClick = other.onClick;
    }
    // The text, or the class name when there is none.
    QString DisplayName() const { return Text.isEmpty() ? QStringLiteral("TKVOutButton") : Text; }
};

struct TKVOutPanel {
    QString Text;
    QVector<TKVOutButton> Buttons;
    std::function<void()> onClick;
    bool SmallImages = false;
    int VersionIndex = 0;
    int IsService = 0;

    // Takes another panel's text only.
    void Assign(const TKVOutPanel& other) { Text = other.Text; }
    QString DisplayName() const { return Text; }
};

// A list of pictures of one size.
struct TZdImageList {
    QList<QIcon> Icons;
    QSize Size;
    bool IsEmpty() const { return Icons.isEmpty(); }
};

// The button column of one panel (a page of the bar).
class TZdOutPage : public QWidget {
    Q_OBJECT
  public:
    TZdOutPage(TZdOutBar* bar, int panel);

    int FirstVisible() const { return m_first; }
    int LastVisible() const { return m_last; }
    // Row height of the buttons, 0 when the panel has no picture list to show them with.
    int RowHeight() const;
    bool UpShown() const;
    bool DownShown() const;
    QToolButton* UpArrow() const { return m_up; }
    QToolButton* DownArrow() const { return m_down; }
    const QVector<QToolButton*>& Buttons() const { return m_buttons; }
    // Moves the first visible button by `delta` while the arrow of that way shows.
    void Scroll(int delta);
    // Lays the buttons out from the first visible one; a full layout (a new size, the panel
    // opened, a new tab height) starts again at the first button.
    void Relayout();
    void FullLayout();
    // The arrow held down (nullptr for none). A press with any mouse button holds an arrow;
    // every tick of the repeat timer scrolls one button while that arrow shows, the release
    // one more.
    QToolButton* HeldArrow() const { return m_held; }
    void PressArrow(QToolButton* arrow);
    void ReleaseArrow();
    void RepeatTick();
    // The picture frame of a button: a press there presses the button.
    static QRect PictureFrame(const QToolButton* button);

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    // Makes the buttons with the picture list of the panel's kind as the bar has it now.
    void BuildButtons();

    TZdOutBar* m_bar;
    int m_panel;
    int m_builtWith = 0;  // the bar's picture lists the buttons were made with
    int m_first = 0;
    int m_last = -1;
    QVector<QToolButton*> m_buttons;
    QToolButton* m_up;
    QToolButton* m_down;
    QToolButton* m_held = nullptr;
    QTimer* m_repeat;
};

class TZdOutBar : public QToolBox {
    Q_OBJECT
  public:
    explicit TZdOutBar(QWidget* parent = nullptr);

    // The panels; after changing them call PanelsChanged().
    QVector<TKVOutPanel>& Panels() { return m_panels; }
    const QVector<TKVOutPanel>& Panels() const { return m_panels; }
    void PanelsChanged();
    // Shows changed panel and button texts without rebuilding the pages.
    void RefreshTexts();
    // A change of a panel or a button is shown at once: a panel's text repaints its tab, its
    // kind of pictures lays its page out anew; a button's text and picture repaint it.
    void SetPanelText(int panel, const QString& text);
    void SetPanelSmallImages(int panel, bool small);
    void SetButtonText(int panel, int button, const QString& text);
    void SetButtonImageIndex(int panel, int button, int imageIndex);
    // Where the bar stands in its parent: docked along the left side by default
    // (ZdAlignControl); in a layout, the layout places it.
    TZdAlign Align() const { return m_align; }
    void SetAlign(TZdAlign align);
    int PanelIndex() const { return currentIndex(); }
    void SetPanelIndex(int index);
    int TabHeight() const { return m_tabHeight; }
    void SetTabHeight(int height);
    // The picture lists; setting one repaints nothing, the next layout takes it.
    const TZdImageList& Images() const { return m_images; }
    void SetImages(const TZdImageList& images);
    const TZdImageList& SmallImages() const { return m_smallImages; }
    void SetSmallImages(const TZdImageList& images);

    // After the panels are loaded at run time: panels of a later version (VersionIndex above 2)
    // or of a service this system is not (IsService above 0 and not 2) go with their buttons;
    // in the panels kept, buttons of a later version go.
    void Loaded();

    TZdOutPage* Page(int panel) const;

    // A click on the bar, its tabs, its buttons or its scroll arrows (after what the click
    // itself does).
    std::function<void(TZdOutBar*)> OnClick;
    // After the bar's size changed.
    std::function<void(TZdOutBar*)> OnResize;

    static constexpr int kScrollInterval = 200;
    static constexpr int kMaxPanels = 128;

  protected:
    bool event(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    friend class TZdOutPage;
    void PanelOpened(int index);
    // A tab or button pressed here acts on its release wherever the mouse then is.
    void WatchPresses(QAbstractButton* button);

    QVector<TKVOutPanel> m_panels;
    TZdAlign m_align = alLeft;
    int m_tabHeight = 23;
    QPointer<QAbstractButton> m_pressed;
    TZdImageList m_images;
    TZdImageList m_smallImages;
    int m_imagesSet = 0;          // counts the settings of the picture lists
    QPointer<QWindow> m_exposed;  // the window whose exposures lay the bar out
};
