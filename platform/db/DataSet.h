#pragma once

// The dataset layer: one abstraction under every data-aware thing (queries,
// in-memory tables, grids, bound edits, lookups).
//
// How to derive a dataset
// -----------------------
// DataSet owns everything but the record store: the state machine (inactive,
// browse, edit, insert and the internal states), the field objects, the edit
// buffer and the old values of an edit, the cursor, bookmarks, Locate/Lookup,
// filtering (OnFilterRecord), the master/detail link, calculated and lookup
// fields, the events, and the data sources and links that keep controls in step.
//
// A derived class supplies the records and their order through the protected
// hooks below (all positions are 0-based positions in the derived class's
// current order, before filtering):
//   doOpen()            fill fieldDefs() when it is empty and load the records.
//                       DataSet then creates the field objects and calls
//                       doFieldsCreated().
//   doClose()           release the records (DataSet destroys the default fields).
//   storeCount()        number of records in the current order.
//   storeIdAt(pos)      identity of the record at a position. Identities are
//                       stable: they name the same record across inserts,
//                       deletes and re-sorts until it is deleted. They are the
//                       bookmarks (RecordId >= 0).
//   storePositionOf(id) position of a record in the current order, -1 when gone.
//   storeValues(id)     the record's values, one per FieldDefs entry.
//   storeInsert(values, position, addRecord)
//                       store a new record; `position` is where the cursor put
//                       it in the current order (storeCount() for an append);
//                       the store may place it elsewhere (a sorted index).
//                       addRecord is true for appendRecord/insertRecord.
//                       Returns the new identity. Throw to refuse (nothing stored).
//   storeUpdate(id, values, oldValues)
//                       write an edited record back. Throw to refuse: the
//                       dataset then stays in edit state with the user's values.
//   storeDelete(id)     remove a record. Throw to refuse.
// Optional hooks: initNewRecord (defaults, autoincrement), findRecord (an
// index search for Locate/Lookup), detailFieldNames/acceptsMasterRecord and
// masterChanged (how a detail follows its master), masterFiltersRecords,
// isIndexField, canModify, isSequenced, doRefresh, createBlobStream; and
// locate, lookup and gotoBookmark for a table's own checks and messages.
// When the derived class changes its order or its records on its own (a
// re-sort, another table sharing the store posted), it calls resync(): the
// cursor stays on the same record, the filter view is rebuilt and the links
// are told.
//
// The base destructor runs no hook (the derived part is already gone): a
// derived class that must save or release something on close calls close()
// in its own destructor. Links and sources are detached by the base.
//
// Naming: operations are lowerCamelCase (fieldByName, edit, post, locate);
// events are public std::function members with the toolkit's names
// (BeforePost, AfterScroll, OnNewRecord, OnCalcFields, OnFilterRecord, ...),
// so that code can set a handler aside and restore it.
//
// Bof/Eof follow the usual cursor rules: first() sets bof, last() sets eof,
// next() on the last record sets eof and stays there, prior() on the first sets
// bof. Navigation posts a modified edit and cancels an unmodified one.

#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/db/Field.h"

class QObject;

namespace erp::db {

class DataSource;
class DataLink;

using RecordValues = QVector<QVariant>;  // one value per FieldDefs entry
using RecordId = qint64;                 // stable identity of a stored record

// A bookmark names one record for as long as it exists.
struct Bookmark {
    RecordId id = -1;
    bool isNull() const { return id < 0; }
    friend bool operator==(const Bookmark& a, const Bookmark& b) { return a.id == b.id; }
    friend bool operator!=(const Bookmark& a, const Bookmark& b) { return a.id != b.id; }
};

enum class DataSetState {
    Inactive,
    Browse,
    Edit,
    Insert,
    SetKey,
    CalcFields,
    Filter,
    NewValue,
    OldValue,
    CurValue,
    InternalCalc,
    Opening,
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

enum class BlobMode { Read, Write, ReadWrite };
enum class DataAction { Fail, Abort, Retry };

// Thrown when an OnPostError/OnDeleteError/OnEditError handler answers Abort:
// the operation ends quietly, the caller shows nothing.
class OperationAborted : public std::runtime_error {
  public:
    OperationAborted() : std::runtime_error("operation aborted") {}
};

// Compares two values for sorting and searching: null before any value;
// numbers, dates and times by value; booleans false before true; texts by the
// locale's collation (case-insensitive when asked); bytes by content.
int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive = false);

class DataSet {
  public:
    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    QString name;  // for messages and debugging

