// The second set of library controls under QTest: the number pad on a number edit, the combo
// boxes and labelled controls, the wizard tree, the outlook bar and the traditional-character
// look.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/db/DbError.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdComboBoxs.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridColumns.h"
#include "zdlib/uZdDBVGrid.h"
#include "zdlib/uZdEdits.h"
#include "zdlib/uZdFormLook.h"
#include "zdlib/uZdLabelEdit.h"
#include "zdlib/uZdNumPad.h"
#include "zdlib/uZdOutBar.h"
#include "zdlib/uZdWizardTree.h"

using erp::db::FieldType;
using erp::zdlib::TZdMemTable;

namespace zdcontrols2test {

struct NumberForm {
    QWidget form;
    TZdEdit* edit = new TZdEdit(&form);
    TZdEdit* other = new TZdEdit(&form);
    NumberForm() {
        auto* lay = new QVBoxLayout(&form);
        lay->addWidget(edit);
        lay->addWidget(other);
        edit->SetDataType(edtNumber);
        form.show();
        form.activateWindow();
        edit->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    TZdNumPad* open(const QString& text) {
        edit->setText(text);
        edit->ButtonClick();
        auto* pad = dynamic_cast<TZdNumPad*>(TZdEdit::SharedNumberPad());
        EXPECT_NE(pad, nullptr);
        if (pad) {
            EXPECT_TRUE(pad->isVisible());
        }
        return pad;
    }
    static void click(TZdNumPad* pad, int key) {
        QTest::mouseClick(pad, Qt::LeftButton, Qt::NoModifier, TZdNumPad::KeyRect(key).center());
    }
};

}  // namespace zdcontrols2test

using namespace zdcontrols2test;

TEST(ZdNumPad, KeysAndClicksDriveTheEdit) {
    NumberForm f;
    TZdNumPad* pad = f.open("25");
    ASSERT_NE(pad, nullptr);
    // The edit follows the display; a typed digit starts a new number on an opened value.
    QTest::keyClicks(pad, "12+");
    EXPECT_EQ(f.edit->text(), "12");
    NumberForm::click(pad, 10);  // "3"
    EXPECT_EQ(f.edit->text(), "3");
    QTest::keyClick(pad, Qt::Key_Return);
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(f.edit->text(), "15");

    // Clicks only: 7 * 2 = ; the "=" key (the wide one, by its right half) accepts.
    pad = f.open("0");
    for (int key : {0, 7, 9}) NumberForm::click(pad, key);
    EXPECT_EQ(f.edit->text(), "2");
    QTest::mouseClick(pad, Qt::LeftButton, Qt::NoModifier, QPoint(75, 92));
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(f.edit->text(), "14");
    // A press released outside its key does nothing.
    pad = f.open("0");
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, TZdNumPad::KeyRect(0).center());
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, TZdNumPad::KeyRect(5).center());
    EXPECT_EQ(pad->Text(), "0");
    EXPECT_EQ(pad->PressedKey(), TZdNumPad::kNoKey);
    pad->Cancel();
    // A sum or an error left behind when a pad was cancelled is not carried into the next
    // opening, also not on an edit showing 0.
    for (const char* left : {"12+", "8/0="}) {
        pad = f.open("0");
        QTest::keyClicks(pad, left);
        pad->Cancel();
        pad = f.open("0");
        QTest::keyClicks(pad, "3");
        QTest::keyClick(pad, Qt::Key_Return);
        EXPECT_EQ(f.edit->text(), "3") << left;
    }
}

TEST(ZdNumPad, EscClearsThenRestoresAndFocusLossCancels) {
    NumberForm f;
    TZdNumPad* pad = f.open("8");
    ASSERT_NE(pad, nullptr);
    QTest::keyClicks(pad, "/0=");
    EXPECT_EQ(f.edit->text(), "Error");
    QTest::keyClicks(pad, "5");
    EXPECT_EQ(pad->Text(), "Error");       // nothing but C or Esc
    QTest::keyClick(pad, Qt::Key_Escape);  // clears the error
    EXPECT_TRUE(pad->isVisible());
    EXPECT_EQ(pad->Text(), "0");
    QTest::keyClick(pad, Qt::Key_Escape);  // nothing typed: cancels, the old text back
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(f.edit->text(), "8");

    pad = f.open("8");
    QTest::keyClicks(pad, "99");
    pad->hide();  // the focus went to another window
    EXPECT_EQ(f.edit->text(), "8");
    // A comma types the decimal separator; Backspace takes the last character.
    pad = f.open("0");
    QTest::keyClicks(pad, "1,5,2");
    QTest::keyClick(pad, Qt::Key_Backspace);
    EXPECT_EQ(f.edit->text(), "1.5");
    pad->Cancel();
}

