#include "zdlib/uZdLabelEdit.h"

#include <QEvent>

namespace {
const QColor kZdGreen(0, 128, 0);
}

TZdBoundLabel::TZdBoundLabel(QWidget* control) : QObject(control), m_control(control) {
    m_label = new QLabel(control->parentWidget());
    m_label->setObjectName(QStringLiteral("SubLabel"));
    m_label->setBuddy(control);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setFont(control->font());
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, kZdGreen);
    m_label->setPalette(pal);
    m_label->setVisible(control->parentWidget() && control->isVisibleTo(control->parentWidget()));
    control->installEventFilter(this);
    Place();
}

TZdBoundLabel::~TZdBoundLabel() {
    delete m_label.data();
}

QString TZdBoundLabel::Caption() const {
    return m_label ? m_label->text() : QString();
}

void TZdBoundLabel::SetCaption(const QString& caption) {
    if (!m_label) return;
    m_label->setText(caption);
    Place();
}

QColor TZdBoundLabel::Color() const {
    return m_label ? m_label->palette().color(QPalette::WindowText) : kZdGreen;
}

void TZdBoundLabel::SetColor(const QColor& colour) {
    if (!m_label) return;
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, colour);
    m_label->setPalette(pal);
}

void TZdBoundLabel::Place() {
    if (!m_label) return;
    m_label->adjustSize();
    const QRect r = m_control->geometry();
    const int width = m_label->sizeHint().width();
    m_label->setGeometry(r.left() - width, r.top() + 2, width, r.height());
}

bool TZdBoundLabel::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_control && m_label) {
        switch (e->type()) {
            case QEvent::Move:
            case QEvent::Resize:
                Place();
                break;
            case QEvent::ParentChange:
                m_label->setParent(m_control->parentWidget());
                m_label->setVisible(m_control->parentWidget() && !m_control->isHidden());
                Place();
                break;
            case QEvent::Show:
                m_label->show();
                break;
            case QEvent::Hide:
                m_label->hide();
                break;
            case QEvent::EnabledChange:
                m_label->setEnabled(m_control->isEnabled());
                break;
            case QEvent::LayoutDirectionChange:
                m_label->setLayoutDirection(m_control->layoutDirection());
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, e);
}

tZdDBLabelEdit::tZdDBLabelEdit(QWidget* parent)
    : TZdDBEDIT(parent), m_label(new TZdBoundLabel(this)) {}

TZdDBLabelComboBox::TZdDBLabelComboBox(QWidget* parent)
    : TZdDBComboBox(parent), m_label(new TZdBoundLabel(this)) {}
