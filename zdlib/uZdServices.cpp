#include "zdlib/uZdServices.h"

#include "zdlib/uZdSelect.h"
#include "zdlib/uZdSetQueryDate.h"

namespace {
TQueryDateDialogHook& zdQueryDateHook() {
    static TQueryDateDialogHook hook;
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

bool ShowFieldLookup(QWidget* control) {
    return ZdFieldLookup(control);
}