TEST(ZdNumPad, OpensUnderTheButtonAndStaysOnScreen) {
    NumberForm f;
    TZdNumPad* pad = f.open("1");
    ASSERT_NE(pad, nullptr);
    const QPoint corner = f.edit->mapToGlobal(QPoint(f.edit->width() - 3, f.edit->height()));
    EXPECT_EQ(pad->geometry().topRight(), corner + QPoint(1, 1) - QPoint(1, 0));
    EXPECT_EQ(pad->size(), QSize(84, 104));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    pad->Popup(f.edit, 100000, 100000);  // far past the bottom right
    EXPECT_EQ(pad->geometry().bottomRight(), screen.bottomRight());
    pad->Cancel();
    // Key geometry: four columns of 20 pixels from (2, 2); the wide "=" answers on both halves.
    EXPECT_EQ(TZdNumPad::KeyAt(QPoint(3, 3)), 0);
    EXPECT_EQ(TZdNumPad::KeyAt(QPoint(45, 85)), 18);
    EXPECT_EQ(TZdNumPad::KeyAt(QPoint(65, 85)), 18);
    // The keys answer inside (2, 2) to (80, 100) only.
    const struct {
        QPoint at;
        int key;
    } points[] = {{{1, 50}, TZdNumPad::kNoKey},   {{79, 99}, 18}, {{80, 50}, TZdNumPad::kNoKey},
                  {{40, 100}, TZdNumPad::kNoKey}, {{79, 21}, 3},  {{21, 99}, 16}};
    for (const auto& p : points)
        EXPECT_EQ(TZdNumPad::KeyAt(p.at), p.key) << p.at.x() << "," << p.at.y();
    EXPECT_EQ(TZdNumPad::KeyLabel(17), "<-");
}

// ---- combo boxes -------------------------------------------------------------------------

