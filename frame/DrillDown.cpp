/*
 * Opens the document that a query row names, read-only and in its own window. DrillDownRow takes
 * the number and brief from the current row, DrillDown picks the document kind, and OpenReadOnly
 * checks the right, asks about unsaved work, brings up the window and shows the document. Windows
 * outside the document base classes take part through callbacks registered by window class. A
 * second registry holds named openers, which RunOpener calls directly, without those steps. The
 * DrillResult tells the caller how the attempt ended.
 */
#include "frame/DrillDown.h"

#include <QFrame>
#include <QHash>
#include <QPushButton>

#include "frame/core/DocumentKinds.h"
#include "frame/uBaseFund.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uMDIBaseOther.h"
#include "frame/uMain.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace erp {

namespace {

// A function-local static is built on first use, so openers can be registered even from static
// initialisers, whatever order those run in.
QHash<QString, ReadOnlyOpener>& readOnlyOpeners() {
    static QHash<QString, ReadOnlyOpener> openers;
    return openers;
}

QHash<QString, NamedOpener>& namedOpeners() {
    static QHash<QString, NamedOpener> openers;
    return openers;
}

// The pointer refers into the hash and holds only until the registry is next changed, so use it at
// once and do not store it.
const ReadOnlyOpener* readOnlyOpener(const QString& formClass) {
    auto& all = readOnlyOpeners();
    auto it = all.constFind(formClass);
    return it == all.constEnd() ? nullptr : &it.value();
}

// For a TMDIBase window, any state but Browse counts as unsaved, whether or not something was
// typed. A window with neither that base nor an unsaved callback counts as having nothing to lose.
bool holdsUnsavedWork(TFrmBaseD& window, const QString& formClass) {
    if (auto* doc = dynamic_cast<TMDIBase*>(&window)) return doc->EditState != TMDIBase::Browse;
    if (const ReadOnlyOpener* opener = readOnlyOpener(formClass); opener && opener->unsaved)
        return opener->unsaved(window);
    return false;
}

// The document shown by the window's own read-only step; false when none.
bool showOne(TFrmBaseD& window, const QString& formClass, const QString& number, bool locate) {
    // The first matching base decides, even when it reports false; the registered opener is asked
    // only for windows of none of these bases, and it is not told about locate.
    if (auto* bill = dynamic_cast<TMDIBaseBill*>(&window)) return bill->ShowOneBill(number, locate);
    if (auto* fund = dynamic_cast<TMDIBaseFund*>(&window)) return fund->ShowOneBill(number, locate);
    if (auto* other = dynamic_cast<TFrmBaseOther*>(&window))
        return other->ShowOneBill(number, locate);
    if (const ReadOnlyOpener* opener = readOnlyOpener(formClass); opener && opener->show)
        return opener->show(window, number);
    return false;
}

// The statement variant turns navigation and printing off and leaves the
// cancel button as the window had it (`closeOn`); any other drill-down into
// the same window gives navigation and printing back.
void applyVariant(TFrmBaseD& window, bool statement, bool closeOn) {
    auto* doc = dynamic_cast<TMDIBase*>(&window);
    if (!doc) return;
    if (doc->Panel5) doc->Panel5->setEnabled(!statement);
    if (doc->BtPrint) doc->BtPrint->setEnabled(!statement);
    // Outside the statement variant the button keeps the state that showing the document gave it.
    if (statement && doc->BtClose) doc->BtClose->setEnabled(closeOn);
}

bool cancelEnabled(TFrmBaseD& window) {
    auto* doc = dynamic_cast<TMDIBase*>(&window);
    return doc && doc->BtClose && doc->BtClose->isEnabled();
}

}  // namespace

