#pragma once

// The help window: a window of its own beside the program's windows, with the
// contents, the index of windows and the full-text search on the left and the
// page on the right. The program keeps one; F1 and the help buttons open it at
// the page of the window in front.

#include <QMainWindow>
#include <QTextBrowser>

#include "help/HelpBook.h"

class QHelpContentWidget;
class QHelpIndexWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace erp::help {

// The page view: reads the pages and pictures from the compiled help.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    HelpBrowser(const HelpBook& book, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    const HelpBook& book_;
};

class HelpWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    const HelpBook& book() const { return book_; }
    // Shows the page (its section when the address names one) and brings the window up.
    void showPage(const QUrl& url);
    QUrl currentPage() const;
    // Runs the search typed in EditSearch and lists its pages in ListHits.
    void Search();

    QTabWidget* TabNav = nullptr;
    QHelpContentWidget* TreeContents = nullptr;
    QLineEdit* EditIndex = nullptr;
    QHelpIndexWidget* ListIndex = nullptr;
    QLineEdit* EditSearch = nullptr;
    QPushButton* BtSearch = nullptr;
    QListWidget* ListHits = nullptr;
    QLabel* LbHits = nullptr;
    HelpBrowser* Browser = nullptr;

  private:
    void openHit(int row);
    // Selects the contents' entry of the page shown, its parents opened.
    void followContents();
    HelpBook book_;
};

// The program's help window, created on first use and kept while the window it
// belongs to lives: it belongs to `owner`'s window, so that it can be used while
// that window (a modal dialog too) waits. Nullptr when the help is not installed.
HelpWindow* TheHelpWindow(QWidget* owner);
// The help window when one is open, without creating or moving it.
HelpWindow* ExistingHelpWindow();

}  // namespace erp::help
