// The library's controls under QTest: the edits' keys, filter, button and focus colour, the
// bound edit, the check list box, the flat button's drop styles, the splitter panel, the
// shape, the candidate pad, the date dialog and the date pad.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "platform/ui/TextLimit.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdComboBoxs.h"
#include "zdlib/uZdDBActions.h"
#include "zdlib/uZdDBCtrls.h"
#include "zdlib/uZdDatePad.h"
#include "zdlib/uZdEdits.h"
#include "zdlib/uZdGraphics.h"
#include "zdlib/uZdIMEPad.h"
#include "zdlib/uZdServices.h"
#include "zdlib/uZdSetQueryDate.h"
#include "zdlib/uZdStdCtrls.h"

using erp::db::FieldType;
using erp::zdlib::TZdMemTable;

namespace zdcontrolstest {

QPixmap glyph() {
    QPixmap pm(10, 10);
    pm.fill(Qt::darkBlue);
    return pm;
}

// A form with three edits in a column and a check box below them.
struct EditForm {
    QWidget form;
    TZdEdit* first = new TZdEdit(&form);
    TZdEdit* edit = new TZdEdit(&form);
    TZdEdit* last = new TZdEdit(&form);
    EditForm() {
        auto* lay = new QVBoxLayout(&form);
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(edit),
                           static_cast<QWidget*>(last)})
            lay->addWidget(w);
        form.show();
        form.activateWindow();
        edit->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    }
};

TEST(ZdEdit, EnterAndArrowsMoveTheFocusAndEscIsNeverTyped) {
    EditForm f;
    f.edit->setText("ab");
    f.edit->setCursorPosition(2);
    f.key(Qt::Key_Escape);
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.edit->text(), "ab");  // no line break, no Esc
    EXPECT_EQ(QApplication::focusWidget(), f.last);
    f.key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f.edit);
    f.key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f.last);
    f.key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.first);  // round the form
    // The check box walks the same way; the keypad plus toggles it.
    auto* check = new TZdCheckBox("覆盖", &f.form);
    f.form.layout()->addWidget(check);
    check->show();
    check->setFocus();
    f.key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(check->isChecked());
    f.key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f.last);
    check->setFocus();
    f.key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.first);
}

TEST(ZdEdit, ValidCharsFilterTypingButNotDelete) {
    EditForm f;
    f.edit->ValidChars = "1234567890";
    QApplication::clipboard()->setText("99");
    QTest::keyClicks(f.edit, "1a2-3");
    EXPECT_EQ(f.edit->text(), "123");
    f.key(Qt::Key_Backspace);
    f.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.edit->text(), "123");
    f.edit->setCursorPosition(0);
    f.key(Qt::Key_Delete);
    EXPECT_EQ(f.edit->text(), "23");
    f.edit->ValidChars.clear();
    f.edit->setCursorPosition(2);
    f.key(Qt::Key_Backspace);
    EXPECT_EQ(f.edit->text(), "2");
}

TEST(ZdEdit, ButtonRunsItsHandlerFromClickKeypadPlusAndDoubleClick) {
    EditForm f;
    int clicks = 0;
    f.edit->OnButtonClick = [&](TZdEdit*) { ++clicks; };
    // A visible button without a glyph takes no room and cannot be clicked.
    f.edit->Button().SetVisible(true);
    EXPECT_TRUE(f.edit->ButtonRect().isEmpty());
    EXPECT_EQ(f.edit->textMargins().right(), 0);
    f.edit->Button().SetGlyph(glyph());
    const QRect button = f.edit->ButtonRect();
    ASSERT_EQ(button.width(), 10 + 3);  // the glyph's width + 3, at the right end
    EXPECT_EQ(button.right(), f.edit->rect().right());
    EXPECT_EQ(f.edit->textMargins().right(), 12);  // the text stops short of it
    // Pressed it looks sunken; released over it, it clicks.
    QTest::mousePress(f.edit, Qt::LeftButton, {}, button.center());
    EXPECT_TRUE(f.edit->ButtonDown());
    QTest::mouseRelease(f.edit, Qt::LeftButton, {}, button.center());
    EXPECT_FALSE(f.edit->ButtonDown());
    EXPECT_EQ(clicks, 1);
    QTest::mousePress(f.edit, Qt::LeftButton, {}, button.center());
    QTest::mouseRelease(f.edit, Qt::LeftButton, {}, QPoint(5, 5));  // released off it: raised
    EXPECT_FALSE(f.edit->ButtonDown());
    EXPECT_EQ(clicks, 1);
    QTest::mouseMove(f.edit, button.center());
    EXPECT_TRUE(f.edit->OverButton());
    EXPECT_EQ(f.edit->cursor().shape(), Qt::PointingHandCursor);
    f.key(Qt::Key_Plus, Qt::KeypadModifier);
    QTest::mouseDClick(f.edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 3);
    QTest::keyClicks(f.edit, "1+2");
    EXPECT_FALSE(f.edit->text().contains('+'));
    // The button follows the enabled state.
    f.edit->setEnabled(false);
    EXPECT_FALSE(f.edit->Button().Visible());
    f.edit->setEnabled(true);
    EXPECT_TRUE(f.edit->Button().Visible());
    EXPECT_FALSE(f.edit->ButtonRect().isEmpty());
    // Read-only: nothing runs.
    f.edit->setReadOnly(true);
    f.edit->ButtonClick();
    EXPECT_EQ(clicks, 3);
}

TEST(ZdEdit, WithoutItsBorderItDrawsItsFrameLinesAndKeepsTheTextClearOfThem) {
    QWidget form;
    auto* e = new TZdEdit(&form);
    e->setGeometry(0, 0, 120, 24);
    form.show();
    EXPECT_TRUE(e->hasFrame());
    EXPECT_EQ(e->textMargins(), QMargins());
    e->SetBorderStyle(bsNone);
    e->SetFrameStyle(fsBottom | fsLeft);
    e->SetLineColor(Qt::red);
    const QImage img = e->grab().toImage();
    auto red = [&](int x, int y) { return img.pixelColor(x, y) == QColor(Qt::red); };
    EXPECT_TRUE(red(60, 23));    // bottom
    EXPECT_TRUE(red(0, 12));     // left
    EXPECT_FALSE(red(60, 0));    // no top
    EXPECT_FALSE(red(119, 12));  // no right
    // The text sits 3 down, 2 in from the left and 1 from the right.
    EXPECT_EQ(e->textMargins(), QMargins(2, 3, 1, 0));
    e->SetAlignClient(true);
    EXPECT_EQ(e->textMargins().top(), 5);
    // A shown button takes its glyph width + 3 at the right, the whole height of a 3-D edit
    // and a pixel less at each end of a flat one.
    e->Button().SetGlyph(glyph());
    e->Button().SetVisible(true);
    EXPECT_EQ(e->ButtonRect(), QRect(120 - 13, 0, 13, 24));
    e->SetCtl3D(false);
    EXPECT_EQ(e->ButtonRect(), QRect(120 - 13, 1, 13, 22));
    EXPECT_EQ(e->textMargins().right(), 12 + 1);
    EXPECT_EQ(e->GetEditRect(), QRect(2, 5, 120 - 12 - 1 - 2, 19));

    // A descendant paints its own frame and lays its text out its own way.
    struct OwnFrame : TZdEdit {
        using TZdEdit::TZdEdit;
        int laidOut = 0;
        void PaintFrame(QPainter& p) override { p.fillRect(0, 0, 4, 4, Qt::green); }
        void UpdateEditRect() override { ++laidOut; }
    };
    auto* own = new OwnFrame(&form);
    own->setGeometry(0, 30, 120, 24);
    own->show();
    EXPECT_EQ(own->grab().toImage().pixelColor(1, 1), QColor(Qt::green));
    own->Button().SetVisible(true);
    EXPECT_GE(own->laidOut, 1);
}

