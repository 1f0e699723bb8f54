/*
 * Builds a modal message box from the fields of a TZdMsgdlg and turns the clicked button into an
 * answer. CreateBox lays out picture, text and buttons by hand, ShowBox runs that box through
 * ExecMessageBox, and Execute or the question functions interpret the result. The free functions
 * each fill a fresh TZdMsgdlg, so no answer carries over between calls. Buttons count from 0 in
 * Default and in ShowBox's answer, but from 1 in the dialog's own result code.
 */
#include "zdlib/uZdMsgDlg.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <cmath>
#include <memory>

#include "platform/ui/ActionGuard.h"
#include "platform/ui/DesktopSound.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/core/uZdUtils.h"

using erp::zdlib::ToUILanguage;

namespace {

// The dialog itself, which adds only what must wait until it is shown: the first focus and the
// sound. Both settings are copied at construction, so later changes to the TZdMsgdlg do not reach
// it.
class ZdMsgBox final : public QDialog {
  public:
    ZdMsgBox(QWidget* parent, TWAV wav, int defaultButton)
        : QDialog(parent), wav_(wav), default_(defaultButton) {}

  protected:
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        // The button is found by the name CreateBox gave it; a number with no such button leaves
        // the focus to Qt.
        if (auto* b = findChild<QPushButton*>(QStringLiteral("btn%1").arg(default_))) b->setFocus();
        playWav(wav_);
    }

  private:
    // The desktop's sound of each kind; the custom kind names no sound, so the box is silent.
    static void playWav(TWAV wav) {
        using erp::ui::SoundKind;
        switch (wav) {
            case wavAsterisk:
                return erp::ui::PlayDesktopSound(SoundKind::Asterisk);
            case wavExclamation:
                return erp::ui::PlayDesktopSound(SoundKind::Exclamation);
            case wavQuestion:
                return erp::ui::PlayDesktopSound(SoundKind::Question);
            case wavDefault:
                return erp::ui::PlayDesktopSound(SoundKind::Beep);
            case wavCustom:
                return;
        }
    }

    TWAV wav_;
    int default_;
};

QPixmap zdMsgIcon(TDefaultIcons icon) {
    QStyle::StandardPixmap sp;
    switch (icon) {
        case icWarning:
            sp = QStyle::SP_MessageBoxWarning;
            break;
        case icError:
            sp = QStyle::SP_MessageBoxCritical;
            break;
        case icInformation:
            sp = QStyle::SP_MessageBoxInformation;
            break;
        case icConfirmation:
            sp = QStyle::SP_MessageBoxQuestion;
            break;
        default:
            // A null pixmap tells CreateBox to leave out the picture and start the text at the
            // left margin.
            return {};
    }
    return QApplication::style()->standardIcon(sp).pixmap(32, 32);
}

// An empty title falls back to the application's display name, then to its plain name. ShowMsgBox
// does not use this and hands its title on as given.
QString zdBoxCaption(const QString& title) {
    if (!title.isEmpty()) return title;
    const QString app = QGuiApplication::applicationDisplayName();
    return app.isEmpty() ? QCoreApplication::applicationName() : app;
}

}  // namespace

TZdMsgdlg::TZdMsgdlg() : Font(QStringLiteral("宋体"), 9) {}

QStringList TZdMsgdlg::ShownButtons() const {
    // Only captions at the end are dropped, so the remaining positions still match Buttons: "A",
    // "", "B", "" keeps three, and "B" still answers 2.
    QStringList captions = Buttons;
    while (!captions.isEmpty() && captions.last().isEmpty()) captions.removeLast();
    if (captions.isEmpty()) captions << QStringLiteral("确定");
    return captions;
}

