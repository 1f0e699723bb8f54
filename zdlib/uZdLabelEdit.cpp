#include "zdlib/uZdLabelEdit.h"

#include <QEvent>

#include "platform/db/DataSet.h"
#include "zdlib/core/uZdRctStr.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdFormLook.h"

namespace {
const QColor kZdGreen(0, 128, 0);
const QColor kZdNavy(0, 0, 128);

// The library look of a labelled control: its label takes the library's label colour where it
// is green; over a bill-structure store the section of `field` decides whether the control
// shows, whether its label is navy (a value is required) and what the label says. Without a
// section the caption passes through ToUILanguage, unless `ownSourceKeeps` and the control has
// a data source that is not a store (a labelled edit's caption then stays as it is).
void zdLookLabelled(QWidget* control, TZdBoundLabel& label, erp::db::DataSource* source,
                    const QString& field, bool ownSourceKeeps = false) {
    if (IsZdGreen(label.Color())) label.SetColor(ZdLabelColor());
    auto* store = source ? dynamic_cast<erp::zdlib::TZdRctStr*>(source->dataSet()) : nullptr;
    const int s = store ? erp::zdlib::FindMstSection(store->MstSections, field) : -1;
    if (s < 0) {
        if (!(ownSourceKeeps && source && !store))
            label.SetCaption(erp::zdlib::ToUILanguage(label.Caption()));
        return;
    }
    const erp::zdlib::TMstSection& section = store->MstSections.at(s);
    if (!section.Visible) control->hide();
    if (!section.CanNull) label.SetColor(kZdNavy);
    label.SetCaption(erp::zdlib::ToUILanguage(section.CFieldName));
}

}  // namespace

TZdBoundLabel::TZdBoundLabel(QWidget* control, std::function<TZdAlign()> alignOf)
    : QObject(control), m_control(control), m_alignOf(std::move(alignOf)) {
    m_label = new QLabel(control->parentWidget());
    m_label->setObjectName(QStringLiteral("SubLabel"));
    // The look of the form reaches this label through its control, never by itself.
    m_label->setProperty(kZdBoundLabelProperty, true);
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
    const TZdAlign align = m_alignOf ? m_alignOf() : alNone;
    const TZdAlign was = m_align;
    m_align = align == alClient ? alLeft : align;
    m_label->adjustSize();
    const QRect r = m_control->geometry();
    const int width = m_label->sizeHint().width();
    m_label->setGeometry(r.left() - width, r.top() + 2, width, r.height());
    // A docked label then takes its place by its Align, as the control does.
    if (m_align != alNone || was != alNone) ZdAlignControl(m_label, m_align);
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
    : TZdDBEDIT(parent),
      m_label(new TZdBoundLabel(this, [this] { return AlignClient() ? alClient : alNone; })) {
    RegisterFormLookStep(QStringLiteral("tZdDBLabelEdit"), [](QObject* o) {
        auto* e = qobject_cast<tZdDBLabelEdit*>(o);
        if (!e) return false;
        e->setInputMethodHints(Qt::ImhNone);  // no input-method preference
        // The edit's lookup code field names its section (its field when it has no lookup).
        const QString field =
            e->LookupField.CodeField.isEmpty() ? e->DataField() : e->LookupField.CodeField;
        zdLookLabelled(e, *e->m_label, e->DataSource(), field, true);
        e->SetLineColor(ZdLineColor());
        return true;
    });
}

TZdDBLabelComboBox::TZdDBLabelComboBox(QWidget* parent)
    : TZdDBComboBox(parent), m_label(new TZdBoundLabel(this, [this] { return Align(); })) {
    RegisterFormLookStep(QStringLiteral("TZdDBLabelComboBox"), [](QObject* o) {
        auto* c = qobject_cast<TZdDBLabelComboBox*>(o);
        if (!c) return false;
        c->SetLineColor(ZdLineColor());
        zdLookLabelled(c, *c->m_label, c->DataSource(), c->DataField());
        return true;
    });
}

void tZdDBLabelEdit::SetAlignClient(bool value) {
    TZdDBEDIT::SetAlignClient(value);
    m_label->Place();
}

void TZdDBLabelComboBox::SetAlign(TZdAlign align) {
    TZdDBComboBox::SetAlign(align);
    m_label->Place();
}
