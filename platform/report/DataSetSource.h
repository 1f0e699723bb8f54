#pragma once

// The report engine reads an erp::db::DataSet through this adapter. It is
// header-only, so code that never binds a DataSet does not depend on it.

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/ReportSource.h"

namespace erp::report {

class DataSetSource : public ReportSource {
  public:
    explicit DataSetSource(db::DataSet& dataSet) : ds_(dataSet) {}

    QStringList fieldNames() const override {
        return ds_.active() ? ds_.fieldNames() : QStringList();
    }
    void first() override {
        if (ds_.active()) ds_.first();
    }
    void next() override {
        if (ds_.active()) ds_.next();
    }
    bool eof() const override { return !ds_.active() || ds_.isEmpty() || ds_.eof(); }
    QVariant value(const QString& fieldName) const override {
        db::Field* f = ds_.active() ? ds_.findField(fieldName) : nullptr;
        return f ? f->value() : QVariant();
    }

    int currentRow() const override {
        return ds_.active() && !ds_.isEmpty() ? std::max(0, ds_.recNo() - 1) : 0;
    }

    // The read leaves the dataset on the record it was on, and its grids and
    // edits see none of the moves.
    void beginRead() override {
        if (!ds_.active()) return;
        ds_.disableControls();
        controlsDisabled_ = true;
        hasBookmark_ = !ds_.isEmpty();
        if (hasBookmark_) bookmark_ = ds_.bookmark();
    }
    void endRead() override {
        if (!controlsDisabled_) return;
        if (hasBookmark_ && ds_.bookmarkValid(bookmark_)) ds_.gotoBookmark(bookmark_);
        ds_.enableControls();
        controlsDisabled_ = false;
    }

  private:
    db::DataSet& ds_;
    db::Bookmark bookmark_{};
    bool hasBookmark_ = false;
    bool controlsDisabled_ = false;
};

}  // namespace erp::report
