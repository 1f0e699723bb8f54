/*
 * Adds a footer with sums and counts, and sorting by title, to the in-house data grid. The
 * columns' footer settings are turned into a list of sums, which a data link keeps in step with
 * the dataset: a full pass over the rows gives the base values, and a record being edited is then
 * counted as a difference from them. Each change of the sums asks the footer to repaint, and
 * painting reads the text of each cell back from the list. The list of sums must therefore be
 * rebuilt before it is recalculated whenever a column's footer setting changes.
 */
#include "zdlib/DBGridEh.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>

#include "platform/db/DecimalSum.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

using erp::db::DataSetState;
using erp::db::Field;

// =============================================================================================
// TDBSumList
// =============================================================================================

class TDBSumList::Link : public erp::db::DataLink {
  public:
    explicit Link(TDBSumList* owner) : m_owner(owner) {}

  protected:
    // Opening or closing the dataset recalculates even when OnAggregate is set; the two handlers
    // below leave an aggregate alone, so it is not run again for every change of the rows.
    void activeChanged() override { Refresh(); }
    void dataSetChanged() override {
        if (!m_owner->OnAggregate) Refresh();
    }
    // Moving the cursor changes no sum, so scrolling costs no pass over the rows.
    void dataSetScrolled(int) override {}
    void layoutChanged() override {
        if (!m_owner->OnAggregate) Refresh();
    }
    void recordChanged(Field*) override {
        // Ignored during a walk, whose own reading must not start another calculation.
        if (m_owner->m_active && !m_owner->m_walking && !m_owner->OnAggregate) editing();
    }

  private:
    TDBSumList* m_owner;
    // The record being edited (or inserted) counts with its current values.
    bool editing() {
        erp::db::DataSet* ds = dataSet();
        if (!ds || !active()) return false;
        // Other states hold no values typed by the user that could be added to the sums.
        if (ds->state() != DataSetState::Edit && ds->state() != DataSetState::Insert) return false;
        m_owner->RecalcEditing();
        return true;
    }
    void Refresh() {
        if (!m_owner->m_active || m_owner->m_walking) return;
        erp::db::DataSet* ds = dataSet();
        // While a record is open the rows are not walked; the sums are adjusted from the last full
        // pass instead.
        if (ds && active() && ds->state() != DataSetState::Browse) {
            m_owner->m_pending = true;  // walked again when the record is posted or cancelled
            editing();
            return;
        }
        m_owner->RecalcAll();
    }
};

TDBSumList::TDBSumList(erp::db::DataSet* dataSet)
    : m_source(std::make_unique<erp::db::DataSource>(dataSet)),
      m_link(std::make_unique<Link>(this)) {
    // Attached last, when both members exist, because an open dataset makes the link call straight
    // back into this list.
    m_link->setDataSource(m_source.get());
}

TDBSumList::~TDBSumList() {
    // Detached first, so that no dataset event reaches the list while its members are being
    // destroyed.
    m_link->setDataSource(nullptr);
}

erp::db::DataSet* TDBSumList::DataSet() const {
    return m_source->dataSet();
}

void TDBSumList::SetDataSet(erp::db::DataSet* dataSet) {
    if (dataSet == m_source->dataSet()) return;
    // The link computes the sums of an open dataset as it takes it; once is enough (an
    // aggregate may be a long statement).
    const int before = m_recalcs;
    m_source->setDataSet(dataSet);
    // An unchanged counter means the link did not calculate. With a null dataset it cannot have,
    // so RecalcAll runs here and puts the sums to zero.
    if (m_active && m_recalcs == before) RecalcAll();
}

// The returned reference points into the list and holds only until the list next grows or is
// replaced.
TDBSum& TDBSumList::Add(const QString& fieldName, TGroupOperation op) {
    TDBSum s;
    s.FieldName = fieldName;
    s.GroupOperation = op;
    // Sums are kept as doubles and counts as integers; RecalcEditing compares the types as well as
    // the values, so a new item must start with the right one.
    s.SumValue = op == goSum ? QVariant(0.0) : QVariant(0);
    m_items.append(s);
    return m_items.last();
}