namespace zdcontrols2test {
struct ComboForm {
    TZdMemTable table;
    erp::db::DataSource source{&table};
    QWidget form;
    TZdDBComboBox* box;
    QLineEdit* next = new QLineEdit(&form);
    explicit ComboForm(TComboBoxStyle style) {
        table.fieldDefs().add("Unit", FieldType::String, 10);
        table.open();
        table.appendRecord({"箱"});
        table.first();
        box = new TZdDBComboBox(&form);
        box->SetStyle(style);
        box->SetItems({"个", "件", "台"});
        box->SetDataSource(&source);
        box->SetDataField("Unit");
        auto* lay = new QVBoxLayout(&form);
        lay->addWidget(box);
        lay->addWidget(next);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
};
}  // namespace zdcontrols2test

TEST(ZdDBComboBox, AValueOutsideTheListShowsByStyle) {
    ComboForm list(csDropDownList);
    EXPECT_EQ(list.box->currentIndex(), -1);
    EXPECT_EQ(list.box->currentText(), "");
    ComboForm drop(csDropDown);
    EXPECT_EQ(drop.box->currentText(), "箱");
    drop.table.edit();
    drop.table.fieldByName("Unit").setText("台");
    EXPECT_EQ(drop.box->currentIndex(), 2);
    // A box whose data source is fixed never becomes a simple one.
    drop.box->DataSourceFixed = true;
    try {
        drop.box->SetStyle(csSimple);
        ADD_FAILURE() << "the simple style was taken";
    } catch (const erp::db::DbError& e) {
        EXPECT_EQ(e.message(), "不能替换！！");
    }
    EXPECT_EQ(drop.box->Style(), csDropDown);
}

TEST(ZdDBComboBox, SortedRowsOfItsHeightTheDropDownEventAndCharactersANumberRefuses) {
    TZdMemTable table;
    table.fieldDefs().add("Qty", FieldType::Integer);
    table.open();
    table.appendRecord({5});
    table.first();
    erp::db::DataSource source(&table);
    QWidget form;
    auto* box = new TZdDBComboBox(&form);
    auto* lay = new QVBoxLayout(&form);
    lay->addWidget(box);
    box->SetSorted(true);
    box->SetItems({"30", "10", "20"});
    EXPECT_EQ(box->itemText(0), "10");
    EXPECT_EQ(box->itemText(2), "30");
    box->SetItemHeight(30);
    QStyleOptionViewItem opt;
    opt.initFrom(box);
    EXPECT_EQ(box->itemDelegate()->sizeHint(opt, box->model()->index(0, 0)).height(), 30);
    int drops = 0;
    box->OnDropDown = [&](TZdDBComboBox*) { ++drops; };
    box->SetDataSource(&source);
    box->SetDataField("Qty");
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    box->showPopup();
    EXPECT_EQ(drops, 1);
    box->hidePopup();
    table.cancel();
    box->setFocus();
    QApplication::processEvents();
    for (const char* refused : {".", "e", "x"}) {
        QTest::keyClicks(box, refused);
        EXPECT_EQ(table.state(), erp::db::DataSetState::Browse) << refused;
        EXPECT_EQ(box->currentText(), "5") << refused;
    }
    QTest::keyClicks(box, "-");
    EXPECT_EQ(table.state(), erp::db::DataSetState::Edit);
    QTest::keyClick(box, Qt::Key_Escape);  // the field's value again, nothing to write
    table.cancel();
}

TEST(ZdDBComboBox, AChoiceReachesTheFieldOnlyWhenItCanEdit) {
    ComboForm f(csDropDownList);
    f.box->setFocus();
    f.box->setCurrentIndex(1);
    emit f.box->activated(1);
    EXPECT_EQ(f.table.state(), erp::db::DataSetState::Edit);
    f.next->setFocus();  // leaving writes the field
    QApplication::processEvents();
    EXPECT_EQ(f.table.fieldByName("Unit").asString(), "件");
    f.table.post();

    f.table.setReadOnly(true);
    f.box->setFocus();
    f.box->setCurrentIndex(2);
    emit f.box->activated(2);
    EXPECT_EQ(f.box->currentText(), "件");  // the choice is ignored
    EXPECT_EQ(f.table.state(), erp::db::DataSetState::Browse);
    QTest::keyClick(f.box, Qt::Key_Down);  // arrows cannot change it either
    EXPECT_EQ(f.box->currentText(), "件");
}

TEST(ZdComboBox, KeysFocusColourAndFlatBorder) {
    QWidget form;
    auto* box = new TZdComboBox(&form);
    auto* next = new QLineEdit(&form);
    auto* lay = new QVBoxLayout(&form);
    lay->addWidget(box);
    lay->addWidget(next);
    box->addItems({"a", "b", "+"});
    box->SetColor(Qt::white);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    box->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box->Color(), ZdInfoBk());
    // Owner-drawn: no edit part; keys choose among the items, and a typed plus is no key.
    EXPECT_FALSE(box->isEditable());
    EXPECT_EQ(box->Style(), csOwnerDrawFixed);
    QTest::keyClicks(box, "b+");
    EXPECT_EQ(box->currentText(), "b");
    QTest::keyClick(box, Qt::Key_Plus, Qt::KeypadModifier);  // opens the list
    EXPECT_TRUE(box->ListOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    // The open list has the keys now.
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QWidget* keys = popup->focusWidget() ? popup->focusWidget() : popup;
    EXPECT_EQ(keys, box->view());
    QTest::keyClick(keys, '+');  // still no key: the list does not search for it
    EXPECT_EQ(box->view()->currentIndex().row(), 1);
    QTest::keyClick(keys, Qt::Key_Plus, Qt::KeypadModifier);  // and closes it
    EXPECT_FALSE(box->ListOpen());
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_EQ(box->currentText(), "b");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(box->Color(), QColor(Qt::white));

    // Without 3-D: a flat white border and a single line along the bottom.
    box->SetCtl3D(false);
    box->SetFrameStyle(fsBottom);
    box->SetLineColor(Qt::black);
    const QImage img = box->grab().toImage();
    const int w = img.width(), h = img.height();
    EXPECT_EQ(QColor(img.pixel(w / 2, h - 1)), QColor(Qt::black));
    for (QPoint p : {QPoint(w / 2, 0), QPoint(w / 2, 1), QPoint(0, h / 2), QPoint(w - 1, h / 2),
                     QPoint(w / 2, h - 2)})
        EXPECT_EQ(QColor(img.pixel(p)), QColor(Qt::white)) << p.x() << "," << p.y();
    // Items past the image index list show picture 0.
    box->ImageIndexes() = {"1"};
    EXPECT_EQ(box->ItemImageIndex(0), 1);
    EXPECT_EQ(box->ItemImageIndex(5), 0);
    // With an image list each item shows its picture at the left.
    QPixmap red(12, 12), green(12, 12);
    red.fill(Qt::red);
    green.fill(Qt::green);
    box->SetImageList({QIcon(red), QIcon(green)});
    QImage row(100, 20, QImage::Format_ARGB32);
    row.fill(Qt::white);
    {
        QPainter p(&row);
        QStyleOptionViewItem opt;
        opt.rect = row.rect();
        opt.palette = box->palette();
        box->itemDelegate()->paint(&p, opt, box->model()->index(0, 0));
        opt.rect = QRect(0, 0, 100, 20).translated(0, 0);
    }
    EXPECT_EQ(row.pixelColor(3, 10), QColor(Qt::green));  // item 0: picture 1
    row.fill(Qt::white);
    {
        QPainter p(&row);
        QStyleOptionViewItem opt;
        opt.rect = row.rect();
        opt.palette = box->palette();
        box->itemDelegate()->paint(&p, opt, box->model()->index(1, 0));
    }
    EXPECT_EQ(row.pixelColor(3, 10), QColor(Qt::red));  // item 1: picture 0
}

TEST(ZdLabelled, TheLabelEndsAtTheControlsLeftEdge) {
    QWidget form;
    form.resize(400, 200);
    auto* edit = new tZdDBLabelEdit(&form);
    auto* combo = new TZdDBLabelComboBox(&form);
    edit->setGeometry(200, 20, 120, 22);
    combo->setGeometry(200, 60, 120, 22);
    form.show();
    for (QWidget* control : {static_cast<QWidget*>(edit), static_cast<QWidget*>(combo)}) {
        QLabel* label = control == edit ? edit->EditLabel() : combo->EditLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), control);
        EXPECT_TRUE(IsZdGreen(label->palette().color(QPalette::WindowText)));
        if (control == edit)
            edit->SetLabelCaption("数量");
        else
            combo->SetLabelCaption("数量");
        const int shortWidth = label->width();
        if (control == edit)
            edit->SetLabelCaption("本次实际发货数量");
        else
            combo->SetLabelCaption("本次实际发货数量");
        EXPECT_GT(label->width(), shortWidth);
        EXPECT_EQ(label->geometry().right() + 1, control->x());
        EXPECT_EQ(label->y(), control->y() + 2);
        EXPECT_EQ(label->height(), control->height());
        control->move(250, control->y());  // the label travels with it
        EXPECT_EQ(label->geometry().right() + 1, 250);
        control->hide();
        EXPECT_FALSE(label->isVisible());
        control->show();
        control->setEnabled(false);
        EXPECT_FALSE(label->isEnabled());
    }
    edit->SetLabelColor(Qt::red);
    EXPECT_EQ(edit->LabelColor(), QColor(Qt::red));
    // the label takes the control's Align, a filling control's as alLeft
    EXPECT_EQ(combo->LabelAlign(), alNone);
    // Docked: the label takes the control's Align, a filling control's as alLeft, and both
    // take their places in the form.
    for (const auto& [align, label] :
         {std::pair{alTop, alTop}, {alRight, alRight}, {alClient, alLeft}, {alNone, alNone}}) {
        combo->SetAlign(align);
        EXPECT_EQ(combo->Align(), align);
        EXPECT_EQ(combo->LabelAlign(), label) << align;
        if (align == alTop) {
            EXPECT_EQ(combo->width(), form.width());
            EXPECT_EQ(combo->EditLabel()->width(), form.width());
            EXPECT_EQ(std::min(combo->y(), combo->EditLabel()->y()), 0) << "one under the other";
        } else if (align == alRight) {
            EXPECT_EQ(combo->geometry().right(), form.width() - 1);
        } else if (align == alClient) {
            EXPECT_EQ(combo->EditLabel()->x(), 0);
            EXPECT_EQ(combo->x(), combo->EditLabel()->width());
            EXPECT_EQ(combo->height(), form.height());
        }
    }
    combo->hide();
    edit->SetAlignClient(true);
    EXPECT_EQ(edit->LabelAlign(), alLeft);
    EXPECT_EQ(edit->EditLabel()->x(), 0);
    EXPECT_EQ(edit->EditLabel()->geometry().right() + 1, edit->x()) << "still beside it";
    EXPECT_EQ(edit->geometry().right(), form.width() - 1);
    delete edit;  // the label goes with its control
    EXPECT_EQ(form.findChildren<QLabel*>().size(), 1);
}

