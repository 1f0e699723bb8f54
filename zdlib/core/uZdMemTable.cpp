/*
 * Keeps the records of a dataset in memory, in a store that tables attached to one another share,
 * while each table has its own set of indexes and its own cursor. The dataset base class works
 * with positions and record ids, which the store hooks translate through the current index.
 * Opening fixes the definitions, makes and fills the indexes, then loads a persistent file;
 * closing writes that file back before the records go. Loading from a file or another dataset
 * passes through append and post, so events see the rows, and saving reads the store directly
 * without moving the cursor.
 */
#include "zdlib/core/uZdMemTable.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtGlobal>
#include <functional>

#include "platform/AppMessages.h"

namespace erp::zdlib {

using db::DataSetState;
using db::Field;
using db::RecordId;
using db::RecordValues;

namespace {

// Position of a calculated or lookup field among the calculated values.
int zdMemCalcSlot(const db::DataSet& ds, const Field& f) {
    // With the fields A (data), B (calculated), C (data) and D (lookup), B has slot 0 and D slot
    // 1. The field is recognised by its address; for a data field the result means nothing, so
    // callers test the kind first.
    int k = 0;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const Field& g = ds.field(i);
        if (&g == &f) return k;
        if (g.fieldKind() != FieldKind::Data) ++k;
    }
    return -1;
}

// Rows of the table for the writers, read straight from the store in the
// current order; the table's cursor does not move.
class ZdMemTableRows : public ZdFileRowSource {
  public:
    // The entries and the two slot lists are held by reference and must outlive this object; the
    // callbacks give it access to protected members of the table.
    ZdMemTableRows(
        TZdCustomMemTable& table, const std::vector<ZdRecord*>& entries, bool all,
        std::function<bool(const RecordValues&)> visible,
        std::function<RecordValues(const RecordValues&)> calc,
        std::function<void(const RecordValues&, const std::function<void()>&)> withRecord,
        const std::vector<int>& cellSlots, const std::vector<bool>& calcField)
        : table_(table),
          entries_(entries),
          all_(all),
          visible_(std::move(visible)),
          calc_(std::move(calc)),
          withRecord_(std::move(withRecord)),
          cellSlots_(cellSlots),
          calcField_(calcField) {}

    // Starts in front of the first entry and stops on the next row to be written. Visibility is
    // tested first, so OnSaveRecord is asked only about rows that pass the filter.
    bool next() override {
        while (++at_ < int(entries_.size())) {
            const RecordValues& v = entries_[size_t(at_)]->cells;
            if (!all_ && !visible_(v)) continue;
            // The calculated values belong to one row; they are worked out again at the first
            // calculated field asked for.
            haveCalc_ = false;
            bool accept = true;
            // The handler runs with this record put in place as the table's temporary record, so
            // the fields it reads show the row being written and not the cursor's.
            if (table_.OnSaveRecord) withRecord_(v, [&] { table_.OnSaveRecord(table_, accept); });
            if (accept) return true;
        }
        return false;
    }
    QVariant value(int field) override {
        const RecordValues& v = entries_[size_t(at_)]->cells;
        const int slot = cellSlots_[size_t(field)];
        // A field without a stored place, marked -1 by writeForm, is written as null.
        if (slot < 0) return {};
        // A record with fewer cells than the table has fields gives null for the rest.
        if (!calcField_[size_t(field)]) return slot < v.size() ? v[slot] : QVariant();
        if (!haveCalc_) {
            calcValues_ = calc_(v);
            haveCalc_ = true;
        }
        return slot < calcValues_.size() ? calcValues_[slot] : QVariant();
    }
    void beforeValue(int field) override {
        // The writer may be working from the field list noted at opening while the table has no
        // fields left; there is then no field to hand to the handler.
        if (!table_.OnSaveField || field >= table_.fieldCount()) return;
        withRecord_(entries_[size_t(at_)]->cells,
                    [&] { table_.OnSaveField(table_, field, table_.field(field)); });
    }

  private:
    TZdCustomMemTable& table_;
    const std::vector<ZdRecord*>& entries_;
    bool all_;
    std::function<bool(const RecordValues&)> visible_;
    std::function<RecordValues(const RecordValues&)> calc_;
    std::function<void(const RecordValues&, const std::function<void()>&)> withRecord_;
    const std::vector<int>& cellSlots_;
    const std::vector<bool>& calcField_;
    int at_ = -1;
    bool haveCalc_ = false;
    RecordValues calcValues_;
};

}  // namespace

TZdCustomMemTable::TZdCustomMemTable() : store_(std::make_shared<ZdRecordStore>()) {
    // Lets another table on the same store reach this one from the list of users when it passes on
    // a change.
    indexes_.owner = this;
}

