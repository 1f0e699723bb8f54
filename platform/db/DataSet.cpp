/*
 * Runs a cursor over records kept by a store and keeps the controls bound to it in step. Hooks
 * such as storeCount, storeValues and storeInsert reach the store by record id, while the cursor,
 * the filtered view, the edit buffers and the calculated values are kept here. An edit copies the
 * record into a buffer, setFieldValue changes the buffer, and post writes it to the store. Changes
 * travel as notices from the dataset through its sources to their links, and a detail dataset
 * follows its master through such a link. Moves first settle a pending edit through
 * checkBrowseMode.
 */
#include "platform/db/DataSet.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTime>
#include <algorithm>
#include <limits>

namespace erp::db {

namespace {

// An invalid variant counts as null too, so callers need a single test for a missing value.
bool dsIsNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Bool counts as a number here, so compareValues orders false before true and can compare a flag
// with 0 or 1.
bool dsIsNumeric(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Bool:
            return true;
        default:
            return false;
    }
}

// Needs nothing but operator< of the type, which lets the same helper serve numbers, texts, dates
// and byte arrays.
template <typename T>
int dsSign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A write stream stores its bytes into the field when it is closed.
class DataSetBlobStream : public QBuffer {
  public:
    DataSetBlobStream(Field* field, bool writes) : field_(field), writes_(writes) {}
    // Destroying an open write stream stores its bytes just as close would, so a caller may simply
    // drop the stream. A caller that must learn of a refused value has to call close itself,
    // because the exception is swallowed here.
    ~DataSetBlobStream() override {
        try {
            if (isOpen()) DataSetBlobStream::close();
        } catch (...) {
            // A refused value (OnValidate) cannot leave a destructor; the
            // field keeps its previous value.
        }
    }
    // Copies the bytes, closes the buffer and then sets the field, so setValue runs its checks and
    // handlers with the stream already closed. Empty content becomes null rather than an empty
    // value, and bytes for a text field are decoded as UTF-8. The field must outlive the stream.
    void close() override {
        if (writes_ && !stored_) {
            // Marked before the value is set, so a refused value is not offered a second time by a
            // later close.
            stored_ = true;
            const QByteArray bytes = buffer();
            QBuffer::close();
            if (isTextType(field_->dataType()))
                field_->setValue(bytes.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(bytes)));
            else
                field_->setValue(bytes.isEmpty() ? QVariant() : QVariant(bytes));
            return;
        }
        QBuffer::close();
    }

  private:
    Field* field_;
    bool writes_;
    bool stored_ = false;
};

}  // namespace

// Gives -1, 0 or 1. The types of both values choose the comparison: text with text, text with
// number, number with number, dates and times, bytes, and at last the text forms of both.
int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive) {
    const bool an = dsIsNull(a), bn = dsIsNull(b);
    // Nulls sort before other values and equal each other, so a null master value matches details
    // whose field is null.
    if (an || bn) return an && bn ? 0 : (an ? -1 : 1);
    const int ta = a.typeId(), tb = b.typeId();
    if (ta == QMetaType::QString || tb == QMetaType::QString) {
        if (ta == QMetaType::QString && tb == QMetaType::QString) {
            if (caseInsensitive) {
                const int c = a.toString().toLower().localeAwareCompare(b.toString().toLower());
                return c < 0 ? -1 : (c > 0 ? 1 : 0);
            }
            // Texts that the locale ranks as equal but that differ in their characters are told
            // apart by a plain comparison, so 0 here means identical text.
            const int c = a.toString().localeAwareCompare(b.toString());
            if (c != 0) return c < 0 ? -1 : 1;
            return dsSign(a.toString(), b.toString());
        }
        // A text that reads as a number is compared by amount: "10" against 9 gives 1, while as
        // text "10" would come before "9". If either side does not convert, both are compared as
        // text.
        if (dsIsNumeric(a) || dsIsNumeric(b)) {
            bool okA = false, okB = false;
            const double da = a.toDouble(&okA), db = b.toDouble(&okB);
            if (okA && okB) return dsSign(da, db);
        }
        return dsSign(a.toString(), b.toString());
    }
    if (dsIsNumeric(a) && dsIsNumeric(b)) {
        // Whole numbers are compared as 64-bit integers, since a double cannot hold each integer
        // above 2^53 and two neighbouring large keys could come out equal.
        if ((ta == QMetaType::LongLong || ta == QMetaType::Int) &&
            (tb == QMetaType::LongLong || tb == QMetaType::Int))
            return dsSign(a.toLongLong(), b.toLongLong());
        return dsSign(a.toDouble(), b.toDouble());
    }
    if (ta == QMetaType::QDate && tb == QMetaType::QDate) return dsSign(a.toDate(), b.toDate());
    if (ta == QMetaType::QTime && tb == QMetaType::QTime) return dsSign(a.toTime(), b.toTime());
    // A date set against a date with time is taken as the start of that day, so the same day at
    // 08:00 sorts after the bare date.
    if ((ta == QMetaType::QDateTime || ta == QMetaType::QDate) &&
        (tb == QMetaType::QDateTime || tb == QMetaType::QDate))
        return dsSign(a.toDateTime(), b.toDateTime());
    if (ta == QMetaType::QByteArray && tb == QMetaType::QByteArray)
        return dsSign(a.toByteArray(), b.toByteArray());
    return dsSign(a.toString(), b.toString());
}

// ---------------------------------------------------------------- master link

class DataSet::MasterLink : public DataLink {
  public:
    explicit MasterLink(DataSet* detail) : detail_(detail) {}

  protected:
    // Opening, closing, reloading and scrolling of the master all lead to the same step: the
    // detail picks its records again for the master's current values.
    void activeChanged() override { detail_->linkMasterChanged(); }
    void dataSetChanged() override { detail_->linkMasterChanged(); }
    void dataSetScrolled(int) override { detail_->linkMasterChanged(); }
    void recordChanged(Field* field) override {
        // A change without a field may concern the whole record, so the detail is rebuilt. With a
        // field, a rebuild happens only if its name is in masterFields_: with "ID;YEAR", a change
        // of NAME leaves the detail alone.
        if (field == nullptr) {
            detail_->linkMasterChanged();
            return;
        }
        DataSet* master = dataSet();
        if (!master) return;
        const QStringList names =
            detail_->masterFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& n : names)
            if (n.trimmed().compare(field->fieldName(), Qt::CaseInsensitive) == 0) {
                detail_->linkMasterChanged();
                return;
            }
    }
    // Runs when the master is about to move, edit or delete, so a pending detail record is posted
    // or cancelled while the master still stands on the record it belongs to.
    void checkBrowseMode() override {
        if (detail_->active()) detail_->checkBrowseMode();
    }

  private:
    DataSet* detail_;
};

// ---------------------------------------------------------------- structure

DataSet::DataSet() = default;

DataSet::~DataSet() {
    delete ownerMark_;
    // The derived part is gone: no store hook may run here.
    masterLink_.reset();
    const bool wasActive = active();
    // Set before the links are told, so a handler that still reaches this dataset finds it closed
    // and does not ask the store for rows.
    state_ = DataSetState::Inactive;
    // Each source lets go of this dataset before its links hear of it, taken
    // one at a time: a link's handler may destroy or re-point another source.
    while (!sources_.empty()) {
        DataSource* s = sources_.back();
        sources_.pop_back();
        s->dataSet_ = nullptr;
        // Works on a copy and checks that the link is still registered, because a handler may
        // destroy or move other links of this source while the loop runs.
        const auto links = s->links_;
        for (DataLink* l : links)
            if (std::find(s->links_.begin(), s->links_.end(), l) != s->links_.end())
                l->syncActive();
    }
    (void)wasActive;
}

// Matches without regard to case or outer spaces and gives null for an unknown name. Misses are
// kept as well as hits, so whatever adds, removes or replaces fields must clear foundFields_, or a
// new field stays unseen and a destroyed one is handed out.
Field* DataSet::findField(const QString& name) const {
    // Asked at every value a handler, a check or a posting reads: the field
    // of each spelling asked is kept until the fields change.
    const auto known = foundFields_.constFind(name);
    if (known != foundFields_.constEnd()) return known.value();
    const QString n = name.trimmed();
    Field* found = nullptr;
    for (const auto& f : fields_)
        if (f->name_.compare(n, Qt::CaseInsensitive) == 0) {
            found = f.get();
            break;
        }
    // Bounds the memory taken by many different spellings; dropping the entries costs no more than
    // searching again.
    if (foundFields_.size() >= 1024) foundFields_.clear();
    foundFields_.insert(name, found);
    return found;
}

Field& DataSet::fieldByName(const QString& name) const {
    Field* f = findField(name);
    if (!f) throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
    return *f;
}

// Reads a list such as "ID; NAME;" as ID and NAME: names are trimmed and empty parts skipped. An
// unknown name throws, so the result has one field for each name left.
QList<Field*> DataSet::fieldList(const QString& names) const {
    QList<Field*> out;
    const QStringList parts = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& p : parts) {
        const QString n = p.trimmed();
        if (n.isEmpty()) continue;
        out << &fieldByName(n);
    }
    return out;
}

QStringList DataSet::fieldNames() const {
    QStringList out;
    for (const auto& f : fields_) out << f->name_;
    return out;
}