TEST(ZdEdit, FocusTakesTheHintColourAndGivesTheOwnBack) {
    EditForm f;
    QStringList hints;
    f.first->OnHotKeyHint = [&](TZdCustomLinkEdit*, const QString& h) { hints << h; };
    f.first->SetDataType(edtDate);
    f.last->setFocus();
    QApplication::processEvents();
    f.first->SetColor(Qt::white);
    f.first->SetColor(ZdInfoBk());  // set while unfocused: not remembered
    f.first->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.first->Color(), ZdInfoBk());
    // Another window taking the focus and giving it back is no exit: the tint and the caret
    // stay as they were.
    f.first->setText("abc");
    f.first->setCursorPosition(1);
    for (QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
        QFocusEvent away(type, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(f.first, &away);
        EXPECT_EQ(f.first->Color(), ZdInfoBk());
    }
    EXPECT_FALSE(f.first->hasSelectedText());
    // The edit's own pad taking the focus leaves the edit; the focus given back enters it
    // again.
    f.first->ButtonClick();
    QApplication::processEvents();
    ASSERT_TRUE(TZdEdit::SharedDatePad() && TZdEdit::SharedDatePad()->isVisible());
    EXPECT_EQ(f.first->Color(), QColor(Qt::white));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.first);
    EXPECT_EQ(f.first->Color(), ZdInfoBk());
    f.last->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.first->Color(), QColor(Qt::white));
    EXPECT_EQ(hints, (QStringList{" [+键]: 弹出对话框选择 ", "", " [+键]: 弹出对话框选择 ", ""}));
}

// A number pad as the second half of the library will bring: it shows what it is handed.
class FakeNumberPad : public QWidget, public TZdEditPad {
  public:
    explicit FakeNumberPad(QWidget* owner) : QWidget(owner, Qt::Popup) {}
    QWidget* PadWidget() override { return this; }
    void SetText(const QString& text) override { m_text = text; }
    void Popup(QWidget*, int, int) override { show(); }
    QString DisplayText() const override { return m_text; }
    double Value() const override { return m_text.toDouble(); }
    QString m_text;
};

TEST(ZdEdit, PadsOpenCloseAndRestoreTheText) {
    EditForm f;
    TZdEdit::SetNumberPadFactory([](QWidget* owner) { return new FakeNumberPad(owner); });
    f.edit->SetDataType(edtNumber);
    f.edit->setText("12");
    f.edit->ButtonClick();
    auto* pad = static_cast<FakeNumberPad*>(TZdEdit::SharedNumberPad());
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->isVisible());
    EXPECT_EQ(pad->m_text, "12");
    pad->m_text = "99.5";
    pad->OnValueChange();
    EXPECT_EQ(f.edit->text(), "99.5");  // follows the pad while open
    f.edit->ButtonClick();              // a second click closes it, the old text back
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(f.edit->text(), "12");
    f.edit->ButtonClick();
    pad->m_text = "7.25";
    pad->OnAccept();
    EXPECT_EQ(f.edit->text(), "7.25");
    TZdEdit::SetNumberPadFactory(nullptr);

    // The date pad: accepted in the short date format; it opens on the date it showed last.
    f.last->SetDataType(edtDate);
    f.last->setText("whatever");
    f.last->ButtonClick();
    TZdDatePad* dates = TZdEdit::SharedDatePad();
    ASSERT_NE(dates, nullptr);
    EXPECT_TRUE(dates->isVisible());
    EXPECT_EQ(dates->Date(), QDate::currentDate());
    dates->SetDate(QDate(2005, 3, 7));
    EXPECT_EQ(f.last->text(), "2005-3-7");
    dates->Accept();
    EXPECT_FALSE(dates->isVisible());
    EXPECT_EQ(f.last->text(), "2005-03-07");
    EXPECT_EQ(QApplication::focusWidget(), f.last);  // back in the edit, which is tinted
    EXPECT_EQ(f.last->Color(), ZdInfoBk());
    f.last->setText("x");
    f.last->ButtonClick();
    EXPECT_EQ(dates->Date(), QDate(2005, 3, 7));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dates->isVisible());
    EXPECT_EQ(f.last->text(), "x");

    // A find button without both settings does nothing.
    int picks = 0;
    TZdEdit::SetPickFromSelectHook([&](const QString&, const QString&) {
        ++picks;
        return QStringLiteral("G01");
    });
    f.first->SetDataType(edtFind);
    f.first->InPutType = "Goods";
    f.first->ButtonClick();
    EXPECT_EQ(picks, 0);
    f.first->InPutField = "Id";
    f.first->ButtonClick();
    EXPECT_EQ(f.first->text(), "G01");
    TZdEdit::SetPickFromSelectHook(nullptr);
}

TEST(ZdDBEDIT, FollowsItsFieldAndWritesOnlyWhileEditing) {
    TZdMemTable t;
    t.fieldDefs().add("Code", FieldType::String, 6);
    t.fieldDefs().add("Qty", FieldType::Integer);
    t.open();
    t.appendRecord({"G01", 5});
    t.appendRecord({"G02", 6});
    t.first();
    erp::db::DataSource src(&t);
    EditForm f;
    auto* e = new TZdDBEDIT(&f.form);
    f.form.layout()->addWidget(e);
    e->SetDataSource(&src);
    e->SetDataField("Qty");
    EXPECT_EQ(e->text(), "5");
    EXPECT_TRUE(e->isReadOnly());
    t.next();
    EXPECT_EQ(e->text(), "6");
    e->setFocus();
    QApplication::processEvents();
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClicks(e, "x7");  // the field refuses the letter
    EXPECT_EQ(t.state(), erp::db::DataSetState::Edit);
    EXPECT_EQ(e->text(), "67");
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);  // undo: the field's value again
    EXPECT_EQ(e->text(), "6");
    EXPECT_EQ(e->selectedText(), "6");
    EXPECT_TRUE(e->isModified()) << "shown while the record is being edited";
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClicks(e, "7");
    f.first->setFocus();  // leaving writes the field
    QApplication::processEvents();
    EXPECT_EQ(t.fieldByName("Qty").asInteger(), 67);
    t.post();
    // A key the edit itself discards does not start an edit of the record.
    e->ValidChars = "1234567890";
    e->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(e->isModified());
    for (const auto& [key, mods] :
         {std::pair{Qt::Key_A, Qt::NoModifier}, std::pair{Qt::Key_Backspace, Qt::NoModifier},
          std::pair{Qt::Key_V, Qt::ControlModifier}}) {
        QTest::keyClick(e, key, mods);
        EXPECT_EQ(t.state(), erp::db::DataSetState::Browse) << key;
    }
    EXPECT_EQ(e->text(), "67");
    e->ValidChars.clear();
    // An enabled lookup field switches on entering and leaving, whatever it names.
    e->LookupField.Enabled = true;
    e->LookupField.NameField = "Code";
    f.first->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(e->text(), "G02");
    e->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(e->text(), "") << "an empty code field shows nothing";
    f.first->setFocus();
    QApplication::processEvents();
    e->LookupField = {};
    e->SetDataField("Code");
    EXPECT_EQ(erp::ui::TextLengthLimit(e), 6);
    e->SetDataField("Qty");
    EXPECT_EQ(erp::ui::TextLengthLimit(e), 0) << "the next field sets its own limit";
    // A limit the program gave the edit stays.
    auto* limited = new TZdDBEDIT(&f.form);
    limited->setMaxLength(3);
    limited->SetDataSource(&src);
    limited->SetDataField("Code");
    EXPECT_EQ(erp::ui::TextLengthLimit(limited), 3);
}

// In a right-to-left layout a text turns with the control; a number or a date keeps its side.
TEST(ZdDBEDIT, RightToLeftAlignmentFollowsTheField) {
    TZdMemTable t;
    t.fieldDefs().add("Name", FieldType::String, 10);
    t.fieldDefs().add("Qty", FieldType::Integer);
    t.fieldDefs().add("Day", FieldType::Date);
    t.open();
    t.appendRecord({"甲", 5, QDate(2025, 1, 2)});
    erp::db::DataSource src(&t);
    TZdDBEDIT edit;
    TZdDBComboBox box;
    for (QWidget* w : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&box)})
        w->setLayoutDirection(Qt::RightToLeft);
    edit.SetDataSource(&src);
    box.SetDataSource(&src);
    const auto side = [](QWidget* w, Qt::Alignment a) {
        return QStyle::visualAlignment(w->layoutDirection(), a) &
               (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter);
    };
    const struct {
        const char* field;
        Qt::Alignment edit, box;
    } cases[] = {
        {"Name", Qt::AlignRight, Qt::AlignRight},
        {"Qty", Qt::AlignRight, Qt::AlignLeft},
        {"Day", Qt::AlignLeft, Qt::AlignLeft},
    };
    for (const auto& c : cases) {
        edit.SetDataField(c.field);
        box.SetDataField(c.field);
        EXPECT_EQ(side(&edit, edit.alignment()), c.edit) << c.field;
        EXPECT_EQ(side(&box, box.lineEdit()->alignment()), c.box) << c.field;
    }
}

