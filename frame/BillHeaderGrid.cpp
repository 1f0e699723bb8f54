/*
 * Fills a header panel pair by pair through a cursor, r_ and c_, over eight grid columns: labels
 * in the even ones, controls in the odd ones. place and placeRest move the cursor on, so the order
 * of the calls is the order on screen. The edit makers only create controls on the panel; a
 * control gets its cell when it is handed to a placing method.
 */
#include "frame/BillHeaderGrid.h"

#include <QDoubleValidator>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "frame/BillDateEdit.h"
#include "frame/FormHelpers.h"

namespace erp {

// The returned row has no parent yet; the caller has to add it to a layout. The stretch gives
// spare width to the edit, not the button.
QHBoxLayout* EditWithButton(QWidget* edit, QToolButton* button) {
    auto* box = new QHBoxLayout;
    box->setSpacing(1);
    box->addWidget(edit, 1);
    box->addWidget(button);
    return box;
}

BillHeaderGrid::BillHeaderGrid(QFrame* panel) : panel_(panel), grid_(new QGridLayout) {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(4);
    // The panel must already have a QHBoxLayout, since the cast does not check it.
    static_cast<QHBoxLayout*>(panel->layout())->addLayout(grid_, 1);
    for (int col : {1, 3, 5, 7}) grid_->setColumnStretch(col, 1);
}

void BillHeaderGrid::place(const QString& labelName, const QString& caption, QWidget* w,
                           QToolButton* button) {
    // The row is changed only when another pair arrives, so a full last row leaves no empty one
    // below. The fifth pair finds c_ at 8 and goes to row 1, column 0.
    if (c_ >= 8) {
        ++r_;
        c_ = 0;
    }
    grid_->addWidget(NamedLabel(panel_, labelName, caption), r_, c_);
    if (button)
        grid_->addLayout(EditWithButton(w, button), r_, c_ + 1);
    else
        grid_->addWidget(w, r_, c_ + 1);
    c_ += 2;
    placed_ << w;
}

void BillHeaderGrid::placeRest(const char* labelName, const QString& caption, QWidget* w) {
    if (c_ >= 8) {
        ++r_;
        c_ = 0;
    }
    grid_->addWidget(NamedLabel(panel_, QString::fromLatin1(labelName), caption), r_, c_);
    // With c_ at 4 the label takes column 4 and the control columns 5 to 7, a span of 3.
    grid_->addWidget(w, r_, c_ + 1, 1, 8 - (c_ + 1));
    c_ = 8;
    placed_ << w;
}

// The cursor stays put and placed() does not list this control, so the next place call shares
// these cells with it.
void BillHeaderGrid::spanNext(QWidget* w) {
    grid_->addWidget(w, r_, c_, 1, 2);
}

QLineEdit* BillHeaderGrid::edit(const char* name, int maxLength, bool readOnly) {
    QLineEdit* e = NamedEdit(panel_, QString::fromLatin1(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    return e;
}

QLineEdit* BillHeaderGrid::number(const char* name, bool readOnly) {
    QLineEdit* e = edit(name, 0, readOnly);
    e->setValidator(new QDoubleValidator(e));
    return e;
}

TBillDateEdit* BillHeaderGrid::date(const char* name) {
    auto* d = new TBillDateEdit(panel_);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

}  // namespace erp
