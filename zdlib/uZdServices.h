#pragma once
// Services of the controls-and-dialogs library that the data grids use: the library message
// box and OK/Cancel question, the candidate pad, the button face painter, and the date dialog
// and field lookup behind a cell's edit button. The date dialog and the field lookup are hooks
// that the dialogs of the library install; until then the date dialog does nothing and the
// lookup declines.

#include <QColor>
#include <QFrame>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
class QListWidget;
class QWidget;

namespace erp::db {
class Field;
}

enum TDefaultIcons { icNone, icWarning, icQuestion, icError, icInformation };

// The library message box: one button "确定", the icon, title and text; returns when closed.
void ShowMsgBox(TDefaultIcons icon, const QString& title, const QString& text,
                QWidget* parent = nullptr);
// The OK/Cancel question ("确定" / "取消"); mode 1 starts on OK, mode 2 on Cancel. True for OK.
bool ConfirmBox(const QString& title, const QString& text, int mode, QWidget* parent = nullptr);

// Fills the rectangle with the button face and draws a raised (or, when down, sunken) edge.
void DrawButtonFace(QPainter& canvas, const QRect& rect, bool down);

// The date dialog "选择日期" for a field; installed by the dialog's unit.
using TQueryDateDialogHook = std::function<void(erp::db::Field* field, QWidget* control)>;
void SetQueryDateDialogHook(TQueryDateDialogHook hook);
void ShowQueryDateDialog(erp::db::Field* field, QWidget* control);

// The edit-button lookup of the library; false when it did nothing (ordinary datasets).
using TFieldLookupHook = std::function<bool(QWidget* control)>;
void SetFieldLookupHook(TFieldLookupHook hook);
bool ShowFieldLookup(QWidget* control);

// The candidate pad: a small list that pops up under an editor with codes to pick from.
class TZdIMEPad : public QFrame {
    Q_OBJECT
  public:
    explicit TZdIMEPad(QWidget* parent);

    QStringList& Candidates() { return m_candidates; }
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int value) { m_itemIndex = value; }
    QWidget* EditControl() const { return m_editControl; }
    void SetEditControl(QWidget* control) { m_editControl = control; }
    // Fits the width to the candidates; shows the pad at the point (parent coordinates) when
    // there are candidates, hides it otherwise; nothing when it is already showing.
    void Popup(int x, int y);
    // Picks candidate `index` (1-based) as a click would.
    void Pick(int index);

    std::function<void(TZdIMEPad*)> OnMouseDown;

  private:
    QListWidget* m_list;
    QStringList m_candidates;
    int m_itemIndex = 0;
    QWidget* m_editControl = nullptr;
};