// Dataset actions without a source of their own work on the focused data control's dataset,
// reached through its link, and are enabled by what that dataset can do.
TEST(ZdDBEDIT, DataSetActionsWorkThroughTheFocusedControlsLink) {
    TZdMemTable goods, units;
    goods.fieldDefs().add("Code", FieldType::String, 6);
    units.fieldDefs().add("Unit", FieldType::String, 6);
    goods.open();
    units.open();
    for (const char* code : {"G01", "G02", "G03"}) goods.appendRecord({code});
    for (const char* unit : {"件", "箱"}) units.appendRecord({unit});
    goods.first();
    units.first();
    erp::db::DataSource goodsSource(&goods), unitsSource(&units);
    EditForm f;
    auto* code = new TZdDBEDIT(&f.form);
    auto* unit = new TZdDBComboBox(&f.form);
    f.form.layout()->addWidget(code);
    f.form.layout()->addWidget(unit);
    code->SetDataSource(&goodsSource);
    code->SetDataField("Code");
    unit->SetDataSource(&unitsSource);
    unit->SetDataField("Unit");
    TZdDataSetAction next(TZdDataSetAction::Next), post(TZdDataSetAction::Post),
        fixedLast(TZdDataSetAction::Last);
    fixedLast.SetDataSource(&goodsSource);
    const auto focus = [](QWidget* w) {
        w->setFocus();
        QApplication::processEvents();
    };

    focus(f.first);  // no data control: nothing to work on
    EXPECT_FALSE(next.isEnabled());
    EXPECT_TRUE(fixedLast.isEnabled());
    focus(code);
    ASSERT_TRUE(next.isEnabled());
    EXPECT_FALSE(post.isEnabled()) << "nothing is being edited";
    next.trigger();
    EXPECT_EQ(goods.fieldByName("Code").asString(), "G02");
    EXPECT_EQ(units.fieldByName("Unit").asString(), "件");
    next.trigger();
    next.trigger();  // past the last record
    EXPECT_EQ(goods.fieldByName("Code").asString(), "G03");
    EXPECT_FALSE(next.isEnabled()) << "at the end";
    QTest::keyClick(code, Qt::Key_End);
    QTest::keyClicks(code, "X");
    EXPECT_TRUE(post.isEnabled());
    post.trigger();
    EXPECT_EQ(goods.state(), erp::db::DataSetState::Browse);
    EXPECT_EQ(goods.fieldByName("Code").asString(), "G03X");

    focus(unit);  // the box's edit part has the focus: the box answers for it
    EXPECT_TRUE(next.isEnabled());
    next.trigger();
    EXPECT_EQ(units.fieldByName("Unit").asString(), "箱");
    EXPECT_EQ(goods.fieldByName("Code").asString(), "G03X");
    goods.first();
    EXPECT_TRUE(fixedLast.isEnabled());
    fixedLast.trigger();
    EXPECT_EQ(goods.fieldByName("Code").asString(), "G03X");
    EXPECT_FALSE(fixedLast.isEnabled());
}

TEST(ZdDBEDIT, ARecordThatCannotBeWrittenKeepsTheTypedTextAndTheFocus) {
    TZdMemTable t;
    t.fieldDefs().add("Qty", FieldType::Integer);
    t.open();
    t.appendRecord({5});
    t.fieldByName("Qty").OnValidate = [](erp::db::Field& fld) {
        if (fld.asInteger() > 100) throw erp::db::DataSetError("too many");
    };
    erp::db::DataSource src(&t);
    erp::test::ScriptedDialogs dialogs;
    EditForm f;
    auto* e = new TZdDBEDIT(&f.form);
    f.form.layout()->addWidget(e);
    e->SetDataSource(&src);
    e->SetDataField("Qty");
    e->setFocus();
    QApplication::processEvents();
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClicks(e, "00");
    f.first->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), e);
    EXPECT_EQ(e->text(), "500");
    EXPECT_EQ(e->selectedText(), "500");
    EXPECT_EQ(e->Color(), ZdInfoBk()) << "the edit was never left";
    EXPECT_EQ(dialogs.messages().size(), 1) << "the failure is told";
}

TEST(ZdDBEDIT, CutAndPasteFromTheMenuPutTheRecordIntoEditMode) {
    TZdMemTable t;
    t.fieldDefs().add("Code", FieldType::String, 10);
    t.open();
    t.appendRecord({"G01"});
    erp::db::DataSource src(&t);
    EditForm f;
    auto* e = new TZdDBEDIT(&f.form);
    f.form.layout()->addWidget(e);
    e->SetDataSource(&src);
    e->SetDataField("Code");
    e->setFocus();
    QApplication::processEvents();
    QGuiApplication::clipboard()->setText("X9");
    e->setCursorPosition(3);
    ASSERT_TRUE(e->isReadOnly());
    std::unique_ptr<QMenu> menu(e->CreateContextMenu());
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == "edit-paste") paste = a;
    ASSERT_NE(paste, nullptr);
    EXPECT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(t.state(), erp::db::DataSetState::Edit);
    EXPECT_EQ(e->text(), "G01X9");
    e->selectAll();
    e->CutToClipboard();
    EXPECT_EQ(e->text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "G01X9");
}

// ---- list box ------------------------------------------------------------------------------

TEST(ZdListBox, AFlatListOutlinesItsBoxesInTheShadowColour) {
    TZdListBox box;
    box.SetListBoxStyle(lbsCheckBox);
    box.addItems({"甲"});
    box.resize(120, 60);
    box.show();
    auto shadows = [&] {
        const QImage img = box.viewport()->grab().toImage();
        const QRect row = box.visualItemRect(box.item(0));
        int n = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x < row.left() + 24; ++x)
                n += img.pixel(x, y) == ZdBtnShadow().rgb();
        return n;
    };
    const int flat = shadows();
    box.Flat = false;
    const int raised = shadows();
    EXPECT_GE(flat, 8);
    EXPECT_GT(flat, raised + 8);
    // A row is one line of the list's font high, also after the font changes.
    EXPECT_EQ(box.visualItemRect(box.item(0)).height(), QFontMetrics(box.font()).height());
    QFont bigger = box.font();
    bigger.setPointSize(bigger.pointSize() + 6);
    box.setFont(bigger);
    QApplication::processEvents();
    EXPECT_EQ(box.visualItemRect(box.item(0)).height(), QFontMetrics(bigger).height());
}

TEST(ZdListBox, ChecksToggleByKeysAndClicks) {
    TZdListBox box;
    box.SetListBoxStyle(lbsCheckBox);
    box.addItems({"甲", "乙", "丙"});
    box.resize(200, 120);
    box.show();
    int notices = 0;
    box.OnClickCheck = [&](TZdListBox*) { ++notices; };
    EXPECT_FALSE(box.GetChecked(0));  // never touched
    // Tabbing in neither selects an item nor makes one current: Space toggles nothing.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&box, &in);
    EXPECT_TRUE(box.selectedItems().isEmpty());
    EXPECT_EQ(box.currentRow(), -1);
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(notices, 0);
    const QPoint boxAt(box.visualItemRect(box.item(1)).left() + 6,
                       box.visualItemRect(box.item(1)).center().y());
    const QPoint textAt(box.visualItemRect(box.item(1)).left() + 60, boxAt.y());
    struct Step {
        const char* what;
        std::function<void()> act;
        Qt::CheckState want;
    };
    box.setCurrentRow(1);
    const Step steps[] = {
        {"space", [&] { QTest::keyClick(&box, Qt::Key_Space); }, Qt::Checked},
        {"keypad plus", [&] { QTest::keyClick(&box, Qt::Key_Plus, Qt::KeypadModifier); },
         Qt::Unchecked},
        {"ctrl", [&] { QTest::keyClick(&box, Qt::Key_Control); }, Qt::Checked},
        {"click on the box", [&] { QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, boxAt); },
         Qt::Unchecked},
        {"click on the text",
         [&] { QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, textAt); }, Qt::Unchecked},
        {"double click", [&] { QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, textAt); },
         Qt::Checked},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(box.GetState(1), s.want) << s.what;
    }
    EXPECT_EQ(notices, 5);
    // With grayed allowed three clicks cycle unchecked, grayed, checked, unchecked.
    box.AllowGrayed = true;
    box.SetChecked(2, false);
    QList<Qt::CheckState> seen;
    for (int i = 0; i < 3; ++i) {
        box.ToggleCheck(2);
        seen << box.GetState(2);
    }
    EXPECT_EQ(seen, (QList<Qt::CheckState>{Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked}));
    // Without the boxes shown, the keys and clicks toggle all the same.
    box.SetListBoxStyle(0);
    box.setCurrentRow(1);
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(box.GetState(1), Qt::Unchecked);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, boxAt);
    EXPECT_EQ(box.GetState(1), Qt::PartiallyChecked);
    // A disabled item and an index out of range stay as they are.
    box.SetItemEnabled(0, false);
    box.ToggleCheck(0);
    box.ToggleCheck(7);
    EXPECT_FALSE(box.GetChecked(0));
}