// Adds a field that survives closing. Slots are not given out here but by createFields at the next
// open, which is why the dataset must be closed.
Field& DataSet::addField(const QString& name, FieldType type, FieldKind kind, int size) {
    if (active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (findField(name)) throw DataSetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    auto f = std::make_unique<Field>(this, name, type, kind, size);
    f->persistent_ = true;
    f->index_ = int(fields_.size());
    fields_.push_back(std::move(f));
    // The duplicate check above has just stored a miss for this very name; without clearing it,
    // findField would go on reporting the new field as absent.
    foundFields_.clear();
    return *fields_.back();
}

void DataSet::clearFields() {
    if (active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on an open dataset"));
    fields_.clear();
    foundFields_.clear();
    calcCount_ = 0;
}

// Binds the fields to the store's columns after doOpen. A data field's slot is its column's index
// in fieldDefs_, while other fields are numbered separately into the calculated buffer. With
// columns ID and NAME and a calculated TOTAL, the slots are 0, 1 and 0, and the field numbers 1, 2
// and 0.
void DataSet::createFields() {
    bool persistentData = false;
    for (const auto& f : fields_)
        if (f->kind_ == FieldKind::Data) persistentData = true;
    // One data field defined in advance is enough to stop default fields from being made: the
    // dataset then shows just the columns that were asked for.
    if (!persistentData) {
        std::vector<std::unique_ptr<Field>> all;
        for (int i = 0; i < fieldDefs_.count(); ++i) {
            const FieldDef& d = fieldDefs_.at(i);
            auto f = std::make_unique<Field>(this, d.name, d.type, FieldKind::Data, d.size);
            all.push_back(std::move(f));
        }
        // Calculated and lookup fields that were defined in advance follow the default ones,
        // keeping their own order.
        for (auto& f : fields_) all.push_back(std::move(f));
        fields_ = std::move(all);
        foundFields_.clear();
    }
    calcCount_ = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        Field& f = *fields_[i];
        f.index_ = int(i);
        if (f.kind_ == FieldKind::Data) {
            const int d = fieldDefs_.indexOf(f.name_);
            // A field defined in advance whose column the store does not supply makes the open
            // fail; open then undoes what was done so far.
            if (d < 0) throw DataSetError(QStringLiteral("Field '%1' not found").arg(f.name_));
            const FieldDef& def = fieldDefs_.at(d);
            f.slot_ = d;
            f.fieldNo_ = d + 1;
            f.type_ = def.type;
            // A size set on a field in advance wins over the column's size, whereas the type is
            // taken from the column in both cases.
            if (!f.persistent_ || f.size_ == 0) f.size_ = def.size;
            if (def.required) f.required_ = true;
        } else {
            f.slot_ = calcCount_++;
            f.fieldNo_ = 0;
        }
    }
    calcBuffer_ = RecordValues(calcCount_);
}

// Changes the column definition and the fields bound to it together, so the type a field reports
// stays that of its column. Values already stored are not converted here.
void DataSet::retypeField(int defIndex, FieldType type) {
    fieldDefs_[defIndex].type = type;
    for (const auto& f : fields_)
        if (f->kind_ == FieldKind::Data && f->slot_ == defIndex) f->type_ = type;
}

// Pointers to default fields end here, while fields added through addField keep their address. A
// FieldDataLink looks its field up again on the ActiveChanged notice that close sends afterwards.
void DataSet::destroyDefaultFields() {
    std::vector<std::unique_ptr<Field>> keep;
    for (auto& f : fields_)
        if (f->persistent_) keep.push_back(std::move(f));
    fields_ = std::move(keep);
    foundFields_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->index_ = int(i);
}

// The index is the place the field has after the move: with A, B, C, D, moving A to 2 gives B, C,
// A, D. It is clamped to the list. Slots and the name cache stay as they are, because the Field
// objects themselves do not move and no value changes place.
void DataSet::moveField(Field& f, int index) {
    const int from = f.index_;
    // Ignores a field that is not part of this dataset, even if its index happens to fit.
    if (from < 0 || from >= int(fields_.size()) || fields_[size_t(from)].get() != &f) return;
    index = std::clamp(index, 0, int(fields_.size()) - 1);
    if (index == from) return;
    auto moved = std::move(fields_[size_t(from)]);
    fields_.erase(fields_.begin() + from);
    fields_.insert(fields_.begin() + index, std::move(moved));
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->index_ = int(i);
    notify(Notice::LayoutChanged);
}

// ---------------------------------------------------------------- opening

void DataSet::checkActive() const {
    if (!active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// The order matters: the store opens first because createFields reads its column definitions, and
// the cursor is placed before links and handlers hear of the open dataset. AfterScroll runs only
// if there is a record to stand on.
void DataSet::open() {
    if (active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    // While this state lasts, linkMasterChanged does nothing, so a master that moves cannot make
    // the detail read records before its fields are bound.
    state_ = DataSetState::Opening;
    try {
        doOpen();
        createFields();
        doFieldsCreated();
    } catch (...) {
        // An error while cleaning up is dropped so that the caller sees the one that made the open
        // fail.
        try {
            doClose();
        } catch (...) {
        }
        destroyDefaultFields();
        state_ = DataSetState::Inactive;
        throw;
    }
    state_ = DataSetState::Browse;
    modified_ = false;
    const int n = rewindView();
    notify(Notice::ActiveChanged);
    doAfterOpen();
    if (AfterOpen) AfterOpen(*this);
    if (n > 0 && AfterScroll) AfterScroll(*this);
}

// Does not post: an edit still open after BeforeClose is dropped with the buffers. Code that wants
// it kept has to post before closing or in that handler.
void DataSet::close() {
    if (!active()) return;
    if (BeforeClose) BeforeClose(*this);
    displayRow_ = -1;
    state_ = DataSetState::Browse;  // the store is still readable while it closes
    try {
        doClose();
    } catch (...) {
        // A store that fails to close is still closed for the dataset.
        state_ = DataSetState::Inactive;
        // Default fields go and the links are told on this path too, so the controls do not go on
        // showing a dataset that is closed.
        destroyDefaultFields();
        notify(Notice::ActiveChanged);
        throw;
    }
    state_ = DataSetState::Inactive;
    destroyDefaultFields();
    view_.clear();
    viewPos_.clear();
    viewValid_ = false;
    buffer_.clear();
    oldBuffer_.clear();
    calcBuffer_.clear();
    curPos_ = -1;
    curId_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    notify(Notice::ActiveChanged);
    if (AfterClose) AfterClose(*this);
}

// A pending edit is settled before the store reloads, and resync then finds the current record
// again by its id.
void DataSet::refresh() {
    checkActive();
    checkBrowseMode();
    doRefresh();
    resync();
}

// ---------------------------------------------------------------- view

bool DataSet::masterLinkFilters() const {
    // The base compares records with the master only when the link is active, master fields are
    // named and masterFiltersRecords agrees. Otherwise the store's records pass this test
    // unchecked.
    return masterLink_ && masterLink_->active() && !masterFields_.trimmed().isEmpty() &&
           masterFiltersRecords();
}

bool DataSet::passesMasterLink(const RecordValues& values) const {
    return !masterLinkFilters() || acceptsMasterRecord(values);
}

bool DataSet::filterInEffect() const {
    if (filtered_ && OnFilterRecord) return true;
    return masterLinkFilters();
}

// Tests the master link first, so OnFilterRecord is not run for records of other masters. The
// handler reads the candidate through the ordinary fields, because the temporary state redirects
// them; writing to a field in it throws.
bool DataSet::recordVisible(const RecordValues& values) const {
    if (!passesMasterLink(values)) return false;
    if (filtered_ && OnFilterRecord) {
        // A handler that leaves the flag alone keeps the record.
        bool accept = true;
        RecordValues calc;
        if (calcCount_ > 0) computeCalc(values, calc);
        runTemp(DataSetState::Filter, &values, calcCount_ > 0 ? &calc : nullptr,
                [&] { OnFilterRecord(const_cast<DataSet&>(*this), accept); });
        return accept;
    }
    return true;
}

// Builds two matching maps, from position to id and from id to position. With store ids 7, 8 and 9
// and 8 rejected, view_ holds 7, 9 and viewPos_ holds 7 at 0 and 9 at 1. The result is kept until
// invalidateView, so a change to the records or to the filter condition must be followed by that
// call.
void DataSet::ensureView() const {
    if (viewValid_) return;
    view_.clear();
    viewPos_.clear();
    const int n = storeCount();
    for (int pos = 0; pos < n; ++pos) {
        const RecordId id = storeIdAt(pos);
        if (recordVisible(storeValues(id))) {
            viewPos_.insert(id, int(view_.size()));
            view_.push_back(id);
        }
    }
    viewValid_ = true;
}

// Without a filter the view is the store itself and no lists are built; view positions and store
// positions are then the same numbers.
int DataSet::viewCount() const {
    if (!filterInEffect()) return storeCount();
    ensureView();
    return int(view_.size());
}

RecordId DataSet::viewIdAt(int pos) const {
    if (!filterInEffect()) return storeIdAt(pos);
    ensureView();
    return view_[size_t(pos)];
}

// Gives -1 for a record that is filtered out as well as for one that does not exist. A negative id
// stands for no record.
int DataSet::viewPositionOf(RecordId id) const {
    if (id < 0) return -1;
    if (!filterInEffect()) return storePositionOf(id);
    ensureView();
    return viewPos_.value(id, -1);
}

// Sets position and id together, and -1 means no record. It sends no notice and leaves bof_ and
// eof_ alone, so callers set those and notify once the cursor is consistent.
void DataSet::moveTo(int pos) {
    curPos_ = pos;
    curId_ = pos >= 0 ? viewIdAt(pos) : -1;
    displayRow_ = -1;
    if (calcCount_ > 0) calcCurrent();
}

// Computes from the edit buffer during an edit, so calculated fields follow unsaved input, and
// otherwise from the stored record. Without a record the calculated values are null.
void DataSet::calcCurrent() {
    if (calcCount_ == 0) return;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        computeCalc(buffer_, calcBuffer_);
    } else if (curId_ >= 0) {
        computeCalc(storeValues(curId_), calcBuffer_);
    } else {
        calcBuffer_ = RecordValues(calcCount_);
    }
}

// Rebuilds the view and holds on to the current record by id. If that record is gone, the cursor
// stays at the same position as far as rows remain: position 4 with 3 rows left becomes 2.
void DataSet::resync() {
    if (!active()) return;
    invalidateView();
    const int n = viewCount();
    if (state_ == DataSetState::Insert) {
        // The new record is not in the view yet and may stand after the last row, so n itself is a
        // valid position here.
        curPos_ = std::clamp(curPos_, 0, n);
    } else {
        int pos = viewPositionOf(curId_);
        if (pos < 0) pos = n > 0 ? std::clamp(curPos_, 0, n - 1) : -1;
        moveTo(pos);
        if (n == 0) bof_ = eof_ = true;
    }
    notify(Notice::DataSetChanged);
}

// ---------------------------------------------------------------- temp states

void DataSet::runTemp(DataSetState state, const RecordValues* values, RecordValues* calc,
                      const std::function<void()>& work) const {
    // The former state is put back on success and on an exception alike, which lets these scopes
    // nest. If it were left in place, later field reads would return the candidate record instead
    // of the current one.
    const RecordValues* oldValues = tempValues_;
    RecordValues* oldCalc = tempCalc_;
    const DataSetState oldState = tempState_;
    const bool oldIn = inTempState_;
    tempValues_ = values;
    tempCalc_ = calc;
    tempState_ = state;
    inTempState_ = true;
    try {
        work();
    } catch (...) {
        tempValues_ = oldValues;
        tempCalc_ = oldCalc;
        tempState_ = oldState;
        inTempState_ = oldIn;
        throw;
    }
    tempValues_ = oldValues;
    tempCalc_ = oldCalc;
    tempState_ = oldState;
    inTempState_ = oldIn;
}

// Calculated values are worked out before the state is entered, so the work can read them like
// other fields.
void DataSet::withTempState(DataSetState state, const RecordValues* values,
                            const std::function<void()>& work) const {
    RecordValues calc;
    if (calcCount_ > 0 && values && state != DataSetState::CalcFields) computeCalc(*values, calc);
    runTemp(state, values, calcCount_ > 0 ? &calc : nullptr, work);
}

// Fills lookup fields first, in field order, and then calls OnCalcFields, so the handler can use
// what was looked up. The output starts out null, and a field nobody sets stays null.
void DataSet::computeCalc(const RecordValues& values, RecordValues& calcOut) const {
    calcOut = RecordValues(calcCount_);
    if (calcCount_ == 0) return;
    runTemp(DataSetState::CalcFields, &values, &calcOut, [&] {
        for (const auto& f : fields_) {
            if (f->kind_ != FieldKind::Lookup) continue;
            DataSet* other = f->lookupDataSet;
            if (!other || !other->active() || f->keyFields.isEmpty()) continue;
            QVariantList keys;
            for (const QString& k : f->keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const Field* kf = findField(k);
                if (!kf) throw DataSetError(QStringLiteral("Field '%1' not found").arg(k));
                // Keys are read through the values computed so far, so a lookup may use the result
                // of a lookup field that stands before it in the list.
                keys << valueIn(*kf, values, &calcOut);
            }
            bool anyNull = false;
            for (const QVariant& k : keys) anyNull = anyNull || dsIsNull(k);
            // A missing key part means there is nothing to look up; the field stays null.
            if (anyNull) continue;
            // A single key is passed bare and several as a list, the two forms that dsKeyValues
            // accepts.
            const QVariant key = keys.size() == 1 ? keys.first() : QVariant(keys);
            calcOut[f->slot_] =
                f->convert(other->lookup(f->lookupKeyFields, key, f->lookupResultField));
        }
        if (OnCalcFields) OnCalcFields(const_cast<DataSet&>(*this));
    });
}

RecordValues DataSet::calcValuesFor(const RecordValues& values) const {
    RecordValues calc;
    computeCalc(values, calc);
    return calc;
}

// The kind of the field decides which buffer its slot refers to. A slot outside the buffer, or
// calculated values that were not supplied, read as null.
QVariant DataSet::valueIn(const Field& f, const RecordValues& values,
                          const RecordValues* calc) const {
    if (f.kind_ == FieldKind::Data)
        return f.slot_ >= 0 && f.slot_ < values.size() ? values[f.slot_] : QVariant();
    return calc && f.slot_ >= 0 && f.slot_ < calc->size() ? (*calc)[f.slot_] : QVariant();
}

// ---------------------------------------------------------------- values

QVariant DataSet::fieldValue(const Field& f) const {
    // The sources of a value are tried in a fixed order: the temporary record of a filter or
    // calculation, the row a control is drawing, the edit buffer, and last the stored record.
    if (inTempState_) {
        if (!tempValues_) return QVariant();
        return valueIn(f, *tempValues_, tempCalc_);
    }
    if (displayRow_ >= 0) return valueIn(f, displayValues_, &displayCalc_);
    switch (state_) {
        case DataSetState::Edit:
        case DataSetState::Insert:
            return valueIn(f, buffer_, &calcBuffer_);
        case DataSetState::Inactive:
        case DataSetState::Opening:
            return QVariant();
        default:
            if (curId_ < 0) return QVariant();
            return valueIn(f, storeValues(curId_), &calcBuffer_);
    }
}

// During an edit this is the value from before the edit, and during an insert it is null, as a new
// record has no former value. Calculated fields, and reads outside an edit, give the present
// value.
QVariant DataSet::oldFieldValue(const Field& f) const {
    if (state_ == DataSetState::Edit && f.kind_ == FieldKind::Data && !inTempState_ &&
        displayRow_ < 0)
        return valueIn(f, oldBuffer_, nullptr);
    if (state_ == DataSetState::Insert && f.kind_ == FieldKind::Data && !inTempState_ &&
        displayRow_ < 0)
        return QVariant();
    return fieldValue(f);
}

// Changes the edit buffer, not the store; post does the writing. The value is converted, put in
// place, validated and then announced, so handlers and controls already read the new value through
// the field.
void DataSet::setFieldValue(Field& f, const QVariant& value) {
    // While calculated values are being computed, non-data fields write to the output of that
    // computation. Other writes are refused, because the record shown to a filter or calculation
    // is not the one being edited.
    if (inTempState_) {
        if ((tempState_ == DataSetState::CalcFields || tempState_ == DataSetState::InternalCalc) &&
            f.kind_ != FieldKind::Data && tempCalc_) {
            (*tempCalc_)[f.slot_] = f.convert(value);
            return;
        }
        throw DataSetError(QStringLiteral("Dataset is not in edit mode."));
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DataSetError(QStringLiteral("Dataset is not in edit mode."));
    // loading_ lifts the read-only checks of field and dataset, but not the need to be in edit or
    // insert state.
    if (!loading_ && (f.readOnly_ || !canModify()))
        throw DataSetError(QStringLiteral("Field %1 is read only").arg(f.displayName()));
    if (f.kind_ != FieldKind::Data && f.kind_ != FieldKind::InternalCalc &&
        !(f.kind_ == FieldKind::Calculated && writesCalculatedFields()))
        throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(f.displayName()));
    // The record being edited holds every field of this dataset; a field of
    // another record layout has no place in it.
    RecordValues& target = f.kind_ == FieldKind::Data ? buffer_ : calcBuffer_;
    if (f.slot_ < 0 || f.slot_ >= target.size())
        throw DataSetError(QStringLiteral("Dataset is not in edit mode."));
    const QVariant nv =
        f.kind_ == FieldKind::Data ? fitFieldValue(f, f.convert(value)) : f.convert(value);
    // OnValidate reads the field and so must find the new value in the buffer; the former one is
    // kept to be put back if the handler throws. In that case modified_ stays as it was and no
    // notice is sent.
    const QVariant old = target[f.slot_];
    target[f.slot_] = nv;
    // Data and internal-calculated fields are validated.
    if (f.OnValidate && (f.kind_ == FieldKind::Data || f.kind_ == FieldKind::InternalCalc)) {
        try {
            f.OnValidate(f);
        } catch (...) {
            target[f.slot_] = old;
            throw;
        }
    }
    // Decides what checkBrowseMode does later: a modified record is posted, an untouched one is
    // cancelled.
    modified_ = true;
    displayRow_ = -1;
    // Calculated fields may depend on this value, so they are brought up to date before OnChange
    // and the links read them.
    if (calcCount_ > 0 && f.kind_ == FieldKind::Data) calcCurrent();
    if (f.OnChange) f.OnChange(f);
    notify(Notice::RecordChanged, &f);
}

// Asks the links of enabled sources in turn and stops at the first that takes the focus. It does
// not pass through notify, so disabled controls do not hold it back.
void DataSet::focusControl(Field& f) {
    for (DataSource* s : sources_) {
        if (!s->enabled_) continue;
        const auto links = s->links_;
        for (DataLink* l : links) {
            bool handled = false;
            l->focusControl(f, handled);
            if (handled) return;
        }
    }
}

// ---------------------------------------------------------------- cursor

bool DataSet::isEmpty() const {
    // A dataset with a new, unposted record is not empty, even if the view has no rows.
    if (!active()) return true;
    return state_ != DataSetState::Insert && viewCount() == 0;
}

// Counts from 1, with 0 for no record. During an insert it gives the place the new record
// occupies.
int DataSet::recNo() const {
    if (!active()) return 0;
    if (state_ == DataSetState::Insert) return curPos_ + 1;
    return curPos_ < 0 ? 0 : curPos_ + 1;
}

// A number outside the view is ignored. Otherwise the move is made relative to the current record,
// from 2 to 5 as moveBy(3), so it brings the same events and checks.
void DataSet::setRecNo(int recNo) {
    checkActive();
    const int n = viewCount();
    if (recNo < 1 || recNo > n || recNo == this->recNo()) return;
    moveBy(recNo - this->recNo());
}

int DataSet::recordCount() const {
    if (!active()) return 0;
    return viewCount();
}

// Scrolls and notifies even when the cursor is already on the first row. With one row eof_ stays
// false, so a loop that runs until eof still visits that row.
void DataSet::first() {
    checkActive();
    checkBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    const int n = viewCount();
    moveTo(n > 0 ? 0 : -1);
    bof_ = true;
    eof_ = n == 0;
    notify(Notice::Scrolled);
    if (AfterScroll) AfterScroll(*this);
}

// Fetches until the view, not the store, has the wanted number of rows, since fetched records may
// be filtered out. The loop ends when the view is large enough or canFetchMore turns false, so
// fetchMore has to work towards one of these.
void DataSet::fetchUpTo(qint64 wanted) {
    if (!canFetchMore() || viewCount() >= wanted) return;
    const int before = storeCount();
    while (canFetchMore() && viewCount() < wanted) {
        const qint64 missing = wanted - viewCount();
        // The request is capped at 2^30 because fetchAll asks for the largest 64-bit number, which
        // would not fit an int.
        fetchMore(int(std::min<qint64>(missing, 1 << 30)));
        invalidateView();
    }
    // One notice covers the whole fetch, and none is sent if no record arrived.
    if (storeCount() != before) notify(Notice::DataSetChanged);
}

void DataSet::fetchAll() {
    if (!active()) return;
    fetchUpTo(std::numeric_limits<qint64>::max());
}

// Copies the stored records in store order, including those a filter hides. An edit that is still
// in the buffer is not part of the copy.
QList<RecordValues> DataSet::keepRecords() {
    checkActive();
    fetchAll();
    QList<RecordValues> kept;
    const int n = storeCount();
    kept.reserve(n);
    for (int p = 0; p < n; ++p) kept << storeValues(storeIdAt(p));
    return kept;
}

// Pairs records with their copies by store position, so it needs the same records in the same
// order as when they were kept; a different count is refused. Records that are still equal are not
// written.
void DataSet::restoreRecords(const QList<RecordValues>& kept) {
    checkActive();
    checkBrowseMode();
    if (kept.size() != storeCount())
        throw DataSetError(QStringLiteral("Records were added or deleted since they were kept."));
    bool changed = false;
    for (int p = 0; p < int(kept.size()); ++p) {
        const RecordId id = storeIdAt(p);
        if (storeValues(id) == kept[p]) continue;
        storeRestore(id, kept[p]);
        changed = true;
    }
    if (changed) resync();
}

// Walks the visible records without moving the cursor, so neither scroll events nor notices occur.
// The list passed to visit is refilled for the next record: a callback that wants to keep it must
// copy it rather than hold a reference. A null field pointer gives a null value.
void DataSet::visitRecords(const std::vector<const Field*>& fields,
                           const std::function<void(const QVariantList& values)>& visit) {
    checkActive();
    checkBrowseMode();
    fetchAll();
    // Calculated values are costly, as they may run lookups and a handler, so they are computed
    // only if a non-data field was asked for.
    bool calculated = false;
    for (const Field* f : fields)
        if (f && f->kind_ != FieldKind::Data) calculated = true;
    RecordValues calc;
    QVariantList values(qsizetype(fields.size()));
    const int n = viewCount();
    for (int pos = 0; pos < n; ++pos) {
        const RecordValues& record = storeValues(viewIdAt(pos));
        if (calculated) computeCalc(record, calc);
        for (size_t i = 0; i < fields.size(); ++i)
            values[qsizetype(i)] =
                fields[i] ? valueIn(*fields[i], record, calculated ? &calc : nullptr) : QVariant();
        visit(values);
    }
}

// Fetches the remaining records first, as the last row is not known before. In an empty view
// moveTo receives -1, which means no record.
void DataSet::last() {
    checkActive();
    checkBrowseMode();
    fetchAll();
    if (BeforeScroll) BeforeScroll(*this);
    const int n = viewCount();
    moveTo(n - 1);
    eof_ = true;
    bof_ = n == 0;
    notify(Notice::Scrolled);
    if (AfterScroll) AfterScroll(*this);
}

void DataSet::next() {
    moveBy(1);
}

void DataSet::prior() {
    moveBy(-1);
}

// Returns the number of rows really moved, which is smaller than asked for at the ends. From
// position 3 of 5 rows, moveBy(4) lands on 4, returns 1 and sets eof_.
int DataSet::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    if (distance == 0) return 0;
    // At the end already in that direction, the call does nothing at all: no scroll event and no
    // fetch.
    if ((distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
    // Reaching position p takes p + 1 rows: from 3 by 4 the target is 7, so 8 rows are wanted. The
    // sum is made in 64 bits to avoid overflow with a large distance.
    if (distance > 0) fetchUpTo(qint64(std::max(curPos_, 0)) + distance + 1);
    if (BeforeScroll) BeforeScroll(*this);
    const int n = viewCount();
    int moved = 0;
    if (n == 0) {
        bof_ = eof_ = true;
    } else {
        const qint64 target64 = qint64(std::max(curPos_, 0)) + distance;
        const int target = int(std::clamp<qint64>(target64, 0, n - 1));
        moved = target - std::max(curPos_, 0);
        bof_ = eof_ = false;
        // The end flags are set when the move falls short, not when it lands on the last or first
        // row. A step from row 4 to 5 of 5 leaves eof_ false, and the next step moves 0 and sets
        // it, which is how a loop until eof gets to see the last row.
        if (distance > 0 && moved < distance) eof_ = true;
        if (distance < 0 && moved > distance) bof_ = true;
        if (moved != 0) {
            moveTo(target);
            notify(Notice::Scrolled);
        }
    }
    if (AfterScroll) AfterScroll(*this);
    return moved;
}

// ---------------------------------------------------------------- editing

void DataSet::setState(DataSetState s) {
    if (state_ == s) return;
    state_ = s;
    notify(Notice::EditingChanged);
}

// The answer true means try again. Without a handler, or with the action left at Fail, the caller
// rethrows the store's error; Abort replaces it with OperationAborted, which the retry loops let
// through without asking the handler again.
bool DataSet::runErrorHandler(const ErrorEvent& handler, const std::exception& e) {
    if (!handler) return false;
    DataAction action = DataAction::Fail;
    handler(*this, e, action);
    if (action == DataAction::Abort) throw OperationAborted();
    return action == DataAction::Retry;
}

// Does nothing if an edit or insert is already running, and starts a new record if the view is
// empty. Details linked to this dataset settle their own edits through checkBrowseMode before the
// record is opened.
void DataSet::edit() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    if (viewCount() == 0) {
        append();
        return;
    }
    if (!canModify()) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    checkBrowseMode();
    if (BeforeEdit) BeforeEdit(*this);
    // Repeats as long as OnEditError answers Retry; the state changes only after the record has
    // been read, so a failure leaves the dataset browsing.
    for (;;) {
        try {
            if (curId_ < 0) throw DataSetError(QStringLiteral("Record not found"));
            buffer_ = storeValues(curId_);
            break;
        } catch (const OperationAborted&) {
            throw;
        } catch (const std::exception& e) {
            if (runErrorHandler(OnEditError, e)) continue;
            throw;
        }
    }
    // The untouched copy serves oldFieldValue and is handed to storeUpdate together with the new
    // values.
    oldBuffer_ = buffer_;
    modified_ = false;
    displayRow_ = -1;
    setState(DataSetState::Edit);
    calcCurrent();
    if (AfterEdit) AfterEdit(*this);
}

// Prepares the buffer and the state without telling the links, so that OnNewRecord can fill in
// values before a control shows the row. insertOrAppend sends the notices.
void DataSet::beginInsertAppend(bool append) {
    checkActive();
    if (!canModify()) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    checkBrowseMode();
    if (BeforeInsert) BeforeInsert(*this);
    if (BeforeScroll) BeforeScroll(*this);
    // Remembered so that cancelling the new record can return to the one that was current.
    insertReturnId_ = curId_;
    const int n = viewCount();
    // append puts the row after the last one in view; insert puts it at the cursor, pushing the
    // current row down by one, or at 0 if there is none.
    const int pos = append ? n : std::max(curPos_, 0);
    buffer_ = RecordValues(fieldDefs_.count());
    oldBuffer_.clear();
    initNewRecord(buffer_);
    // Runs after initNewRecord, so the values of the master link win over the defaults and the new
    // record belongs to the current master.
    applyMasterValues(buffer_);
    curPos_ = pos;
    curId_ = -1;
    displayRow_ = -1;
    bof_ = eof_ = false;
    modified_ = false;
    state_ = DataSetState::Insert;  // told to the links below, with the new row
    calcCurrent();
}

void DataSet::append() {
    insertOrAppend(true);
}

void DataSet::insert() {
    insertOrAppend(false);
}

// If OnNewRecord throws, the new record is dropped and the cursor goes back to where it was; the
// links have not heard of the row by then.
void DataSet::insertOrAppend(bool append) {
    beginInsertAppend(append);
    try {
        if (OnNewRecord) OnNewRecord(*this);
    } catch (...) {
        state_ = DataSetState::Browse;
        buffer_.clear();
        resyncAfterCancel();
        throw;
    }
    // Values set by OnNewRecord do not count as input: a new record that the user leaves untouched
    // is cancelled by checkBrowseMode, not posted.
    modified_ = false;
    notify(Notice::EditingChanged);
    notify(Notice::DataSetChanged);
    if (AfterInsert) AfterInsert(*this);
    if (AfterScroll) AfterScroll(*this);
}

// Returns to the record remembered when the insert began, or, if it is no longer visible, to the
// nearest valid position.
void DataSet::resyncAfterCancel() {
    invalidateView();
    const int n = viewCount();
    int pos = viewPositionOf(insertReturnId_);
    if (pos < 0) pos = n > 0 ? std::clamp(curPos_, 0, n - 1) : -1;
    moveTo(pos);
    if (n == 0) bof_ = eof_ = true;
}

// Read-only and auto-increment fields are skipped even if they are required, so an empty one does
// not block the post.
void DataSet::checkRequired() {
    for (const auto& f : fields_) {
        if (f->kind_ != FieldKind::Data || !f->required_ || f->readOnly_) continue;
        if (f->type_ == FieldType::AutoInc) continue;
        if (dsIsNull(buffer_[f->slot_]))
            throw DataSetError(
                QStringLiteral("Field '%1' must have a value").arg(f->displayName()));
    }
}

// Collects pending control input, checks and stores the record, then moves the cursor to it in the
// rebuilt view. The state returns to Browse only after the store has accepted the record, so a
// failure leaves the edit open with its buffer intact.
void DataSet::post() {
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DataSetError(QStringLiteral("Dataset not in edit or insert mode"));
    updateRecord();
    // A control's pending text may have ended the edit itself (its field's text
    // handler posted or cancelled the record): nothing is left to post.
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (BeforePost) BeforePost(*this);
    const bool inserting = state_ == DataSetState::Insert;
    // The required check lies inside the loop, so OnPostError can supply a missing value and
    // answer Retry.
    for (;;) {
        try {
            checkRequired();
            if (inserting) {
                invalidateView();
                const int n = viewCount();
                // The cursor counts visible rows but the store needs its own position. If the view
                // shows the store rows 2, 5 and 9, an insert at view position 1 goes to store
                // position 5. A cursor behind the last visible row means the end of the store.
                const int storePos =
                    curPos_ < n ? storePositionOf(viewIdAt(curPos_)) : storeCount();
                // The id given by the store makes the new record the current one, and
                // viewPositionOf finds it below even if the store placed it elsewhere.
                curId_ =
                    storeInsert(buffer_, storePos < 0 ? storeCount() : storePos, addRecordMode_);
            } else {
                storeUpdate(curId_, buffer_, oldBuffer_);
            }
            break;
        } catch (const OperationAborted&) {
            throw;
        } catch (const std::exception& e) {
            if (runErrorHandler(OnPostError, e)) continue;
            throw;
        }
    }
    state_ = DataSetState::Browse;
    modified_ = false;
    buffer_.clear();
    oldBuffer_.clear();
    invalidateView();
    const int n = viewCount();
    int pos = viewPositionOf(curId_);
    if (pos < 0) pos = n > 0 ? std::clamp(curPos_, 0, n - 1) : -1;  // filtered out
    moveTo(pos);
    if (n == 0) bof_ = eof_ = true;
    notify(Notice::EditingChanged);
    notify(Notice::DataSetChanged);
    if (AfterPost) AfterPost(*this);
}

// Outside an edit or insert this does nothing. A cancelled insert needs the cursor moved back,
// while a cancelled edit stays on its record.
void DataSet::cancel() {
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (BeforeCancel) BeforeCancel(*this);
    const bool wasInsert = state_ == DataSetState::Insert;
    state_ = DataSetState::Browse;
    buffer_.clear();
    oldBuffer_.clear();
    modified_ = false;
    displayRow_ = -1;
    if (wasInsert) {
        resyncAfterCancel();
    } else {
        // The calculated values still belong to the discarded buffer and have to be computed again
        // from the stored record.
        calcCurrent();
    }
    notify(Notice::EditingChanged);
    notify(Notice::DataSetChanged);
    if (AfterCancel) AfterCancel(*this);
}

// During an insert nothing is stored yet, so deleting means cancelling. During an edit the changes
// are not posted first: the record goes, and the buffer with it.
void DataSet::deleteRecord() {
    checkActive();
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (viewCount() == 0 || curId_ < 0)
        throw DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!canModify()) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    // Sends just the notice, so that linked details settle their edits while their master record
    // still exists.
    if (state_ == DataSetState::Browse) notify(Notice::CheckBrowseMode);
    if (BeforeDelete) BeforeDelete(*this);
    if (BeforeScroll) BeforeScroll(*this);
    for (;;) {
        try {
            storeDelete(curId_);
            break;
        } catch (const OperationAborted&) {
            throw;
        } catch (const std::exception& e) {
            if (runErrorHandler(OnDeleteError, e)) continue;
            throw;
        }
    }
    const bool wasEditing = state_ == DataSetState::Edit;
    state_ = DataSetState::Browse;
    buffer_.clear();
    oldBuffer_.clear();
    modified_ = false;
    invalidateView();
    const int n = viewCount();
    // The position is kept, so the row after the deleted one becomes current. Deleting the last of
    // 5 rows leaves 4, and position 4 becomes 3.
    moveTo(n > 0 ? std::clamp(curPos_, 0, n - 1) : -1);
    bof_ = n == 0;
    eof_ = n == 0;
    if (wasEditing) notify(Notice::EditingChanged);
    notify(Notice::DataSetChanged);
    if (AfterDelete) AfterDelete(*this);
    if (AfterScroll) AfterScroll(*this);
}

// Creates and posts a record in one step, without OnNewRecord and AfterInsert. Values are paired
// with the fields in field order, those left over on either side are ignored, and a value standing
// at a non-data field is skipped.
void DataSet::addRecord(const QVariantList& values, bool append) {
    checkActive();
    if (!canModify()) throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
    checkBrowseMode();
    if (BeforeInsert) BeforeInsert(*this);
    if (BeforeScroll) BeforeScroll(*this);
    insertReturnId_ = curId_;
    const int n = viewCount();
    buffer_ = RecordValues(fieldDefs_.count());
    oldBuffer_.clear();
    initNewRecord(buffer_);
    applyMasterValues(buffer_);
    curPos_ = append ? n : std::max(curPos_, 0);
    curId_ = -1;
    bof_ = eof_ = false;  // the cursor stands on the new record, not before or after the rows
    state_ = DataSetState::Insert;
    modified_ = false;
    // Tells storeInsert how the record was made. It is cleared on both ways out, since a flag left
    // set would mark later ordinary inserts as well.
    addRecordMode_ = true;
    try {
        int i = 0;
        for (const auto& f : fields_) {
            if (i >= values.size()) break;
            // A null in the list keeps what initNewRecord or the master link put there; it does
            // not clear the field.
            if (f->kind_ == FieldKind::Data && !dsIsNull(values.at(i)))
                buffer_[f->slot_] = fitFieldValue(*f, f->convert(values.at(i)));
            ++i;
        }
        calcCurrent();
        post();
    } catch (...) {
        addRecordMode_ = false;
        // If the record was stored and a later handler threw, the state is already Browse and the
        // new record stays.
        if (state_ == DataSetState::Insert) {
            // Nothing was stored: the dataset stays as it was.
            state_ = DataSetState::Browse;
            buffer_.clear();
            modified_ = false;
            resyncAfterCancel();
            notify(Notice::DataSetChanged);
        }
        throw;
    }
    addRecordMode_ = false;
    if (AfterScroll) AfterScroll(*this);
}

void DataSet::appendRecord(const QVariantList& values) {
    addRecord(values, true);
}

void DataSet::insertRecord(const QVariantList& values) {
    addRecord(values, false);
}

// Call this before anything that moves the cursor or changes the view. The notice reaches linked
// details first so they settle their own edits; then pending control input is collected, and the
// record is posted if modified or cancelled if not. A failing post throws, so the caller's move
// does not take place.
void DataSet::checkBrowseMode() {
    checkActive();
    notify(Notice::CheckBrowseMode);
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        updateRecord();
        // Collecting the input may run handlers that end the edit themselves, and then there is
        // nothing left to settle.
        if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
        if (modified_)
            post();
        else
            cancel();
    }
}

// Has the controls write their pending input into the buffer through their links. The notice is
// delivered even while controls are disabled.
void DataSet::updateRecord() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DataSetError(QStringLiteral("Dataset not in edit or insert mode"));
    notify(Notice::UpdateData);
}