DrillResult OpenReadOnly(const QString& formClass, const QString& moduleId, const QString& number,
                         bool statement, bool locate) {
    TFrmMain* main = FrmMain();
    if (!main) return DrillResult::Unavailable;
    // The user hears of a refused right whether or not this program has the window.
    // No module: the opener's own window decides what its user may open.
    if (!moduleId.isEmpty() && !CheckRight(moduleId, QStringLiteral("RBrow"), true))
        return DrillResult::Refused;
    if (!IsFormRegistered(formClass)) return DrillResult::Unavailable;
    // The question comes before ShowMDIChild and showOne, because showing another document
    // replaces what the window holds. A window not yet open raises no question.
    if (TFrmBaseD* open = main->FindMDIChild(formClass))
        if (holdsUnsavedWork(*open, formClass) && !ConfirmExitUnsaved(open))
            return DrillResult::Kept;
    TFrmBaseD* window = main->ShowMDIChild(formClass);
    if (!window) return DrillResult::Unavailable;
    // Noted before showOne, which may change the button, since applyVariant has to restore this
    // earlier state.
    const bool closeOn = cancelEnabled(*window);
    const bool found = showOne(*window, formClass, number, locate);
    // Applied even when nothing was found, so a window last used for a statement gets its
    // navigation and printing back.
    applyVariant(*window, statement, closeOn);
    return found ? DrillResult::Opened : DrillResult::NotFound;
}

DrillResult DrillDown(const QString& number, const DrillRequest& request, const QString& brief) {
    const QString no = number.trimmed();
    if (no.isEmpty()) return DrillResult::NoDocument;
    for (const QString& skip : request.skipNumbers)
        if (no == skip) return DrillResult::NoDocument;
    if (!HasDMData()) return DrillResult::Unavailable;
    const DocumentKind* kind = nullptr;
    // Without byPrefix, an empty kinds list leaves kind null and the result is NotHandled.
    if (request.byPrefix) {
        kind = KindOfNumber(DMData().ADOConnection1(), no, request.kinds);
    } else if (!request.kinds.isEmpty()) {
        kind = FindDocumentKind(request.kinds.first());
    }
    if (!kind) return DrillResult::NotHandled;
    // All three conditions must hold: a fund voucher whose brief contains "退货" is skipped, while a
    // bill with the same brief still opens.
    if (request.skipReturnRefunds && kind->family == DocumentFamily::FundVoucher &&
        brief.contains(QStringLiteral("退货")))
        return DrillResult::NoDocument;
    return OpenReadOnly(kind->formClass, kind->moduleId, no, request.statement, request.locate);
}

DrillResult DrillDownRow(const db::DataSet& rows, const DrillRequest& request,
                         const QString& numberColumn) {
    if (!rows.active() || rows.isEmpty()) return DrillResult::NoDocument;
    const db::Field* number = rows.findField(numberColumn);
    if (!number) return DrillResult::NoDocument;
    // Without a Brief column the brief is empty, so skipReturnRefunds then skips nothing.
    const db::Field* brief = rows.findField(QStringLiteral("Brief"));
    return DrillDown(number->asString(), request, brief ? brief->asString() : QString());
}

// Registering the same class again replaces its earlier opener.
void RegisterReadOnlyOpener(const QString& formClass, ReadOnlyOpener opener) {
    readOnlyOpeners().insert(formClass, std::move(opener));
}

void RegisterOpener(const QString& name, NamedOpener opener) {
    namedOpeners().insert(name, std::move(opener));
}

bool IsOpenerRegistered(const QString& name) {
    return namedOpeners().contains(name);
}

TFrmBaseD* RunOpener(const QString& name, const QVariantMap& args) {
    auto it = namedOpeners().constFind(name);
    // An entry holding an empty function also yields nullptr, so a true IsOpenerRegistered does
    // not promise a window.
    if (it == namedOpeners().constEnd() || !it.value()) return nullptr;
    return it.value()(args);
}

void ClearDrillOpeners() {
    readOnlyOpeners().clear();
    namedOpeners().clear();
}

}  // namespace erp
