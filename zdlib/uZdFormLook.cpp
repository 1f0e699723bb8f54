/*
 * Gives a form its look by walking all objects below it: each goes to the registered family steps
 * first and, when none claims it, to the built-in handling of labels, buttons, tabs and actions.
 * Captions pass through the interface language on the way. The family list is shared by the whole
 * process, and families are asked in the order they registered. The remaining functions stand
 * apart: focus movement, input mode, messages to siblings and font measures.
 */
#include "zdlib/uZdFormLook.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>
#include <cmath>
#include <vector>

#include "zdlib/core/uZdUtils.h"

using erp::zdlib::SysControl;
using erp::zdlib::ToUILanguage;

namespace {

struct ZdLookFamily {
    QString name;
    TZdFormLookStep step;
};

// The list is created on the first call, so a family can register even while another source file's
// statics are being initialised.
std::vector<ZdLookFamily>& zdLookFamilies() {
    static std::vector<ZdLookFamily> families;
    return families;
}

// Setters run only for a changed text, so that nothing else of a control (a label's picture)
// is touched while the language stays.
template <typename Get, typename Set>
void zdConvert(Get get, Set set) {
    const QString text = get();
    const QString shown = ToUILanguage(text);
    if (shown != text) set(shown);
}

void zdLookLabel(QLabel* label) {
    zdConvert([&] { return label->text(); }, [&](const QString& t) { label->setText(t); });
    const QPalette pal = label->palette();
    if (IsZdGreen(pal.color(QPalette::WindowText))) {
        QPalette p = pal;
        p.setColor(QPalette::WindowText, ZdLabelColor());
        label->setPalette(p);
    }
}

// The toolkit's own captioned components.
bool zdLookToolkit(QObject* o) {
    if (auto* label = qobject_cast<QLabel*>(o)) {
        // A bound label still counts as handled; it is only left untouched here.
        if (!label->property(kZdBoundLabelProperty).toBool()) zdLookLabel(label);
        return true;
    }
    // Check boxes, library buttons and bitmap buttons; radio buttons keep their captions.
    if (auto* button = qobject_cast<QAbstractButton*>(o)) {
        if (qobject_cast<QRadioButton*>(o)) return true;
        zdConvert([&] { return button->text(); }, [&](const QString& t) { button->setText(t); });
        return true;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
        for (int i = 0; i < tabs->count(); ++i)
            zdConvert([&] { return tabs->tabText(i); },
                      [&](const QString& t) { tabs->setTabText(i, t); });
        return true;
    }
    if (auto* action = qobject_cast<QAction*>(o)) {
        zdConvert([&] { return action->text(); }, [&](const QString& t) { action->setText(t); });
        return true;
    }
    return false;
}

}  // namespace

void RegisterFormLookStep(const QString& family, TZdFormLookStep step) {
    for (const ZdLookFamily& f : zdLookFamilies())
        if (f.name == family) return;
    zdLookFamilies().push_back({family, std::move(step)});
}

// rgb() leaves out the alpha, so a half-transparent 0, 128, 0 matches as well.
bool IsZdGreen(const QColor& colour) {
    return colour.rgb() == QColor(0, 128, 0).rgb();
}

QColor ZdLabelColor() {
    return QColor::fromRgb(SysControl().LabelColor);
}
QColor ZdLineColor() {
    return QColor::fromRgb(SysControl().LineColor);
}

void ApplyFormLook(QWidget* form) {
    if (!form) return;
    zdConvert([&] { return form->windowTitle(); },
              [&](const QString& t) { form->setWindowTitle(t); });
    // findChildren lists each parent's children in the order they were made.
    const QList<QObject*> components = form->findChildren<QObject*>();
    // The list is a snapshot: objects that a step creates are not visited, and a step must not
    // delete one that is still ahead.
    for (QObject* o : components) {
        bool done = false;
        for (const ZdLookFamily& f : zdLookFamilies())
            if ((done = f.step(o))) break;
        if (!done) zdLookToolkit(o);
    }
}

// The focus chain is a ring, so coming back to the start means that no other control qualifies and
// the focus stays. The step limit ends the walk should the start never come round again.
void ZdFocusNextControl(QWidget* w, bool forward) {
    QWidget* form = w->window();
    QWidget* target = w;
    for (int guard = 0; guard < 1000; ++guard) {
        target = forward ? target->nextInFocusChain() : target->previousInFocusChain();
        if (!target || target == w) return;
        if (w->isAncestorOf(target)) continue;  // the control's own parts
        if (target->window() == form && target->isVisibleTo(form) && target->isEnabled() &&
            (target->focusPolicy() & Qt::TabFocus) && !target->focusProxy()) {
            target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// The mode advances even when no button is found. The first top-level widget that has one gets the
// word, and the search ends there.
void SwitchImeMode() {
    const int mode = erp::zdlib::NextImeMode();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* button = top->findChild<QAbstractButton*>(QStringLiteral("BtnIme"))) {
            button->setText(erp::zdlib::ImeModeName(mode));
            button->update();
            return;
        }
    }
}

QEvent::Type TZdBroadcastEvent::EventType() {
    // registerEventType hands out a new number on each call; the static keeps one for all senders
    // and receivers.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void BroadcastToParent(QWidget* control, int message, qintptr value) {
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent) return;
    const QList<QWidget*> controls = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : controls) {
        // sendEvent returns only after the receiver has run, so the event can live on the stack;
        // receivers must not keep its address.
        TZdBroadcastEvent e(message, control, value);
        QCoreApplication::sendEvent(w, &e);
    }
}

// A surrogate pair is two QChars but one character, so it is measured whole. Adding up single
// advances leaves out kerning, so the sum can differ from the width of the text measured in one
// piece.
int DbcsTextWidth(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
            w += fm.horizontalAdvance(text.mid(i, 2));
            ++i;
        } else {
            w += fm.horizontalAdvance(text.at(i));
        }
    }
    return w;
}

QFontMetrics GetFontMetrics(const QFont& font) {
    return QFontMetrics(font, static_cast<QPaintDevice*>(nullptr));
}

int FontLineHeight(const QFont& font) {
    const int h = GetFontMetrics(font).height();
    // A height of 20 gives 22.5 and so 22; a height of 12 gives 13.5 and so 14.
    return int(std::nearbyint(h + h / 8.0));  // the default rounding mode: halves to even
}

int FontAverageCharWidth(const QFont& font) {
    return GetFontMetrics(font).averageCharWidth();
}
