#pragma once

// TFrmDlgBase: a library form with a tool strip along the top (PnlLeft and Pnlcenter for the
// dialog's own buttons and edits, PnlRight with the exit button "退出") that frees itself when
// it closes, however it is closed.

#include "zdlib/uBase.h"

class QVBoxLayout;
class TZdButton;
class TZdPanel;

class TFrmDlgBase : public TFrmBase {
    Q_OBJECT
  public:
    explicit TFrmDlgBase(QWidget* parent = nullptr);

    TZdPanel* PnlTop;
    TZdPanel* PnlLeft;
    TZdPanel* Pnlcenter;
    TZdPanel* PnlRight;
    TZdButton* BtnClose;

    // The area below the tool strip, where a dialog puts its own controls.
    QVBoxLayout* BodyLayout() const { return m_body; }

  protected:
    virtual void BtnCloseClick();
    // Centred on the desktop when first shown, at the size the dialog then has.
    void showEvent(QShowEvent* e) override;

  private:
    QVBoxLayout* m_body;
    bool m_centred = false;
};