TEST(ZdListBox, OwnerDrawnRowsAreDrawnAndMeasuredByTheHandlers) {
    TZdListBox box;
    box.SetListBoxStyle(lbsCheckBox);
    box.addItems({"甲", "乙", "丙"});
    box.resize(160, 120);
    QList<int> drawn;
    box.OnDrawItem = [&](TZdListBox*, int index, QPainter& p, const QRect& r, bool) {
        drawn << index;
        p.fillRect(r, Qt::red);
    };
    box.OnMeasureItem = [](TZdListBox*, int index, int& h) { h = index == 1 ? 30 : h; };
    const struct {
        TZdListStyle style;
        bool handlerDraws;
        int secondRow;
    } cases[] = {{lbStandard, false, QFontMetrics(box.font()).height()},
                 {lbOwnerDrawFixed, true, 22},
                 {lbOwnerDrawVariable, true, 30}};
    box.SetItemHeight(22);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style));
        box.SetStyle(c.style);
        drawn.clear();
        const QImage img = box.viewport()->grab().toImage();
        EXPECT_EQ(!drawn.isEmpty(), c.handlerDraws);
        EXPECT_EQ(box.visualItemRect(box.item(1)).height(), c.secondRow);
        const QRect row = box.visualItemRect(box.item(0));
        EXPECT_EQ(img.pixelColor(row.right() - 2, row.center().y()) == QColor(Qt::red),
                  c.handlerDraws);
    }
}

TEST(ZdListBox, ImageIndexesBelongToPositions) {
    TZdListBox box;
    box.SetListBoxStyle(lbsCheckBox | lbsBitmap);
    box.SetImageIndex(-1, 4);
    EXPECT_TRUE(box.ImageIndexes().isEmpty());
    box.SetImageIndex(5, 3);
    EXPECT_EQ(box.ImageIndexes(), (QStringList{"0", "0", "0", "0", "0", "3"}));
    EXPECT_EQ(box.GetImageIndex(8), 0);
    EXPECT_EQ(box.ImageIndexes().size(), 9);
    box.addItems({"a", "b", "c", "d", "e", "f"});
    delete box.takeItem(0);
    EXPECT_EQ(box.GetImageIndex(5), 3);  // not shifted with the items
    box.SetItemData(1, 42);
    EXPECT_EQ(box.GetItemData(1).toInt(), 42);
    EXPECT_EQ(box.GetItemData(2).toInt(), 0);
}

// ---- button and panel ----------------------------------------------------------------------

TEST(ZdPopupMenu, OpensRollingDownWhateverTheDesktopSays) {
    const bool animate = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    TZdPopupMenu menu;
    menu.addAction("新增");
    bool rolling = false, fading = true;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        rolling = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
        fading = QApplication::isEffectEnabled(Qt::UI_FadeMenu);
    });
    menu.popup(QPoint(10, 10));
    EXPECT_TRUE(rolling);
    EXPECT_FALSE(fading);
    menu.hide();
    QApplication::processEvents();
    EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu)) << "the desktop's again";
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, animate);
}

TEST(ZdPopupMenu, ItemsTakeFreeHotKeysWhenShown) {
    TZdPopupMenu menu;
    for (const char* t : {"删除(&D)", "Delete", "新增", "Dog && Cat"}) menu.addAction(t);
    menu.addSeparator();
    menu.AssignHotKeys();
    QStringList texts;
    for (QAction* a : menu.actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"删除(&D)", "D&elete", "新增(&1)", "D&og && Cat"}));
    menu.AssignHotKeys();  // keys stay as they are
    EXPECT_EQ(menu.actions().at(2)->text(), "新增(&1)");
}

TEST(ZdButton, DropStylesShowTheMenuOrClick) {
    QWidget form;
    auto* b = new TZdButton(&form);
    b->setText("打印");
    b->resize(60, 24);
    QMenu menu;
    menu.addAction("预览");
    int menus = 0, clicks = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++menus;
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    QObject::connect(b, &QToolButton::clicked, [&] { ++clicks; });
    b->SetPopupMenu(&menu);
    form.show();
    EXPECT_FALSE(b->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(b->autoRaise());
    struct Case {
        TZdButtonStyle style;
        int x;  // where the press lands
        int menus, clicks;
    };
    // The drop part is the right-most 9 pixels.
    for (const Case& c :
         {Case{sbsNormal, 55, 0, 1}, Case{sbsRightButton, 51, 1, 0}, Case{sbsRightButton, 50, 0, 1},
          Case{sbsRightButton, 10, 0, 1}, Case{sbsButtonMenu, 10, 1, 0}}) {
        b->SetButtonStyle(c.style);
        menus = clicks = 0;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(c.x, 12));
        QApplication::processEvents();
        EXPECT_EQ(menus, c.menus) << c.style << " at " << c.x;
        EXPECT_EQ(clicks, c.clicks) << c.style << " at " << c.x;
    }
    // The drop arrow: its inner pixel black, in the shadow colour when disabled.
    b->SetButtonStyle(sbsRightButton);
    EXPECT_EQ(b->grab().toImage().pixel(51 + 4, 12), qRgb(0, 0, 0));
    b->setEnabled(false);
    EXPECT_EQ(b->grab().toImage().pixel(51 + 4, 12), ZdBtnShadow().rgb());
    b->setEnabled(true);
    b->SetVersionIndex(3);
    EXPECT_FALSE(b->isVisible());
}

TEST(ZdBitBtn, AFlatFrameRoundTheButtonFace) {
    TZdBitBtn b;
    b.setText("确定");
    b.resize(80, 25);
    const QImage img = b.grab().toImage();
    const QColor frame = b.palette().color(QPalette::ButtonText);
    for (const QPoint& at : {QPoint(0, 12), QPoint(79, 12), QPoint(40, 0), QPoint(40, 24)})
        EXPECT_EQ(img.pixelColor(at), frame) << at.x() << "," << at.y();
    // Inside the frame the plain button face, the same at the top as at the bottom.
    EXPECT_EQ(img.pixelColor(3, 2), ZdBtnFace());
    EXPECT_EQ(img.pixelColor(3, 22), ZdBtnFace());
}

TEST(ZdCheckBox, AFlatBoxInAOnePixelFrame) {
    TZdCheckBox c("覆盖", nullptr);
    c.resize(80, 20);
    QStyleOptionButton opt;
    opt.initFrom(&c);
    const QRect box = c.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, &c);
    const QColor ink = c.palette().color(QPalette::WindowText);
    const QColor base = c.palette().color(QPalette::Base);
    for (const bool checked : {false, true}) {
        c.setChecked(checked);
        const QImage img = c.grab().toImage();
        for (const QPoint& at :
             {box.topLeft(), box.bottomRight(), QPoint(box.left(), box.center().y()),
              QPoint(box.center().x(), box.bottom())})
            EXPECT_EQ(img.pixelColor(at), ink) << checked << " " << at.x() << "," << at.y();
        // Inside the frame the plain window colour, the same at the top as at the bottom.
        EXPECT_EQ(img.pixelColor(box.topLeft() + QPoint(1, 1)), base);
        EXPECT_EQ(img.pixelColor(box.bottomRight() - QPoint(1, 1)), base);
        EXPECT_EQ(img.pixelColor(box.center()) == ink, checked) << "the check mark";
    }
}

