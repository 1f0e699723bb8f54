#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace erp::report {

// A named source of rows with named fields: what the report engine reads a
// bound dataset through. The engine reads each bound source once when a report
// prepares (first .. eof) and leaves it on its first row again.
class ReportSource {
  public:
    virtual ~ReportSource() = default;

    virtual QStringList fieldNames() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The value of a field of the current row; field names are matched
    // without regard to letter case.
    virtual QVariant value(const QString& fieldName) const = 0;

    // The row (from 0) the source stands on before the read. A dataset that no
    // band runs over (a title or parameter row) prints from this row.
    virtual int currentRow() const { return 0; }

    // Called around the one read of a prepare, so that a source can keep its
    // cursor and its observers undisturbed.
    virtual void beginRead() {}
    virtual void endRead() {}

    // A source that already holds its rows in memory, each with the values of
    // fieldNames() in order, hands them over whole: the prepare shares the list
    // instead of reading value by value. nullptr: read through first .. eof.
    virtual const QList<QVariantList>* rowsInMemory() const { return nullptr; }
};

// Rows held in memory: for tests, fixed lists and sources built by code.
class MemorySource : public ReportSource {
  public:
    MemorySource() = default;
    MemorySource(QStringList fieldNames, QList<QVariantList> rows)
        : fields_(std::move(fieldNames)), rows_(std::move(rows)) {}

    void addRow(QVariantList row) { rows_.append(std::move(row)); }
    int rowCount() const { return int(rows_.size()); }

    QStringList fieldNames() const override { return fields_; }
    void first() override { pos_ = 0; }
    void next() override {
        if (pos_ < rows_.size()) ++pos_;
    }
    bool eof() const override { return pos_ >= rows_.size(); }
    QVariant value(const QString& fieldName) const override;
    int currentRow() const override { return int(pos_); }

  private:
    QStringList fields_;
    QList<QVariantList> rows_;
    qsizetype pos_ = 0;
};

}  // namespace erp::report