    // ---- structure
    FieldDefs& fieldDefs() { return fieldDefs_; }
    const FieldDefs& fieldDefs() const { return fieldDefs_; }
    int fieldCount() const { return int(fields_.size()); }
    Field& field(int index) const { return *fields_.at(size_t(index)); }
    Field* findField(const QString& name) const;          // case-insensitive; nullptr when absent
    Field& fieldByName(const QString& name) const;        // throws "Field '%1' not found"
    QList<Field*> fieldList(const QString& names) const;  // "a;b", each must exist
    QStringList fieldNames() const;
    // A persistent field, added while the dataset is closed: calculated and
    // lookup fields, or data fields that bind to the FieldDefs entry of the
    // same name. When no persistent data field is added, every FieldDefs entry
    // gets a default data field when the dataset opens.
    Field& addField(const QString& name, FieldType type, FieldKind kind = FieldKind::Data,
                    int size = 0);
    void clearFields();  // closed datasets only

    // ---- opening
    void open();
    void close();
    void setActive(bool active) { active ? open() : close(); }
    bool active() const { return state_ != DataSetState::Inactive; }
    // The state; inside OnCalcFields and OnFilterRecord the temporary
    // CalcFields / Filter state.
    DataSetState state() const { return inTempState_ ? tempState_ : state_; }
    void refresh();

    // ---- cursor
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);  // returns the distance moved
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const;
    int recNo() const;  // 1-based; 0 when empty
    void setRecNo(int recNo);
    int recordCount() const;

    // ---- editing
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void appendRecord(const QVariantList& values);  // values for the fields in order
    void insertRecord(const QVariantList& values);
    void checkBrowseMode();
    // A dataset that reads its records page by page (SqlQuery with a page
    // size) holds only the records read so far: recordCount() counts them, and
    // moving past the last one, last(), locate() and lookup() read more.
    // fetchAll() reads the rest at once.
    void fetchAll();
    // Calls `visit` with the values of `fields` (a null entry gives a null
    // value) in each visible record, in order, as a walk from first to last
    // would read them, but without moving the cursor: no scroll events, no
    // link told. An edited record is posted first and a paged result read to
    // its end. `visit` must not change the dataset.
    void visitRecords(const std::vector<const Field*>& fields,
                      const std::function<void(const QVariantList& values)>& visit);
    // True when record numbers and the record count are known without a walk
    // (no filter in effect); grids size their scroll bar from them.
    virtual bool isSequenced() const { return !filterInEffect(); }
    void updateRecord();  // links write their pending control values
    // A unit of work that may run again (a save the engine retries) starts
    // each attempt from the records as they were: keepRecords() gives the
    // values of every stored record (a paged result read to its end; while
    // a record is edited, as stored, without the pending edit), and
    // restoreRecords() puts them back where an attempt changed them, without
    // edit events and without writing to an update table. The records must
    // be the same ones, none added or deleted meanwhile.
    QList<RecordValues> keepRecords();
    void restoreRecords(const QList<RecordValues>& kept);
    bool modified() const { return modified_; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool v) { readOnly_ = v; }
    virtual bool canModify() const { return !readOnly_; }

    // ---- bookmarks
    Bookmark bookmark() const;
    virtual void gotoBookmark(const Bookmark& bm);  // throws "Record not found" when gone
    bool bookmarkValid(const Bookmark& bm) const;
    // Orders by position in the current order; a present bookmark before a
    // missing one; two missing ones are equal.
    int compareBookmarks(const Bookmark& a, const Bookmark& b) const;

    // ---- searching; `values` is one value or a QVariantList for "a;b"
    virtual bool locate(const QString& keyFields, const QVariant& values,
                        LocateOptions options = {});
    // The result field's value (or a QVariantList for "x;y") of the first match; null when none.
    virtual QVariant lookup(const QString& keyFields, const QVariant& values,
                            const QString& resultFields);

    // ---- filtering
    bool filtered() const { return filtered_; }
    void setFiltered(bool v);
    void refilter();  // after the conditions of OnFilterRecord changed

    // ---- master/detail: this dataset follows the current record of the
    // master source. MasterFields names the master's fields ("a;b"); the
    // detail fields (same names unless set) must equal their values.
    DataSource* masterSource() const;
    void setMasterSource(DataSource* source);
    const QString& masterFields() const { return masterFields_; }
    void setMasterFields(const QString& fields);
    const QString& detailFields() const { return detailFields_; }