// ---------------------------------------------------------------- bookmarks

Bookmark DataSet::bookmark() const {
    // A new record has no id before it is posted, so an insert gives a null bookmark.
    if (!active() || state_ == DataSetState::Insert) return {};
    return Bookmark{curId_};
}

// A bookmark holds an id, not a position, so it survives reordering but is not valid while a
// filter hides its record.
bool DataSet::bookmarkValid(const Bookmark& bm) const {
    return active() && !bm.isNull() && viewPositionOf(bm.id) >= 0;
}

// The position is looked up after checkBrowseMode, because a post may change the view and shift
// the rows.
void DataSet::gotoBookmark(const Bookmark& bm) {
    checkActive();
    checkBrowseMode();
    const int pos = viewPositionOf(bm.id);
    if (bm.isNull() || pos < 0) throw DataSetError(QStringLiteral("Record not found"));
    if (BeforeScroll) BeforeScroll(*this);
    moveTo(pos);
    bof_ = eof_ = false;
    notify(Notice::Scrolled);
    if (AfterScroll) AfterScroll(*this);
}

// Orders by position in the view, not by id: positions 2 and 5 give -1. Bookmarks that cannot be
// found come last and are equal to each other.
int DataSet::compareBookmarks(const Bookmark& a, const Bookmark& b) const {
    const int pa = active() && !a.isNull() ? viewPositionOf(a.id) : -1;
    const int pb = active() && !b.isNull() ? viewPositionOf(b.id) : -1;
    if (pa < 0 && pb < 0) return 0;
    if (pa < 0) return 1;
    if (pb < 0) return -1;
    return dsSign(pa, pb);
}