// The first item with this name counts, in upper or lower case; a field that is not listed gives
// 0.
double TDBSumList::SumOf(const QString& fieldName) const {
    for (const TDBSum& s : m_items)
        if (s.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return s.SumValue.toDouble();
    return 0;
}

void TDBSumList::SetActive(bool value) {
    if (value == m_active) return;
    m_active = value;
    if (value)
        RecalcAll();
    else {
        // The zeros are announced too, so the footer does not go on showing the last sums.
        Zero();
        Changed();
    }
}

void TDBSumList::Zero() {
    for (TDBSum& s : m_items) s.SumValue = s.GroupOperation == goSum ? QVariant(0.0) : QVariant(0);
}

void TDBSumList::Changed() {
    if (OnSumListChanged) OnSumListChanged(*this);
}

// Computes all items afresh, from the caller's aggregate or by a pass over the rows. Only the pass
// leaves base values behind for RecalcEditing; after an aggregate m_storedValid stays false and
// edits do not move the sums.
void TDBSumList::RecalcAll() {
    if (m_walking) return;
    m_pending = false;
    // Cleared before any work, so a pass that fails cannot leave old base values in use.
    m_storedValid = false;
    Zero();
    erp::db::DataSet* ds = DataSet();
    if (!m_active || !ds || !ds->active()) {
        Changed();
        return;
    }
    // Counts real calculations only, not the early returns above. SetDataSet and LinkActive
    // compare it to learn whether one has already taken place.
    ++m_recalcs;
    // A result read whole is summed over its rows; the caller's aggregate
    // serves one whose rows are not all read yet.
    auto* query = dynamic_cast<erp::db::SqlQuery*>(ds);
    if (OnAggregate && !(query && query->fetchedAll())) {
        QStringList names;
        for (const TDBSum& s : m_items)
            if (s.GroupOperation == goSum && ds->findField(s.FieldName)) names << s.FieldName;
        QHash<QString, double> byName;
        // Names are matched in lower case on both sides, and a sum the aggregate did not return
        // becomes 0.
        for (auto [name, value] : OnAggregate(names).asKeyValueRange())
            byName.insert(name.toLower(), value);
        const int count = ds->recordCount();
        for (TDBSum& s : m_items)
            s.SumValue = s.GroupOperation == goSum ? QVariant(byName.value(s.FieldName.toLower()))
                                                   : QVariant(count);
        Changed();
        return;
    }
    // The two vectors run parallel to m_items. A count, or a field the dataset lacks, has a null
    // entry, which keeps the indexes aligned and is skipped when adding.
    std::vector<const Field*> fields;
    std::vector<erp::db::DecimalSum> sums(size_t(m_items.size()));
    for (const TDBSum& s : m_items)
        fields.push_back(s.GroupOperation == goSum ? ds->findField(s.FieldName) : nullptr);
    int count = 0;
    m_walking = true;
    try {
        // Read where the records stand: the cursor stays, nothing scrolls.
        ds->visitRecords(fields, [&](const QVariantList& values) {
            ++count;
            for (size_t i = 0; i < fields.size(); ++i)
                if (fields[i]) sums[i].add(values[qsizetype(i)]);
        });
    } catch (...) {
        // If the flag stayed set after an exception, every later call would return at once and the
        // sums would stand still.
        m_walking = false;
        throw;
    }
    m_walking = false;
    m_stored.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        m_items[i].SumValue = m_items[i].GroupOperation == goSum
                                  ? QVariant(sums[size_t(i)].toDouble())
                                  : QVariant(count);
        // Count items take a place here as well, so that m_stored[i] belongs to m_items[i].
        m_stored << sums[size_t(i)].toDouble();
    }
    m_storedCount = count;
    m_storedValid = true;
    Changed();
}

