#pragma once
// TDBGridEh: the grid of the query windows and lookups, with footer rows under the records, and
// TDBSumList, the list of sums and counts kept over a dataset (also under the line grids of the
// document forms). Both stand on the in-house data grid and the dataset layer.
//
// The sums are computed by walking the records with the dataset's controls disabled, exactly
// (DecimalSum: NUMERIC figures add up as the server adds them); the walk comes back to the
// record the user was on. They are computed again whenever the dataset's
// records change in browse state (a post, an append, a delete, a cancel, a re-sort, a re-open);
// while a record is being edited they follow its values as they are set.

#include <QHash>
#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

#include "zdlib/uZdDBGrid.h"

enum TGroupOperation { goSum, goCount };

struct TDBSum {
    QString FieldName;
    TGroupOperation GroupOperation = goSum;
    QVariant SumValue;  // double for sums, int for counts
};

class TDBSumList {
  public:
    explicit TDBSumList(erp::db::DataSet* dataSet = nullptr);
    ~TDBSumList();
    TDBSumList(const TDBSumList&) = delete;
    TDBSumList& operator=(const TDBSumList&) = delete;

    erp::db::DataSet* DataSet() const;
    void SetDataSet(erp::db::DataSet* dataSet);
    QList<TDBSum>& SumCollection() { return m_items; }
    const QList<TDBSum>& SumCollection() const { return m_items; }
    TDBSum& Add(const QString& fieldName, TGroupOperation op = goSum);
    // The value of the item for the field (0 when none or inactive).
    double SumOf(const QString& fieldName) const;
    bool Active() const { return m_active; }
    // Activating computes the sums; deactivating zeroes them.
    void SetActive(bool value);
    void RecalcAll();
    // While a record is being edited: the sums of the stored records with the
    // edited record's values as they stand (not yet posted).
    void RecalcEditing();
    // Set while the records are being walked.
    bool Walking() const { return m_walking; }
    int RecalcCount() const { return m_recalcs; }

    std::function<void(TDBSumList&)> OnSumListChanged;
    // The sums of a result too long to walk, from one statement of the
    // caller: given the summed fields, their sums by field name (letter case
    // ignored; a missing one is 0). While set, the sums are computed when the
    // dataset opens (and by RecalcAll), not when its loaded rows change: they
    // cover the whole result, also the rows not read yet. A query whose rows
    // are all read when the sums are computed is summed over its rows instead,
    // without a statement.
    std::function<QHash<QString, double>(const QStringList& fields)> OnAggregate;

  private:
    class Link;
    std::unique_ptr<erp::db::DataSource> m_source;
    std::unique_ptr<Link> m_link;
    QList<TDBSum> m_items;
    bool m_active = false;
    bool m_walking = false;
    bool m_pending = false;
    int m_recalcs = 0;
    // The sums and the count of the stored records at the last walk (not
    // with the caller's aggregate), the base of RecalcEditing.
    QList<double> m_stored;
    int m_storedCount = 0;
    bool m_storedValid = false;
    void Zero();
    void Changed();
};

class TDBGridEhFooter;

class TDBGridEh : public TZdCustomDBGrid {
    Q_OBJECT
  public:
    explicit TDBGridEh(QWidget* parent = nullptr);
    ~TDBGridEh() override;

    int FooterRowCount() const { return m_footerRows; }
    void SetFooterRowCount(int value);
    // The sums behind the footers; its items follow the columns' footers.
    TDBSumList* SumList() const { return m_sumList.get(); }
    bool SumListActive() const { return m_sumList->Active(); }
    void SetSumListActive(bool value);
    // Gives a column a footer: the sum of its field, the record count, or a fixed text.
    void SetFooterSum(TZdColumn* column);
    void SetFooterCount(TZdColumn* column);
    void SetFooterText(TZdColumn* column, const QString& text);
    // What the footer cell of a column shows.
    QString FooterText(TZdColumn* column) const;
    // Re-reads the footers' items into the sum list and recomputes.
    void UpdateFooters();
    QWidget* FooterPanel() const;

    // The title-click sort of the query windows: the column's field is sorted ascending, a
    // second click descending; the title carries "▲" or "▼". Sorting is done by OnSort, or,
    // for a SQL query, by sorting its loaded rows.
    void ToggleTitleSort(TZdColumn* column);
    const QString& SortField() const { return m_sortField; }
    // Removes the sort mark from the titles and forgets the sorted field.
    void ClearTitleSort();
    std::function<void(const QString& sortText)> OnSort;

  protected:
    int FooterHeight() const override;
    void PlaceChildren() override;
    void LinkActive(bool value) override;
    void TopLeftChanged() override;
    void ColWidthsChanged() override;
    void LayoutChanged() override;
    void DrawFooter(int col, int row, const QRect& rect, TKVGridDrawState state) override;

  private:
    friend class TDBGridEhFooter;
    std::unique_ptr<TDBSumList> m_sumList;
    TDBGridEhFooter* m_footer = nullptr;
    int m_footerRows = 0;
    QString m_sortField;
    QPainter* m_footerPainter = nullptr;
    void PaintFooter(QPainter& p);
    void SyncSumItems();
};