// ---- wizard tree ---------------------------------------------------------------------------

TEST(ZdWizardTree, StepsVetoAndBounds) {
    TZdWizardTree tree;
    tree.show();
    EXPECT_EQ(tree.Items().size(), 4);
    // Outer steps on the left, the middle ones indented.
    EXPECT_EQ(tree.BoxRect(0).left(), 8);
    EXPECT_EQ(tree.BoxRect(1).left(), 28);
    EXPECT_EQ(tree.BoxRect(3).left(), 8);
    EXPECT_EQ(tree.BoxRect(2).top(), 4 + 8 + 2 * (16 + 17));
    int changes = 0;
    bool allow = false;
    QList<int> asked;
    tree.OnChanging = [&](TZdWizardTree*, int index, bool& ok) {
        asked << index;
        ok = allow;
    };
    tree.OnChange = [&](TZdWizardTree*) { ++changes; };
    QTest::mouseClick(&tree, Qt::LeftButton, Qt::NoModifier, tree.BoxRect(2).center());
    EXPECT_EQ(tree.ItemIndex(), 0);  // vetoed
    EXPECT_EQ(changes, 0);
    allow = true;
    QTest::mouseClick(&tree, Qt::LeftButton, Qt::NoModifier, tree.BoxRect(2).center());
    EXPECT_EQ(tree.ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(&tree, Qt::LeftButton, Qt::NoModifier, tree.BoxRect(2).center());
    QTest::mouseClick(&tree, Qt::LeftButton, Qt::NoModifier, QPoint(130, 135));  // nothing there
    EXPECT_EQ(asked, (QList<int>{2, 2}));
    // Bounds.
    tree.SetItemIndex(4);
    EXPECT_EQ(tree.ItemIndex(), 2);
    tree.SetItemIndex(-2);
    EXPECT_EQ(tree.ItemIndex(), 2);
    tree.SetItemIndex(-1);
    EXPECT_EQ(tree.ItemIndex(), -1);
    // Two steps: both on the left, joined by the left line only.
    tree.SetItems({"开始", "完成"});
    EXPECT_EQ(tree.BoxRect(1).left(), 8);
    const QImage img = tree.grab().toImage();
    const int lineX = 4 + 4 + 8;
    const int between = (tree.BoxRect(0).bottom() + tree.BoxRect(1).top()) / 2;
    EXPECT_EQ(QColor(img.pixel(lineX, between)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(tree.BoxRect(0).right() + 8, tree.BoxRect(0).top() + 8)),
              QColor(0, 128, 128));  // no branch to an indented column
    // Colours, sizes and margins take effect on the next paint and click.
    tree.SetBoxColor(Qt::blue);
    tree.SetColor(Qt::black);
    tree.SetLeftMargin(10);
    tree.SetBoxWidth(40);
    EXPECT_EQ(tree.BoxRect(1).left(), 14);
    const QImage recoloured = tree.grab().toImage();
    EXPECT_EQ(QColor(recoloured.pixel(tree.BoxRect(1).center())), QColor(Qt::blue));
    EXPECT_EQ(QColor(recoloured.pixel(130, 135)), QColor(Qt::black));
    tree.SetItemIndex(0);
    tree.update();
    tree.grab();  // laid out with the old width, then the width grows again
    tree.SetBoxWidth(60);
    const int caption = QFontMetrics(tree.font()).horizontalAdvance(QStringLiteral("完成"));
    const QPoint pastOldReach(14 + caption + 40 + 4 + 10, tree.BoxRect(1).top() + 2);
    QTest::mouseClick(&tree, Qt::LeftButton, Qt::NoModifier, pastOldReach);
    EXPECT_EQ(tree.ItemIndex(), 1) << "the hit rectangles follow the new box width";
}

// ---- outlook bar ---------------------------------------------------------------------------

namespace zdcontrols2test {
TZdImageList icons(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::blue);
    return {{QIcon(pm)}, QSize(size, size)};
}
}  // namespace zdcontrols2test

