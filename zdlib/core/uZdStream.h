#pragma once

// TZdStream: writes a list of components (objects with their stored properties) into a blob
// field of a data set and reads them back into its owner, as the library keeps component
// layouts in a table. The blob holds the list as JSON: per component its class, name and
// properties, the list's end closing it.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace erp::db {
class DataSet;
}  // namespace erp::db

namespace erp::zdlib {

class TZdStream : public QObject {
  public:
    // The owner is the object the components read are given to.
    explicit TZdStream(QObject* owner = nullptr);

    QString FileName;
    // The parent of the components read (the owner when none; the stream without either).
    QPointer<QObject> StreamWindow;
    // Before writing, each component with a parent keeps in its "Tag" the position of that
    // parent among the children of the parent's own parent.
    bool isUseTag = true;
    db::DataSet* DataSet = nullptr;
    QString FieldName;  // the blob field

    std::function<void(TZdStream&)> OnRegister, OnReadFromFile, OnWriteToFile, OnReadFromStream,
        OnWriteToStream;
    std::function<void(TZdStream&, QObject*)> OnAddComponent, OnRemoveComponent, OnReadComponent,
        OnWriteComponent;
    std::function<void(TZdStream&, QObject*, bool&accept)> OnReadingComponent, OnWritingComponent;

    // The listed components, by name.
    void AddComponent(QObject* component);
    void RemoveComponent(QObject* component);
    QObject* Component(const QString& name) const;
    QList<QObject*> Components() const;

    // How a component of a class is made when it is read (OnRegister registers them).
    using Factory = std::function<QObject*()>;
    void RegisterClass(const QString& className, Factory make);

    // Writes every listed component (those OnWritingComponent lets through) into the blob
    // field of the current record; the data set must be open and editing.
    void WriteToField();
    // Reads the blob field's components into the owner, a name already taken there replaced
    // by the class name without its first letter and the first free number. Throws
    // std::runtime_error for a class that is not registered.
    void ReadFromField();

  private:
    QList<QPointer<QObject>> m_components;
    QHash<QString, Factory> m_classes;
};

}  // namespace erp::zdlib