TZdCustomMemTable::~TZdCustomMemTable() {
    // Closed here and not left to the base class, whose destructor no longer reaches the overrides
    // of this class.
    try {
        close();
    } catch (...) {
        // A persistent file that cannot be written is lost with the table.
    }
    // The store may live on in attached tables and must not keep a pointer to the indexes
    // destroyed with this table.
    store_->removeUser(&indexes_);
    // Attached tables keep the shared records but lose their link, which would otherwise point to
    // a destroyed table.
    for (TZdCustomMemTable* t : attachments_) t->attachedTo_ = nullptr;
    if (attachedTo_) {
        auto& list = attachedTo_->attachments_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

// ---- opening and closing --------------------------------------------------------

void TZdCustomMemTable::initFieldDefs() {
    // Persistent data fields decide the structure: the definitions are made anew from them.
    bool persistentData = false;
    for (int i = 0; i < fieldCount() && !persistentData; ++i)
        persistentData = field(i).fieldKind() == FieldKind::Data;
    // Without a data field the definitions stay as the caller set them.
    if (!persistentData) return;
    fieldDefs().clear();
    for (int i = 0; i < fieldCount(); ++i) {
        const Field& f = field(i);
        // Calculated and lookup fields get no definition, so the position of a definition is also
        // the position of the value in a record's cells.
        if (f.fieldKind() == FieldKind::Data)
            fieldDefs().add(f.fieldName(), f.dataType(), f.size(), f.required());
    }
}

void TZdCustomMemTable::doOpen() {
    // An attached table reads the cells of its owner's records, so both need the same definitions
    // in the same order.
    if (attachedTo_)
        fieldDefs() = attachedTo_->fieldDefs();
    else
        initFieldDefs();
    // Laid out before the check below, so that the types of child fields are tested as well.
    layOutChildFields();
    for (const db::FieldDef& d : fieldDefs()) {
        if (!zdMemStorable(d.type))
            throw EMemTableError(QStringLiteral("Fielddef %1 (%1) Datatype %2 not supported.)")
                                     .arg(d.name)
                                     .arg(int(d.type)));
    }
}

void TZdCustomMemTable::layOutChildFields() {
    bool nested = false;
    for (const db::FieldDef& d : fieldDefs())
        nested = nested || !d.childDefs.empty() || !d.parent.isEmpty();
    // Flat definitions are left exactly as they are.
    if (!nested) return;
    // The fields laid out at an earlier opening go; the definitions lay them out again.
    std::vector<db::FieldDef> defined;
    // A definition with a parent was made by an earlier pass. Kept, it would be added a second
    // time.
    for (const db::FieldDef& d : fieldDefs())
        if (d.parent.isEmpty()) defined.push_back(d);
    db::FieldDefs laidOut;
    std::function<void(const db::FieldDef&, const QString&, const QString&)> place =
        [&](const db::FieldDef& def, const QString& name, const QString& parent) {
            // A field "Addr" with the child City gives "Addr" and "Addr.City". An array "Qty" of
            // size 2 gives "Qty", "Qty[0]" and "Qty[1]" when it has one child, or names such as
            // "Qty[0].Unit" when it has several. The reference is not used after the nested calls,
            // which add to the same list.
            db::FieldDef& added = laidOut.add(name, def.type, def.size, def.required);
            added.precision = def.precision;
            added.childDefs = def.childDefs;
            added.parent = parent;
            if (def.type == FieldType::ADT) {
                for (const db::FieldDef& c : def.childDefs)
                    place(c, name + QLatin1Char('.') + c.name, name);
            } else if (def.type == FieldType::Array && !def.childDefs.empty()) {
                for (int i = 0; i < def.size; ++i) {
                    const QString element = QStringLiteral("%1[%2]").arg(name).arg(i);
                    if (def.childDefs.size() == 1)
                        place(def.childDefs.front(), element, name);
                    else
                        for (const db::FieldDef& c : def.childDefs)
                            place(c, element + QLatin1Char('.') + c.name, name);
                }
            }
        };
    for (const db::FieldDef& d : defined) place(d, d.name, QString());
    fieldDefs() = laidOut;
}

QVariant TZdCustomMemTable::fitFieldValue(const Field& f, const QVariant& converted) const {
    // Types whose values are bound by the field's size are normalized with that size; the others
    // pass as converted.
    switch (f.dataType()) {
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::WideString:
        case FieldType::Bytes:
        case FieldType::ADT:
        case FieldType::Array:
            return zdMemNormalize(f.dataType(), converted, f.size());
        default:
            return converted;
    }
}

void TZdCustomMemTable::doFieldsCreated() {
    // Stays false until doAfterOpen is through, so a close in between does not write the
    // persistent file.
    openComplete_ = false;
    // The field objects exist by now, which resolveKeys needs to look up the key fields.
    createIndexes();
    store_->addUser(&indexes_);
    bringIndexesUpToDate();
    TZdIndex* chosen = nullptr;
    // The field list goes before the index name. A list that matches no index is passed over
    // without an error, while an unknown name stops the opening.
    if (!indexFieldNames_.isEmpty()) chosen = indexes_.findByFields(indexFieldNames_);
    if (!chosen && !indexName_.isEmpty()) {
        chosen = indexes_.find(indexName_);
        if (!chosen)
            throw EMemTableError(QStringLiteral("Index %1 does not exist").arg(indexName_));
    }
    indexes_.setCurrent(chosen);
    // resolveKeys left the answer for the last index it resolved; the index chosen here decides
    // instead.
    if (chosen)
        recalcOnIndex = std::any_of(chosen->keys().begin(), chosen->keys().end(),
                                    [](const ZdKeyField& k) { return k.calculated; });
    // Both settings are rewritten from the chosen index, so that name and field list agree, and
    // are empty when none was chosen.
    indexName_ = chosen ? chosen->name() : QString();
    indexFieldNames_ = chosen ? chosen->def().fields : QString();
    // Noted for writeForm, which falls back on this list when the fields are gone.
    openFields_ = fileFields();
}

void TZdCustomMemTable::doAfterOpen() {
    // A persistent file that does not exist yet is no error; the table opens without loading.
    if (persistent && !persistentFile.isEmpty() && QFileInfo::exists(persistentFile)) {
        // The file is loaded as any file is, its records passing OnLoadField and OnLoadRecord.
        openComplete_ = false;
        try {
            if (persistentSaveFormat == TZdMemTablePersistentSaveFormat::mtsfBinary)
                loadFromBinaryFile(persistentFile, persistentSaveOptions);
            else
                loadFromFile(persistentFile);
            first();
        } catch (...) {
            // A file with field definitions reopens the table during the load, which sets the flag
            // again. Without this line, close() would write the partly loaded rows over the file.
            openComplete_ = false;
            // An error while closing is dropped so that the caller gets the one that stopped the
            // load.
            try {
                close();
            } catch (...) {
            }
            throw;
        }
    }
    openComplete_ = true;
}

void TZdCustomMemTable::doClose() {
    // A table whose opening failed (a persistent file it could not read) never
    // writes over that file.
    const bool save = openComplete_ && persistent && !persistentFile.isEmpty();
    openComplete_ = false;
    if (save) {
        // Written while the fields, indexes and records are still there. When writing fails the
        // table is still taken off its store before the error passes on.
        try {
            savePersistent();
        } catch (...) {
            store_->removeUser(&indexes_);
            if (!attachedTo_ && attachments_.empty()) store_->clear();
            indexes_.clearEntries();
            throw;
        }
    }
    // Taken off before the users are counted, so the count below covers other tables only.
    store_->removeUser(&indexes_);
    // Closing empties the store of a table that is not attached; while tables attached to it
    // still show the records, the last of them to close empties it.
    const bool othersOpen = !store_->users().empty();
    // When the owner closes with an attached table still open, the records stay and the store is
    // marked; the attached table that closes last finds no other user and the mark set, and
    // empties it. An attached table closing beside its open owner clears nothing.
    if (!attachedTo_ && othersOpen)
        store_->emptyWhenUnused = true;
    else if (!attachedTo_ || (!othersOpen && store_->emptyWhenUnused))
        store_->clear();
    indexes_.clearEntries();
    lastPos_ = -1;
}

void TZdCustomMemTable::createIndexes() {
    indexes_.dropAllButRowOrder();
    for (const ZdIndexDef& d : indexDefs) {
        TZdIndex* idx = indexes_.add(d, resolveKeys(d.fields));
        // A new index holds no records yet; the mark makes bringIndexesUpToDate fill it.
        idx->setValid(false);
    }
}

std::vector<ZdKeyField> TZdCustomMemTable::resolveKeys(const QString& fieldNames) {
    std::vector<ZdKeyField> keys;
    // Names are separated by semicolons; empty parts and blanks around a name do not count, so
    // "Code; Day;" gives two keys.
    for (const QString& raw : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = raw.trimmed();
        Field* f = findField(name);
        // Lookup fields cannot be keys, nor can fields of a type that has no order.
        const bool ok =
            f && zdMemIndexable(f->dataType()) &&
            (f->fieldKind() == FieldKind::Data || f->fieldKind() == FieldKind::Calculated ||
             f->fieldKind() == FieldKind::InternalCalc);
        if (!ok) throw EMemTableError(QStringLiteral("Can't index on field %1").arg(name));
        ZdKeyField k;
        k.type = f->dataType();
        k.calculated = f->fieldKind() != FieldKind::Data;
        // The cell counts among the definitions for a data field and among the calculated values
        // for the other kinds; the flag k.calculated says which of the two numberings applies.
        k.cell = k.calculated ? zdMemCalcSlot(*this, *f) : fieldDefs().indexOf(f->fieldName());
        keys.push_back(k);
    }
    if (keys.empty()) throw EMemTableError(QStringLiteral("There must be at least one field"));
    // Every list resolved says whether calculated fields take part in comparisons.
    recalcOnIndex =
        std::any_of(keys.begin(), keys.end(), [](const ZdKeyField& k) { return k.calculated; });
    return keys;
}

bool TZdCustomMemTable::indexesUseCalc() const {
    // Index 0 is the row order, which has no keys.
    for (int i = 1; i < indexes_.count(); ++i)
        for (const auto& k : indexes_.at(i)->keys())
            if (k.calculated) return true;
    return false;
}

bool TZdCustomMemTable::keepsCalcValues() const {
    // An index on a calculated field stays in order whichever index is current.
    return hasCalcFields() && (recalcOnIndex || indexesUseCalc());
}

ZdCells TZdCustomMemTable::calcFor(const ZdCells& values) const {
    // Working out calculated fields may run the user's handler, so it is left out when no index
    // compares them.
    if (!keepsCalcValues()) return {};
    return calcValuesFor(values);
}

void TZdCustomMemTable::rebuild(TZdIndex* index) {
    std::vector<ZdRecord*> recs = store_->inSlotOrder();
    // Records stored while no index needed them carry no calculated values, and the comparisons
    // below would read those; they are refreshed for every record first.
    if (keepsCalcValues())
        for (ZdRecord* r : recs) r->calc = calcValuesFor(r->cells);
    // A row order that is valid and complete keeps its entries; rebuilding it from the slots could
    // lose the place of a record inserted between others.
    if (index->isRowOrder() && index->valid() && index->count() == int(recs.size())) return;
    index->rebuild(recs);
}

void TZdCustomMemTable::bringIndexesUpToDate() {
    // Indexes whose definition is gone are dropped, missing ones created,
    // and every index that is out of order rebuilt.
    for (int i = indexes_.count() - 1; i >= 1; --i) {
        // Counted downwards, since removing an index shifts those behind it.
        TZdIndex* idx = indexes_.at(i);
        const bool defined =
            std::any_of(indexDefs.begin(), indexDefs.end(), [&](const ZdIndexDef& d) {
                return d.name.compare(idx->name(), Qt::CaseInsensitive) == 0;
            });
        if (!defined) {
            // When the current index goes, its name and field list go too, so the settings do not
            // name an index that no longer exists.
            if (indexes_.current() == idx) {
                indexName_.clear();
                indexFieldNames_.clear();
            }
            indexes_.remove(idx);
        }
    }
    // Matched by name only: a definition whose fields changed under the same name keeps its
    // existing index here.
    for (const ZdIndexDef& d : indexDefs) {
        if (!indexes_.find(d.name)) {
            TZdIndex* idx = indexes_.add(d, resolveKeys(d.fields));
            idx->setValid(false);
        }
    }
    // The row-order index of a table that joins a store holds the records in slot order.
    if (indexes_.rowOrder()->count() != store_->recordCount())
        indexes_.rowOrder()->rebuild(store_->inSlotOrder());
    for (int i = 1; i < indexes_.count(); ++i)
        if (!indexes_.at(i)->valid()) rebuild(indexes_.at(i));
}

// ---- the record store hooks ----------------------------------------------------------

int TZdCustomMemTable::storeCount() const {
    // Count and positions are those of the current index, so the order of browsing is the order of
    // its entries.
    return indexes_.current()->count();
}

RecordId TZdCustomMemTable::storeIdAt(int position) const {
    return indexes_.current()->entries().at(size_t(position))->serial;
}

// The remembered position is only a guess, tested against the record before it is used. With 5
// remembered, positions 5, 6, 4 and the last one are tried, which covers stepping and appending;
// otherwise the index searches.
int TZdCustomMemTable::storePositionOf(RecordId id) const {
    const ZdRecord* rec = store_->bySerial(id);
    if (!rec) return -1;
    const TZdIndex* idx = indexes_.current();
    const auto& e = idx->entries();
    const int n = int(e.size());
    for (int h : {lastPos_, lastPos_ + 1, lastPos_ - 1, n - 1}) {
        if (h >= 0 && h < n && e[size_t(h)] == rec) {
            lastPos_ = h;
            return h;
        }
    }
    lastPos_ = idx->findRecord(rec);
    return lastPos_;
}

const RecordValues& TZdCustomMemTable::storeValues(RecordId id) const {
    const ZdRecord* rec = store_->bySerial(id);
    if (!rec) throw EMemTableError(QStringLiteral("Record not found"));
    // The reference points into the stored record and is good only as long as that record is.
    return rec->cells;
}

RecordId TZdCustomMemTable::storeInsert(const RecordValues& values, int position, bool addRecord) {
    // A record added in one call (appendRecord, insertRecord) goes in without the unique check.
    ZdRecord* rec = store_->insert(values, calcFor(values), &indexes_, position, !addRecord);
    // A hint for storePositionOf, no promise: under a sorted index the record may stand elsewhere.
    lastPos_ = position;
    storeChanged();
    return rec->serial;
}

void TZdCustomMemTable::storeUpdate(RecordId id, const RecordValues& values, const RecordValues&) {
    ZdRecord* rec = store_->bySerial(id);
    if (!rec) throw EMemTableError(QStringLiteral("Record not found"));
    // The calculated values are worked out from the new cells and stored with them, so that an
    // index on such a field sees both change together.
    store_->update(rec, values, calcFor(values), true);
    storeChanged();
}

void TZdCustomMemTable::storeDelete(RecordId id) {
    ZdRecord* rec = store_->bySerial(id);
    if (!rec) throw EMemTableError(QStringLiteral("Record not found"));
    store_->remove(rec);
    // Passed as a removal, so the other tables follow even with AttachedAutoRefresh off.
    storeChanged(true);
}

void TZdCustomMemTable::storeChanged(bool removed) {
    // The other open tables on the same store follow a post when AttachedAutoRefresh is on, and
    // always a removal, so that no cursor is left on a record that is gone.
    if (!removed && !attachedAutoRefresh) return;
    for (TZdIndexes* u : store_->users()) {
        // This table is skipped because the base class is already handling its cursor.
        if (u == &indexes_ || !u->owner) continue;
        auto* other = static_cast<TZdCustomMemTable*>(u->owner);
        // A table that is editing or inserting is left alone, since a resync would disturb its
        // open record.
        if (other->state() == DataSetState::Browse) other->resync();
    }
}

// ---- indexes ----------------------------------------------------------------------------

void TZdCustomMemTable::setEnableIndexes(bool v) {
    if (indexes_.enabled == v) return;
    indexes_.enabled = v;
    // Indexes may have fallen out of order while they were switched off; they are put right before
    // the cursor is set again. Switching off needs no work.
    if (v && active()) {
        bringIndexesUpToDate();
        resync();
    }
}

void TZdCustomMemTable::setIndexName(const QString& name) {
    // On a closed table the name is only noted and takes effect at the next opening. Each of the
    // two setters clears the other setting, so the later one decides.
    if (!active()) {
        indexName_ = name;
        indexFieldNames_.clear();
        return;
    }
    // An empty name means the row order.
    TZdIndex* idx = indexes_.rowOrder();
    if (!name.isEmpty()) {
        idx = indexes_.find(name);
        if (!idx) throw EMemTableError(QStringLiteral("Index %1 does not exist").arg(name));
    }
    switchTo(idx);
}

void TZdCustomMemTable::setIndexFieldNames(const QString& fields) {
    if (!active()) {
        indexFieldNames_ = fields;
        indexName_.clear();
        return;
    }
    TZdIndex* idx = fields.isEmpty() ? indexes_.rowOrder() : indexes_.findByFields(fields);
    // A field list that matches no index leaves the present order as it is, whereas setIndexName
    // throws for an unknown name.
    if (idx) switchTo(idx);
}

void TZdCustomMemTable::switchTo(TZdIndex* index) {
    checkBrowseMode();
    // An index that is out of order is put in order first; when that fails the
    // table stays open on its old index and the error passes on.
    if (!index->valid()) rebuild(index);
    indexes_.setCurrent(index);
    // The remembered position belonged to the old index.
    lastPos_ = -1;
    indexName_ = index->isRowOrder() ? QString() : index->name();
    indexFieldNames_ = index->isRowOrder() ? QString() : index->def().fields;
    bool calc = false;
    for (const auto& k : index->keys()) calc = calc || k.calculated;
    // Follows the new index alone; keepsCalcValues still looks at the other indexes.
    recalcOnIndex = calc;
    resync();
}

bool TZdCustomMemTable::isIndexField(const Field& f) const {
    for (const auto& k : indexes_.current()->keys()) {
        // Cell 2 of the stored values and slot 2 of the calculated values are different fields, so
        // the kind is compared along with the number.
        if (k.calculated ? (f.fieldKind() != FieldKind::Data && zdMemCalcSlot(*this, f) == k.cell)
                         : (f.fieldKind() == FieldKind::Data &&
                            fieldDefs().indexOf(f.fieldName()) == k.cell))
            return true;
    }
    return false;
}

int TZdCustomMemTable::findRecord(const QList<Field*>& keys, const QVariantList& values,
                                  db::LocateOptions options) const {
    // The current index answers when the key list is its own field list.
    const TZdIndex* idx = indexes_.current();
    // The index can only answer for whole keys in its full length. With a filter in effect, a
    // found position could belong to a record that is not visible.
    bool useIndex = !filterInEffect() && !idx->isRowOrder() && idx->valid() &&
                    !options.partialKey && int(idx->keys().size()) == keys.size() &&
                    values.size() == keys.size();
    ZdRecord key;
    key.cells.resize(fieldDefs().count());
    for (int i = 0; useIndex && i < keys.size(); ++i) {
        const Field* f = keys[i];
        const ZdKeyField& k = idx->keys()[size_t(i)];
        // The keys must be named in the index's own order, and for text the wanted case rule must
        // be the one the index was sorted by; otherwise equal keys need not stand together.
        if (k.calculated || f->fieldKind() != FieldKind::Data ||
            fieldDefs().indexOf(f->fieldName()) != k.cell ||
            (zdMemTextValue(k.type) && options.caseInsensitive != idx->def().caseInsensitive)) {
            useIndex = false;
            break;
        }
        try {
            key.cells[k.cell] = zdMemNormalize(k.type, values[i]);
        } catch (const EMemTableError&) {
            // A value that cannot be turned into the key's type leaves the question to the general
            // search of the base class.
            useIndex = false;
        }
    }
    if (!useIndex) return db::DataSet::findRecord(keys, values, options);
    // In an ascending index with the keys 3, 5, 5, 9, looking for 5 stops at position 1, the first
    // of the equal ones. Looking for 6 stops at 9, which differs, and looking for 10 runs past the
    // end; both give -1.
    const int pos = idx->lowerBound(key);
    if (pos < idx->count() && idx->compare(*idx->entries()[size_t(pos)], key) == 0) return pos;
    return -1;
}

void TZdCustomMemTable::checkKeyList(const QString& keyFields, const QVariant& values) const {
    const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.isEmpty()) throw EMemTableError(QStringLiteral("There must be at least one field"));
    // "Code;Day" needs a list of at least two values; more values than names pass this check. A
    // single value serves a single name only, and a list within the list is refused.
    if (values.typeId() == QMetaType::QVariantList) {
        for (const QVariant& v : values.toList())
            if (v.typeId() == QMetaType::QVariantList)
                throw EMemTableError(
                    QStringLiteral("Values variant array has invalid dimension count"));
        if (values.toList().size() < names.size())
            throw EMemTableError(QStringLiteral("More fields than values"));
    } else if (names.size() > 1) {
        throw EMemTableError(QStringLiteral("More fields than values"));
    }
}

void TZdCustomMemTable::noteKeyList(const QString& keyFields) {
    bool calc = false;
    for (const QString& name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const Field* f = findField(name.trimmed()))
            calc = calc || f->fieldKind() != FieldKind::Data;
    // Set anew by every search: one over plain data fields turns it off, even when an earlier
    // search had turned it on. Unknown names are skipped here.
    recalcOnIndex = calc;
}

bool TZdCustomMemTable::locate(const QString& keyFields, const QVariant& values,
                               db::LocateOptions options) {
    // The checks come before the base class searches, so a malformed key list gives this class's
    // own error.
    checkKeyList(keyFields, values);
    noteKeyList(keyFields);
    return db::DataSet::locate(keyFields, values, options);
}

QVariant TZdCustomMemTable::lookup(const QString& keyFields, const QVariant& values,
                                   const QString& resultFields) {
    checkKeyList(keyFields, values);
    noteKeyList(keyFields);
    return db::DataSet::lookup(keyFields, values, resultFields);
}

void TZdCustomMemTable::gotoBookmark(const db::Bookmark& bm) {
    // A null bookmark has no id to show, so the message names -200 instead.
    if (!bookmarkValid(bm))
        throw EMemTableError(
            QStringLiteral("Bookmark %1 not found.").arg(bm.isNull() ? -200 : bm.id));
    db::DataSet::gotoBookmark(bm);
}

bool TZdCustomMemTable::findFirst() {
    first();
    // False for a table without visible records, where first() already stands at the end.
    return !eof();
}

bool TZdCustomMemTable::findLast() {
    last();
    return !bof();
}

bool TZdCustomMemTable::findNext() {
    // On the last record the cursor cannot move, so the result is false.
    return moveBy(1) == 1;
}

bool TZdCustomMemTable::findPrior() {
    return moveBy(-1) == -1;
}

namespace {

// A stream over one blob field: written bytes become the field's value when
// the stream is closed or destroyed.
class TZdBlobStream : public QBuffer {
  public:
    // Table and field are kept by reference, so the stream must be gone before either of them is.
    TZdBlobStream(TZdCustomMemTable& table, Field& field, bool write)
        : table_(table), field_(field), write_(write) {}
    ~TZdBlobStream() override {
        // Nothing can catch an error here: it goes to the user as the
        // application's error.
        const auto tell = [](const QString& why) { TellUser(AppMessageKind::Error, why); };
        // An exception leaving a destructor would end the program. Callers who want to handle the
        // error should close the stream themselves, where it reaches them.
        try {
            flushToField();
        } catch (const db::DbError& e) {
            tell(e.message());
        } catch (const std::exception& e) {
            tell(QString::fromUtf8(e.what()));
        }
    }
    void close() override {
        // The bytes are taken over while the buffer is still open. A later destructor finds
        // nothing modified and writes nothing more.
        flushToField();
        QBuffer::close();
    }
    qint64 writeData(const char* data, qint64 len) override {
        // Without a write the field is not touched when the stream closes.
        modified_ = true;
        return QBuffer::writeData(data, len);
    }

  private:
    void flushToField() {
        if (!write_ || !modified_) return;
        // Cleared before the work, so that a value the field refuses is not tried again by the
        // destructor.
        modified_ = false;
        QByteArray bytes = data();
        // The handler's output replaces the bytes altogether; if it leaves the output empty, the
        // field becomes null below.
        if (table_.OnCompressBlobStream) {
            QByteArray stored;
            table_.OnCompressBlobStream(bytes, stored);
            bytes = stored;
        }
        if (bytes.isEmpty())
            field_.clear();
        else
            field_.setValue(zdMemTextValue(field_.dataType()) ? QVariant(QString::fromUtf8(bytes))
                                                              : QVariant(bytes));
    }

    TZdCustomMemTable& table_;
    Field& field_;
    bool write_;
    bool modified_ = false;
};

}  // namespace

std::unique_ptr<QIODevice> TZdCustomMemTable::createBlobStream(Field& field, db::BlobMode mode) {
    if (!active())
        throw EMemTableError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    const bool write = mode != db::BlobMode::Read;
    if (write) {
        if (state() != DataSetState::Edit && state() != DataSetState::Insert)
            throw EMemTableError(QStringLiteral("Dataset is not in edit mode."));
        // Read-only fields can be written during a load, when the values come from a file and not
        // from the user.
        if (!loading() && (field.readOnly() || !canModify()))
            throw EMemTableError(QStringLiteral("Field %1 is read only").arg(field.displayName()));
    }
    auto s = std::make_unique<TZdBlobStream>(*this, field, write);
    // A stream for reading and writing starts with the present content. Empty content is not
    // passed to the decompressor.
    if (mode != db::BlobMode::Write) {
        QByteArray bytes = field.asBytes();
        if (OnDecompressBlobStream && !bytes.isEmpty()) {
            QByteArray plain;
            OnDecompressBlobStream(bytes, plain);
            bytes = plain;
        }
        // Set before the buffer is opened, because QBuffer ignores setData once it is open. It
        // does not pass through writeData, so the old content does not count as a change.
        s->setData(bytes);
    } else {
        field.clear();  // opening for write empties the value
    }
    s->open(write ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    return s;
}

// ---- master/detail --------------------------------------------------------------------

QStringList TZdCustomMemTable::detailFieldNames() const {
    // A detail follows its master through the leading fields of its current index; the
    // row-order index has none.
    const TZdIndex* idx = indexes_.current();
    if (idx->isRowOrder()) return {};
    const int n = int(masterFields().split(QLatin1Char(';'), Qt::SkipEmptyParts).size());
    const QStringList names = idx->def().fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList out;
    // With two master fields and an index on "X;Y;Z", the detail fields are X and Y. A shorter
    // index gives fewer names.
    for (int i = 0; i < n && i < names.size(); ++i) out << names[i].trimmed();
    return out;
}

bool TZdCustomMemTable::masterFiltersRecords() const {
    // The master link filters only through a current index with fields.
    return !indexes_.current()->isRowOrder();
}

bool TZdCustomMemTable::acceptsMasterRecord(const RecordValues& values) const {
    const TZdIndex* idx = indexes_.current();
    if (idx->isRowOrder()) return true;
    const QVariantList wanted = masterValues();
    // Without master values the link restricts nothing; with more values than the index has keys,
    // no record can match.
    if (wanted.isEmpty()) return true;
    if (int(idx->keys().size()) < wanted.size()) return false;
    // The first master value is compared with the first key, the second with the second, so the
    // order of the master fields must follow the index.
    for (int i = 0; i < wanted.size(); ++i) {
        const ZdKeyField& k = idx->keys()[size_t(i)];
        if (k.calculated) {
            // Worked out from the cells passed in, since these may not be a stored record with
            // calculated values beside it.
            const RecordValues calc = calcValuesFor(values);
            if (zdMemCompareValues(calc.value(k.cell), zdMemNormalize(k.type, wanted[i]), k.type,
                                   false, false) != 0)
                return false;
        } else if (zdMemCompareValues(values.value(k.cell), zdMemNormalize(k.type, wanted[i]),
                                      k.type, false, false) != 0) {
            return false;
        }
    }
    return true;
}

void TZdCustomMemTable::masterChanged() {
    const TZdIndex* idx = indexes_.current();
    const int n = int(masterFields().split(QLatin1Char(';'), Qt::SkipEmptyParts).size());
    // Without master fields a move of the master leaves the detail where it is; only a
    // master that goes inactive sends it to its first record.
    const DataSet* master = masterSource() ? masterSource()->dataSet() : nullptr;
    if (n == 0 && master && master->active()) return;
    // Two master fields over an index with a single key cannot be matched pairwise, so the move of
    // the master ends in an error here.
    if (n > 0 && int(idx->keys().size()) < n)
        throw EMemTableError(
            QStringLiteral("Number of masterfields doesn't correspond to number of indexfields."));
    db::DataSet::masterChanged();
}

// ---- attachment ------------------------------------------------------------------------

void TZdCustomMemTable::detachFromStore() {
    if (attachedTo_) {
        auto& list = attachedTo_->attachments_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        attachedTo_ = nullptr;
    }
    // Taken off the old store's users first; that store lives on as long as another table holds
    // it. This table goes on with an empty store of its own.
    store_->removeUser(&indexes_);
    store_ = std::make_shared<ZdRecordStore>();
}

void TZdCustomMemTable::setAttachedTo(TZdCustomMemTable* table) {
    if (table == this) throw EMemTableError(QStringLiteral("Cant attach memorytable to it self."));
    // Attachment has one level: the target must own its records.
    if (table && table->attachedTo_)
        throw EMemTableError(
            QStringLiteral("Cant attach to another table which itself is an attachment."));
    // Closed and detached even when the new target is null, which is how an attachment is ended.
    close();
    detachFromStore();
    if (!table) return;
    attachedTo_ = table;
    table->attachments_.push_back(this);
    store_ = table->store_;
    // A closed owner may not have built its definitions yet; they are made from its data fields
    // before they are copied.
    if (!table->active()) table->initFieldDefs();
    fieldDefs() = table->fieldDefs();
}

// ---- whole-table operations ------------------------------------------------------------

void TZdCustomMemTable::createTable() {
    if (active())
        throw EMemTableError(QStringLiteral("Cannot perform this operation on an open dataset"));
    // Existing definitions win; only an empty list is filled from the data fields.
    if (fieldDefs().isEmpty()) {
        for (int i = 0; i < fieldCount(); ++i) {
            const Field& f = field(i);
            if (f.fieldKind() == FieldKind::Data)
                fieldDefs().add(f.fieldName(), f.dataType(), f.size(), f.required());
        }
    }
    for (int i = 0; i < fieldDefs().count(); ++i) {
        // Both types are folded into the ones the table is created with, so the fields made at
        // opening are String and Currency.
        if (fieldDefs()[i].type == FieldType::WideString) fieldDefs()[i].type = FieldType::String;
        if (fieldDefs()[i].type == FieldType::BCD) fieldDefs()[i].type = FieldType::Currency;
    }
    indexes_.dropAllButRowOrder();
    // With no field left, initFieldDefs finds no data field at the next opening, and the
    // definitions settled here decide the structure.
    clearFields();
}

void TZdCustomMemTable::emptyTable() {
    disableControls();
    try {
        // A pending edit is given up first, because the record it belongs to is about to
        // disappear.
        if (state() == DataSetState::Edit || state() == DataSetState::Insert) cancel();
        store_->clear();
        lastPos_ = -1;
        resync();
        // Counts as a removal, so browsing tables on the same store drop their cursors from the
        // records that are gone.
        storeChanged(true);
        if (active()) first();
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

// ---- files --------------------------------------------------------------------------------

QVector<ZdFileField> TZdCustomMemTable::fileFields() const {
    QVector<ZdFileField> out;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field& f = field(i);
        ZdFileField d;
        d.name = f.fieldName();
        d.type = f.dataType();
        d.size = f.size();
        d.displayName = f.displayName();
        // Masks are kept by the table under the field's name, not by the field.
        d.editMask = editMask(f.fieldName());
        d.displayWidth = f.displayWidth();
        d.required = f.required();
        d.readOnly = f.readOnly();
        d.visible = f.visible();
        d.kind = f.fieldKind();
        out.push_back(d);
    }
    return out;
}

QVector<ZdFileField> TZdCustomMemTable::carriedFields(TZdMemTableSaveFlags flags) const {
    QVector<ZdFileField> out;
    // A binary file is read back with this list, so the flags must be the ones it was written
    // with.
    for (const ZdFileField& f : fileFields())
        if (zdMemFieldWritten(f, flags)) out.push_back(f);
    return out;
}

QByteArray TZdCustomMemTable::writeForm(bool binary, TZdMemTableSaveFlags flags) {
    // A table whose fields are gone still writes the columns it had at opening.
    const QVector<ZdFileField> fields = fieldCount() > 0 ? fileFields() : openFields_;
    std::vector<int> cellSlots;
    std::vector<bool> calcField;
    for (int i = 0; i < fields.size(); ++i) {
        const bool data = fields[i].kind == FieldKind::Data;
        // Slot and kind run parallel to the field list. A calculated field known only from the
        // list noted at opening has no slot and is written as null.
        calcField.push_back(!data);
        if (data)
            cellSlots.push_back(fieldDefs().indexOf(fields[i].name));
        else
            cellSlots.push_back(i < fieldCount() ? zdMemCalcSlot(*this, field(i)) : -1);
    }
    // mtfSaveFiltered sets the filter aside while writing; a master link still chooses the rows.
    const bool unfiltered = flags & mtfSaveFiltered;
    // When nothing restricts the rows, the test per record is skipped. With the filter set aside,
    // the master link alone decides whether that is so.
    const bool all = unfiltered ? !masterLinkFilters() : !filterInEffect();
    ZdMemTableRows rows(
        *this, indexes_.current()->entries(), all,
        [this, unfiltered](const RecordValues& v) {
            return unfiltered ? passesMasterLink(v) : recordVisible(v);
        },
        [this](const RecordValues& v) { return calcValuesFor(v); },
        [this](const RecordValues& v, const std::function<void()>& work) {
            withTempState(DataSetState::Filter, &v, work);
        },
        cellSlots, calcField);
    // The writer draws the rows from the source above, so the local slot lists stay alive until it
    // returns.
    return binary ? zdMemWriteBinary(fields, indexDefs, flags, rows)
                  : zdMemWriteText(fields, indexDefs, flags, rows);
}

void TZdCustomMemTable::writeFile(const QString& fileName, bool binary,
                                  TZdMemTableSaveFlags flags) {
    // QSaveFile writes beside the target and replaces it only at commit. An error or an exception
    // before that leaves the old file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EMemTableError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    binary ? saveToBinaryStream(file, flags) : saveToStream(file, flags);
    if (!file.commit())
        throw EMemTableError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

void TZdCustomMemTable::saveToFile(const QString& fileName, TZdMemTableSaveFlags flags) {
    writeFile(fileName, false, flags);
}

void TZdCustomMemTable::saveToBinaryFile(const QString& fileName, TZdMemTableSaveFlags flags) {
    writeFile(fileName, true, flags);
}

void TZdCustomMemTable::saveToStream(QIODevice& stream, TZdMemTableSaveFlags flags) {
    // Runs before the table's bytes are produced, so whatever the handler writes stands in front
    // of them; OnLoad in readSource runs at the matching point.
    if (OnSave) OnSave(*this, mtstText, stream);
    QByteArray bytes = writeForm(false, flags);
    // With a handler, writing to the stream is the handler's task, and the length check below does
    // not apply.
    if (OnCompressSave) {
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        OnCompressSave(buf, stream);
    } else if (stream.write(bytes) != bytes.size()) {
        throw EMemTableError(QStringLiteral("Stream write error. %1").arg(stream.errorString()));
    }
}

void TZdCustomMemTable::saveToBinaryStream(QIODevice& stream, TZdMemTableSaveFlags flags) {
    // Same course as the text form; only the storage type and the bytes differ.
    if (OnSave) OnSave(*this, mtstBinary, stream);
    QByteArray bytes = writeForm(true, flags);
    if (OnCompressSave) {
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        OnCompressSave(buf, stream);
    } else if (stream.write(bytes) != bytes.size()) {
        throw EMemTableError(QStringLiteral("Stream write error. %1").arg(stream.errorString()));
    }
}

QByteArray TZdCustomMemTable::readSource(QIODevice& stream, int storageType) {
    // Comes before the content is read, so the handler can first take from the stream what its
    // counterpart wrote at saving.
    if (OnLoad) OnLoad(*this, storageType, stream);
    if (OnDecompressLoad) {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        OnDecompressLoad(stream, out);
        return out.data();
    }
    return stream.readAll();
}

void TZdCustomMemTable::loadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EMemTableError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    loadFromStream(file);
}

void TZdCustomMemTable::loadFromBinaryFile(const QString& fileName) {
    // Without flags from the caller, the file is taken to have been written with the table's own
    // persistent options.
    loadFromBinaryFile(fileName, persistentSaveOptions);
}

void TZdCustomMemTable::loadFromBinaryFile(const QString& fileName,
                                           TZdMemTableSaveFlags writtenWith) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EMemTableError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    loadFromBinaryStream(file, writtenWith);
}

void TZdCustomMemTable::loadFromStream(QIODevice& stream) {
    const QByteArray bytes = readSource(stream, mtstText);
    // The definitions are read and checked before the table changes.
    applyContent(zdMemReadText(bytes, fileFields()));
}

void TZdCustomMemTable::loadFromBinaryStream(QIODevice& stream, TZdMemTableSaveFlags writtenWith) {
    const QByteArray bytes = readSource(stream, mtstBinary);
    // The expected columns come from the table's present fields, so the structure must already
    // match the file.
    applyContent(zdMemReadBinary(bytes, carriedFields(writtenWith)));
}

void TZdCustomMemTable::applyContent(const ZdFileContent& c) {
    const bool savedPersistent = persistent;
    const bool savedEnable = indexes_.enabled;
    // Rows appended to the present structure: the cursor goes back to the record it was on.
    const db::Bookmark noted = !c.hasFieldDefs && active() ? bookmark() : db::Bookmark();
    // The close and open below would otherwise write the persistent file or load it a second time.
    persistent = false;
    if (c.hasFieldDefs) {
        // A file with definitions replaces the whole structure; closing also empties a store that
        // no other table shares.
        close();
        fieldDefs().clear();
        clearFields();
        editMasks_.clear();
        for (const ZdFileField& f : c.fields) fieldDefs().add(f.name, f.type, f.size, f.required);
        // Has to precede open(), which creates the indexes from these definitions.
        if (c.hasIndexDefs) indexDefs = c.indexes;
        open();
        for (const ZdFileField& f : c.fields) {
            Field* fld = findField(f.name);
            if (!fld) continue;
            // A caption equal to the field name is stored as no caption.
            fld->setDisplayLabel(f.displayName == f.name ? QString() : f.displayName);
            fld->setDisplayWidth(f.displayWidth);
            fld->setReadOnly(f.readOnly);
            fld->setVisible(f.visible);
            if (!f.editMask.isEmpty()) setEditMask(f.name, f.editMask);
        }
    } else {
        if (!active())
            throw EMemTableError(
                QStringLiteral("Cannot perform this operation on a closed dataset"));
        if (c.hasIndexDefs) {
            indexDefs = c.indexes;
            createIndexes();
        }
    }
    // Columns of the file matched to the table's fields.
    std::vector<Field*> targets;
    for (const ZdFileField& f : c.fields) {
        Field* fld = findField(f.name);
        // Null stands for a column the table lacks or one that is not a data field; its values are
        // skipped while the numbering of the columns stays intact.
        targets.push_back(fld && fld->fieldKind() == FieldKind::Data ? fld : nullptr);
    }
    // Switched off for the whole load and put in order once at the end.
    indexes_.enabled = false;
    setLoading(true);
    disableControls();
    // Used on both ways out, so loading mode does not outlast the rows.
    auto restore = [&] {
        setLoading(false);
        persistent = savedPersistent;
        indexes_.enabled = savedEnable;
    };
    try {
        for (const auto& row : c.rows) {
            append();
            // A row with fewer values than columns leaves the remaining fields as append() set
            // them.
            for (size_t i = 0; i < row.size() && i < targets.size(); ++i) {
                Field* fld = targets[i];
                if (!fld) continue;
                setFieldValue(*fld, row[i]);
                // The handler gets the number of the file's column, not that of the table's field,
                // and finds the value already set, so it can still change it.
                if (OnLoadField) OnLoadField(*this, int(i), *fld);
            }
            bool accept = true;
            if (OnLoadRecord) OnLoadRecord(*this, accept);
            // A refused row is cancelled and leaves no record; the load goes on.
            accept ? post() : cancel();
        }
        // Comes first, so that the indexes are enabled again when they are brought up to date.
        restore();
        if (savedEnable) bringIndexesUpToDate();
        resync();
        if (!noted.isNull() && bookmarkValid(noted))
            gotoBookmark(noted);
        else
            first();
    } catch (...) {
        // Only the unfinished row is dropped; rows posted earlier stay in the table.
        if (state() == DataSetState::Insert) cancel();
        restore();
        // A second error while tidying up is dropped in favour of the one that stopped the load.
        try {
            if (savedEnable) bringIndexesUpToDate();
            resync();
        } catch (...) {
        }
        enableControls();
        throw;
    }
    enableControls();
    // Left to the end because it may throw for a file that broke off; rows, indexes and controls
    // are in order by then.
    tellLoad(c);
}

void TZdCustomMemTable::tellLoad(const ZdFileContent& c) {
    const QString notice = zdMemLoadNotice(c);
    // A load that stopped fails with all it has to say; one that read to the end tells it.
    if (!c.failure.isEmpty()) throw EMemTableError(notice);
    if (!notice.isEmpty()) TellUser(AppMessageKind::Notice, notice);
}

void TZdCustomMemTable::savePersistent() {
    writeFile(persistentFile, persistentSaveFormat == TZdMemTablePersistentSaveFormat::mtsfBinary,
              persistentSaveOptions);
}

// ---- copying from another dataset -----------------------------------------------------

int TZdCustomMemTable::loadFromDataSet(db::DataSet* source, db::DataSet* dest, int count) {
    if (!source || !dest || source == dest) return 0;
    auto* srcTable = dynamic_cast<TZdCustomMemTable*>(source);
    auto* dstTable = dynamic_cast<TZdCustomMemTable*>(dest);
    // The save events run only when this table is the source and the load events only when it is
    // the target; between two other datasets neither set runs.
    const bool fromThis = srcTable == this, toThis = dstTable == this;
    std::vector<std::pair<Field*, Field*>> pairs;
    for (int i = 0; i < dest->fieldCount(); ++i) {
        Field& d = dest->field(i);
        if (d.fieldKind() != FieldKind::Data && d.fieldKind() != FieldKind::Calculated) continue;
        if (!zdMemStorable(d.dataType())) continue;
        // Paired by name; target fields without a counterpart keep what append() gave them.
        // Calculated fields are paired too, for the sake of OnLoadField, though no value is copied
        // into them.
        if (Field* s = source->findField(d.fieldName())) pairs.push_back({&d, s});
    }
    int read = 0;
    source->first();
    while (!source->eof()) {
        // Counts rows taken from the source, including those a handler refuses, so the result can
        // exceed the number of records added.
        ++read;
        bool accept = true;
        if (fromThis && OnSaveRecord) OnSaveRecord(*this, accept);
        if (accept) {
            dest->append();
            for (auto& [d, s] : pairs) {
                if (fromThis && OnSaveField) OnSaveField(*this, s->index(), *s);
                // A calculated field takes its value from OnCalcFields when the row is posted.
                if (d->dataType() != FieldType::AutoInc && d->fieldKind() == FieldKind::Data)
                    d->setValue(s->value());
                if (toThis && OnLoadField) OnLoadField(*this, d->index(), *d);
            }
            bool keep = true;
            if (toThis && OnLoadRecord) OnLoadRecord(*this, keep);
            keep ? dest->post() : dest->cancel();
        }
        // Tested before moving on: with a count of 3 the source stays on its third row. A count of
        // 0 or less sets no limit.
        if (count > 0 && read >= count) break;
        source->next();
    }
    return read;
}

int TZdCustomMemTable::loadFromDataSetQuietly(db::DataSet* source, db::DataSet* dest, int count) {
    // Both lists name the same events in the same order, because the restoring loop pairs them by
    // position.
    const Event saved[] = {BeforeScroll, AfterScroll, AfterInsert,  BeforeEdit, AfterEdit,
                           BeforePost,   AfterPost,   BeforeDelete, AfterDelete};
    Event* cellSlots[] = {&BeforeScroll, &AfterScroll, &AfterInsert,  &BeforeEdit, &AfterEdit,
                          &BeforePost,   &AfterPost,   &BeforeDelete, &AfterDelete};
    // Only this table's events are silenced; those of another dataset taking part still run.
    for (Event* e : cellSlots) *e = nullptr;
    auto restore = [&] {
        for (size_t i = 0; i < std::size(cellSlots); ++i) *cellSlots[i] = saved[i];
    };
    try {
        const int n = loadFromDataSet(source, dest, count);
        // Put back on both ways out, so an error in the copying does not leave the table without
        // its handlers.
        restore();
        return n;
    } catch (...) {
        restore();
        throw;
    }
}

}  // namespace erp::zdlib
