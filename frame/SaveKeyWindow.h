#pragma once

// The windows' side of the save keys (frame/core/SaveKeys.h): how a window
// that saves new documents under a key tells a failed save, and looks the key
// up before it saves, cancels or closes while an earlier save's outcome is
// unknown. The document windows (TMDIBase) and the fixed-asset and bank
// transfer windows use it alike.

#include <QString>
#include <exception>
#include <functional>

#include "frame/core/SaveKeys.h"

class QWidget;

namespace erp {

// What a window gives for its key: the number stored under a key (the
// store's SavedUnder), and the stored document shown once a save under the
// key is found to have stored it.
struct KeyedWindow {
    QWidget* window = nullptr;
    DocumentKey* key = nullptr;
    std::function<QString(const QString& key)> lookUp;
    std::function<void(const QString& number)> showStored;
    // What the user is told once it is (default: StoredBeforeText).
    std::function<QString(const QString& number)> storedText;
    // With it, `showStored` only takes the stored state and reads nothing,
    // and this reads the stored document back (ShowSavedDocument);
    // `foundByKey`: a save whose outcome was lost stored it.
    std::function<void(const QString& number, bool foundByKey)> readBack;
};

// Once a save under the key stored the document `number` (its commit
// answered, or, `foundByKey`, a look-up of the key of a save whose outcome
// was lost found it), the window shows it in one order: the key is spent and
// the window takes the stored state (`showStored`: the number shown, nothing
// to edit, the buttons as after a save; nothing read, so nothing there fails
// on a lost connection); only then the document is read back (`readBack`).
// A read-back that fails is told as the document saved under its number and
// not shown again, with the reason (SavedNotShownText), never as a failed
// save: the window stays as stored and its own search shows the document
// once the server answers. Found by its key, the user is told so once it is
// shown (`storedText`). False when it could not be read back.
bool ShowSavedDocument(const KeyedWindow& w, const QString& number, bool foundByKey = false);
// What the user reads then: the number, `reason`, and how to see it again.
QString SavedNotShownText(const QString& number, const QString& reason, bool foundByKey);

// A save under the key ended with `error`: what the user reads ("存盘失败！"
// and the reason, or, while the outcome of an earlier save is unknown, that
// it still is; a refusal its own message), and a commit whose outcome was
// lost is written down for the next login.
void ReportKeyedSaveFailure(const KeyedWindow& w, const std::exception& error);
// The same for the exception being handled; call it inside a catch block.
void ReportCurrentKeyedSaveFailure(const KeyedWindow& w);

// While the outcome of a save under the key is unknown, the key is looked up:
// Stored (the stored document shown and the user told), NotStored (also when
// nothing is unknown), or NoAnswer (the server cannot answer; nothing done,
// `error` says why).
enum class KeySettled { NotStored, Stored, NoAnswer };
KeySettled SettleSaveKey(const KeyedWindow& w, QString* error = nullptr);

// Before a save: false when the save is not to go on (the stored document is
// shown, or the server cannot answer, told).
bool KeyAllowsSave(const KeyedWindow& w);
// Before a cancel of the new document: false when it is not to be dropped.
bool KeyAllowsCancel(const KeyedWindow& w);
// Before the window closes: Stored or NotStored as settled (NotStored: the
// window asks its own question about unsaved work), or, while the server
// cannot answer, the user's answer to whether to close all the same (the key
// stays written for the next login).
enum class KeyClose { Stored, NotStored, Leave, Stay };
KeyClose KeyOnClose(const KeyedWindow& w);

// The login's report of the keys of unknown outcomes kept on this
// workstation for the account set and user now logged in (nothing when
// none are kept).
void TellUnknownSavesAtLogin(db::Connection& conn, QWidget* parent);
// The file of the keys kept for the next login (the user's configuration
// folder, UnknownSaves.ini), and the account set as they name it.
QString UnknownSavesFile();
QString UnknownSavesAccountSet();

}  // namespace erp