QDialog* TZdMsgdlg::CreateBox(QWidget* parent) const {
    auto* box = new ZdMsgBox(parent, WAV, Default);
    box->setObjectName(QStringLiteral("ZdMsgdlg"));
    box->setFont(Font);
    box->setWindowTitle(Title);
    box->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    box->setPalette(pal);

    auto* label = new QLabel(box);
    label->setObjectName(QStringLiteral("LblMessage"));
    // Plain text keeps a message containing "<b>" from being rendered as markup.
    label->setTextFormat(Qt::PlainText);
    int labelLeft = 8, pictureHeight = 0;
    const QPixmap picture = zdMsgIcon(Icon);
    if (!picture.isNull()) {
        auto* image = new QLabel(box);
        image->setObjectName(QStringLiteral("ImgIcon"));
        image->setPixmap(picture);
        image->setGeometry(10, 10, picture.width(), picture.height());
        labelLeft = 10 + picture.width() + 10;
        pictureHeight = picture.height();
    }
    label->setText(Message.join(QLatin1Char('\n')));
    const QFontMetrics fm(Font);
    int widest = 0;
    for (const QString& line : Message) widest = std::max(widest, fm.horizontalAdvance(line));
    // With a picture 32 wide the text starts at 52, so a widest line of 300 asks for 370. Without
    // text the width stays 0 and the button row decides it.
    int formWidth = widest > 0 ? widest + labelLeft + 18 : 0;
    int textHeight = 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int limit = screen ? int(std::lround(screen->geometry().width() * 0.6)) : 0;
    if (limit > 0 && formWidth > limit) {
        // Too wide: the words wrap and the box takes 60 % of the screen.
        label->setWordWrap(true);
        // The excess comes off the text alone. On a screen 1920 wide the limit is 1152: a line of
        // 1500 beside a 32 pixel picture asks for 1570, leaving 1082 for the label.
        const int labelWidth = widest - (formWidth - limit);
        formWidth = limit;
        // Wrapping and text are set before this, since the height depends on both.
        textHeight = label->heightForWidth(labelWidth);
        label->setGeometry(labelLeft, 8, labelWidth, textHeight);
    } else {
        textHeight = int(Message.size()) * fm.height();
        label->setGeometry(labelLeft, 8, std::max(widest, 1), std::max(textHeight, 1));
    }
    // This is the y of the buttons' top, not the height of the box: text 15 high beside a picture
    // of 32 gives 72.
    int height = textHeight > 0 ? std::max(textHeight, pictureHeight) + 40 : pictureHeight + 40;

    const QStringList captions = ShownButtons();
    int x = 8;
    QList<QPushButton*> buttons;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QPushButton(ToUILanguage(captions[i]), box);
        b->setObjectName(QStringLiteral("btn%1").arg(i));
        b->setGeometry(x, height, 80, 25);
        b->setAutoDefault(true);
        // The result is shifted by one because 0 is what QDialog reports when it is rejected, as
        // by Esc.
        erp::ConnectAction(box, b, &QPushButton::clicked, [box, i] { box->done(i + 1); });
        buttons << b;
        x += 80 + 5;
    }
    // Takes back the last gap and adds the right margin: two buttons end at 181. In a form 326
    // wide they then move right by 72, to 80 and 165.
    const int rowEnd = x - 5 + 8;
    if (rowEnd > formWidth) {
        formWidth = rowEnd;
    } else {
        const int shift = (formWidth - rowEnd) / 2;
        for (QPushButton* b : buttons) b->move(b->x() + shift, b->y());
    }
    // The form grows by 60 below the buttons' top; its height counts the caption bar.
    const int caption = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
    box->setFixedSize(formWidth, height + 60 - caption);
    // Centred on the screen, not over the window that opened it.
    const QScreen* on = parent && parent->screen() ? parent->screen() : screen;
    // Needs the final size, so it follows setFixedSize.
    if (on) box->move(on->geometry().center() - box->rect().center());
    return box;
}

int TZdMsgdlg::ShowBox() {
    std::unique_ptr<QDialog> box(CreateBox(Parent));
    // Set before the box is shown, because changing window flags hides a visible window.
    if (SystemModal) box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return erp::ui::ExecMessageBox(box.get(), Title, Message.join(QLatin1Char('\n')),
                                   ShownButtons(), Default);
}

int TZdMsgdlg::Execute() {
    const int clicked = ShowBox();
    // A box closed without a button gives -1, which leaves the earlier answer standing.
    if (clicked >= 0) m_result = clicked;
    return m_result;
}

int TZdMsgdlg::AskOkCancel(const QString& text, const QString& title, int mode) {
    // Checked before any field is touched, so a refused mode leaves the object as it was;
    // otherwise the fields set below stay changed for a later Execute.
    if (mode != 1 && mode != 2) return 0;
    Buttons = {QStringLiteral("确定"), QStringLiteral("取消")};
    Message = ToUILanguage(text).split(QLatin1Char('\n'));
    Title = zdBoxCaption(title);
    Icon = icConfirmation;
    WAV = wavQuestion;
    Default = mode == 2 ? 1 : 0;
    // As the system's box answers: closed without a button is Cancel.
    return ShowBox() == 0 ? kZdIdOk : kZdIdCancel;
}

void ShowMsgBox(TDefaultIcons icon, const QString& title, const QString& text, QWidget* parent) {
    TZdMsgdlg box;
    box.Parent = parent;
    box.Buttons = {QStringLiteral("确定")};
    box.Icon = icon;
    box.Title = title;
    // Unlike the other message functions, this one does not pass the text through ToUILanguage;
    // only the button caption is translated, in CreateBox.
    box.Message = text.split(QLatin1Char('\n'));
    box.WAV = wavDefault;
    box.Execute();
}

bool ConfirmBox(const QString& title, const QString& text, int mode, QWidget* parent) {
    TZdMsgdlg box;
    box.Parent = parent;
    // A refused mode answers 0 and so comes back as false, just like Cancel.
    return box.AskOkCancel(text, title, mode) == kZdIdOk;
}

int AskYesNo(const QString& text, const QString& title, int mode, QWidget* parent) {
    if (mode != 1 && mode != 2) return 0;
    TZdMsgdlg box;
    box.Parent = parent;
    box.Buttons = {QStringLiteral("是"), QStringLiteral("否")};
    box.Message = ToUILanguage(text).split(QLatin1Char('\n'));
    box.Title = zdBoxCaption(title);
    box.Icon = icConfirmation;
    box.WAV = wavQuestion;
    box.Default = mode == 2 ? 1 : 0;
    // Both 1 and -1 become No. Execute would not do here: on a fresh object it answers 0 for a
    // closed box, which would read as Yes.
    return box.ShowBox() == 0 ? kZdIdYes : kZdIdNo;
}

void ShowErrorBox(const QString& text, const QString& title, QWidget* parent) {
    TZdMsgdlg box;
    box.Parent = parent;
    box.Buttons = {QStringLiteral("确定")};
    box.Message = ToUILanguage(text).split(QLatin1Char('\n'));
    box.Title = zdBoxCaption(title);
    box.Icon = icError;
    box.WAV = wavExclamation;
    box.SystemModal = true;
    box.Execute();
}