// ---------------------------------------------------------------- searching

namespace {

// Brings the two accepted forms to one list: a bare value for a single key, or a flat list with at
// least as many values as keys. Extra values are kept but not compared.
QVariantList dsKeyValues(const QVariant& values, int keyCount) {
    if (values.typeId() == QMetaType::QVariantList) {
        const QVariantList list = values.toList();
        for (const QVariant& v : list)
            if (v.typeId() == QMetaType::QVariantList)
                throw DataSetError(
                    QStringLiteral("Values variant array has invalid dimension count"));
        if (list.size() < keyCount) throw DataSetError(QStringLiteral("More fields than values"));
        return list;
    }
    if (keyCount > 1) throw DataSetError(QStringLiteral("More fields than values"));
    return {values};
}

}  // namespace

// Each key field must match. Calculated values are computed at most once for a record, and not
// before a key needs them.
bool DataSet::keysMatch(const RecordValues& values, const QList<Field*>& keys,
                        const QVariantList& wanted, LocateOptions options) const {
    RecordValues calc;
    bool calcDone = false;
    for (int i = 0; i < keys.size(); ++i) {
        const Field& f = *keys[i];
        if (f.kind_ != FieldKind::Data && !calcDone) {
            computeCalc(values, calc);
            calcDone = true;
        }
        const QVariant have = valueIn(f, values, calcDone ? &calc : nullptr);
        const QVariant& want = wanted.at(i);
        const bool hn = dsIsNull(have), wn = dsIsNull(want);
        if (hn || wn) {
            if (hn && wn) continue;
            // An empty text looked for matches a missing text.
            if (wn || !isTextType(f.type_) || !want.toString().isEmpty()) return false;
            continue;
        }
        if (isTextType(f.type_)) {
            const QString h = have.toString();
            const QString w = want.toString();
            const Qt::CaseSensitivity cs =
                options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // Text is compared as written, without the locale rules of compareValues. With
            // partialKey the wanted text needs to be just the beginning, so "An" finds "Anna".
            if (options.partialKey ? !h.startsWith(w, cs) : h.compare(w, cs) != 0) return false;
            continue;
        }
        QVariant w;
        // A wanted value that cannot be converted to the field's type cannot be in the record, so
        // it counts as no match and not as an error.
        try {
            w = f.convert(want);
        } catch (const DataSetError&) {
            return false;
        }
        if (compareValues(have, w) != 0) return false;
    }
    return true;
}

