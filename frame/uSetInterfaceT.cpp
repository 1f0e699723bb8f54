/*
 * Reuses the column layout dialog for a table code the caller already knows: the base gets an
 * empty module code, and the overridden LoadTableCode supplies the given code instead of a module
 * lookup.
 */
#include "frame/uSetInterfaceT.h"

#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"

namespace erp {

TFrmSetInterfaceT::TFrmSetInterfaceT(const QString& tableCode, const QString& useCode,
                                     QWidget* parent)
    : TFrmSetInterface(QString(), useCode, parent), givenTableCode_(tableCode) {
    setObjectName(QStringLiteral("FrmSetInterfaceT"));
}

bool EditColumnLayout(const QString& tableCode, const QString& useCode, QWidget* parent) {
    TFrmSetInterfaceT dialog(tableCode, useCode, parent);
    ui::ExecModal(&dialog);
    dialog.ADOQuerySet()->close();
    return dialog.Result();
}

}  // namespace erp
