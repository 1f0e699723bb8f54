#pragma once

#include "platform/db/DataSet.h"

namespace erp::db {

// A component's reference to a dataset it does not own (a writer's or a report's source):
// it reads as the dataset and becomes null when that dataset is destroyed, so that the
// component never reaches a dataset that is gone. A copy refers to the same dataset.
class DataSetRef {
  public:
    DataSetRef(DataSet* dataSet = nullptr) : source_(dataSet) {}
    DataSetRef(const DataSetRef& other) : source_(other.get()) {}
    DataSetRef& operator=(const DataSetRef& other) {
        source_.setDataSet(other.get());
        return *this;
    }
    DataSetRef& operator=(DataSet* dataSet) {
        source_.setDataSet(dataSet);
        return *this;
    }

    DataSet* get() const { return source_.dataSet(); }
    operator DataSet*() const { return get(); }
    DataSet* operator->() const { return get(); }
    DataSet& operator*() const { return *get(); }

  private:
    // A source without controls: the dataset lets go of it when it is destroyed.
    DataSource source_;
};

}  // namespace erp::db
