#pragma once

// Laying out a document window's header: an edit with its lookup button, and
// the header of a goods document window, label and control pairs, four pairs
// a row, in a grid on the header panel (the base's Panel2), a control with a
// lookup button having the button at its right.

#include <QList>
#include <QString>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

namespace erp {

class TBillDateEdit;

// An edit and its lookup button in one row, the button at its right.
QHBoxLayout* EditWithButton(QWidget* edit, QToolButton* button);

class BillHeaderGrid {
  public:
    explicit BillHeaderGrid(QFrame* panel);
    // The next pair: the label `labelName` with `caption`, then `w` (and `button`).
    void place(const QString& labelName, const QString& caption, QWidget* w,
               QToolButton* button = nullptr);
    void place(const char* labelName, const QString& caption, QWidget* w,
               QToolButton* button = nullptr) {
        place(QString::fromLatin1(labelName), caption, w, button);
    }
    // A pair whose control takes the rest of its row (a row of buttons that
    // would widen one column and squeeze the others); the next pair starts a row.
    void placeRest(const char* labelName, const QString& caption, QWidget* w);
    // `w` over the two cells of the next pair's place (the grid stays there).
    void spanNext(QWidget* w);
    // A named edit of the panel (`maxLength` 0: no limit).
    QLineEdit* edit(const char* name, int maxLength = 0, bool readOnly = false);
    // A named edit that takes a number.
    QLineEdit* number(const char* name, bool readOnly = false);
    // A named date edit of the panel.
    TBillDateEdit* date(const char* name);
    // The controls placed, in order.
    const QList<QWidget*>& placed() const { return placed_; }
    QGridLayout* layout() const { return grid_; }

  private:
    QFrame* panel_;
    QGridLayout* grid_;
    QList<QWidget*> placed_;
    int r_ = 0;
    int c_ = 0;
};

}  // namespace erp
