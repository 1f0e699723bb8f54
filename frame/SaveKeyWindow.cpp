/*
 * Steers a document window through a save whose outcome may have been lost. A failed save is
 * reported to the window's key; while that key is unknown, SettleSaveKey looks it up, and saving,
 * cancelling and closing each turn its three answers into their own decision. When a document is
 * found, ShowSavedDocument spends the key before anything is shown. Keys written down for later
 * are checked at login by account set and user.
 */
#include "frame/SaveKeyWindow.h"

#include <QDir>
#include <QWidget>

#include "frame/Paths.h"
#include "frame/core/RuntimeSettings.h"
#include "platform/Abort.h"
#include "platform/Refusal.h"
#include "platform/db/DbError.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"

namespace erp {

QString UnknownSavesFile() {
    return QDir(Paths::configDir()).filePath(QStringLiteral("UnknownSaves.ini"));
}

// All three parts are needed to tell sets apart: "E|S1|Acct" and "E|S2|Acct" are the same database
// name on two servers.
QString UnknownSavesAccountSet() {
    return Rt().Engine + QLatin1Char('|') + Rt().ServerName + QLatin1Char('|') + Rt().DBName;
}

void ReportKeyedSaveFailure(const KeyedWindow& w, const std::exception& error) {
    // A refusal returns before Failed(), so it leaves the key as it was.
    if (dynamic_cast<const Refusal*>(&error)) {
        ReportActionFailure(error, w.window);
        return;
    }
    w.key->Failed(error, {UnknownSavesFile(), UnknownSavesAccountSet(), Rt().UseName,
                          w.window ? w.window->windowTitle() : QString()});
    ui::ShowInfo(w.key->FailureText(error), w.window);
}

void ReportCurrentKeyedSaveFailure(const KeyedWindow& w) {
    try {
        // Throws the current exception again so the handlers below can sort it by type. With no
        // exception being handled, this would end the program through std::terminate.
        throw;
    } catch (const SilentAbort&) {
        // the refusing step has said why
    } catch (const std::exception& e) {
        ReportKeyedSaveFailure(w, e);
    } catch (...) {
        ReportCurrentFailure(w.window, QStringLiteral("存盘失败！"));
    }
}

KeySettled SettleSaveKey(const KeyedWindow& w, QString* error) {
    // Without an unknown outcome there is no look-up, so an ordinary save, cancel or close costs
    // no query here.
    if (!w.key->Unknown()) return KeySettled::NotStored;
    QString number;
    try {
        number = w.key->Settle(w.lookUp);
    } catch (const std::exception& e) {
        if (error) *error = SaveKeyLookUpFailureText(e);
        return KeySettled::NoAnswer;
    }
    if (number.isEmpty()) return KeySettled::NotStored;
    // The result is ignored on purpose: a failed read-back has been told already, and the document
    // is stored either way, so the caller must still hear Stored.
    ShowSavedDocument(w, number, true);
    return KeySettled::Stored;
}

bool ShowSavedDocument(const KeyedWindow& w, const QString& number, bool foundByKey) {
    // Spent first, so that an error while reading back cannot leave the key looking unsettled.
    w.key->Stored();
    if (w.showStored) w.showStored(number);
    if (w.readBack) {
        try {
            w.readBack(number, foundByKey);
        } catch (const SilentAbort&) {
            return false;  // the refusing step has said why
        } catch (const std::exception& e) {
            ui::ShowInfo(SavedNotShownText(number, SaveKeyLookUpFailureText(e), foundByKey),
                         w.window);
            return false;
        }
    }
    if (foundByKey)
        ui::ShowInfo(w.storedText ? w.storedText(number) : StoredBeforeText(number), w.window);
    return true;
}

QString SavedNotShownText(const QString& number, const QString& reason, bool foundByKey) {
    // One arg() call fills all the places in a single pass, so a "%1" inside the server's reason
    // is not replaced in turn. For a save that was answered normally, %1 and %4 become empty.
    return QStringLiteral(
               "%1单据已经保存，单号为 %2，但重新读取显示时出错：\n%3\n%4"
               "服务器恢复后，查找这张单据即可重新调出。")
        .arg(foundByKey ? QStringLiteral("连接断开前提交的") : QString(), number, reason,
             foundByKey ? QStringLiteral("此后在窗口中所做的修改没有保存；") : QString());
}

bool KeyAllowsSave(const KeyedWindow& w) {
    QString error;
    switch (SettleSaveKey(w, &error)) {
        case KeySettled::Stored:
            // No message here: ShowSavedDocument has already told the user. Going on would save
            // over a window that now shows the stored document.
            return false;
        case KeySettled::NoAnswer:
            ui::ShowInfo(SaveStillUnknownText(error), w.window);
            return false;
        case KeySettled::NotStored:
            break;
    }
    return true;
}

bool KeyAllowsCancel(const KeyedWindow& w) {
    QString error;
    // Stored also refuses the cancel, because the window has just been switched to the stored
    // document and there is no new one left to drop.
    switch (SettleSaveKey(w, &error)) {
        case KeySettled::Stored:
            return false;
        case KeySettled::NoAnswer:
            ui::ShowInfo(QStringLiteral("无法确认上次提交的单据是否已经保存，暂不能取消。\n%1\n"
                                        "请在服务器恢复后再按“取消”或“保存”："
                                        "已经保存的单据会调出显示。")
                             .arg(error),
                         w.window);
            return false;
        case KeySettled::NotStored:
            break;
    }
    return true;
}

KeyClose KeyOnClose(const KeyedWindow& w) {
    QString error;
    switch (SettleSaveKey(w, &error)) {
        case KeySettled::Stored:
            return KeyClose::Stored;
        case KeySettled::NoAnswer:
            // No is the default button, so a stray Enter keeps the window open.
            return ui::AskYesNo(QStringLiteral("提示！"),
                                QStringLiteral("无法确认上次提交的单据是否已经保存。\n%1\n"
                                               "退出后，下次登录时会告诉您这张单据是否已经保存；"
                                               "在此之前请不要重新录入。是否退出？")
                                    .arg(error),
                                ui::DefaultButton::No, w.window)
                       ? KeyClose::Leave
                       : KeyClose::Stay;
        case KeySettled::NotStored:
            break;
    }
    return KeyClose::NotStored;
}

void TellUnknownSavesAtLogin(db::Connection& conn, QWidget* parent) {
    const QString told = UnknownSaves::CheckAtLogin(conn, UnknownSavesFile(),
                                                    UnknownSavesAccountSet(), Rt().UseName);
    if (!told.isEmpty()) ui::ShowInfo(told, parent);
}

}  // namespace erp