    // ---- controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }
    bool isLinkedTo(const DataSource* source) const;

    // ---- blobs: a stream over a blob (or bytes/text) field of the record of
    // the current state. A write stream stores its bytes when it is closed or
    // destroyed.
    virtual std::unique_ptr<QIODevice> createBlobStream(Field& field, BlobMode mode);

    // ---- events
    using Event = std::function<void(DataSet&)>;
    using ErrorEvent = std::function<void(DataSet&, const std::exception&, DataAction&)>;
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord, OnCalcFields;
    std::function<void(DataSet&, bool& accept)> OnFilterRecord;
    ErrorEvent OnPostError, OnEditError, OnDeleteError;

    // Value access used by Field (the record of the current state).
    QVariant fieldValue(const Field& f) const;
    void setFieldValue(Field& f, const QVariant& value);
    QVariant oldFieldValue(const Field& f) const;
    // Moves the focus of the bound controls to a field.
    void focusControl(Field& f);

  protected:
    // ---- hooks of the record store (see the comment at the top)
    virtual void doOpen() = 0;
    virtual void doClose() = 0;
    virtual void doFieldsCreated() {}
    // Whether the edit states let calculated fields be written (their values last
    // until the next calculation); else they are refused. A lookup field is always
    // refused: its value comes from its key.
    virtual bool writesCalculatedFields() const { return false; }
    // Runs once the dataset is open and browsing, before AfterOpen.
    virtual void doAfterOpen() {}
    virtual int storeCount() const = 0;
    virtual RecordId storeIdAt(int position) const = 0;
    virtual int storePositionOf(RecordId id) const = 0;
    virtual const RecordValues& storeValues(RecordId id) const = 0;
    virtual RecordId storeInsert(const RecordValues& values, int position, bool addRecord) = 0;
    virtual void storeUpdate(RecordId id, const RecordValues& values,
                             const RecordValues& oldValues) = 0;
    virtual void storeDelete(RecordId id) = 0;
    // Puts back what a record held (restoreRecords): in the store's own copy
    // only. The default updates the store.
    virtual void storeRestore(RecordId id, const RecordValues& values) {
        storeUpdate(id, values, RecordValues(storeValues(id)));
    }

    // ---- optional hooks
    // Defaults of a new record (before the master values and OnNewRecord).
    virtual void initNewRecord(RecordValues& values) { (void)values; }
    // What a data field's slot keeps of a value converted to the field's type
    // (a store that cuts texts to their field's size cuts them here); the
    // default keeps it whole.
    virtual QVariant fitFieldValue(const Field& f, const QVariant& converted) const {
        (void)f;
        return converted;
    }
    // Position in the visible order of the first record whose key fields equal
    // the values, or -1. The default scans the visible records.
    virtual int findRecord(const QList<Field*>& keys, const QVariantList& values,
                           LocateOptions options) const;
    // The fields of this dataset that the master's fields are matched with.
    virtual QStringList detailFieldNames() const;
    // Whether a record belongs to the current master record (default: its
    // detail fields equal the master's values).
    virtual bool acceptsMasterRecord(const RecordValues& values) const;
    // Whether the master link filters the stored records (a query that
    // re-reads its rows for each master record says false).
    virtual bool masterFiltersRecords() const { return true; }
    // The master moved or changed (default: rebuild the view, go to the first record).
    virtual void masterChanged();
    virtual bool isIndexField(const Field& f) const {
        (void)f;
        return false;
    }
    // Re-read the records (refresh()); the default only resynchronises.
    virtual void doRefresh() {}
    // Page-by-page reading: whether records wait to be read, and reading at
    // least `rows` more of them, appended to the store in their order.
    virtual bool canFetchMore() const { return false; }
    virtual void fetchMore(int rows) { (void)rows; }

