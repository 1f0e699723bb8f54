#include "zdlib/uZdServices.h"

#include "zdlib/uZdSelect.h"
#include "zdlib/uZdSetQueryDate.h"

namespace {
TQueryDateDialogHook& zdQueryDateHook() {
    static TQueryDateDialogHook hook;
    return hook;
}
TFieldLookupHook& zdFieldLookupHook() {
    static TFieldLookupHook hook;
    return hook;
}
}  // namespace

void SetQueryDateDialogHook(TQueryDateDialogHook hook) {
    zdQueryDateHook() = std::move(hook);
}

void ShowQueryDateDialog(erp::db::Field* field, QWidget* control) {
    if (zdQueryDateHook())
        zdQueryDateHook()(field, control);
    else
        ShowQueryDateDialogFor(field, control);
}

void SetFieldLookupHook(TFieldLookupHook hook) {
    zdFieldLookupHook() = std::move(hook);
}

bool ShowFieldLookup(QWidget* control) {
    return zdFieldLookupHook() ? zdFieldLookupHook()(control) : ZdFieldLookup(control);
}
