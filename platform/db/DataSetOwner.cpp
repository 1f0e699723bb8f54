/*
 * Ties datasets to QObject holders through small child objects, so that a walk of the QObject tree
 * finds the datasets under a holder. A mark and its dataset point at each other, and the mark's
 * destructor clears the dataset's pointer. Holders that serve the whole program sit in one static
 * list and are searched by the same walk.
 */
#include "platform/db/DataSetOwner.h"

#include <QObject>
#include <QPointer>

namespace erp::db {

// The dataset's stand-in among its owner's children.
class DataSetOwnerMark : public QObject {
  public:
    DataSetOwnerMark(DataSet& ds, QObject* owner) : QObject(owner), ds_(&ds) {
        ds.ownerMark_ = this;
    }
    ~DataSetOwnerMark() override {
        if (ds_) ds_->ownerMark_ = nullptr;
    }
    DataSet* dataSet() const { return ds_; }

  private:
    DataSet* ds_;
};

void SetDataSetOwner(DataSet& ds, QObject* owner) {
    // The old mark must go first: its destructor nulls ds.ownerMark_, which would wipe the pointer
    // a new mark had just set.
    delete ds.ownerMark_;
    if (owner) new DataSetOwnerMark(ds, owner);
}

namespace {

void collectOwned(const QObject* holder, QList<DataSet*>& found) {
    QList<const QObject*> others;
    for (const QObject* child : holder->children()) {
        if (auto* mark = dynamic_cast<const DataSetOwnerMark*>(child))
            found << mark->dataSet();
        else
            others << child;
    }
    for (const QObject* child : others) collectOwned(child, found);
}

}  // namespace

QList<DataSet*> OwnedDataSets(const QObject* owner) {
    QList<DataSet*> found;
    if (owner) collectOwned(owner, found);
    return found;
}

namespace {

QList<QPointer<QObject>>& dataModules() {
    static QList<QPointer<QObject>> modules;
    return modules;
}

}  // namespace

void RegisterDataModule(QObject* holder) {
    QList<QPointer<QObject>>& modules = dataModules();
    // A QPointer turns null when its object is destroyed; such entries are dropped here and
    // skipped when reading.
    modules.removeIf([](const QPointer<QObject>& m) { return m.isNull(); });
    if (holder && !modules.contains(holder)) modules.append(holder);
}

QList<DataSet*> DataModuleDataSets() {
    QList<DataSet*> found;
    for (const QPointer<QObject>& m : dataModules())
        if (m) collectOwned(m, found);
    return found;
}

}  // namespace erp::db