// Searches the visible rows from the top, wherever the cursor stands, and gives the first match or
// -1.
int DataSet::findRecord(const QList<Field*>& keys, const QVariantList& values,
                        LocateOptions options) const {
    const int n = viewCount();
    for (int pos = 0; pos < n; ++pos)
        if (keysMatch(storeValues(viewIdAt(pos)), keys, values, options)) return pos;
    return -1;
}

// If nothing is found, the cursor stays where it is and no scroll event occurs, though a pending
// edit has been settled by then. Records are fetched to the end first, so a match far down is not
// missed.
bool DataSet::locate(const QString& keyFields, const QVariant& values, LocateOptions options) {
    checkActive();
    checkBrowseMode();
    const QList<Field*> keys = fieldList(keyFields);
    if (keys.isEmpty()) throw DataSetError(QStringLiteral("There must be at least one field"));
    const QVariantList wanted = dsKeyValues(values, int(keys.size()));
    fetchAll();
    const int pos = findRecord(keys, wanted, options);
    if (pos < 0) return false;
    if (BeforeScroll) BeforeScroll(*this);
    moveTo(pos);
    // The cursor stands on a record that was found, so both flags are cleared even if it is the
    // first or the last row.
    bof_ = eof_ = false;
    notify(Notice::Scrolled);
    if (AfterScroll) AfterScroll(*this);
    return true;
}