TEST(ZdOutBar, ScrollsByClickAndByHolding) {
    TZdOutBar bar;
    bar.SetImages(icons(32));  // rows of 60 pixels
    TKVOutPanel panel;
    panel.Text = "单据";
    int clicked = -1;
    for (int i = 0; i < 12; ++i)
        panel.Buttons.push_back(
            {QStringLiteral("按钮%1").arg(i), 0, [&clicked, i] { clicked = i; }});
    bar.Panels() = {panel};
    bar.PanelsChanged();
    int barClicks = 0, resizes = 0;
    bar.OnClick = [&](TZdOutBar*) { ++barClicks; };
    bar.OnResize = [&](TZdOutBar*) { ++resizes; };
    bar.resize(150, 23 + 5 * 60 + 20);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_GE(resizes, 1);
    TZdOutPage* page = bar.Page(0);
    ASSERT_NE(page, nullptr);
    const int shown = page->LastVisible() - page->FirstVisible() + 1;
    EXPECT_EQ(shown, (page->height() + 1) / 60);
    EXPECT_GE(shown, 4);
    EXPECT_FALSE(page->UpShown());
    ASSERT_TRUE(page->DownShown());
    EXPECT_TRUE(page->DownArrow()->isVisible());
    QTest::mouseClick(page->DownArrow(), Qt::LeftButton);
    EXPECT_EQ(page->FirstVisible(), 1);
    EXPECT_TRUE(page->UpArrow()->isVisible());
    EXPECT_EQ(barClicks, 1) << "a click on an arrow is a click on the bar";
    QTest::mouseClick(page->Buttons().at(3), Qt::LeftButton);
    EXPECT_EQ(clicked, 3);
    // A button is pressed on its picture frame only: a click on its caption does nothing.
    clicked = -1;
    QToolButton* fourth = page->Buttons().at(4);
    const QRect frame = TZdOutPage::PictureFrame(fourth);
    QTest::mouseClick(fourth, Qt::LeftButton, Qt::NoModifier, QPoint(frame.center().x(), 52));
    EXPECT_EQ(clicked, -1);
    QTest::mouseClick(fourth, Qt::LeftButton, Qt::NoModifier, frame.center());
    EXPECT_EQ(clicked, 4);
    // Any mouse button works the arrows; a press released at once scrolls one button.
    QTest::mouseClick(page->DownArrow(), Qt::RightButton);
    EXPECT_EQ(page->FirstVisible(), 2);
    QTest::mouseClick(page->UpArrow(), Qt::MiddleButton);
    EXPECT_EQ(page->FirstVisible(), 1);
    // Each tick of the held arrow scrolls one more; the release scrolls once again.
    QTest::mousePress(page->DownArrow(), Qt::LeftButton);
    EXPECT_EQ(page->HeldArrow(), page->DownArrow());
    page->RepeatTick();
    EXPECT_EQ(page->FirstVisible(), 2);
    QTest::mouseRelease(page->DownArrow(), Qt::LeftButton, Qt::NoModifier, QPoint(-40, -40));
    EXPECT_EQ(page->FirstVisible(), 3);
    EXPECT_EQ(page->HeldArrow(), nullptr);
    while (page->UpShown()) QTest::mouseClick(page->UpArrow(), Qt::LeftButton);
    EXPECT_EQ(page->FirstVisible(), 0);
    // Held: one more row every 200 ms until the last button shows and the arrow goes.
    QTest::mousePress(page->DownArrow(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page->FirstVisible() >= 2, 4 * TZdOutBar::kScrollInterval);
    QTRY_VERIFY_WITH_TIMEOUT(!page->DownShown(), 12 * TZdOutBar::kScrollInterval);
    QTest::mouseRelease(page->DownArrow(), Qt::LeftButton);
    EXPECT_EQ(page->LastVisible(), 11);
    EXPECT_FALSE(page->DownArrow()->isVisible());
    EXPECT_EQ(page->FirstVisible(), 12 - shown);
    // The bar's own redraws keep the scroll; the window system painting it anew starts again
    // at the first button.
    page->repaint();
    bar.repaint();
    EXPECT_EQ(page->FirstVisible(), 12 - shown);
    QExposeEvent exposed{QRegion(bar.rect())};
    QCoreApplication::sendEvent(bar.windowHandle(), &exposed);
    EXPECT_EQ(page->FirstVisible(), 0);
    EXPECT_TRUE(page->DownArrow()->isVisible());
    const int before = resizes;
    bar.resize(160, bar.height());
    EXPECT_EQ(resizes, before + 1);
}

TEST(ZdOutBar, LayoutTakesLaterPicturesKeepsTabsTogetherAndStartsAtTheFirstButton) {
    QWidget form;
    form.resize(300, 400);
    auto* bar = new TZdOutBar(&form);  // docked along the left side
    QVector<TKVOutPanel> panels(3);
    for (int p = 0; p < 3; ++p) {
        panels[p].Text = QStringLiteral("面板%1").arg(p);
        for (int i = 0; i < 12; ++i) panels[p].Buttons.push_back({QStringLiteral("按钮%1").arg(i)});
    }
    bar->Panels() = panels;
    bar->PanelsChanged();
    EXPECT_TRUE(bar->Page(0)->Buttons().isEmpty()) << "no pictures yet";
    bar->SetImages(icons(32));  // taken by the next layout
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 150, 400));
    TZdOutPage* page = bar->Page(0);
    EXPECT_EQ(page->Buttons().size(), 12);
    // Tabs one after another from the top, the open panel's area directly under its tab and
    // as high as the bar less the tabs and the frame.
    QList<QAbstractButton*> tabs = bar->findChildren<QAbstractButton*>(
        QStringLiteral("qt_toolbox_toolboxbutton"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(tabs.size(), 3);
    std::sort(tabs.begin(), tabs.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->y() < b->y(); });
    const int areaTop = page->mapTo(bar, QPoint(0, 0)).y();
    EXPECT_EQ(tabs[0]->geometry(), QRect(1, 1, 148, 23));
    EXPECT_EQ(areaTop, 24);
    EXPECT_EQ(page->height(), 400 - 3 * 23 - 2);
    EXPECT_EQ(tabs[1]->y(), areaTop + page->height());
    EXPECT_EQ(tabs[2]->y(), tabs[1]->y() + 23);
    // Scrolled, the page starts again at its first button when it is opened again and when
    // the bar is resized.
    page->Scroll(1);
    page->Scroll(1);
    ASSERT_EQ(page->FirstVisible(), 2);
    bar->SetPanelIndex(1);
    bar->SetPanelIndex(0);
    EXPECT_EQ(page->FirstVisible(), 0);
    page->Scroll(1);
    form.resize(300, 360);
    QApplication::processEvents();
    EXPECT_EQ(bar->height(), 360) << "the docked bar follows its form";
    EXPECT_EQ(page->FirstVisible(), 0);
}

