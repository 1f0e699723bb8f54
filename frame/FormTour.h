#pragma once

// A tour of every registered form as a user meets it from the menu: work
// windows inside the main window, dialogs and lookups on their own. The
// screenshots and the help's checks walk the registry through it.

#include <QString>
#include <functional>

class QWidget;

namespace erp {

class TFrmBaseD;
class TFrmMain;

struct FormTourStop {
    QString formClass;          // the registered class name
    TFrmBaseD* form = nullptr;  // the form, set up and shown
    QWidget* shown = nullptr;   // what the user sees: the work window's frame, or the form
};

// Opens every registered form in class-name order, calls `opening` before the
// form is created (dialogs its set-up shows belong to it) and `visit` once it
// is shown, then closes it again.
void TourRegisteredForms(TFrmMain& main, const std::function<void(const FormTourStop&)>& visit,
                         const std::function<void(const QString& formClass)>& opening = {});

}  // namespace erp
