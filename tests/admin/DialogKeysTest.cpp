// Esc in the administration dialogs. A dialog with a cancel button ("取消",
// "退出") closes on Esc from whatever control has the keyboard; the user
// dialog is a plain form that Esc never closes; the user list, the account
// opening and the backup on exit hear Esc only in edits, and have none.
#include <functional>
#include <memory>

#include "admin/uBackupExit.h"
#include "admin/uClearData.h"
#include "admin/uLog.h"
#include "admin/uMonthStat.h"
#include "admin/uParameter.h"
#include "admin/uRightSet.h"
#include "admin/uRightSetEdit.h"
#include "admin/uStartAcct.h"
#include "admin/uUpData.h"
#include "admin/uYearStat.h"
#include "tests/admin/AdminFixture.h"
#include "tests/support/EscKeys.h"

namespace erp::admin_test {
namespace {

using namespace erp::admin;

// Adds nothing to AdminTest; the separate type gives these cases their own suite name, which
// TEST_P and the engine macro at the end must both use.
class DialogKeysTest : public AdminTest {};

// Turns the form key of a table row into a new dialog that the caller owns. A row with a new key
// needs a branch here as well.
std::unique_ptr<TFrmBaseD> makeDialog(const std::string& form) {
    if (form == "RightSet") return std::make_unique<TFrmRightSet>();
    if (form == "Useradd") return std::make_unique<TFrmUseradd>();
    if (form == "ChangePassword") return std::make_unique<TFrmChangePassword>();
    if (form == "RightSetEdit") {
        auto e = std::make_unique<TFrmRightSetEdit>();
        // Set while the pointer still has its derived type, because the caller receives only a
        // TFrmBaseD.
        e->UserCode = QStringLiteral("000000");
        return e;
    }
    if (form == "Log") return std::make_unique<TFrmLog>();
    if (form == "Parameter") return std::make_unique<TFrmParameter>();
    if (form == "MonthStat") return std::make_unique<TFrmMonthStat>();
    if (form == "MonthStatRe") return std::make_unique<TFrmMonthStatRe>();
    if (form == "StartAcct") return std::make_unique<TFrmStartAcct>();
    if (form == "ClearData") return std::make_unique<TFrmClearData>();
    if (form == "YearStat") return std::make_unique<TFrmYearStat>();
    if (form == "BackupExit") return std::make_unique<TFrmBackupExit>();
    if (form == "UpData") return std::make_unique<TFrmUpData>();
    // An unknown or misspelt key ends here, and the test's null check reports it.
    return nullptr;
}

TEST_P(DialogKeysTest, EscClosesFromTheControlsEachDialogHearsItIn) {
    struct Case {
        const char* form;
        const char* control;
        // False means the dialog must still be open after Esc, so {"Useradd", "BitBtn2", false}
        // fails if Esc on that button closes it.
        bool closes;
    };
    const Case cases[] = {
        {"RightSet", "DBGrid1", false},
        {"RightSet", "ToolButton1", false},
        {"Useradd", "ComboBox1", false},
        {"Useradd", "BitBtn2", false},
        {"ChangePassword", "EditNew1", true},
        {"ChangePassword", "BtSave", true},
        {"RightSetEdit", "DBGrid", true},
        {"RightSetEdit", "BtAll", true},
        {"Log", "Edit1", true},
        {"Log", "Date1", true},
        {"Log", "DBGridEh1", true},
        {"Log", "BitBtn2", true},
        {"Parameter", "DBEdit1", true},
        {"Parameter", "BtSave", true},
        {"MonthStat", "Memo1", true},
        {"MonthStat", "BitBtn1", true},
        {"MonthStatRe", "BitBtn2", true},
        {"StartAcct", "BitBtn3", false},
        {"ClearData", "Rg3", true},
        {"ClearData", "EditMonth", true},
        {"ClearData", "BitBtn1", true},
        {"YearStat", "EditDbName", true},
        {"YearStat", "DtpDate", true},
        {"YearStat", "BitBtn1", true},
        {"BackupExit", "BtExit", false},
        {"UpData", "EdtPath", true},
        {"UpData", "Rb1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.control);
        // Each row gets a fresh dialog, since a row that expects true leaves its own closed.
        std::unique_ptr<TFrmBaseD> form = makeDialog(c.form);
        // Must come before the dereference below. A null stops the whole test, whereas a wrong Esc
        // result only fails its row and the loop goes on.
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(test::EscClosesFrom(*form, c.control, test::EscFocus::On), c.closes);
        // Keeps whatever one row left in the shared dialog record from reaching the next.
        dialogs.clear();
    }
}

// TEST_P only defines the pattern; without this instantiation no row would run.
ERP_ON_BOTH_ENGINES(DialogKeysTest);

}  // namespace
}  // namespace erp::admin_test
