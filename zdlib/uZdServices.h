#pragma once
// Services of the controls-and-dialogs library that the data grids use: the library message
// box and OK/Cancel question, the candidate pad, the button face painter, and the date dialog
// and field lookup behind a cell's edit button. Each hook replaces its dialog while it is set
// (tests watch the grids through them); unset, the field lookup is the library's own
// (ZdFieldLookup), which declines controls that are not bound to a bill-structure store.

#include <Qt>
#include <functional>

#include "zdlib/uZdGraphics.h"
#include "zdlib/uZdIMEPad.h"
#include "zdlib/uZdMsgDlg.h"

class QWidget;

namespace erp::db {
class Field;
}

// The date dialog "选择日期" for a field.
using TQueryDateDialogHook = std::function<void(erp::db::Field* field, QWidget* control)>;
void SetQueryDateDialogHook(TQueryDateDialogHook hook);
void ShowQueryDateDialog(erp::db::Field* field, QWidget* control);

// The edit-button lookup of the library; false when it did nothing (ordinary datasets).
bool ShowFieldLookup(QWidget* control);

// The alignment of a data control's text for its field: `alignment` mirrored with a
// right-to-left control for a text (the Qt default), kept on its side for a number, a date or a
// time, which read left to right in any layout.
Qt::Alignment ZdFieldTextAlignment(const erp::db::Field* field, Qt::Alignment alignment);
