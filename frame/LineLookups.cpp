/*
 * Keeps one replaceable function for the goods lookup and one for the storage lookup, each in a
 * function-local static built on first use.
 */
#include "frame/LineLookups.h"

namespace erp {

namespace {
GoodsLookupFn& installedGoodsLookup() {
    static GoodsLookupFn fn;
    return fn;
}
StorageLookupFn& installedStorageLookup() {
    static StorageLookupFn fn;
    return fn;
}
}  // namespace

void SetGoodsLookup(GoodsLookupFn lookup) {
    installedGoodsLookup() = std::move(lookup);
}
void SetStorageLookup(StorageLookupFn lookup) {
    installedStorageLookup() = std::move(lookup);
}

GoodsLookupResult RunGoodsLookup(QWidget* owner, const GoodsLookupRequest& request) {
    // Calling an empty std::function would throw, so the default result, with its empty
    // SelectedId, stands for no choice.
    if (!installedGoodsLookup()) return {};
    return installedGoodsLookup()(owner, request);
}

StorageLookupResult RunStorageLookup(QWidget* owner, const QString& storageNo) {
    if (!installedStorageLookup()) return {};
    return installedStorageLookup()(owner, storageNo);
}

}  // namespace erp