// Shows what the sums would be if the open record were posted as it stands, without walking the
// rows. It needs the base values of a completed pass.
void TDBSumList::RecalcEditing() {
    erp::db::DataSet* ds = DataSet();
    if (!m_active || m_walking || !m_storedValid || !ds || !ds->active()) return;
    const bool inserting = ds->state() == DataSetState::Insert;
    if (!inserting && ds->state() != DataSetState::Edit) return;
    // Most values typed into a record are not summed: the sums shown stay.
    bool changed = false;
    for (int i = 0; i < m_items.size() && i < m_stored.size(); ++i) {
        TDBSum& s = m_items[i];
        QVariant sum;
        if (s.GroupOperation != goSum) {
            // With 10 stored records, an insert shows 11 and an edit still shows 10.
            sum = m_storedCount + (inserting ? 1 : 0);
        } else {
            // Starts from the stored sum, not the one shown, so repeated typing does not add up.
            // With 100 stored, changing 20 to 25 gives 100 + 25 - 20 = 105, while inserting a
            // record with 25 gives 125.
            double v = m_stored[i];
            if (Field* f = ds->findField(s.FieldName)) {
                v += f->value().toDouble();
                if (!inserting) v -= f->oldValue().toDouble();
            }
            sum = v;
        }
        // Compared exactly: a change in the last digit is a change shown.
        const bool same =
            s.SumValue.typeId() == sum.typeId() &&
            (sum.typeId() == QMetaType::Double ? s.SumValue.toDouble() == sum.toDouble()
                                               : s.SumValue.toLongLong() == sum.toLongLong());
        if (!same) {
            s.SumValue = sum;
            changed = true;
        }
    }
    if (changed) Changed();
}

// =============================================================================================
// the footer panel
// =============================================================================================

class TDBGridEhFooter : public QWidget {
  public:
    explicit TDBGridEhFooter(TDBGridEh* grid) : QWidget(grid), m_grid(grid) {
        setObjectName(QStringLiteral("ZdGridFooter"));
        // Qt does not clear the background of such a widget, so PaintFooter has to fill the whole
        // area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Qt does not support exceptions leaving an event handler, so a failure while painting
        // ends here.
        try {
            m_grid->PaintFooter(p);
        } catch (const std::exception&) {
        }
    }

  private:
    TDBGridEh* m_grid;
};

// =============================================================================================
// TDBGridEh
// =============================================================================================

TDBGridEh::TDBGridEh(QWidget* parent)
    : TZdCustomDBGrid(parent), m_sumList(std::make_unique<TDBSumList>()) {
    m_footer = new TDBGridEhFooter(this);
    m_footer->hide();
    m_sumList->OnSumListChanged = [this](TDBSumList&) {
        if (m_footer) m_footer->update();
    };
    SetMultiLevelTitles(false);
    SetDefaultRowHeight(24);
    LayoutChanged();
}

TDBGridEh::~TDBGridEh() {
    // The callback goes first, because releasing the dataset may recalculate and would otherwise
    // ask a grid under destruction to repaint.
    m_sumList->OnSumListChanged = nullptr;
    m_sumList->SetDataSet(nullptr);
}

QWidget* TDBGridEh::FooterPanel() const {
    return m_footer;
}

void TDBGridEh::SetFooterRowCount(int value) {
    // A negative count is taken as 0, which hides the footer.
    value = std::max(0, value);
    if (value == m_footerRows) return;
    m_footerRows = value;
    PlaceChildren();
    UpdateRowCount();
}

int TDBGridEh::FooterHeight() const {
    if (m_footerRows <= 0) return 0;
    const int lw = (Options() & dgRowLines) ? GridLineWidth() : 0;
    // Two rows of 24 pixels with row lines of 1 pixel give 2 * 25 + 1 = 51. The extra pixel is the
    // line PaintFooter draws along the top.
    return m_footerRows * (DefaultRowHeight() + lw) + 1;
}

