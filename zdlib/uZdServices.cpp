/*
 * Passes the grids' date and lookup requests on: a date request goes to the process-wide hook or,
 * while that is empty, to the library's own dialog, and a lookup goes straight to ZdFieldLookup.
 */
#include "zdlib/uZdServices.h"

#include "platform/db/Field.h"
#include "zdlib/uZdSelect.h"
#include "zdlib/uZdSetQueryDate.h"

namespace {
// A function-local static is built on first use, so the hook exists whatever order other static
// objects are initialised in.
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

Qt::Alignment ZdFieldTextAlignment(const erp::db::Field* field, Qt::Alignment alignment) {
    if (!field) return alignment;
    const erp::db::FieldType t = field->dataType();
    const bool keepsSide = erp::db::isIntegerType(t) || erp::db::isFloatType(t) ||
                           t == erp::db::FieldType::Date || t == erp::db::FieldType::Time ||
                           t == erp::db::FieldType::DateTime;
    return keepsSide ? alignment | Qt::AlignAbsolute : alignment;
}

bool ShowFieldLookup(QWidget* control) {
    return ZdFieldLookup(control);
}