TEST(ZdPanel, SplitterIsResizedAtItsInnerEdgeOnly) {
    QWidget form;
    auto* lay = new QHBoxLayout(&form);
    auto* left = new TZdPanel(&form);
    left->SetAlign(alLeft);
    left->SetSplitter(true);
    left->setFixedWidth(100);
    auto* rest = new TZdPanel(&form);
    rest->SetAlign(alClient);
    rest->SetSplitter(true);
    lay->addWidget(left);
    lay->addWidget(rest, 1);
    form.resize(400, 200);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(rest->SizingBand().isEmpty());
    const QRect band = left->SizingBand();
    EXPECT_EQ(band.width(), 3);
    EXPECT_EQ(band.right(), left->width() - 1);
    QTest::mousePress(left, Qt::LeftButton, {}, band.center());
    QTest::mouseMove(left, band.center() + QPoint(40, 0));
    QTest::mouseRelease(left, Qt::LeftButton, {}, band.center() + QPoint(40, 0));
    EXPECT_EQ(left->width(), 140);
    // The child area gives up one pixel on the inner edge for each of bevel, border and
    // inner bevel that is not set.
    left->SetBevelOuter(bvNone);
    EXPECT_EQ(left->contentsMargins().right(), 3);
    EXPECT_EQ(left->contentsMargins().left(), 0);
    // ... and draws those lines one pixel further in each: highlight, button face, shadow.
    const QImage img = left->grab().toImage();
    const int w = img.width(), y = img.height() / 2;
    EXPECT_EQ(img.pixel(w - 1, y), ZdBtnHighlight().rgb());
    EXPECT_EQ(img.pixel(w - 2, y), ZdBtnFace().rgb());
    EXPECT_EQ(img.pixel(w - 3, y), ZdBtnShadow().rgb());
}

TEST(ZdPanel, BevelsOfBevelWidthLinesAndAPictureWithTransparentParts) {
    TZdPanel panel;
    panel.resize(40, 40);
    panel.SetBevelInner(bvLowered);
    panel.SetBevelWidth(3);
    EXPECT_EQ(panel.contentsMargins(), QMargins(6, 6, 6, 6));
    const QImage img = panel.grab().toImage();
    for (int x : {0, 1, 2}) EXPECT_NE(img.pixelColor(x, 20), ZdBtnFace()) << x;
    // A picture with transparent parts lies on the button face.
    QImage half(8, 8, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) half.setPixelColor(x, y, Qt::red);
    TZdPanel pictured;
    pictured.resize(40, 40);
    pictured.SetBevelOuter(bvNone);
    pictured.SetPicture(QPixmap::fromImage(half));
    const QImage p = pictured.grab().toImage();
    EXPECT_EQ(p.pixelColor(1, 20), QColor(Qt::red));
    EXPECT_EQ(p.pixelColor(6, 20), ZdBtnFace());
}

TEST(ZdLabel, ShadowIsDrawnDepthPixelsRightAndDown) {
    TZdLabel label("阴影", nullptr);
    label.resize(80, 24);
    QPalette pal = label.palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::transparent);  // the text itself leaves no mark
    label.setPalette(pal);
    label.setAutoFillBackground(true);
    label.SetShadowColor(Qt::red);
    label.SetTextStyle(tsShadow);
    label.SetShadowDepth(2);
    const QImage shadowed = label.grab().toImage();
    label.SetTextStyle(tsFrame);  // the text alone, drawn the same way
    pal.setColor(QPalette::WindowText, Qt::red);
    label.setPalette(pal);
    const QImage plain = label.grab().toImage();
    // The red of the shadow is the red of the plain text moved by (2, 2).
    int same = 0, reds = 0;
    for (int y = 0; y + 2 < plain.height(); ++y)
        for (int x = 0; x + 2 < plain.width(); ++x) {
            const bool r = qRed(plain.pixel(x, y)) > 200 && qGreen(plain.pixel(x, y)) < 80;
            if (!r) continue;
            ++reds;
            const QRgb s = shadowed.pixel(x + 2, y + 2);
            if (qRed(s) > 200 && qGreen(s) < 80) ++same;
        }
    ASSERT_GT(reds, 10);
    EXPECT_GT(same, reds * 9 / 10);
}

