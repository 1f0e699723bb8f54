#include "zdlib/uZdServices.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/ui/Dialogs.h"

namespace {
TQueryDateDialogHook& zdQueryDateHook() {
    static TQueryDateDialogHook hook;
    return hook;
}
TFieldLookupHook& zdFieldLookupHook() {
    static TFieldLookupHook hook;
    return hook;
}
}  // namespace

void ShowMsgBox(TDefaultIcons, const QString& title, const QString& text, QWidget* parent) {
    erp::ui::ShowMessage(title, text, parent);
}

bool ConfirmBox(const QString& title, const QString& text, int mode, QWidget* parent) {
    return erp::ui::AskYesNo(
        title, text, mode == 2 ? erp::ui::DefaultButton::No : erp::ui::DefaultButton::Yes, parent);
}

void DrawButtonFace(QPainter& p, const QRect& rect, bool down) {
    const QColor face(240, 240, 240);
    p.fillRect(rect, face);
    const QColor light(Qt::white), dark(160, 160, 160);
    const QColor tl = down ? dark : light, br = down ? light : dark;
    p.setPen(tl);
    p.drawLine(rect.topLeft(), rect.topRight());
    p.drawLine(rect.topLeft(), rect.bottomLeft());
    p.setPen(br);
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    p.drawLine(rect.topRight(), rect.bottomRight());
}

void SetQueryDateDialogHook(TQueryDateDialogHook hook) {
    zdQueryDateHook() = std::move(hook);
}

void ShowQueryDateDialog(erp::db::Field* field, QWidget* control) {
    if (zdQueryDateHook()) zdQueryDateHook()(field, control);
}

void SetFieldLookupHook(TFieldLookupHook hook) {
    zdFieldLookupHook() = std::move(hook);
}

bool ShowFieldLookup(QWidget* control) {
    return zdFieldLookupHook() ? zdFieldLookupHook()(control) : false;
}

TZdIMEPad::TZdIMEPad(QWidget* parent) : QFrame(parent), m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("ZdIMEPad"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->addWidget(m_list);
    m_list->setFocusPolicy(Qt::NoFocus);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Pick(m_list->row(item) + 1); });
    hide();
}

void TZdIMEPad::Popup(int x, int y) {
    m_list->clear();
    m_list->addItems(m_candidates);
    const QFontMetrics fm(m_list->font());
    int w = 60;
    for (const QString& c : m_candidates) w = std::max(w, fm.horizontalAdvance(c) + 16);
    const int h = std::min<int>(int(m_candidates.size()), 10) * (fm.height() + 2) + 6;
    resize(w, std::max(h, 10));
    if (isVisible()) return;
    if (m_candidates.isEmpty()) {
        hide();
        return;
    }
    move(x, y);
    show();
    raise();
}

void TZdIMEPad::Pick(int index) {
    m_itemIndex = index;
    if (OnMouseDown) OnMouseDown(this);
}