    // ---- helpers for derived classes
    void resync();                // keep the cursor on its record after a store change
    bool filterInEffect() const;  // Filtered with a handler, or a filtering master link
    bool recordVisible(const RecordValues& values) const;  // the filter test
    bool masterLinkFilters() const;  // a master link with fields that filters the records
    bool passesMasterLink(const RecordValues& values) const;  // the master link's part of it
    const RecordValues& editBuffer() const { return buffer_; }
    QVariantList masterValues() const;  // the master's values of MasterFields; empty when none
    // Computes the calculated and lookup fields of a record.
    RecordValues calcValuesFor(const RecordValues& values) const;
    bool hasCalcFields() const { return calcCount_ > 0; }
    // The data field of FieldDefs entry `defIndex` of an open dataset takes
    // another type (a column found to hold more than its first values
    // said); the store converts its values itself.
    void retypeField(int defIndex, FieldType type);
    // Field writes bypass the read-only checks while set (loading a file).
    void setLoading(bool v) { loading_ = v; }
    bool loading() const { return loading_; }
    // Runs `work` with a temporary state (e.g. Filter) reading `values`.
    void withTempState(DataSetState state, const RecordValues* values,
                       const std::function<void()>& work) const;

  private:
    friend class DataSource;
    friend class DataLink;
    friend class Field;
    friend class DataSetOwnerMark;
    friend void SetDataSetOwner(DataSet& ds, QObject* owner);
    class MasterLink;
    // The mark left among the QObject children of the form that holds this
    // dataset (SetDataSetOwner); gone with the dataset.
    QObject* ownerMark_ = nullptr;

    enum class Notice {
        ActiveChanged,
        DataSetChanged,
        RecordChanged,
        Scrolled,
        EditingChanged,
        LayoutChanged,
        UpdateData,
        CheckBrowseMode,
        FocusControl
    };

    void checkActive() const;
    // Reads more records until `wanted` are visible or none wait.
    void fetchUpTo(qint64 wanted);
    void createFields();
    void destroyDefaultFields();
    // Field::setIndex: the field's new position among fields_.
    void moveField(Field& f, int index);
    void setState(DataSetState s);
    int viewCount() const;
    RecordId viewIdAt(int pos) const;
    int viewPositionOf(RecordId id) const;
    void invalidateView() { viewValid_ = false; }
    void ensureView() const;
    void moveTo(int pos);
    void calcCurrent();
    void beginInsertAppend(bool append);
    void insertOrAppend(bool append);
    // Rebuilds the visible rows and stands on the first; returns their count.
    int rewindView();
    void resyncAfterCancel();
    void addRecord(const QVariantList& values, bool append);
    void notify(Notice n, Field* f = nullptr);
    void runTemp(DataSetState state, const RecordValues* values, RecordValues* calc,
                 const std::function<void()>& work) const;
    void computeCalc(const RecordValues& values, RecordValues& calcOut) const;
    RecordValues linkRowValues(int linkRow) const;
    QVariant valueIn(const Field& f, const RecordValues& values, const RecordValues* calc) const;
    bool runErrorHandler(const ErrorEvent& handler, const std::exception& e);
    void checkRequired();
    void linkMasterChanged();
    void applyMasterValues(RecordValues& values) const;
    bool keysMatch(const RecordValues& values, const QList<Field*>& keys,
                   const QVariantList& wanted, LocateOptions options) const;
    // The rows a link's window shows: the visible records, plus the new
    // record while inserting.
    int linkRowCount() const;
    void setDisplayRow(int linkRow);
    int currentLinkRow() const;

    FieldDefs fieldDefs_;
    std::vector<std::unique_ptr<Field>> fields_;
    // findField's answers by the name as asked (nullptr: none), until the fields change.
    mutable QHash<QString, Field*> foundFields_;
    int calcCount_ = 0;
    DataSetState state_ = DataSetState::Inactive;
    int curPos_ = -1;  // visible position of the current record (insert: of the new one)
    RecordId curId_ = -1;
    RecordId insertReturnId_ = -1;  // record to return to when an insert is cancelled
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    bool readOnly_ = false;
    bool loading_ = false;
    bool filtered_ = false;
    RecordValues buffer_;      // edit/insert buffer
    RecordValues oldBuffer_;   // the record as it was when the edit began
    RecordValues calcBuffer_;  // calculated values of the current record
    mutable std::vector<RecordId> view_;
    mutable QHash<RecordId, int> viewPos_;
    mutable bool viewValid_ = false;
    // temporary reading context
    mutable const RecordValues* tempValues_ = nullptr;
    mutable RecordValues* tempCalc_ = nullptr;
    mutable DataSetState tempState_ = DataSetState::Inactive;
    mutable bool inTempState_ = false;
    int displayRow_ = -1;  // link row shown instead of the current record
    RecordValues displayValues_;
    RecordValues displayCalc_;
    int disableCount_ = 0;
    bool pendingChange_ = false;
    bool pendingActive_ = false;
    bool pendingActiveValue_ = false;
    std::vector<DataSource*> sources_;
    std::unique_ptr<MasterLink> masterLink_;
    QString masterFields_;
    QString detailFields_;
    bool addRecordMode_ = false;
    bool inMasterChange_ = false;
};