TEST(ZdGraphics, StretchDrawLeavesTheTransparentColourOut) {
    // A 4 x 4 bitmap: red with a blue bottom-left pixel and a white top-right one.
    QImage bmp(4, 4, QImage::Format_RGB32);
    bmp.fill(Qt::red);
    bmp.setPixel(0, 3, qRgb(0, 0, 255));
    bmp.setPixel(3, 0, qRgb(255, 255, 255));
    QImage mono(2, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    mono.setPixel(1, 1, 1);
    struct Case {
        const char* name;
        const QImage& bitmap;
        QColor transparent;
        QRect source, dest;
        QPoint probe;  // a destination pixel and what it shows
        QColor want;
    };
    const QColor green(Qt::green);
    const Case cases[] = {
        {"copy", bmp, QColor(), QRect(), QRect(0, 0, 8, 8), QPoint(7, 0), Qt::white},
        {"red out", bmp, Qt::red, QRect(), QRect(0, 0, 8, 8), QPoint(3, 3), green},
        {"red out keeps blue", bmp, Qt::red, QRect(), QRect(0, 0, 8, 8), QPoint(0, 7), Qt::blue},
        {"bottom-left colour", bmp, Qt::transparent, QRect(), QRect(0, 0, 8, 8), QPoint(0, 7),
         green},
        {"own size", bmp, QColor(), QRect(), QRect(2, 2, 0, 0), QPoint(5, 2), Qt::white},
        {"own size ends", bmp, QColor(), QRect(), QRect(2, 2, 0, 0), QPoint(6, 2), green},
        {"part", bmp, QColor(), QRect(3, 0, 1, 1), QRect(0, 0, 8, 8), QPoint(4, 4), Qt::white},
        {"mono white out", mono, QColor(), QRect(), QRect(0, 0, 2, 2), QPoint(0, 0), green},
        {"mono black", mono, QColor(), QRect(), QRect(0, 0, 2, 2), QPoint(1, 1), Qt::black},
    };
    for (const Case& c : cases) {
        QImage canvas(10, 10, QImage::Format_RGB32);
        canvas.fill(green);
        QPainter p(&canvas);
        StretchDrawTransparent(p, c.bitmap, c.transparent, c.source, c.dest);
        p.end();
        EXPECT_EQ(canvas.pixelColor(c.probe), c.want) << c.name;
    }
    QImage canvas(10, 10, QImage::Format_RGB32);
    canvas.fill(green);
    QPainter p(&canvas);
    DrawBitmapRect(p, bmp, Qt::red, QRect(), QPoint(1, 1), QSize(4, 4));
    p.end();
    EXPECT_EQ(canvas.pixelColor(1, 4), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(2, 2), green);
}

TEST(ZdLabel, AnAmpersandMarksTheAcceleratorUnlessShowAccelCharIsOff) {
    auto image = [](const QString& text, bool accel) {
        TZdLabel label(text, nullptr);
        label.resize(60, 20);
        label.SetShowAccelChar(accel);
        return label.grab().toImage();
    };
    EXPECT_NE(image("&A", true), image("&A", false));
    EXPECT_EQ(image("&&", true), image("&", false)) << "a doubled ampersand is one";
}

TEST(ZdCaptions, ANewCaptionFollowsTheDisplayLanguage) {
    auto& settings = erp::zdlib::SysControl();
    const int saved = settings.LanguageMode;
    TZdLabel label;
    TZdBitBtn button;
    settings.LanguageMode = 2;
    label.setText("数量");
    button.setText("数量");
    EXPECT_EQ(label.text(), "數量");
    EXPECT_EQ(button.text(), "數量");
    settings.LanguageMode = saved;
}

TEST(ZdLabel, FrameLinesOnTheirSidesInTheFontColour) {
    TZdLabel label("框", nullptr);
    label.resize(60, 20);
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    label.setPalette(pal);
    label.SetFrameStyle(fsTop | fsRight);
    const QImage img = label.grab().toImage();
    EXPECT_EQ(img.pixelColor(30, 0), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(59, 10), QColor(Qt::blue));
    EXPECT_NE(img.pixelColor(30, 19), QColor(Qt::blue));
    EXPECT_NE(img.pixelColor(0, 10), QColor(Qt::blue));
}

TEST(ZdPanel, APictureTilesOnAcrossInnerPanelsAndTheBorderTakesTheColour) {
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile.setPixel(x, y, qRgb(x * 30, y * 30, 0));
    TZdPanel outer;
    outer.resize(100, 100);
    outer.SetPicture(QPixmap::fromImage(tile));
    auto* inner = new TZdPanel(&outer);  // no picture: it continues the outer one's
    inner->setGeometry(13, 21, 40, 40);
    outer.show();
    const QImage img = outer.grab().toImage();
    // Both have a raised outer bevel: the pattern starts inside it, one pixel in.
    auto pattern = [&](int x, int y) { return tile.pixelColor((x - 1 + 8) % 8, (y - 1 + 8) % 8); };
    for (QPoint at : {QPoint(50, 80), QPoint(13 + 5, 21 + 5), QPoint(13 + 30, 21 + 17)})
        EXPECT_EQ(img.pixelColor(at), pattern(at.x(), at.y())) << at.x() << "," << at.y();
    // A border of BorderWidth in the panel's colour; inside it the button face.
    TZdPanel framed;
    framed.resize(40, 40);
    framed.SetBevelOuter(bvNone);
    framed.SetBorderWidth(3);
    QPalette pal = framed.palette();
    pal.setColor(QPalette::Window, Qt::green);
    framed.setPalette(pal);
    const QImage f = framed.grab().toImage();
    EXPECT_EQ(f.pixelColor(1, 20), QColor(Qt::green));
    EXPECT_EQ(f.pixelColor(38, 38), QColor(Qt::green));
    EXPECT_EQ(f.pixelColor(20, 20), ZdBtnFace());
    EXPECT_EQ(framed.contentsMargins(), QMargins(3, 3, 3, 3));
}

// A shape filling a white form of 60 x 30 pixels.
struct ShapeOnWhite {
    QWidget form;
    TZdShape* shape = new TZdShape(&form);
    ShapeOnWhite() {
        form.resize(60, 30);
        form.setAutoFillBackground(true);
        QPalette pal = form.palette();
        pal.setColor(QPalette::Window, Qt::white);
        form.setPalette(pal);
        shape->setGeometry(0, 0, 60, 30);
    }
};

// A shape fills the control, or a square or circle of the smaller side centred in it; the
// outline lies inside the control.
TEST(ZdShape, EachKindPaintsItsFigureInTheControl) {
    struct Case {
        TZdShapeType shape;
        // brush colour at the control's corner, just inside it and at its left side's middle
        bool corner, nearCorner, side;
    };
    for (const Case& c :
         {Case{stRectangle, true, true, true}, Case{stRoundRect, false, true, true},
          Case{stEllipse, false, false, true}, Case{stSquare, false, false, false},
          Case{stRoundSquare, false, false, false}, Case{stCircle, false, false, false}}) {
        ShapeOnWhite white;
        QWidget& form = white.form;
        TZdShape* shape = white.shape;
        shape->SetShape(c.shape);
        shape->SetPen(Qt::NoPen);
        shape->SetBrush(Qt::red);
        const QImage img = form.grab().toImage();
        auto red = [&](const QImage& i, int x, int y) { return i.pixelColor(x, y) == Qt::red; };
        EXPECT_TRUE(red(img, 30, 15)) << c.shape;
        EXPECT_EQ(red(img, 0, 0), c.corner) << c.shape;
        EXPECT_EQ(red(img, 2, 3), c.nearCorner) << c.shape;
        EXPECT_EQ(red(img, 5, 15), c.side) << c.shape;

        // A pen of 4 pixels lies inside the control: its outer edge on the control's edge.
        shape->SetPen(QPen(Qt::blue, 4));
        const QRectF figure = shape->Figure();
        EXPECT_EQ(figure.top(), 2) << c.shape;
        EXPECT_EQ(figure.height(), 26) << c.shape;
        EXPECT_EQ(figure.width(), c.side ? 56 : 26) << c.shape;
        const QImage outlined = form.grab().toImage();
        EXPECT_EQ(outlined.pixelColor(30, 1), QColor(Qt::blue)) << c.shape;
        EXPECT_TRUE(red(outlined, 30, 15)) << c.shape;
    }
}

// Every pen mode combines the outline and the inside with what lies below; on white the screen
// shows the colours the shape gives its printed copy.
TEST(ZdShape, ThePenModeCombinesWithWhatLiesBelowAsOnPaper) {
    ShapeOnWhite white;
    QWidget& form = white.form;
    TZdShape* shape = white.shape;
    shape->SetPen(QPen(QColor(0x20, 0x40, 0xc0), 4));
    shape->SetBrush(QColor(0xe0, 0x30, 0x10));
    for (int m = pmBlack; m <= pmNotXor; ++m) {
        shape->SetPenMode(TZdPenMode(m));
        const QImage img = form.grab().toImage();
        auto paper = [&](const QColor& c) {
            const QColor on = shape->OnPaper(c);
            return on.isValid() ? on : QColor(Qt::white);
        };
        EXPECT_EQ(img.pixelColor(30, 15), paper(shape->Brush().color())) << "mode " << m;
        EXPECT_EQ(img.pixelColor(30, 1), paper(shape->Pen().color())) << "mode " << m;
    }
    struct Case {
        TZdPenMode mode;
        QColor printed;  // of the brush colour
    };
    for (const Case& c :
         {Case{pmCopy, QColor(0xe0, 0x30, 0x10)}, Case{pmXor, QColor(0x1f, 0xcf, 0xef)},
          Case{pmBlack, Qt::black}, Case{pmMerge, Qt::white}, Case{pmNop, QColor()}}) {
        shape->SetPenMode(c.mode);
        EXPECT_EQ(shape->OnPaper(shape->Brush().color()), c.printed) << c.mode;
    }
}

// ---- candidate pad -------------------------------------------------------------------------

TEST(ZdIMEPad, PopupFitsShowsAndKeepsItsPlace) {
    QWidget form;
    form.resize(300, 200);
    form.show();
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(10, 10, 100, 24);
    edit->show();
    TZdIMEPad pad(&form);
    pad.SetEditControl(edit);
    pad.Popup(10, 34);  // no candidates: nothing shows
    EXPECT_FALSE(pad.isVisible());
    for (int i = 1; i <= 12; ++i) pad.Items() << QString(i == 12 ? 20 : 2, QChar(0x5B57));
    pad.Popup(10, 34);
    ASSERT_TRUE(pad.isVisible());
    const QFontMetrics fm(pad.font());
    EXPECT_EQ(pad.width(), fm.horizontalAdvance(QString(20, QChar(0x5B57))) + 50);
    EXPECT_EQ(pad.height(), 190);
    EXPECT_EQ(pad.LastShownRow(), 7);  // eight rows drawn
    EXPECT_EQ(pad.pos(), form.mapToGlobal(QPoint(10, 34)));
    const QPoint at = pad.pos();
    pad.Items() = {"短"};
    pad.Popup(100, 100);  // visible: stays, refits its width
    EXPECT_EQ(pad.pos(), at);
    EXPECT_EQ(pad.width(), fm.horizontalAdvance("短") + 50);
    pad.Items().clear();
    pad.Popup(0, 0);  // visible, and no candidates left: hidden
    EXPECT_FALSE(pad.isVisible());
    // Near the bottom of the screen it opens above its edit; never past the right edge.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    pad.Items() = {"甲", "乙"};
    const QPoint low = form.mapFromGlobal(QPoint(screen.right() - 5, screen.bottom() - 10));
    pad.Popup(low.x(), low.y());
    EXPECT_EQ(pad.y(), screen.bottom() - 10 - edit->height() - pad.height());
    EXPECT_EQ(pad.x() + pad.width(), screen.right() + 1);
    // The mouse highlights a row; a press fires the event and hides the pad.
    int picked = -1;
    pad.OnMouseDown = [&](TZdIMEPad* p) { picked = p->ItemIndex(); };
    QTest::mouseMove(&pad, QPoint(20, 45));
    EXPECT_EQ(pad.ItemIndex(), 2);
    QTest::mouseClick(&pad, Qt::LeftButton, {}, QPoint(20, 45));
    EXPECT_EQ(picked, 2);
    EXPECT_FALSE(pad.isVisible());
}

TEST(ZdIMEPad, LongCandidateEndsInAnEllipsis) {
    TZdIMEPad pad(nullptr);
    pad.Items() << "甲" << QString(80, QChar(0x5B57));
    pad.Popup(0, 0);
    pad.resize(120, 190);  // narrower than the text
    const QImage img = pad.grab().toImage();
    // The second row's text stops short of the right margin: it was cut.
    const int y0 = 3 + 22 + 20, y1 = y0 + 20;
    int rightmost = 0;
    for (int y = y0 + 2; y < y1 - 2; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 60) rightmost = std::max(rightmost, x);
    EXPECT_LT(rightmost, pad.width() - 3);
    EXPECT_GT(rightmost, 60);
}

// ---- date dialog and date pad --------------------------------------------------------------

TEST(ZdDateDialog, PickWritesTheFieldAndWithoutOneNothing) {
    TZdMemTable t;
    t.fieldDefs().add("Day", FieldType::String, 10);
    t.open();
    t.appendRecord({"old"});
    erp::test::ScriptedDialogs dialogs;
    QPointer<TFrmSetQueryDate> shown;
    dialogs.onDialog([&](QDialog* d) {
        shown = qobject_cast<TFrmSetQueryDate*>(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("选择日期"));
        EXPECT_EQ(shown->Calendar->selectedDate(), QDate::currentDate());
        shown->Calendar->setSelectedDate(QDate(2005, 3, 7));
        QTest::keyClick(shown->Calendar, Qt::Key_Return);  // Enter anywhere picks
        return d->result();
    });
    ShowQueryDateDialog(&t.fieldByName("Day"), nullptr);
    EXPECT_EQ(t.state(), erp::db::DataSetState::Edit);
    EXPECT_EQ(t.fieldByName("Day").asString(), "2005-03-07");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());  // freed when closed
    t.cancel();

    int result = -1;
    dialogs.onDialog([&](QDialog* d) {
        auto* dlg = qobject_cast<TFrmSetQueryDate*>(d);
        EXPECT_EQ(dlg->DateField, nullptr);
        dlg->PickDate();  // a double click in the calendar
        result = d->result();
        return result;
    });
    ShowQueryDateDialog(nullptr, nullptr);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(t.fieldByName("Day").asString(), "old");
}