void TDBGridEh::PlaceChildren() {
    TZdCustomDBGrid::PlaceChildren();
    if (!m_footer) return;
    const int h = FooterHeight();
    m_footer->setVisible(h > 0);
    if (h > 0) {
        // Read after the base class has placed the viewport. QRect::bottom() is the last row
        // inside the rectangle, so one more is the first pixel beneath it.
        const QRect vp = viewport()->geometry();
        m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), h);
        m_footer->update();
    }
}

void TDBGridEh::SetSumListActive(bool value) {
    // The items must exist before the list is switched on, since switching it on calculates them
    // at once.
    SyncSumItems();
    m_sumList->SetActive(value);
    if (m_footer) m_footer->update();
}

// Rebuilds the list from the columns: one sum for each field name and a single count at the end,
// which serves every counting column. The new items start at zero and need a calculation
// afterwards.
void TDBGridEh::SyncSumItems() {
    QList<TDBSum> items;
    for (int i = 0; i < Columns()->Count(); ++i) {
        TZdColumn* c = Columns()->GetColumn(i);
        if (c->Footer.ValueType != fvtSum) continue;
        // A footer may sum a field other than its column's own. FooterText picks the name by the
        // same rule and would not find the sum if the two differed.
        const QString name = c->Footer.FieldName.isEmpty() ? c->FieldName() : c->Footer.FieldName;
        bool have = false;
        for (const TDBSum& s : items)
            have = have || s.FieldName.compare(name, Qt::CaseInsensitive) == 0;
        // Two columns that sum the same field share one item, so the field is added up once.
        if (have || name.isEmpty()) continue;
        TDBSum s;
        s.FieldName = name;
        s.SumValue = 0.0;
        items << s;
    }
    TDBSum count;
    count.FieldName = QString();
    count.GroupOperation = goCount;
    count.SumValue = 0;
    items << count;
    m_sumList->SumCollection() = items;
}

void TDBGridEh::UpdateFooters() {
    SyncSumItems();
    m_sumList->SetDataSet(DataSet());
    if (m_sumList->Active()) m_sumList->RecalcAll();
    if (m_footer) m_footer->update();
}

void TDBGridEh::SetFooterSum(TZdColumn* column) {
    // A new sum needs an item and a calculation, hence the full update; a fixed text, as in
    // SetFooterText, needs only a repaint.
    column->Footer.ValueType = fvtSum;
    UpdateFooters();
}

void TDBGridEh::SetFooterCount(TZdColumn* column) {
    column->Footer.ValueType = fvtCount;
    UpdateFooters();
}

void TDBGridEh::SetFooterText(TZdColumn* column, const QString& text) {
    column->Footer.ValueType = fvtStaticText;
    column->Footer.Value = text;
    if (m_footer) m_footer->update();
}