TEST(ZdOutBar, RemovalsPanelsAndSmallPictures) {
    TZdOutBar bar;
    bar.SetImages(icons(32));
    QVector<TKVOutPanel> panels(5);
    const int service[] = {0, 1, 2, 0, 0};
    const int version[] = {0, 0, 1, 3, 2};
    for (int i = 0; i < 5; ++i) {
        panels[i].Text = QStringLiteral("面板%1").arg(i);
        panels[i].IsService = service[i];
        panels[i].VersionIndex = version[i];
        panels[i].Buttons = {{"甲", 0, {}, 0}, {"乙", 0, {}, 3}};
    }
    panels[4].SmallImages = true;  // and the bar has no small pictures
    bar.Panels() = panels;
    int opened = 0;
    bar.Panels()[2].onClick = [&] { ++opened; };
    bar.Loaded();
    ASSERT_EQ(bar.count(), 3);
    EXPECT_EQ(bar.itemText(0), "面板0");
    EXPECT_EQ(bar.itemText(1), "面板2");
    EXPECT_EQ(bar.itemText(2), "面板4");
    EXPECT_EQ(bar.Panels().at(0).Buttons.size(), 1);  // the later version's button went
    EXPECT_TRUE(bar.Page(2)->Buttons().isEmpty());    // an empty grey area
    EXPECT_EQ(bar.Page(2)->RowHeight(), 0);

    bar.resize(150, 400);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QList<QAbstractButton*> tabs = bar.findChildren<QAbstractButton*>(
        QStringLiteral("qt_toolbox_toolboxbutton"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(tabs.size(), 3);
    std::sort(tabs.begin(), tabs.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->y() < b->y(); });
    // The first panel open: the other two tabs sit at the bottom.
    EXPECT_GT(tabs[1]->y(), bar.height() / 2);
    QTest::mouseClick(tabs[1], Qt::LeftButton);
    EXPECT_EQ(bar.PanelIndex(), 1);
    EXPECT_EQ(opened, 1);
    QTest::qWait(50);
    EXPECT_LT(tabs[1]->y(), bar.height() / 2);  // its tab moved up under the first
    EXPECT_GT(tabs[2]->y(), bar.height() / 2);
    QTest::mouseClick(tabs[1], Qt::LeftButton);
    EXPECT_EQ(opened, 2) << "a click on the open panel's tab runs its handler again";
    EXPECT_EQ(tabs[1]->cursor().shape(), Qt::PointingHandCursor);
    bar.SetPanelIndex(2);
    EXPECT_EQ(opened, 2);  // only a click on the tab runs the panel's handler
    // A tab pressed and released away from it still opens its panel; the bar's OnClick hears
    // every click.
    int barClicks = 0;
    bar.OnClick = [&](TZdOutBar*) { ++barClicks; };
    QTest::mousePress(tabs[1], Qt::LeftButton);
    QTest::mouseMove(tabs[1], QPoint(tabs[1]->width() / 2, -40));
    QTest::mouseRelease(tabs[1], Qt::LeftButton, Qt::NoModifier, QPoint(tabs[1]->width() / 2, -40));
    EXPECT_EQ(bar.PanelIndex(), 1);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(barClicks, 1);
}

TEST(ZdOutBar, PaintsItsTabsAreaButtonsAndArrowsInItsOwnColours) {
    TZdOutBar bar;
    bar.SetImages(icons(32));
    TKVOutPanel panel;
    panel.Text = "单据";
    for (int i = 0; i < 12; ++i) panel.Buttons.push_back({QStringLiteral("按钮%1").arg(i), 0, {}});
    TKVOutPanel second;
    second.Text = "报表";
    bar.Panels() = {panel, second};
    bar.PanelsChanged();
    bar.resize(150, 300);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QTest::qWait(20);
    const QImage img = bar.grab().toImage();
    const QColor silver(192, 192, 192), gray(128, 128, 128);
    // The bar's frame: black at the top and left.
    EXPECT_EQ(QColor(img.pixel(0, 150)), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(75, 0)), QColor(Qt::black));
    QList<QAbstractButton*> tabs = bar.findChildren<QAbstractButton*>(
        QStringLiteral("qt_toolbox_toolboxbutton"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(tabs.size(), 2);
    std::sort(tabs.begin(), tabs.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->y() < b->y(); });
    ASSERT_FALSE(tabs[1]->underMouse());
    const QImage tab = tabs[1]->grab().toImage();
    EXPECT_EQ(QColor(tab.pixel(4, tab.height() / 2)), silver);
    EXPECT_EQ(QColor(tab.pixel(tab.width() - 1, tab.height() / 2)).rgb(), ZdBtnShadow().rgb());
    // The open panel's area is grey; a button's caption is white on it.
    TZdOutPage* page = bar.Page(0);
    const QImage area = page->grab().toImage();
    EXPECT_EQ(QColor(area.pixel(2, area.height() / 2)), gray);
    const QImage button = page->Buttons().at(0)->grab().toImage();
    bool white = false;
    for (int y = 44; y < button.height(); ++y)
        for (int x = 0; x < button.width(); ++x)
            white = white || QColor(button.pixel(x, y)) == QColor(Qt::white);
    EXPECT_TRUE(white) << "caption in white below the picture";
    // The down arrow: silver with a black triangle pointing down from (5, 8).
    ASSERT_TRUE(page->DownShown());
    const QImage arrow = page->DownArrow()->grab().toImage();
    EXPECT_EQ(QColor(arrow.pixel(3, 3)), silver);
    EXPECT_EQ(QColor(arrow.pixel(9, 8)), QColor(Qt::black));
    EXPECT_EQ(QColor(arrow.pixel(9, 12)), QColor(Qt::black));
    EXPECT_EQ(QColor(arrow.pixel(5, 12)), silver);
}

TEST(ZdOutBar, ButtonsActOnAReleaseAnywhereAndAssignCopiesWhatItShould) {
    TZdOutBar bar;
    bar.SetImages(icons(32));
    TKVOutPanel panel;
    panel.Text = "单据";
    int clicked = -1;
    panel.Buttons.push_back({QStringLiteral("销售单"), 0, [&clicked] { clicked = 0; }});
    bar.Panels() = {panel};
    bar.PanelsChanged();
    bar.resize(150, 300);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QToolButton* b = bar.Page(0)->Buttons().at(0);
    QTest::mousePress(b, Qt::LeftButton);
    QTest::mouseMove(b, QPoint(-30, -30));
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(-30, -30));
    EXPECT_EQ(clicked, 0);

    // A change of a panel or a button shows at once.
    EXPECT_EQ(bar.Align(), alLeft);
    bar.SetPanelText(0, QStringLiteral("报表"));
    EXPECT_EQ(bar.itemText(0), QStringLiteral("报表"));
    bar.SetButtonText(0, 0, QStringLiteral("退货单"));
    EXPECT_EQ(bar.Page(0)->Buttons().at(0)->text(), QStringLiteral("退货单"));
    bar.SetButtonImageIndex(0, 0, 3);  // the list has one picture
    EXPECT_TRUE(bar.Page(0)->Buttons().at(0)->icon().isNull());
    bar.SetPanelSmallImages(0, true);  // and the bar has no small pictures
    EXPECT_TRUE(bar.Page(0)->Buttons().isEmpty());
    EXPECT_EQ(bar.Panels().at(0).Buttons.at(0).Text, QStringLiteral("退货单"));

    TKVOutButton copy{QStringLiteral("旧"), 5, {}, 7};
    copy.Assign(panel.Buttons.at(0));
    EXPECT_EQ(copy.Text, QStringLiteral("销售单"));
    EXPECT_EQ(copy.ImageIndex, 0);
    EXPECT_EQ(copy.versionIndex, 7);
    clicked = -1;
    copy.onClick();
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(TKVOutButton{}.DisplayName(), QStringLiteral("TKVOutButton"));
    TKVOutPanel other;
    other.SmallImages = true;
    other.Assign(panel);
    EXPECT_EQ(other.DisplayName(), QStringLiteral("单据"));
    EXPECT_TRUE(other.Buttons.isEmpty());
    EXPECT_TRUE(other.SmallImages);
}

