#pragma once

#include <memory>

#include "frame/FormHelpers.h"
#include "platform/server/AccountServer.h"

class QLabel;
class QTableWidget;

namespace erp {

// "帐套选择": choose, create, rename and delete account sets.
class TFrmSetAccount : public EnterTabDialog {
  public:
    TFrmSetAccount(const server::ServerSettings& server, QWidget* parent = nullptr);
    ~TFrmSetAccount() override;

    bool Result = false;

    QTableWidget* DBGrid1;
    QPushButton* BtConfirm;
    QPushButton* BtCancel;
    QPushButton* BtNew;
    QPushButton* BtEdit;
    QPushButton* BtDelete;

    void FormShow();  // runs on every show
    void BtConfirmClick();
    void BtCancelClick();
    void BtNewClick();
    void BtEditClick();
    void BtDeleteClick();

    // The catalogue connection while the chooser is shown (null when the
    // server could not be reached).
    server::AccountServer* ADOConnSys() { return server_.get(); }

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Reads the catalogue again; the first row is current, or the one that
    // was (`keepRow`).
    void requery(bool keepRow = false);
    int currentRow() const;
    server::ServerSettings settings_;
    std::unique_ptr<server::AccountServer> server_;
    QList<server::AccountSetEntry> rows_;
};

// Shows the chooser modally. True when an account set was chosen (DBName and
// AcctName then hold it); false when cancelled. Closed by its close box, the
// previous call's result is returned again.
bool ChooseAccountSet();
bool ChooseAccountSet(const server::ServerSettings& server);

}  // namespace erp
