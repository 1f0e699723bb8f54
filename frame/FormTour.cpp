/*
 * Visits each registered form in turn, shows it, hands it to the caller's visit callback and
 * closes it before the next one opens. The menu table decides the path: work windows go through
 * the main window's ShowMDIChild, the rest are created here and shown as dialogs.
 */
#include "frame/FormTour.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <memory>

#include "frame/MainMenu.h"
#include "frame/uBaseD.h"
#include "frame/uMain.h"

namespace erp {

namespace {

// Whether a menu item opens the class as a work window of the main window.
bool opensAsWorkWindow(const QString& formClass) {
    for (const MenuItemDef& item : MainMenuItems()) {
        // A class may stand under several items, so the search goes on past an item of another
        // kind.
        if (item.formClass != formClass) continue;
        if (item.kind == MenuKind::Window || item.kind == MenuKind::Document ||
            (item.kind == MenuKind::Query && item.opensLikeWindow()))
            return true;
    }
    return false;
}

}  // namespace

void TourRegisteredForms(TFrmMain& main, const std::function<void(const FormTourStop&)>& visit,
                         const std::function<void(const QString& formClass)>& opening) {
    for (const QString& formClass : RegisteredForms()) {
        if (opening) opening(formClass);
        if (opensAsWorkWindow(formClass)) {
            TFrmBaseD* form = main.ShowMDIChild(formClass);
            if (!form) continue;
            QWidget* frame = form->mdiFrame() ? static_cast<QWidget*>(form->mdiFrame()) : form;
            QApplication::processEvents();
            visit({formClass, form, frame});
            // A form that does not close itself is removed with its frame.
            if (!form->closeForm()) delete frame;
        } else {
            std::unique_ptr<TFrmBaseD> form(CreateForm(formClass));
            if (!form) continue;
            // Passing the flags keeps the form a window of its own; setParent without them would
            // embed it.
            form->setParent(&main, form->windowFlags() | Qt::Dialog);
            form->show();
            QApplication::processEvents();
            visit({formClass, form.get(), form.get()});
            form->hide();
        }
        QApplication::processEvents();
    }
}

}  // namespace erp