TEST(ZdFormLook, TraditionalModeConvertsTheControlsCaptions) {
    const int saved = erp::zdlib::SysControl().LanguageMode;
    QWidget form;
    form.setWindowTitle("请选择资料");
    auto* label = new QLabel("数量", &form);
    auto* tree = new TZdWizardTree(&form);
    tree->SetItems({"开始", "选择单据", "完成"});
    auto* bar = new TZdOutBar(&form);
    TKVOutPanel panel;
    panel.Text = "单据";
    panel.Buttons = {{"销售单", 0, {}, 0}};
    bar->SetImages(icons(16));
    bar->Panels() = {panel};
    bar->PanelsChanged();
    for (int mode : {0, 3}) {
        erp::zdlib::SysControl().LanguageMode = mode;
        ApplyFormLook(&form);
    }
    erp::zdlib::SysControl().LanguageMode = saved;
    EXPECT_EQ(form.windowTitle(), "請選擇資料");
    EXPECT_EQ(label->text(), "數量");
    EXPECT_EQ(tree->Items(), (QStringList{"開始", "選擇單據", "完成"}));
    EXPECT_EQ(bar->itemText(0), "單據");
    EXPECT_EQ(bar->Page(0)->Buttons().at(0)->text(), "銷售單");
}

TEST(ZdFormLook, GridsTakeNoInputMethodAndTheLibraryColours) {
    auto& settings = erp::zdlib::SysControl();
    const auto saved = settings;
    settings.LabelColor = 0x000080;
    settings.LineColor = 0x808080;
    QWidget form;
    auto* grid = new TZdDBGrid(&form);
    auto* vgrid = new TZdDBVGrid(&form);
    for (QWidget* g : {static_cast<QWidget*>(grid), static_cast<QWidget*>(vgrid)}) {
        QPalette p = g->palette();
        p.setColor(QPalette::WindowText, QColor(0, 128, 0));
        g->setPalette(p);
        g->setInputMethodHints(Qt::ImhPreferNumbers);
    }
    TZdColumn* column = grid->Columns()->Add();
    column->Title()->SetCaption("数量");
    column->Title()->SetFontColor(QColor(0, 128, 0));
    ApplyFormLook(&form);
    settings = saved;
    EXPECT_EQ(column->Title()->GetFontColor(), QColor(0, 0, 128)) << "a green title";
    for (QWidget* g : {static_cast<QWidget*>(grid), static_cast<QWidget*>(vgrid)}) {
        EXPECT_EQ(g->inputMethodHints(), Qt::ImhNone);
        EXPECT_EQ(g->palette().color(QPalette::WindowText), QColor(0, 0, 128)) << "green titles";
    }
    EXPECT_EQ(vgrid->LineColor(), QColor(0x80, 0x80, 0x80));
}