QString TDBGridEh::FooterText(TZdColumn* column) const {
    switch (column->Footer.ValueType) {
        case fvtStaticText:
            return column->Footer.Value;
        case fvtCount:
            // The count item has no field name, so it is found by its operation.
            for (const TDBSum& s : m_sumList->SumCollection())
                if (s.GroupOperation == goCount) return QString::number(s.SumValue.toInt());
            return QStringLiteral("0");
        case fvtSum: {
            const QString name =
                column->Footer.FieldName.isEmpty() ? column->FieldName() : column->Footer.FieldName;
            const double v = m_sumList->SumOf(name);
            if (!column->Footer.DisplayFormat.isEmpty())
                return erp::db::formatNumber(v, column->Footer.DisplayFormat);
            // Otherwise a sum shows as the values of its column do.
            const erp::db::DataSet* ds = DataSet();
            const Field* field = ds && ds->active() ? ds->findField(name) : nullptr;
            if (field && !field->displayFormat().isEmpty())
                return erp::db::formatNumber(v, field->displayFormat());
            // Six decimals are written and the closing zeros removed: 12.500000 becomes 12.5 and
            // 100.000000 becomes 100. The zeros of 100 survive because the match has to reach the
            // end of the text.
            return QString::number(v, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
        }
        default:
            return {};
    }
}

void TDBGridEh::LinkActive(bool value) {
    TZdCustomDBGrid::LinkActive(value);
    PlaceChildren();
    if (m_sumList) {
        SyncSumItems();
        // SyncSumItems has just set the items to zero. If SetDataSet meets the dataset it already
        // has, it returns without calculating, and the unchanged counter shows that it must be
        // done here.
        const int before = m_sumList->RecalcCount();
        m_sumList->SetDataSet(value ? DataSet() : nullptr);
        if (value && m_sumList->Active() && m_sumList->RecalcCount() == before)
            m_sumList->RecalcAll();
    }
}

void TDBGridEh::TopLeftChanged() {
    TZdCustomDBGrid::TopLeftChanged();
    // The footer is a widget of its own beside the viewport, so it has to be told when the columns
    // above it scroll; the same holds for changed widths and layout below.
    if (m_footer) m_footer->update();
}

void TDBGridEh::ColWidthsChanged() {
    TZdCustomDBGrid::ColWidthsChanged();
    if (m_footer) m_footer->update();
}

void TDBGridEh::LayoutChanged() {
    TZdCustomDBGrid::LayoutChanged();
    if (m_footer) m_footer->update();
}

void TDBGridEh::PaintFooter(QPainter& p) {
    const QRect all = m_footer->rect();
    p.fillRect(all, Color());
    if (m_footerRows <= 0) return;
    const TGridDrawInfo info = CalcDrawInfo();
    const int lw = info.Horz.EffectiveLineWidth;
    const int rowH = DefaultRowHeight();
    const int rlw = (Options() & dgRowLines) ? GridLineWidth() : 0;
    // Lent to DrawFooter for the length of this call. Reset takes it back even when drawing
    // throws, as the painter lives on the stack of paintEvent and the pointer would otherwise
    // outlive it.
    m_footerPainter = &p;
    struct Reset {
        QPainter*& ref;
        ~Reset() { ref = nullptr; }
    } reset{m_footerPainter};
    p.setPen(LineColor());
    p.drawLine(all.topLeft(), all.topRight());
    auto paintCol = [&](int col, int x) {
        const int w = ColWidths(col);
        if (w <= 0) return;
        for (int r = 0; r < m_footerRows; ++r) {
            // Rows start one pixel down, under the top line. With 24-pixel rows and 1-pixel lines
            // the second row begins at 1 + 25 = 26.
            const QRect rect(x, 1 + r * (rowH + rlw), w, rowH);
            DrawFooter(col, r, rect, TKVGridDrawState(gdFixed));
            if (lw > 0) p.fillRect(QRect(x + w, rect.top(), lw, rowH + rlw), LineColor());
            if (rlw > 0) p.fillRect(QRect(x, rect.bottom() + 1, w + lw, rlw), LineColor());
        }
    };
    int x = 0;
    for (int c = 0; c < FixedCols() && c < ColCount(); ++c) {
        paintCol(c, x);
        // The sum is held at 0 or more, so a column with a negative width cannot pull the
        // following ones to the left.
        x += std::max(0, ColWidths(c) + lw);
    }
    // The fixed columns are painted first, then those from the first scrolled-in column on, so
    // each footer cell stands under its own column.
    for (int c = LeftCol(); c < ColCount() && x < all.width(); ++c) {
        paintCol(c, x);
        x += std::max(0, ColWidths(c) + lw);
    }
}

void TDBGridEh::DrawFooter(int col, int row, const QRect& rect, TKVGridDrawState state) {
    // Outside PaintFooter no painter is lent and the grid's own canvas is used.
    QPainter* p = m_footerPainter ? m_footerPainter : Canvas();
    if (p) {
        p->fillRect(rect, FixedColor());
        const int dataCol = col - IndicatorOffset();
        // Only the first footer row carries text. The columns before the data, such as the
        // indicator, give a negative dataCol and stay blank.
        if (row == 0 && dataCol >= 0 && dataCol < Columns()->Count()) {
            TZdColumn* c = Columns()->GetColumn(dataCol);
            const QString text = FooterText(c);
            if (!text.isEmpty()) {
                p->setFont(font());
                p->setPen(palette().color(QPalette::WindowText));
                const bool number =
                    c->Footer.ValueType == fvtSum || c->Footer.ValueType == fvtCount;
                const QRect r = rect.adjusted(2, 0, -3, 0);
                p->drawText(r, Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft),
                            number ? ZdFitFigure(p->fontMetrics(), text, r.width()) : text);
            }
        }
    }
    // Called last and with the same rectangle, so whatever the base class draws comes on top of
    // the text.
    TZdCustomDBGrid::DrawFooter(col, row, rect, state);
}

