/*
 * Saves a list of QObjects into a blob field of a data set as a JSON array and builds them again
 * from it. Each entry holds the class name, the object name and the properties. Reading looks the
 * class name up in a table of factories, so a class has to be registered before its entries are
 * met. The component list is shared by both directions: writing walks it, and reading appends to
 * it without clearing it first. Handlers run around each component and once at the end of each
 * pass.
 */
#include "zdlib/core/uZdStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <stdexcept>

#include "platform/db/DataSet.h"

namespace erp::zdlib {

namespace {

const char* const kZdStreamTag = "Tag";

// The stored, writable properties of a component and its own dynamic ones, "objectName"
// aside (the name is written by itself).
QJsonObject zdStreamProperties(const QObject* o) {
    QJsonObject props;
    const QMetaObject* meta = o->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (!p.isStored() || !p.isWritable() || qstrcmp(p.name(), "objectName") == 0) continue;
        // Values with no JSON form come out null and are left out, so on reading such a property
        // keeps what the factory gave it.
        const QJsonValue v = QJsonValue::fromVariant(p.read(o));
        if (!v.isNull() && !v.isUndefined()) props.insert(QLatin1String(p.name()), v);
    }
    for (const QByteArray& name : o->dynamicPropertyNames()) {
        const QJsonValue v = QJsonValue::fromVariant(o->property(name.constData()));
        if (!v.isNull() && !v.isUndefined()) props.insert(QString::fromUtf8(name), v);
    }
    return props;
}

}  // namespace

TZdStream::TZdStream(QObject* owner) : QObject(owner) {}

// Null and already listed components are ignored, and the handler runs only for a real addition.
void TZdStream::AddComponent(QObject* component) {
    if (!component || m_components.contains(component)) return;
    m_components << component;
    if (OnAddComponent) OnAddComponent(*this, component);
}

void TZdStream::RemoveComponent(QObject* component) {
    if (!m_components.removeOne(component)) return;
    if (OnRemoveComponent) OnRemoveComponent(*this, component);
}

// Letter case is ignored and the first match in order of adding wins. Entries whose object has
// been destroyed have turned null and are passed over.
QObject* TZdStream::Component(const QString& name) const {
    for (const QPointer<QObject>& c : m_components)
        if (c && c->objectName().compare(name, Qt::CaseInsensitive) == 0) return c.data();
    return nullptr;
}

QList<QObject*> TZdStream::Components() const {
    QList<QObject*> out;
    for (const QPointer<QObject>& c : m_components)
        if (c) out << c.data();
    return out;
}

void TZdStream::RegisterClass(const QString& className, Factory make) {
    m_classes.insert(className, std::move(make));
}

void TZdStream::WriteToField() {
    if (!DataSet || !DataSet->active()) return;
    QJsonArray list;
    for (QObject* c : Components()) {
        bool accept = true;
        // A handler that clears accept keeps the component out of the blob, but it stays in the
        // list.
        if (OnWritingComponent) OnWritingComponent(*this, c, accept);
        if (!accept) continue;
        if (isUseTag && c->parent()) {
            const QObject* parent = c->parent();
            const QObject* owner = parent->parent();
            // Set before the properties are collected, so the parent's position among its siblings
            // is saved with them: a component on the third child gets 2, and one whose parent has
            // no parent gets 0.
            c->setProperty(kZdStreamTag, owner ? int(owner->children().indexOf(parent)) : 0);
        }
        QJsonObject o;
        o.insert(QStringLiteral("class"), QLatin1String(c->metaObject()->className()));
        o.insert(QStringLiteral("name"), c->objectName());
        o.insert(QStringLiteral("properties"), zdStreamProperties(c));
        list.append(o);
        if (OnWriteComponent) OnWriteComponent(*this, c);
    }
    db::Field& field = DataSet->fieldByName(FieldName);
    {
        auto blob = DataSet->createBlobStream(field, db::BlobMode::ReadWrite);
        blob->write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    }
    if (OnWriteToStream) OnWriteToStream(*this);
}

void TZdStream::ReadFromField() {
    if (!DataSet || !DataSet->active()) return;
    // Runs before any entry is read, so the handler can still register the factories looked up
    // below.
    if (OnRegister) OnRegister(*this);
    db::Field& field = DataSet->fieldByName(FieldName);
    QByteArray bytes;
    {
        auto blob = DataSet->createBlobStream(field, db::BlobMode::Read);
        bytes = blob->readAll();
    }
    // The list ends at its closing bracket: a blob rewritten with a shorter list keeps the
    // old bytes past that point, and they are not part of it.
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::GarbageAtEnd)
        doc = QJsonDocument::fromJson(bytes.left(error.offset), &error);
    // An empty or blank blob also fails to parse but counts as an empty list: nothing is created
    // and OnReadFromStream still runs.
    if (!bytes.trimmed().isEmpty() && (error.error != QJsonParseError::NoError || !doc.isArray()))
        throw std::runtime_error("Invalid stream format");
    const QJsonArray list = doc.array();
    QObject* owner = parent();
    QObject* window = StreamWindow ? StreamWindow.data() : owner;
    for (const QJsonValue& item : list) {
        const QJsonObject o = item.toObject();
        const QString className = o.value(QStringLiteral("class")).toString();
        // An unknown class ends the reading here; components of earlier entries stay created and
        // listed.
        const auto make = m_classes.constFind(className);
        if (make == m_classes.constEnd())
            throw std::runtime_error(
                QStringLiteral("Class %1 not found").arg(className).toStdString());
        QObject* c = (*make)();
        QString name = o.value(QStringLiteral("name")).toString();
        const auto taken = [&](const QString& n) {
            return !n.isEmpty() && owner && owner->findChild<QObject*>(n) != nullptr;
        };
        if (taken(name)) {
            // The class name loses its first letter and gets the first free number: for TLabel,
            // with Label1 taken, the name becomes Label2. An empty name is never taken and stays
            // empty.
            const QString base = className.mid(1);
            int n = 1;
            while (taken(base + QString::number(n))) ++n;
            name = base + QString::number(n);
        }
        c->setObjectName(name);
        const QJsonObject props = o.value(QStringLiteral("properties")).toObject();
        // Applied in key order, not in order of declaration, and before the parent is set. A key
        // the class does not declare becomes a dynamic property.
        for (auto it = props.begin(); it != props.end(); ++it)
            c->setProperty(it.key().toUtf8().constData(), it.value().toVariant());
        // The parent is StreamWindow, else the stream's owner, else the stream itself.
        c->setParent(window ? window : this);
        AddComponent(c);
        if (OnReadComponent) OnReadComponent(*this, c);
    }
    if (OnReadFromStream) OnReadFromStream(*this);
}

}  // namespace erp::zdlib
