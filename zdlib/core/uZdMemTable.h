#pragma once

// The in-memory table: a dataset whose records live only in the process, with
// typed fields, any number of indexes, a master/detail link, filtering by
// event, sharing of one record store between attached tables, and text and
// binary files.

#include <QHash>
#include <QIODevice>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

#include "platform/db/DataSet.h"
#include "zdlib/core/ZdMemCore.h"
#include "zdlib/core/ZdMemFiles.h"

namespace erp::zdlib {

enum TZdMemTableCompareOption : unsigned {
    mtcoDescending = 1,
    mtcoCaseInsensitive = 2,
    mtcoPartialKey = 4
};
using TZdMemTableCompareOptions = unsigned;
enum class TZdMemTablePersistentSaveFormat { mtsfBinary, mtsfCSV };

class TZdCustomMemTable : public db::DataSet {
  public:
    TZdCustomMemTable();
    ~TZdCustomMemTable() override;

    // ---- properties
    QVector<ZdIndexDef> indexDefs;  // takes effect when the table opens (or CreateTable)
    bool enableIndexes() const { return indexes_.enabled; }
    void setEnableIndexes(bool v);
    const QString& indexName() const { return indexName_; }
    void setIndexName(const QString& name);
    const QString& indexFieldNames() const { return indexFieldNames_; }
    void setIndexFieldNames(const QString& fields);
    bool recalcOnIndex = false;
    QString sortFields;  // kept with the component; no operation reads them
    TZdMemTableCompareOptions sortOptions = 0;
    QString persistentFile;
    TZdMemTableSaveFlags commaTextOptions = mtfSaveData;
    bool persistent = false;
    TZdMemTableSaveFlags persistentSaveOptions = mtfSaveData | mtfSaveNonVisible;
    TZdMemTablePersistentSaveFormat persistentSaveFormat =
        TZdMemTablePersistentSaveFormat::mtsfBinary;
    QString filter;  // shown only; filter texts are not evaluated
    bool attachedAutoRefresh = true;
    TZdCustomMemTable* attachedTo() const { return attachedTo_; }
    void setAttachedTo(TZdCustomMemTable* table);
    // Edit masks by field name (carried by the table files).
    QString editMask(const QString& fieldName) const {
        return editMasks_.value(fieldName.toLower());
    }
    void setEditMask(const QString& fieldName, const QString& mask) {
        editMasks_[fieldName.toLower()] = mask;
    }

    // ---- events of the files
    std::function<void(TZdCustomMemTable&, bool&accept)> OnLoadRecord, OnSaveRecord;
    std::function<void(TZdCustomMemTable&, int fieldNo, db::Field&)> OnLoadField, OnSaveField;
    std::function<void(QIODevice& uncompressed, QIODevice& compressed)> OnCompressSave;
    std::function<void(QIODevice& compressed, QIODevice& decompressed)> OnDecompressLoad;
    std::function<void(TZdCustomMemTable&, int storageType, QIODevice&stream)> OnSave, OnLoad;
    // Per-blob hooks: the stored bytes pass through them on their way to and
    // from a blob stream.
    std::function<void(const QByteArray& stored, QByteArray& plain)> OnDecompressBlobStream;
    std::function<void(const QByteArray& plain, QByteArray& stored)> OnCompressBlobStream;

    // ---- operations
    void createTable();
    void emptyTable();
    // Files are written to a temporary file that replaces the old one only
    // when it is complete, so a failure never destroys the previous file.
    void saveToFile(const QString& fileName, TZdMemTableSaveFlags flags = mtfSaveData);
    // The loads take what a damaged or cut file holds and tell the user what was damaged
    // (TellUser); a value a field cannot take stops a load with EMemTableError, the
    // records before it kept.
    void loadFromFile(const QString& fileName);
    void saveToBinaryFile(const QString& fileName, TZdMemTableSaveFlags flags = mtfSaveData);
    // A binary file without field definitions does not say which fields it
    // carries: it is read as written with `writtenWith` (the table's
    // PersistentSaveOptions when not given).
    void loadFromBinaryFile(const QString& fileName);
    void loadFromBinaryFile(const QString& fileName, TZdMemTableSaveFlags writtenWith);
    void saveToStream(QIODevice& stream, TZdMemTableSaveFlags flags = mtfSaveData);
    void loadFromStream(QIODevice& stream);
    void saveToBinaryStream(QIODevice& stream, TZdMemTableSaveFlags flags = mtfSaveData);
    void loadFromBinaryStream(QIODevice& stream, TZdMemTableSaveFlags writtenWith);
    int loadFromDataSet(db::DataSet* source, db::DataSet* destination, int count = 0);
    int loadFromDataSetQuietly(db::DataSet* source, db::DataSet* destination, int count = 0);

