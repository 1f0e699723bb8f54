#pragma once

// The about box Taboutform: the company name, the version and the maker's web
// and mail addresses. Esc or a click on the form closes it.

#include <QDialog>

class QLabel;

namespace erp {

class Taboutform : public QDialog {
    Q_OBJECT
  public:
    explicit Taboutform(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* LbVersion = nullptr;
    QLabel* LbName = nullptr;
    QLabel* LbWeb = nullptr;
    QLabel* LbMail = nullptr;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void ShowAbout(QWidget* parent = nullptr);

// The maker's addresses, settings of the installation (ConSQL.ini, section
// "Maker": "Web", "Mail", "Support", "Faq"); empty when not set.
QString MakerAddress(const QString& key);

}  // namespace erp
