// Esc in the wage windows: the lists close from their grid (in the MDI area
// too), the item dialog from any control (its "取消" is the cancel button),
// the edit dialogs and the print window from their edits only; the table
// picker, a picker, from its list and its buttons (left with no choice); the
// wage entry names no key and has no edit, so Esc in its grid closes nothing.
#include <QMdiArea>
#include <memory>

#include "tests/support/EscKeys.h"
#include "tests/wages/WagesFixture.h"
#include "wages/WorkLists.h"
#include "wages/core/Wages.h"
#include "wages/uPrintSalaTable.h"
#include "wages/uSalaBasicData.h"
#include "wages/uSalaTableDlt.h"
#include "wages/uSalePiece.h"
#include "wages/uSelectTableId.h"
#include "wages/uSetSalaStru.h"

namespace erp::test {
namespace {

using namespace erp::wages;

class WageKeysTest : public WagesTest {};

std::unique_ptr<TFrmBaseD> makeWindow(const std::string& form) {
    if (form == "SalaBasicData") return std::make_unique<TFrmSalaBasicData>();
    if (form == "SalaPiece") return std::make_unique<TFrmSalaPiece>();
    if (form == "WorkPrice") return std::make_unique<TFrmWorkPrice>();
    if (form == "SalaBasicDataEdit") {
        auto e = std::make_unique<TFrmSalaBasicDataEdit>();
        e->EditMode = 1;
        return e;
    }
    if (form == "SetSalaStru") return std::make_unique<TFrmSetSalaStru>();
    if (form == "PrintSalaTable") {
        auto w = std::make_unique<TFrmPrintSalaTable>();
        w->TableId = QStringLiteral("三月");
        return w;
    }
    if (form == "SalaTableDlt") {
        auto w = std::make_unique<TFrmSalaTableDlt>();
        w->TableId = QStringLiteral("三月");
        return w;
    }
    if (form == "SelectTableId") return std::make_unique<TFrmSelectTableId>();
    return nullptr;
}

TEST_P(WageKeysTest, EscClosesFromTheControlsEachWindowHearsItIn) {
    CreateWageTable(dm(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("系统管理员"));
    struct Case {
        const char* form;
        const char* control;
        bool closes;
    };
    const Case cases[] = {
        {"SalaBasicData", "DBGrid1", true},      {"SalaBasicData", "BtAdd", false},
        {"SalaPiece", "DBGrid1", true},          {"SalaPiece", "EditSum", false},
        {"WorkPrice", "DBGrid1", true},          {"SalaBasicDataEdit", "EditClerk", true},
        {"SalaBasicDataEdit", "ChkStop", false}, {"SetSalaStru", "DBGridEh1", true},
        {"SetSalaStru", "BitBtn1", true},        {"PrintSalaTable", "EditDept", true},
        {"PrintSalaTable", "DBGridEh1", false},  {"PrintSalaTable", "Rb2", false},
        {"SalaTableDlt", "DBGrid1", false},      {"SelectTableId", "DBGrid1", true},
        {"SelectTableId", "BtOk", true},         {"SelectTableId", "BitBtn1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.control);
        dialogs.answer(false);  // a new wage table is not copied from an earlier one
        std::unique_ptr<TFrmBaseD> form = makeWindow(c.form);
        ASSERT_NE(form, nullptr);
        form->resize(900, 500);
        EXPECT_EQ(EscClosesFrom(*form, c.control, EscFocus::On), c.closes);
        if (auto* picker = dynamic_cast<TFrmSelectTableId*>(form.get())) {
            EXPECT_EQ(picker->result(), int(QDialog::Rejected));
            EXPECT_EQ(picker->SelectedTableId, QString());
        }
        dialogs.clear();
    }
}

// In the main window's MDI area, where the grid keeps an Esc of its own, the
// list still closes on Esc in its grid.
TEST_P(WageKeysTest, AListInTheMdiAreaClosesOnEscInItsGrid) {
    QMdiArea area;
    area.resize(1000, 700);
    auto* list = new TFrmSalaBasicData;
    area.addSubWindow(list);
    EXPECT_TRUE(EscClosesFrom(*list, list->DBGrid1, EscFocus::On));
}

ERP_ON_BOTH_ENGINES(WageKeysTest);

}  // namespace
}  // namespace erp::test
