#pragma once

// The dataset contract, as tests that run against any DataSet.
//
// A kind of dataset joins by providing a DataSetHarness and instantiating the
// suite in its own test folder:
//
//   using erp::test::DataSetContract;  // the macro wants the plain name
//   INSTANTIATE_TEST_SUITE_P(MyTable, DataSetContract,
//       ::testing::Values(erp::test::DataSetContractParam{"MyTable",
//           [](std::string*) { return std::make_unique<MyHarness>(); }}),
//       erp::test::dataSetContractName);
//
// The harness makes open datasets with the columns and rows of a TestTable
// and knows how that kind of dataset sorts and follows a master.

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/DataSet.h"

namespace erp::test {

struct TestColumn {
    QString name;
    db::FieldType type;
    int size = 0;
};

struct TestTable {
    QString name;               // a table name, where the kind needs one
    QList<TestColumn> columns;  // the first column is the key (unique values)
    QList<QVariantList> rows;   // in the dataset's initial order
    // Runs on the closed dataset before it opens (calculated and lookup fields, events).
    std::function<void(db::DataSet&)> prepare;
};

class DataSetHarness {
  public:
    virtual ~DataSetHarness() = default;
    // An open dataset with the fields and rows of the TestTable, in the rows' order,
    // owned by the harness. Posts and deletes must be accepted.
    virtual db::DataSet& create(const TestTable& table) = 0;
    // Orders the dataset by one field.
    virtual void sortBy(db::DataSet& ds, const QString& field, bool descending) = 0;
    // Makes `detail` follow the current record of `master` on `fields`
    // (the same names in both datasets).
    virtual void linkDetail(db::DataSet& detail, db::DataSource& master, const QString& fields) = 0;
    // Whether the store keeps a text of a sized field cut to its size (the
    // in-memory table's slots do); every other dataset keeps the whole text.
    virtual bool cutsTextsToSize() const { return false; }
    // Whether calculated fields take a value written in the edit states (until they are
    // calculated again); otherwise such a write is refused.
    virtual bool writesCalculatedFields() const { return false; }
};

struct DataSetContractParam {
    std::string name;
    // Returns nullptr to skip (e.g. no database server); `skipReason` says why.
    std::function<std::unique_ptr<DataSetHarness>(std::string* skipReason)> make;
};

inline void PrintTo(const DataSetContractParam& p, std::ostream* os) {
    *os << p.name;
}

std::string dataSetContractName(const ::testing::TestParamInfo<DataSetContractParam>& info);

class DataSetContract : public ::testing::TestWithParam<DataSetContractParam> {
  protected:
    void SetUp() override;
    void TearDown() override;
    DataSetHarness& harness() { return *harness_; }
    // Goods: Id Integer, Code String(10), Name String(20), Qty Float, Dates Date, Flag Boolean.
    static TestTable goods(int rows = 5);
    db::DataSet& makeGoods(int rows = 5);

  private:
    std::unique_ptr<DataSetHarness> harness_;
};

// Pulls the contract's tests into every binary that includes this header.
int dataSetContractAnchor();
namespace {
[[maybe_unused]] const int kDataSetContractAnchor = dataSetContractAnchor();
}

}  // namespace erp::test