TEST(ZdDatePad, KeysSizeAndAPlaceOnTheScreen) {
    QWidget form;
    form.resize(200, 100);
    form.show();
    auto* caller = new QLineEdit(&form);
    caller->show();
    TZdDatePad pad(&form);
    pad.Caller = caller;
    int accepted = 0, cancelled = 0;
    pad.OnAccept = [&](TZdCustomCalendar*) { ++accepted; };
    pad.OnCancel = [&](TZdCustomCalendar*) { ++cancelled; };
    // Sized from its font: 21 column units and 8 rows, 12 pixels more each way.
    const QFontMetricsF fm(pad.font());
    const int unit = int(std::nearbyint(fm.averageCharWidth() * 1.4));
    const int row = int(std::nearbyint((fm.height() + fm.height() / 8) * 1.2));
    pad.Popup(0, 0);
    EXPECT_EQ(pad.size(), QSize(unit * 21 + 12, row * 8 + 12));
    // The row height takes an eighth of the text height as it is, not in whole pixels: fonts
    // of other sizes give rows of their own.
    for (int pixels = 9; pixels <= 20; ++pixels) {
        TZdDatePad sized(&form);
        QFont f = sized.font();
        f.setPixelSize(pixels);
        sized.setFont(f);
        sized.Popup(0, 0);
        const double h = QFontMetricsF(sized.font()).height();
        EXPECT_EQ(sized.height(), int(std::nearbyint((h + h / 8) * 1.2)) * 8 + 12) << pixels;
        sized.hide();
    }
    EXPECT_EQ(pad.pos(), caller->mapToGlobal(QPoint(1, 1)));
    pad.SetOptions(coShowWeeks | coShowTodayBtn);
    pad.Popup(0, 0);
    EXPECT_EQ(pad.size(), QSize(unit * 25 + 12, row * 9 + 12));
    pad.hide();
    cancelled = 0;
    // Near the bottom-right corner of the screen it stays fully on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint corner = caller->mapFromGlobal(screen.bottomRight() - QPoint(3, 3));
    pad.Popup(corner.x(), corner.y());
    ASSERT_TRUE(pad.isVisible());
    EXPECT_TRUE(screen.contains(pad.frameGeometry())) << pad.frameGeometry().x();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QDate want;
    };
    pad.SetDate(QDate(2005, 3, 31));
    for (const Step& s :
         {Step{Qt::Key_PageDown, Qt::ControlModifier, QDate(2006, 3, 31)},
          Step{Qt::Key_PageUp, {}, QDate(2006, 2, 28)},
          Step{Qt::Key_PageDown, {}, QDate(2006, 3, 28)},
          Step{Qt::Key_PageUp, Qt::ControlModifier, QDate(2005, 3, 28)},
          Step{Qt::Key_Left, {}, QDate(2005, 3, 27)}, Step{Qt::Key_Right, {}, QDate(2005, 3, 28)},
          Step{Qt::Key_Down, {}, QDate(2005, 4, 4)}, Step{Qt::Key_Up, {}, QDate(2005, 3, 28)},
          Step{Qt::Key_Home, {}, QDate::currentDate()}}) {
        QTest::keyClick(&pad, s.key, s.mods);
        EXPECT_EQ(pad.Date(), s.want) << s.key;
    }
    QTest::keyClick(&pad, Qt::Key_Return);
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(pad.isVisible());
    pad.Popup(0, 0);
    QTest::keyClick(&pad, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(pad.isVisible());
    pad.Popup(0, 0);
    pad.hide();  // a click elsewhere closes it: that cancels
    EXPECT_EQ(cancelled, 2);
}

// A calendar of 2024 on a fixed size, shown.
struct CalendarFixture {
    TZdCalendar cal;
    int accepted = 0;
    explicit CalendarFixture(TCalendarOptions options, QDate date = QDate(2024, 3, 15)) {
        cal.resize(231, 200);
        cal.SetOptions(options);
        cal.SetDate(date);
        cal.OnAccept = [this](TZdCustomCalendar*) { ++accepted; };
        cal.show();
    }
    QPoint at(const QDate& d) const { return cal.CellRect(d).center(); }
    void click(const QPoint& p, Qt::KeyboardModifiers m = {}) {
        QTest::mouseClick(&cal, Qt::LeftButton, m, p);
    }
};

TEST(ZdCalendar, ClicksOnDaysArrowsAndTheTodayRow) {
    // A day of this month picks it; without coFullDisplay a neighbouring month's day is blank
    // and does nothing, with coMonthSwitch it shows that month, with coFullDisplay it picks.
    struct Case {
        TCalendarOptions options;
        QDate clicked;
        QDate want;
        int accepted;
        int shownMonth;  // a picked neighbouring day stays on the grid without coMonthSwitch
    };
    for (const Case& c : {Case{coShowPopups, QDate(2024, 3, 20), QDate(2024, 3, 20), 1, 3},
                          Case{coShowPopups, QDate(2024, 4, 2), QDate(2024, 3, 15), 0, 3},
                          Case{coMonthSwitch, QDate(2024, 4, 2), QDate(2024, 4, 2), 0, 4},
                          Case{coFullDisplay, QDate(2024, 4, 2), QDate(2024, 4, 2), 1, 3}}) {
        CalendarFixture f(c.options);
        f.click(f.at(c.clicked));
        EXPECT_EQ(f.cal.Date(), c.want) << c.options;
        EXPECT_EQ(f.accepted, c.accepted) << c.options;
        EXPECT_EQ(f.cal.CalendarDate().ShownMonth(), c.shownMonth) << c.options;
    }
    CalendarFixture f(coShowTodayBtn | coShowPopups);
    f.click(f.cal.AreaRect(TZdCustomCalendar::arPrev).center());
    EXPECT_EQ(f.cal.Date(), QDate(2024, 2, 15));
    f.click(f.cal.AreaRect(TZdCustomCalendar::arNext).center(), Qt::ControlModifier);
    EXPECT_EQ(f.cal.Date(), QDate(2025, 2, 15));
    EXPECT_EQ(f.accepted, 0);
    // Pressed, the today button's picture and date move a pixel with its sunken face.
    const QRect today = f.cal.AreaRect(TZdCustomCalendar::arToday);
    const QImage up = f.cal.grab(today.adjusted(6, 4, -6, -4)).toImage();
    QTest::mousePress(&f.cal, Qt::LeftButton, {}, today.center());
    const QImage down = f.cal.grab(today.adjusted(7, 5, -5, -3)).toImage();
    EXPECT_EQ(up, down);
    QTest::mouseRelease(&f.cal, Qt::LeftButton, {}, today.center());
    EXPECT_EQ(f.cal.Date(), QDate::currentDate());
    EXPECT_EQ(f.accepted, 1);
    // A press released outside its arrow does nothing.
    const QDate before = f.cal.Date();
    QTest::mousePress(&f.cal, Qt::LeftButton, {},
                      f.cal.AreaRect(TZdCustomCalendar::arPrev).center());
    QTest::mouseRelease(&f.cal, Qt::LeftButton, {}, f.at(before));
    EXPECT_EQ(f.cal.Date(), before);
}

