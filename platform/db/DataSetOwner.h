#pragma once

// A form holds its datasets as members, not as QObject children. To let
// others find them by the form (a report naming any dataset of the form), the
// form marks each one with SetDataSetOwner: a mark among the owner's QObject
// children stands for the dataset until either of them goes.

#include <QList>

#include "platform/db/DataSet.h"

class QObject;

namespace erp::db {

// Makes `owner` (nullptr: none) the holder of `ds`, in place of an earlier one.
void SetDataSetOwner(DataSet& ds, QObject* owner);
// The datasets marked as held by `owner` or by any of its children,
// recursively: the owner's own first, then each child's in the children's order.
QList<DataSet*> OwnedDataSets(const QObject* owner);

// Data modules: holders of datasets that serve the whole program rather than
// one form (the application's and the library's modules). A module makes a
// holder, marks its datasets with SetDataSetOwner and registers the holder; it
// drops out of the list when the holder goes.
void RegisterDataModule(QObject* holder);
// The datasets of every registered data module, the modules in the order they
// registered.
QList<DataSet*> DataModuleDataSets();

}  // namespace erp::db