    // Locate and Lookup with the table's own checks of the key list.
    bool locate(const QString& keyFields, const QVariant& values, db::LocateOptions options = {});
    QVariant lookup(const QString& keyFields, const QVariant& values, const QString& resultFields);

    // Goes to a bookmark ("Bookmark %d not found." when it names no record).
    void gotoBookmark(const db::Bookmark& bm);

    // The find operation: moves to the first, last, next or prior record of
    // the current order (of those the filter lets through), a pending edit
    // posted first; true when the move found a record.
    bool findFirst();
    bool findLast();
    bool findNext();
    bool findPrior();
    std::unique_ptr<QIODevice> createBlobStream(db::Field& field, db::BlobMode mode) override;
    // Record numbers and the count need no walk unless Filtered is set.
    bool isSequenced() const override { return !filtered(); }

    // For tests and diagnostics.
    const TZdIndexes& indexes() const { return indexes_; }
    const ZdRecordStore& store() const { return *store_; }

  protected:
    // Texts are cut to their field's size when written (zdMemNormalize); ADT
    // and Array fields keep no value of their own.
    QVariant fitFieldValue(const db::Field& f, const QVariant& converted) const override;
    void doOpen() override;
    void doClose() override;
    void doFieldsCreated() override;
    void doAfterOpen() override;
    // Every field but a lookup field is written in the edit states, calculated fields included.
    bool writesCalculatedFields() const override { return true; }
    int storeCount() const override;
    db::RecordId storeIdAt(int position) const override;
    int storePositionOf(db::RecordId id) const override;
    const db::RecordValues& storeValues(db::RecordId id) const override;
    db::RecordId storeInsert(const db::RecordValues& values, int position, bool addRecord) override;
    void storeUpdate(db::RecordId id, const db::RecordValues& values,
                     const db::RecordValues& oldValues) override;
    void storeDelete(db::RecordId id) override;
    int findRecord(const QList<db::Field*>& keys, const QVariantList& values,
                   db::LocateOptions options) const override;
    QStringList detailFieldNames() const override;
    bool acceptsMasterRecord(const db::RecordValues& values) const override;
    bool masterFiltersRecords() const override;
    void masterChanged() override;
    bool isIndexField(const db::Field& f) const override;

  private:
    // The child definitions of ADT and Array fields become fields of their
    // own, each after its parent: "Addr.City" for an ADT's field, "Scores[0]"
    // for an Array's element (an element of several fields "Lines[0].Qty"),
    // laid out as many times as the Array's size.
    void layOutChildFields();
    // A table with persistent data fields rebuilds its field definitions from them.
    void initFieldDefs();
    void checkKeyList(const QString& keyFields, const QVariant& values) const;
    std::vector<ZdKeyField> resolveKeys(const QString& fieldNames);
    void createIndexes();
    void bringIndexesUpToDate();
    void switchTo(TZdIndex* index);
    void rebuild(TZdIndex* index);
    ZdCells calcFor(const ZdCells& values) const;
    bool indexesUseCalc() const;
    bool keepsCalcValues() const;
    void noteKeyList(const QString& keyFields);
    void storeChanged(bool removed = false);
    QVector<ZdFileField> fileFields() const;
    QVector<ZdFileField> carriedFields(TZdMemTableSaveFlags flags) const;
    QByteArray writeForm(bool binary, TZdMemTableSaveFlags flags);
    void writeFile(const QString& fileName, bool binary, TZdMemTableSaveFlags flags);
    QByteArray readSource(QIODevice& stream, int storageType);
    void applyContent(const ZdFileContent& content);
    // Tells the user what a load found damaged or cut; a load that stopped throws
    // EMemTableError saying so, the records read before the damage kept.
    static void tellLoad(const ZdFileContent& content);
    void savePersistent();
    void detachFromStore();

    std::shared_ptr<ZdRecordStore> store_;
    TZdIndexes indexes_;
    QString indexName_;
    QString indexFieldNames_;
    TZdCustomMemTable* attachedTo_ = nullptr;
    std::vector<TZdCustomMemTable*> attachments_;
    QHash<QString, QString> editMasks_;
    QVector<ZdFileField> openFields_;  // the fields as they were when the table opened
    mutable int lastPos_ = -1;
    bool openComplete_ = false;  // the persistent file is written only over a table that opened
};

// Publishes the properties; no behaviour of its own.
class TZdMemTable : public TZdCustomMemTable {
  public:
    TZdMemTable() = default;
};

}  // namespace erp::zdlib