// Connects a dataset to data links (grids, bound edits, detail datasets).
class DataSource {
  public:
    explicit DataSource(DataSet* dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* dataSet);
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    bool autoEdit = true;  // a control's edit() puts a browsing dataset into edit state
    DataSetState state() const;
    void edit();  // edit() of the dataset when browsing and autoEdit is on

    std::function<void(DataSource&, Field* field)>
        OnDataChange;  // record or field changed, scrolled
    std::function<void(DataSource&)> OnStateChange;
    std::function<void(DataSource&)> OnUpdateData;

  private:
    friend class DataSet;
    friend class DataLink;
    void addLink(DataLink* link);
    void removeLink(DataLink* link);
    void deliver(int notice, Field* field);

    DataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    DataSetState lastState_ = DataSetState::Inactive;
    std::vector<DataLink*> links_;
};

// An observer of a data source. Derive and override the notifications.
// A link shows a window of bufferCount() records around the current one
// (grids set it to their visible rows); activeRecord() is the window row of
// the current record.
class DataLink {
  public:
    DataLink();
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return source_; }
    void setDataSource(DataSource* source);
    DataSet* dataSet() const;
    bool active() const { return active_; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool v);
    bool editing() const { return editing_; }
    bool edit();          // starts editing through the source; returns editing()
    void updateRecord();  // the dataset's updateRecord()

    int bufferCount() const { return bufferCount_; }
    void setBufferCount(int count);
    int recordCount() const;   // records in the window
    int activeRecord() const;  // window row of the current record
    // Makes window row `row` the record that the fields read (for painting a
    // grid row); set it back to activeRecord() afterwards.
    void setActiveRecord(int row);
    int firstRecordPosition() const { return first_; }  // visible position of window row 0
    // The record of window row `row` (a null bookmark for the new record while inserting and
    // for rows outside the window); grids mark selected rows with it.
    Bookmark rowBookmark(int row) const;
    bool bof() const;
    bool eof() const;
    int moveBy(int distance);

  protected:
    virtual void activeChanged() {}
    virtual void dataSetChanged() { recordChanged(nullptr); }
    virtual void recordChanged(Field* field) { (void)field; }
    // The window moved by `distance` records (positive: towards the end);
    // 0 when only the current row within the window changed.
    virtual void dataSetScrolled(int distance) {
        (void)distance;
        dataSetChanged();
    }
    virtual void editingChanged() {}
    virtual void updateData() {}
    virtual void layoutChanged() { dataSetChanged(); }
    virtual void focusControl(Field& field, bool& handled) {
        (void)field;
        (void)handled;
    }
    virtual void checkBrowseMode() {}

  private:
    friend class DataSet;
    friend class DataSource;
    void deliver(int notice, Field* field);
    void syncActive();
    void syncEditing();
    int adjustWindow();  // returns how far the window moved

    DataSource* source_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
    bool inUpdate_ = false;
    int bufferCount_ = 1;
    int first_ = 0;
};

// The link of a bound control to one field.
class FieldDataLink : public DataLink {
  public:
    const QString& fieldName() const { return fieldName_; }
    void setFieldName(const QString& name);
    Field* field() const { return field_; }
    bool modified() const { return modified_; }
    void setModified() { modified_ = true; }
    void reset();  // shows the record's value again

    std::function<void()> OnDataChange;     // the field's value changed or the record moved
    std::function<void()> OnEditingChange;  // editing() changed
    std::function<void()> OnUpdateData;     // write the control's text into the field
    std::function<void()> OnActiveChange;
    std::function<void()> OnFocus;  // focusControl for this field

  protected:
    void activeChanged() override;
    void recordChanged(Field* field) override;
    void editingChanged() override;
    void updateData() override;
    void layoutChanged() override;
    void focusControl(Field& field, bool& handled) override;

  private:
    void bindField();
    QString fieldName_;
    Field* field_ = nullptr;
    bool modified_ = false;
};

}  // namespace erp::db