TEST(ZdCalendar, EnterAndExitAreTold) {
    QWidget form;
    auto* cal = new TZdCalendar(&form);
    auto* other = new QLineEdit(&form);
    auto* lay = new QVBoxLayout(&form);
    lay->addWidget(cal);
    lay->addWidget(other);
    QStringList told;
    cal->OnEnter = [&](TZdCustomCalendar*) { told << "enter"; };
    cal->OnExit = [&](TZdCustomCalendar*) { told << "exit"; };
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    cal->setFocus();
    other->setFocus();
    EXPECT_EQ(told, (QStringList{"enter", "exit"}));
}

// The stay-on-the-grid flag is clear on a new calendar; setting the options sets it unless
// they switch months on a click.
TEST(ZdCalendar, StayingOnTheGridFollowsTheOptionsSet) {
    TZdCalendar cal;
    EXPECT_FALSE(cal.CalendarDate().StayOnGrid);
    for (const auto& [options, stay] :
         {std::pair{coShowPopups, true}, {coMonthSwitch, false}, {coFullDisplay, true}}) {
        cal.SetOptions(options);
        EXPECT_EQ(cal.CalendarDate().StayOnGrid, stay) << options;
    }
}

TEST(ZdCalendar, MonthNamesAreTheSystemsOwn) {
    const QLocale before;
    for (const auto& [language, title] :
         {std::pair{QLocale::Chinese, " 三月, 2024 "}, {QLocale::English, " March, 2024 "}}) {
        QLocale::setDefault(QLocale(language));
        CalendarFixture f(coShowPopups);
        EXPECT_EQ(f.cal.TitleText(), QString::fromUtf8(title));
    }
    QLocale::setDefault(before);
}

// The today row picks today; the grid moves to today's month unless it shows the
// neighbouring months' days, among which today stands.
TEST(ZdCalendar, TheTodayRowKeepsAFullGridThatShowsToday) {
    erp::zdlib::ZdTodayOverride() = [] { return QDate(2024, 4, 2); };  // on March's grid
    for (const auto& [options, shown] :
         {std::pair{coFullDisplay | coShowTodayBtn, 3}, {coShowPopups | coShowTodayBtn, 4}}) {
        CalendarFixture f(options);
        f.click(f.cal.AreaRect(TZdCustomCalendar::arToday).center());
        EXPECT_EQ(f.cal.Date(), QDate(2024, 4, 2)) << options;
        EXPECT_EQ(f.cal.CalendarDate().ShownMonth(), shown) << options;
        EXPECT_EQ(f.accepted, 1) << options;
    }
    erp::zdlib::ZdTodayOverride() = nullptr;
}

TEST(ZdCalendar, AMonthBeginningOnTheWeeksFirstDayStartsTheGrid) {
    CalendarFixture f(coFullDisplay | coShowWeeks, QDate(2024, 4, 10));  // 1 April: a Monday
    EXPECT_EQ(f.cal.CellRect(QDate(2024, 4, 1)), f.cal.CellRect(1));
    f.cal.SetBeginingOfWeek(Qt::Sunday);  // now 31 March opens the grid
    EXPECT_EQ(f.cal.CellRect(QDate(2024, 3, 31)), f.cal.CellRect(1));
    // A point in the grid belongs to the cell the layout puts there.
    for (int cell : {1, 7, 8, 23, 42}) EXPECT_EQ(f.cal.CellAt(f.cal.CellRect(cell).center()), cell);
}

TEST(ZdCalendar, TheCurrentDayIsMarkedByStyleAndTheDayUnderTheMouseRaised) {
    CalendarFixture f(coShowPopups);
    TZdCalendar& cal = f.cal;
    TZdCalendarColors colours = cal.Colors();
    colours.Select = QColor(0, 200, 0);
    cal.SetColors(colours);
    auto cell = [&](int day) { return cal.CellRect(QDate(2024, 3, day)).adjusted(1, 1, -2, -2); };
    auto greens = [&](const QImage& img, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == colours.Select;
        return n;
    };
    const QColor light = cal.palette().color(QPalette::HighlightedText);
    ASSERT_FALSE(cell(15).isEmpty());
    struct Case {
        TZdCalendar::TSelectStyle style;
        bool oval;    // the selection colour fills the cell
        bool sunken;  // shadow at the top-left corner, light along the bottom
    };
    for (const Case& c :
         {Case{TZdCalendar::ssFrame, false, true}, Case{TZdCalendar::ssOval, true, false},
          Case{TZdCalendar::ssNone, false, false}}) {
        cal.SetSelectStyle(c.style);
        const QRect r = cell(15);
        const QImage img = cal.grab().toImage();
        EXPECT_EQ(greens(img, r) > 20, c.oval) << c.style;
        EXPECT_EQ(img.pixel(r.topLeft()) == ZdBtnShadow().rgb() &&
                      img.pixel(r.center().x(), r.bottom()) == light.rgb(),
                  c.sunken)
            << c.style;
    }
    // The day under the mouse is raised: light along its top, shadow along its bottom.
    QTest::mouseMove(&cal, cell(16).center());
    EXPECT_EQ(cal.HotCell(), cal.CellAt(cell(16).center()));
    const QRect r = cell(16);
    const QImage img = cal.grab().toImage();
    EXPECT_EQ(img.pixel(r.center().x(), r.top()), light.rgb());
    EXPECT_EQ(img.pixel(r.center().x(), r.bottom()), ZdBtnShadow().rgb());
    // A blank day of the next month lights nothing; an arrow lights up.
    QTest::mouseMove(&cal, cal.CellRect(QDate(2024, 4, 2)).center());
    EXPECT_EQ(cal.HotCell(), 0);
    QTest::mouseMove(&cal, cal.AreaRect(TZdCustomCalendar::arNext).center());
    EXPECT_EQ(cal.HotArea(), TZdCustomCalendar::arNext);
}

TEST(ZdCalendar, APressReleasedOutsideTheGridPicksOrCancels) {
    for (const bool cancelIfOut : {false, true}) {
        CalendarFixture f(coShowPopups | (cancelIfOut ? unsigned(coCancelIfOut) : 0u));
        const QPoint inside = f.at(QDate(2024, 3, 20));
        QTest::mousePress(&f.cal, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(&f.cal, Qt::LeftButton, {}, QPoint(inside.x(), f.cal.height() + 20));
        EXPECT_EQ(f.cal.Date(), QDate(2024, 3, 15)) << cancelIfOut;
        EXPECT_EQ(f.accepted, cancelIfOut ? 0 : 1);
    }
}

TEST(ZdCalendar, TheYearEditorTakesItsYearOnEnterAndCancelsOnEsc) {
    CalendarFixture f(coShowPopups);
    int cancelled = 0;
    f.cal.OnCancel = [&](TZdCustomCalendar*) { ++cancelled; };
    f.click(f.cal.AreaRect(TZdCustomCalendar::arYear).center());
    QSpinBox* year = f.cal.YearEditor();
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->value(), 2024);
    EXPECT_EQ(year->maximum(), 3000);
    QWidget* typed = QApplication::focusWidget() ? QApplication::focusWidget() : year;
    QTest::keyClicks(typed, "19");  // typing is discarded
    EXPECT_EQ(year->value(), 2024);
    QTest::keyClick(typed, Qt::Key_Up);
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_EQ(f.cal.YearEditor(), nullptr);
    EXPECT_EQ(f.cal.Date(), QDate(2025, 3, 15));
    f.click(f.cal.AreaRect(TZdCustomCalendar::arYear).center());
    ASSERT_NE(f.cal.YearEditor(), nullptr);
    typed = QApplication::focusWidget() ? QApplication::focusWidget() : f.cal.YearEditor();
    QTest::keyClick(typed, Qt::Key_Escape);
    EXPECT_EQ(f.cal.YearEditor(), nullptr);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(f.cal.Date(), QDate(2025, 3, 15));
    // The month pop-up: the twelve months; the one chosen is shown.
    QStringList names;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) names << a->text();
        menu->setActiveAction(menu->actions().at(6));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    f.click(f.cal.AreaRect(TZdCustomCalendar::arMonth).center());
    EXPECT_EQ(names.size(), 12);
    EXPECT_EQ(names.value(0), "一月");
    EXPECT_EQ(f.cal.Date(), QDate(2025, 7, 15));
}

}  // namespace zdcontrolstest
