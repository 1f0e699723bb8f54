#pragma once

// The engine's preview window and its print windows:
// - TfrmNetScapePreview: pages, zoom (menu and buttons), page moves, printing
//   through the print dialog, saving (the prepared report, PDF, Excel, text) and
//   opening a saved prepared report;
// - TRptPrintForm "打印...": printer, page range and copies;
// - TPrintProgressForm "正在打印...": a print without preview, with its cancel button.
// Every report of the system previews and prints through them.

#include <QDialog>
#include <QList>
#include <QPageLayout>
#include <QPrinter>
#include <memory>
#include <optional>

#include "platform/report/PreparedReport.h"
#include "platform/report/PrintPlan.h"

class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace erp::report {

class TfrmNetScapePreview : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmNetScapePreview(PreparedReport report, QWidget* parent = nullptr);

    const PreparedReport& report() const { return report_; }
    int currentPage() const { return page_; }  // from 1; 0 without pages
    // The zoom in percent of the page's actual size.
    int zoom() const { return zoom_; }
    QString statusText() const { return statusText_; }

    void showPage(int page);
    void setZoom(int percent);
    void zoomToPageWidth();
    void zoomToWholePage();

    // The toolbar's actions. Each reports a failure to the user; the save and open
    // ones ask for a file when none is given.
    void btnPrintClick();
    bool SaveReport(QString path = {});
    bool OpenReport(QString path = {});
    // "查找": asks the text (TFindTextForm) and finds it.
    void btnFindClick();
    // The next text of the pages after the one found last (the first: from the
    // current page) that holds `text`, letter case ignored: the preview turns to
    // its page and marks it. False, and the user told, when no further text holds it.
    bool FindText(const QString& text);
    // "页面设置": the paper the preview prints on, each page scaled to fit
    // inside its margins (the pages' own paper until it is set up).
    void btnPageSetupClick();
    const std::optional<QPageLayout>& paper() const { return paper_; }

    // ---- components
    QToolBar* ToolBar1 = nullptr;
    QToolButton *tbLine = nullptr, *btn100 = nullptr, *btnOnePage = nullptr,
                *btnPageWidth = nullptr, *btnPrint = nullptr, *btnTop = nullptr,
                *btnPrevPage = nullptr, *btnNextPage = nullptr, *btnLast = nullptr,
                *ToolButton1 = nullptr, *btnSave = nullptr, *btnClose = nullptr, *btnFind = nullptr,
                *btnPageSetup = nullptr;
    QMenu* ProcMenu = nullptr;
    QScrollArea* QRPreview1 = nullptr;
    QStatusBar* StatusBar = nullptr;
    QProgressBar* ProgressBar = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class ZoomMode { Percent, PageWidth, WholePage };
    void refresh();
    void refreshStatus();
    void pressZoomButton(QToolButton* button);
    void procMenuClick(int tag);
    void scrollBy(Qt::Orientation axis, int direction);

    PreparedReport report_;
    QString title_;
    int page_ = 0;
    int zoom_ = 100;
    ZoomMode mode_ = ZoomMode::Percent;
    QString statusText_;
    QLabel* pageView_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QLabel* pagePanel_ = nullptr;
    QActionGroup* zoomGroup_ = nullptr;
    // The text found last: its page (0: none) and its item on the page.
    QString findText_;
    int foundPage_ = 0;
    int foundItem_ = -1;
    std::optional<QPageLayout> paper_;
};

// The preview's find dialog "查找": the text (EditText) and "查找"/"取消".
class TFindTextForm : public QDialog {
    Q_OBJECT
  public:
    explicit TFindTextForm(const QString& text, QWidget* parent = nullptr);
    QString text() const;
    QLineEdit* EditText = nullptr;
    QPushButton *BtFind = nullptr, *BtCancel = nullptr;
};

// Kept for the callers that know the preview by its former name.
using ReportPreview = TfrmNetScapePreview;

// The print dialog: the printer, the pages and the copies.
class TRptPrintForm : public QDialog {
    Q_OBJECT
  public:
    TRptPrintForm(int pageCount, int currentPage, QWidget* parent = nullptr);

    // The answer once the dialog closed with OK.
    PrintRequest request() const { return request_; }
    // The printer set up for the chosen entry (a PDF file for the file entry).
    QPrinter& printer() { return *printer_; }
    // The entry that prints into a PDF file instead of a printer.
    bool printsToFile() const;
    void refreshPrinterInfo();

    QComboBox* CB1 = nullptr;
    QPushButton* PropButton = nullptr;
    QLabel *lblStatus = nullptr, *lblType = nullptr, *lblPosition = nullptr, *lblCommon = nullptr;
    QRadioButton *RB1 = nullptr, *RB2 = nullptr, *RB3 = nullptr;
    QLineEdit *FromEdt = nullptr, *ToEdt = nullptr;
    QSpinBox* E1 = nullptr;
    QCheckBox* chkCollate = nullptr;
    QLabel* imgCollate = nullptr;
    QLineEdit* EdtFileName = nullptr;  // the PDF file of the file entry
    QPushButton *Button1 = nullptr, *Button2 = nullptr;

  protected:
    // A click into either bound of the range chooses "指定范围:".
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Button1Click();
    void choosePrinter(int index);
    void refreshCollatePicture();

    int pageCount_;
    int currentPage_;
    PrintRequest request_;
    std::unique_ptr<QPrinter> printer_;
    int openedIndex_ = 0;
};

// The window shown while pages go to the printer without a preview; "取 消" stops
// the print after the page being printed.
class TPrintProgressForm : public QDialog {
    Q_OBJECT
  public:
    TPrintProgressForm(const PreparedReport& report, QPrinter& printer, QList<int> pages,
                       QWidget* parent = nullptr);
    ~TPrintProgressForm() override;

    // Prints every page left at once (what the window's timer does step by step).
    void PrintAll();
    bool Done() const { return done_; }
    bool Cancelled() const { return cancelled_; }
    QString Failure() const { return failure_; }

    QProgressBar* Gauge = nullptr;
    QLabel* Info = nullptr;
    QPushButton* CancelButton = nullptr;
    QTimer* Timer1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool printNext();
    void finish();

    const PreparedReport& report_;
    QPrinter& printer_;
    QList<int> pages_;
    int printed_ = 0;
    bool started_ = false, done_ = false, cancelled_ = false;
    QString failure_;
    struct Painting;
    std::unique_ptr<Painting> painting_;
};

// Shows the preview modally (through the dialog facade).
void previewReport(const PreparedReport& report, QWidget* parent = nullptr);

// Asks for the printer, pages and copies with the print dialog and prints them.
// A failure is reported to the user. True when the pages went to the printer.
bool printReportWithDialog(const PreparedReport& report, QWidget* parent = nullptr,
                           int currentPage = 0);

// Prints every page behind the progress window. True when all pages went out.
bool printReportWithProgress(const PreparedReport& report, QPrinter& printer,
                             QWidget* parent = nullptr);

}  // namespace erp::report