// Takes the arrow off the sorted column and forgets the field. The dataset is not touched, so the
// rows keep their order, and the next toggle starts ascending unless the caption still ends in an
// up arrow.
void TDBGridEh::ClearTitleSort() {
    const QString up = QStringLiteral("▲"), down = QStringLiteral("▼");
    for (int i = 0; i < Columns()->Count(); ++i) {
        TZdColumn* c = Columns()->GetColumn(i);
        if (m_sortField.isEmpty() || c->FieldName().compare(m_sortField, Qt::CaseInsensitive) != 0)
            continue;
        const QString t = c->Title()->GetCaption();
        if (t.endsWith(up) || t.endsWith(down)) c->Title()->SetCaption(t.left(t.size() - 1));
    }
    m_sortField.clear();
}

// The direction is kept in the caption itself: no arrow or a down arrow leads to ascending, an up
// arrow to descending. An empty dataset changes neither caption nor order.
void TDBGridEh::ToggleTitleSort(TZdColumn* column) {
    erp::db::DataSet* ds = DataSet();
    if (!column || !ds || !ds->active() || ds->isEmpty()) return;
    const QString up = QStringLiteral("▲"), down = QStringLiteral("▼");
    const QString field = column->FieldName();
    if (field.compare(m_sortField, Qt::CaseInsensitive) != 0) {
        // Another column was sorted before, so its arrow is removed; only one field is sorted at a
        // time.
        for (int i = 0; i < Columns()->Count(); ++i) {
            TZdColumn* c = Columns()->GetColumn(i);
            if (m_sortField.isEmpty() ||
                c->FieldName().compare(m_sortField, Qt::CaseInsensitive) != 0)
                continue;
            QString t = c->Title()->GetCaption();
            if (t.endsWith(up) || t.endsWith(down)) c->Title()->SetCaption(t.left(t.size() - 1));
        }
        m_sortField = field;
    }
    // Trimmed so that a blank at the end cannot hide the arrow from the tests below.
    QString title = column->Title()->GetCaption().trimmed();
    QString sortText;
    if (!title.endsWith(up)) {
        sortText = field + QStringLiteral(" ASC");
        if (title.endsWith(down))
            title = title.left(title.size() - 1) + up;
        else
            title += up;
    } else {
        sortText = field + QStringLiteral(" DESC");
        // The last character is the old arrow and is replaced, so arrows do not pile up over
        // repeated clicks.
        title = title.left(title.size() - 1) + down;
    }
    // A handler takes the sorting over completely; the query sorts itself only when none is set.
    if (OnSort)
        OnSort(sortText);
    else if (auto* q = dynamic_cast<erp::db::SqlQuery*>(ds))
        q->setSort(sortText);
    // Set after the sort, so a sort that throws leaves this column's arrow as it was.
    column->Title()->SetCaption(title);
}