TEST(ZdFormLook, BroadcastReachesEveryControlBesideTheSender) {
    using Got = QList<std::tuple<int, QWidget*, qintptr>>;
    struct Listener : QWidget {
        using QWidget::QWidget;
        Got got;
        bool event(QEvent* e) override {
            if (e->type() != TZdBroadcastEvent::EventType()) return QWidget::event(e);
            auto* b = static_cast<TZdBroadcastEvent*>(e);
            got << std::make_tuple(b->Message, b->Control, b->Value);
            return true;
        }
    };
    QWidget form;
    auto* sender = new Listener(&form);
    auto* other = new Listener(&form);
    auto* inner = new Listener(other);  // a control of another parent
    BroadcastToParent(sender, 0x0400 + 7, 42);
    const Got expected{std::make_tuple(0x0400 + 7, static_cast<QWidget*>(sender), qintptr(42))};
    EXPECT_EQ(sender->got, expected);
    EXPECT_EQ(other->got, expected);
    EXPECT_TRUE(inner->got.isEmpty());

    // A library edit tells its neighbours when the mouse enters and leaves it.
    auto* edit = new TZdEdit(&form);
    other->got.clear();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(edit, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(edit, &leave);
    EXPECT_EQ(other->got, (Got{std::make_tuple(kZdMouseEnterMessage, edit, qintptr(0)),
                               std::make_tuple(kZdMouseLeaveMessage, edit, qintptr(0))}));
}