// Reads from another record without moving the cursor or settling an edit, which makes it usable
// for lookup fields. It compares stored records, so input not yet posted is not seen. One result
// field gives its bare value, several give a list, and no match gives null.
QVariant DataSet::lookup(const QString& keyFields, const QVariant& values,
                         const QString& resultFields) {
    checkActive();
    const QList<Field*> keys = fieldList(keyFields);
    if (keys.isEmpty()) throw DataSetError(QStringLiteral("There must be at least one field"));
    const QList<Field*> results = fieldList(resultFields);
    const QVariantList wanted = dsKeyValues(values, int(keys.size()));
    fetchAll();
    const int pos = findRecord(keys, wanted, {});
    if (pos < 0) return QVariant();
    const RecordValues& rec = storeValues(viewIdAt(pos));
    RecordValues calc;
    if (calcCount_ > 0) computeCalc(rec, calc);
    if (results.size() == 1) return valueIn(*results.first(), rec, &calc);
    QVariantList out;
    for (const Field* f : results) out << valueIn(*f, rec, &calc);
    return out;
}

// ---------------------------------------------------------------- filtering

int DataSet::rewindView() {
    // Places the cursor on the first row of a freshly built view. It leaves the notice to its
    // callers, as open and a filter change tell the links different things.
    invalidateView();
    const int n = viewCount();
    moveTo(n > 0 ? 0 : -1);
    bof_ = true;
    eof_ = n == 0;
    return n;
}

void DataSet::setFiltered(bool v) {
    if (filtered_ == v) return;
    // A pending edit is settled while the old filter still holds, so its position refers to the
    // rows it was made among.
    if (active()) checkBrowseMode();
    filtered_ = v;
    if (!active()) return;
    rewindView();
    notify(Notice::DataSetChanged);
}

// The view is kept after it is built, so a condition that OnFilterRecord reads from elsewhere
// takes effect only after this call. The current record stays current if it still passes.
void DataSet::refilter() {
    if (!active()) return;
    checkBrowseMode();
    resync();
}

// ---------------------------------------------------------------- master/detail

DataSource* DataSet::masterSource() const {
    return masterLink_ ? masterLink_->dataSource() : nullptr;
}

// Follows the chain of masters upwards from the new source and refuses it if this dataset turns up
// there, since the two would then rebuild each other.
void DataSet::setMasterSource(DataSource* source) {
    if (source == masterSource()) return;
    if (source) {
        DataSet* ds = source->dataSet();
        // The limit ends the walk if the chain above has a loop that does not include this
        // dataset.
        for (int guard = 0; ds && guard < 1000; ++guard) {
            if (ds == this)
                throw DataSetError(
                    QStringLiteral("Selfreferencing master/detail relations not allowed."));
            DataSource* up = ds->masterSource();
            ds = up ? up->dataSet() : nullptr;
        }
    }
    if (!masterLink_) masterLink_ = std::make_unique<MasterLink>(this);
    masterLink_->setDataSource(source);
    // Needed apart from the link's own events: going from one active master to another leaves the
    // link active, so it reports no change by itself.
    linkMasterChanged();
}

void DataSet::setMasterFields(const QString& fields) {
    if (masterFields_ == fields) return;
    masterFields_ = fields;
    linkMasterChanged();
}

bool DataSet::isLinkedTo(const DataSource* source) const {
    if (!source) return false;
    const DataSet* ds = source->dataSet();
    for (int guard = 0; ds && guard < 1000; ++guard) {
        if (ds == this) return true;
        const DataSource* up = ds->masterSource();
        ds = up ? up->dataSet() : nullptr;
    }
    return false;
}

