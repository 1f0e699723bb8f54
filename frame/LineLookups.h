#pragma once

// The lookups that the document lines open: the goods lookup ("选择商品") and
// the storage lookup ("选择仓库"). Their dialogs belong to the master-data part,
// which installs them here at start-up; the document base only calls them.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace erp {

struct GoodsLookupRequest {
    int SelectMode = 0;      // 0 several goods may be ticked, 2 single choice
    QString SelectedId;      // the typed text, to pre-fill the search
    QString CallerName;      // the document form's name
    QString StockStorageNo;  // whose stock the lookup shows
};

struct GoodsLookupResult {
    bool ok = false;     // closed with OK
    QStringList ticked;  // the ticked goods codes, in the lookup's order (SelectMode 1)
    QString SelectedId;  // the chosen goods code; empty when nothing was chosen
};

struct StorageLookupResult {
    QString SelectedId;  // empty when cancelled
    QString SelectedName;
};

using GoodsLookupFn = std::function<GoodsLookupResult(QWidget* owner, const GoodsLookupRequest&)>;
using StorageLookupFn =
    std::function<StorageLookupResult(QWidget* owner, const QString& storageNo)>;

// Installs the lookups (nullptr/empty removes them).
void SetGoodsLookup(GoodsLookupFn lookup);
void SetStorageLookup(StorageLookupFn lookup);

// Runs them; without an installed lookup nothing is chosen.
GoodsLookupResult RunGoodsLookup(QWidget* owner, const GoodsLookupRequest& request);
StorageLookupResult RunStorageLookup(QWidget* owner, const QString& storageNo);

}  // namespace erp