// The detail names default to the master names, for links where both sides call the field the
// same. Otherwise the lists are paired by position: "ID" and "ORDER_ID" link the detail's ORDER_ID
// to the master's ID.
QStringList DataSet::detailFieldNames() const {
    const QString& names = detailFields_.trimmed().isEmpty() ? masterFields_ : detailFields_;
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) out << n.trimmed();
    return out;
}

// Reads the master's current field values in the order of masterFields_. The list is empty when
// the link is not active, and a name the master does not have throws.
QVariantList DataSet::masterValues() const {
    if (!masterLink_ || !masterLink_->active()) return {};
    DataSet* master = masterLink_->dataSet();
    if (!master) return {};
    QVariantList out;
    for (Field* f : master->fieldList(masterFields_)) out << f->value();
    return out;
}

// Compares pair by pair and stops at the shorter list. With the master's ID at 7 linked to
// ORDER_ID, records with ORDER_ID 7 pass; a master value that does not fit the detail field's type
// matches no record.
bool DataSet::acceptsMasterRecord(const RecordValues& values) const {
    const QStringList names = detailFieldNames();
    const QVariantList mv = masterValues();
    RecordValues calc;
    bool calcDone = false;
    for (int i = 0; i < names.size() && i < mv.size(); ++i) {
        const Field* f = findField(names[i]);
        if (!f) throw DataSetError(QStringLiteral("Field '%1' not found").arg(names[i]));
        if (f->kind_ != FieldKind::Data && !calcDone) {
            computeCalc(values, calc);
            calcDone = true;
        }
        QVariant want;
        try {
            want = f->convert(mv[i]);
        } catch (const DataSetError&) {
            return false;
        }
        if (compareValues(valueIn(*f, values, calcDone ? &calc : nullptr), want) != 0) return false;
    }
    return true;
}

// Fills what it can: a field that is missing or calculated, or a value that does not convert, is
// passed over, so starting a new record does not fail for it.
void DataSet::applyMasterValues(RecordValues& values) const {
    const QVariantList mv = masterValues();
    if (mv.isEmpty()) return;
    const QStringList names = detailFieldNames();
    for (int i = 0; i < names.size() && i < mv.size(); ++i) {
        const Field* f = findField(names[i]);
        if (!f || f->kind_ != FieldKind::Data) continue;
        try {
            values[f->slot_] = fitFieldValue(*f, f->convert(mv[i]));
        } catch (const DataSetError&) {
        }
    }
}

void DataSet::masterChanged() {
    rewindView();
    notify(Notice::DataSetChanged);
}

// Settling the detail's edit can run handlers that touch the master again. The flag keeps such a
// nested call from starting a second rebuild, and it is cleared on an exception too, or the detail
// would stop following its master.
void DataSet::linkMasterChanged() {
    if (!active() || state_ == DataSetState::Opening || inMasterChange_) return;
    inMasterChange_ = true;
    try {
        if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) checkBrowseMode();
        masterChanged();
    } catch (...) {
        inMasterChange_ = false;
        throw;
    }
    inMasterChange_ = false;
}

// ---------------------------------------------------------------- controls

void DataSet::disableControls() {
    // Calls nest, and the outermost one notes whether the dataset was open so that enableControls
    // can tell if that changed. Linked details hear of the master through the same notices, so
    // they do not follow its moves while controls are off.
    if (disableCount_++ == 0) {
        pendingChange_ = false;
        pendingActive_ = false;
        pendingActiveValue_ = active();
    }
}

// The last matching call sends one notice in place of those held back, and linked details catch up
// with it. A surplus call is ignored, so the count cannot go below zero.
void DataSet::enableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    if (pendingActive_ || pendingActiveValue_ != active())
        notify(Notice::ActiveChanged);
    else if (active())
        notify(Notice::DataSetChanged);
}

// Passes a notice to the sources, which hand it to their links. It runs over a copy and checks
// that the source is still attached, because a handler may destroy or detach one on the way.
void DataSet::notify(Notice n, Field* f) {
    if (disableCount_ > 0) {
        switch (n) {
            case Notice::UpdateData:
            case Notice::CheckBrowseMode:
                break;  // still delivered: pending control values must reach the record
            case Notice::ActiveChanged:
                pendingActive_ = true;
                return;
            default:
                pendingChange_ = true;
                return;
        }
    }
    const auto sources = sources_;
    for (DataSource* s : sources) {
        if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) continue;
        s->deliver(int(n), f);
    }
}

// ---------------------------------------------------------------- link rows

int DataSet::linkRowCount() const {
    // Links see the record being inserted as an extra row, so their count is one more than the
    // view's until it is posted or cancelled.
    if (!active()) return 0;
    return viewCount() + (state_ == DataSetState::Insert ? 1 : 0);
}

int DataSet::currentLinkRow() const {
    return std::max(curPos_, 0);
}

// Maps a row as the links count it to its values. During an insert at position 2, rows 0 and 1 are
// view rows 0 and 1, row 2 is the buffer, and row 3 is view row 2.
RecordValues DataSet::linkRowValues(int row) const {
    if (state_ == DataSetState::Insert) {
        if (row == curPos_) return buffer_;
        return storeValues(viewIdAt(row > curPos_ ? row - 1 : row));
    }
    if (state_ == DataSetState::Edit && row == curPos_) return buffer_;
    return storeValues(viewIdAt(row));
}

// Lets a control draw another row through the ordinary fields: reads then come from a copy of that
// row while the cursor stays. Choosing the current row, or one out of range, ends this, and
// drawing code must finish that way, or fields go on reading the drawn row.
void DataSet::setDisplayRow(int row) {
    if (!active() || row < 0 || row >= linkRowCount() || row == currentLinkRow()) {
        displayRow_ = -1;
        return;
    }
    displayValues_ = linkRowValues(row);
    if (calcCount_ > 0)
        computeCalc(displayValues_, displayCalc_);
    else
        displayCalc_.clear();
    displayRow_ = row;
}

// ---------------------------------------------------------------- blobs

std::unique_ptr<QIODevice> DataSet::createBlobStream(Field& field, BlobMode mode) {
    // Reading gives a copy of the field's bytes and works in browse state. Writing needs an edit
    // or insert, and the field changes when the stream is closed, not at each write.
    checkActive();
    if (mode == BlobMode::Read) {
        auto s = std::make_unique<DataSetBlobStream>(&field, false);
        s->setData(field.asBytes());
        s->open(QIODevice::ReadOnly);
        return s;
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DataSetError(QStringLiteral("Dataset is not in edit mode."));
    if (!loading_ && (field.readOnly() || !canModify()))
        throw DataSetError(QStringLiteral("Field %1 is read only").arg(field.displayName()));
    auto s = std::make_unique<DataSetBlobStream>(&field, true);
    // Plain write mode starts with an empty buffer, so closing the stream without writing sets the
    // field to null.
    if (mode == BlobMode::ReadWrite) s->setData(field.asBytes());
    s->open(QIODevice::ReadWrite);
    return s;
}

// ---------------------------------------------------------------- DataSource

// Neither end of a source needs to be let go of by hand: a dataset that dies
// first detaches its sources, a source that dies first detaches its links, and
// the links (grids, bound edits) then show nothing until they get another one.

DataSource::DataSource(DataSet* dataSet) {
    setDataSet(dataSet);
}

DataSource::~DataSource() {
    // Each link (a grid, a bound edit) lets go of this source before it hears
    // of it, one at a time: its handler may destroy or re-point another link.
    while (!links_.empty()) {
        DataLink* l = links_.back();
        links_.pop_back();
        l->source_ = nullptr;
        l->syncActive();
    }
    if (dataSet_) {
        auto& v = dataSet_->sources_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

void DataSource::setDataSet(DataSet* dataSet) {
    if (dataSet_ == dataSet) return;
    if (dataSet && dataSet->isLinkedTo(this))
        throw DataSetError(QStringLiteral("Circular datalinks are not allowed"));
    if (dataSet_) {
        auto& v = dataSet_->sources_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->sources_.push_back(this);
    // Brought up to date before the links and handlers run, so a notice they cause does not report
    // the same change of state again.
    lastState_ = state();
    const auto links = links_;
    for (DataLink* l : links) l->syncActive();
    if (OnStateChange) OnStateChange(*this);
}

// Disabling a source makes its links inactive, as if the dataset were closed, though the dataset
// itself is not touched.
void DataSource::setEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    const auto links = links_;
    for (DataLink* l : links) l->syncActive();
}

DataSetState DataSource::state() const {
    return dataSet_ ? dataSet_->state() : DataSetState::Inactive;
}

// Starts an edit only from Browse and only if autoEdit is set; otherwise it does nothing, and the
// caller has to look at the state to learn the outcome.
void DataSource::edit() {
    if (autoEdit && dataSet_ && dataSet_->state() == DataSetState::Browse) dataSet_->edit();
}

void DataSource::addLink(DataLink* link) {
    links_.push_back(link);
}

void DataSource::removeLink(DataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

// A disabled source passes nothing on, not even the request for pending input. Links are served
// before the source's own events, so a handler finds the links already in step.
void DataSource::deliver(int notice, Field* field) {
    if (!enabled_) return;
    const auto links = links_;
    for (DataLink* l : links) {
        if (std::find(links_.begin(), links_.end(), l) == links_.end()) continue;
        l->deliver(notice, field);
    }
    using N = DataSet::Notice;
    switch (N(notice)) {
        case N::ActiveChanged:
        case N::DataSetChanged:
        case N::Scrolled:
        case N::LayoutChanged:
            if (OnDataChange) OnDataChange(*this, nullptr);
            break;
        case N::RecordChanged:
            if (OnDataChange) OnDataChange(*this, field);
            break;
        case N::UpdateData:
            if (OnUpdateData) OnUpdateData(*this);
            break;
        default:
            break;
    }
    // Several kinds of notice can follow a change of state, so the state is compared with the last
    // one reported and OnStateChange runs once for a change.
    if (state() != lastState_) {
        lastState_ = state();
        if (OnStateChange) OnStateChange(*this);
    }
}

// ---------------------------------------------------------------- DataLink

DataLink::DataLink() = default;

// Leaves the source without a syncActive call, because the overrides of a derived link no longer
// exist at this point.
DataLink::~DataLink() {
    if (source_) source_->removeLink(this);
    source_ = nullptr;
}

void DataLink::setDataSource(DataSource* source) {
    if (source_ == source) return;
    if (source_) source_->removeLink(this);
    source_ = source;
    if (source_) source_->addLink(this);
    syncActive();
}

DataSet* DataLink::dataSet() const {
    return source_ ? source_->dataSet() : nullptr;
}

void DataLink::setReadOnly(bool v) {
    if (readOnly_ == v) return;
    readOnly_ = v;
    syncEditing();
}

// Asks for an edit and reports whether it was granted. The editing flag is read again directly, as
// the notice may be held back while controls are disabled.
bool DataLink::edit() {
    if (!readOnly_ && source_ && active_) source_->edit();
    syncEditing();
    return editing_;
}

void DataLink::updateRecord() {
    DataSet* ds = dataSet();
    if (ds && active_) ds->updateRecord();
}

// A link is active when it has an enabled source with an open dataset. The flag, the window and
// then the handler come in that order, so activeChanged can already read rows.
void DataLink::syncActive() {
    const bool a = source_ && source_->enabled_ && source_->dataSet_ && source_->dataSet_->active();
    if (a != active_) {
        active_ = a;
        first_ = 0;
        if (a) adjustWindow();
        activeChanged();
    }
    syncEditing();
}

// Reports a change once, whether it comes from the dataset's state, from the link's read-only flag
// or from the link becoming inactive.
void DataLink::syncEditing() {
    DataSet* ds = dataSet();
    const bool e = active_ && !readOnly_ && ds &&
                   (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert);
    if (e != editing_) {
        editing_ = e;
        editingChanged();
    }
}

// Shifts the window of rows a control shows by as little as needed to hold the current row, and
// returns the shift. With 5 rows shown from 0 and the cursor on 7 of 20, first_ becomes 3 and the
// result is 3.
int DataLink::adjustWindow() {
    DataSet* ds = dataSet();
    const int old = first_;
    if (!ds || !active_) {
        first_ = 0;
        return 0;
    }
    const int count = ds->linkRowCount();
    const int cur = ds->currentLinkRow();
    if (count <= 0) {
        first_ = 0;
        return first_ - old;
    }
    if (cur < first_)
        first_ = cur;
    else if (cur >= first_ + bufferCount_)
        first_ = cur - bufferCount_ + 1;
    // Avoids blank lines at the end when rows have gone: 5 rows shown from 8 with 10 left start at
    // 5. If fewer rows exist than fit, the window starts at 0.
    if (first_ + bufferCount_ > count) first_ = std::max(0, count - bufferCount_);
    return first_ - old;
}

// At least one row is kept, since the current row has to fit in the window.
void DataLink::setBufferCount(int count) {
    count = std::max(1, count);
    if (count == bufferCount_) return;
    bufferCount_ = count;
    if (active_) {
        adjustWindow();
        dataSetChanged();
    }
}

// Counts the rows filled in the window: 3 records in a window of 5 give 3.
int DataLink::recordCount() const {
    DataSet* ds = dataSet();
    if (!ds || !active_) return 0;
    return std::clamp(ds->linkRowCount() - first_, 0, bufferCount_);
}

// The cursor's row counted from the top of the window: row 7 with the window at 3 gives 4.
int DataLink::activeRecord() const {
    DataSet* ds = dataSet();
    if (!ds || !active_) return 0;
    return ds->currentLinkRow() - first_;
}

// Selects the window row that field reads refer to, for drawing. Passing activeRecord() ends it,
// because that is the current row again.
void DataLink::setActiveRecord(int row) {
    DataSet* ds = dataSet();
    if (!ds || !active_) return;
    ds->setDisplayRow(first_ + row);
}

// Uses the same shift as linkRowValues: rows below a record being inserted are one further down
// than in the view. The new record itself has no id yet and gives a null bookmark.
Bookmark DataLink::rowBookmark(int row) const {
    DataSet* ds = dataSet();
    if (!ds || !active_ || row < 0 || row >= recordCount()) return {};
    const int linkRow = first_ + row;
    if (ds->state_ == DataSetState::Insert) {
        if (linkRow == ds->curPos_) return {};
        return Bookmark{ds->viewIdAt(linkRow > ds->curPos_ ? linkRow - 1 : linkRow)};
    }
    return Bookmark{ds->viewIdAt(linkRow)};
}

// An inactive link stands at both ends at once, so loops that run until an end stop at once.
bool DataLink::bof() const {
    DataSet* ds = dataSet();
    return !ds || !active_ || ds->bof();
}

bool DataLink::eof() const {
    DataSet* ds = dataSet();
    return !ds || !active_ || ds->eof();
}

int DataLink::moveBy(int distance) {
    DataSet* ds = dataSet();
    if (!ds || !active_) return 0;
    return ds->moveBy(distance);
}

void DataLink::deliver(int notice, Field* field) {
    using N = DataSet::Notice;
    switch (N(notice)) {
        case N::ActiveChanged:
            syncActive();
            break;
        case N::DataSetChanged:
            // The dataset may have become available without the link hearing of it, so activity is
            // checked before the notice is passed on.
            if (!active_) {
                syncActive();
                break;
            }
            adjustWindow();
            syncEditing();
            dataSetChanged();
            break;
        case N::RecordChanged:
            if (active_) recordChanged(field);
            break;
        case N::Scrolled:
            // Hands the window's shift to the control, which can then scroll its picture by that
            // many rows; 0 means only the current row moved within it.
            if (active_) dataSetScrolled(adjustWindow());
            break;
        case N::EditingChanged:
            syncEditing();
            break;
        case N::LayoutChanged:
            if (active_) {
                adjustWindow();
                layoutChanged();
            }
            break;
        case N::UpdateData:
            // Writing a value can run handlers that ask for pending input again. The flag stops
            // this link from being entered twice and is cleared on an exception, or later input
            // would not be collected.
            if (active_ && !inUpdate_) {
                inUpdate_ = true;
                try {
                    updateData();
                } catch (...) {
                    inUpdate_ = false;
                    throw;
                }
                inUpdate_ = false;
            }
            break;
        case N::CheckBrowseMode:
            if (active_) checkBrowseMode();
            break;
        case N::FocusControl:
            break;
    }
}

// ---------------------------------------------------------------- FieldDataLink

void FieldDataLink::setFieldName(const QString& name) {
    if (fieldName_ == name) return;
    fieldName_ = name;
    // While the link is inactive this leaves the field null; activeChanged binds it when the
    // dataset opens.
    bindField();
    if (OnDataChange) OnDataChange();
}

// An unknown name leaves the field null instead of throwing, so a control bound to it shows
// nothing.
void FieldDataLink::bindField() {
    DataSet* ds = dataSet();
    field_ = (active() && ds && !fieldName_.isEmpty()) ? ds->findField(fieldName_) : nullptr;
}

void FieldDataLink::reset() {
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

// The field is bound before the handlers run because they read it. Input still marked as pending
// is given up, as its record is no longer the one shown.
void FieldDataLink::activeChanged() {
    bindField();
    modified_ = false;
    if (OnActiveChange) OnActiveChange();
    if (OnDataChange) OnDataChange();
}

void FieldDataLink::layoutChanged() {
    bindField();
    if (OnDataChange) OnDataChange();
}

// A new value for the field, or for the whole record, replaces what the control shows, so its
// pending mark is cleared. Changes to other fields are ignored and leave unfinished input in
// place.
void FieldDataLink::recordChanged(Field* field) {
    if (field == nullptr || field == field_) {
        modified_ = false;
        if (OnDataChange) OnDataChange();
    }
}

void FieldDataLink::editingChanged() {
    if (OnEditingChange) OnEditingChange();
}

// Has the control write its input only if something was typed. If the handler throws, the mark
// stays set and the input is still pending for the next attempt.
void FieldDataLink::updateData() {
    if (modified_) {
        if (field_ && OnUpdateData) OnUpdateData();
        modified_ = false;
    }
}

// Reports the request as handled only if a focus handler exists, so the dataset goes on to another
// control bound to the same field.
void FieldDataLink::focusControl(Field& field, bool& handled) {
    if (&field == field_ && OnFocus) {
        OnFocus();
        handled = true;
    }
}

}  // namespace erp::db
