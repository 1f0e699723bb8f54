#pragma once

// The engine's preview windows and its print windows:
// - TfrmNetScapePreview, the grid print preview: pages, zoom (menu and buttons), page
//   moves, printing through the print dialog, saving (the prepared report, PDF, Excel,
//   text) and opening a saved prepared report; it shows before its pages are made and
//   makes them on screen (" 正在准备...", " 正在生成...", its progress bar), "停止"
//   ending the making;
// - ReportPreview, the standard preview of the reports: the same with "查找" and
//   "页面设置";
// - TRptPrintForm "打印...": printer, page range and copies;
// - TPrintProgressForm "正在打印...": a print without preview, with its cancel button.
// The report windows of the system preview in the standard preview; a grid report makes
// the grid print preview the preview of reports while it is active
// (setReportPreviewInterface).

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPageLayout>
#include <QPrinter>
#include <functional>
#include <memory>
#include <optional>

#include "platform/report/PreparedReport.h"
#include "platform/report/PrintPlan.h"
#include "platform/report/ReportEngine.h"

class QActionGroup;
class QCheckBox;
class QComboBox;
class QKeySequence;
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

// Makes a report's pages, telling the observer of each page as it is finished; throws
// ReportStopped when the observer stops it and ReportError when the report cannot be made.
using ReportGenerator = std::function<PreparedReport(PrepareObserver* observer)>;
// Makes a report's pages again on other paper (its size as it lies, and its margins), the paper
// chosen with "页面设置"; throws as a ReportGenerator does.
using ReportPaperGenerator =
    std::function<PreparedReport(PrepareObserver* observer, const PageSetup& paper)>;

class TfrmNetScapePreview : public QDialog {
    Q_OBJECT
  public:
    // The pictures of the tool buttons, by their number; "退出" shows picture 10, "停止"
    // picture 12.
    static const QList<QIcon>& ImageList1();

    // A report whose pages are made already.
    explicit TfrmNetScapePreview(PreparedReport report, QWidget* parent = nullptr);
    // A report made while the window shows (Generate), captioned `title` ("无标题" when empty).
    TfrmNetScapePreview(QString title, ReportGenerator generate, QWidget* parent = nullptr);

    // Where the making of the pages stands.
    enum class Status { Preparing, Generating, Finished, Stopped };
    Status status() const { return status_; }
    // True while the pages are being made: the window does not close then.
    bool Busy() const { return busy_; }
    // Makes the pages with the window on screen: each page shows as soon as it is finished
    // and events are processed between pages, the other windows getting no input meanwhile;
    // "停止" (or Esc) stops it, keeping the pages made. A report that cannot be made closes
    // the window and throws its ReportError. Once only; nothing for a report made already.
    void Generate();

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
    // ones ask for a file when none is given. The print puts the pages on their own paper,
    // or on the paper chosen with the print dialog's "属性(&P)", each page scaled to fit
    // inside its margins.
    void btnPrintClick();
    bool SaveReport(QString path = {});
    bool OpenReport(QString path = {});
    // The paper chosen with "页面设置" (none until then): the pages shown, printed and saved
    // lie on it.
    const std::optional<QPageLayout>& paper() const { return paper_; }

    // ---- components
    QToolBar* ToolBar1 = nullptr;
    QToolButton *tbLine = nullptr, *btn100 = nullptr, *btnOnePage = nullptr,
                *btnPageWidth = nullptr, *btnPrint = nullptr, *btnTop = nullptr,
                *btnPrevPage = nullptr, *btnNextPage = nullptr, *btnLast = nullptr,
                *ToolButton1 = nullptr, *btnSave = nullptr, *btnClose = nullptr;
    QMenu* ProcMenu = nullptr;
    QScrollArea* QRPreview1 = nullptr;
    QStatusBar* StatusBar = nullptr;
    QProgressBar* ProgressBar = nullptr;

    // "退出": closes; while the pages are being made, "停止" stops the making instead.
    void btnCloseClick();
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Draws what a derived preview marks on the page on show (dots per inch `dpi`).
    virtual void markPage(QImage& image, double dpi);
    // A tool button with the picture of that number; once the window is made, before "退出".
    void addToolButton(QToolButton*& button, const char* name, const char* caption,
                       const char* hint, int picture);
    // `key` presses `button` wherever the keyboard is in the window.
    void setShortcut(QToolButton* button, const QKeySequence& key);
    void orderTabs();
    void refresh();
    void refreshStatus();
    // Makes the report's pages again with `generate`, the window on screen as Generate makes
    // them. A report that cannot be made is told, and the pages shown before stay.
    bool Remake(ReportGenerator generate);

    PreparedReport report_;
    int page_ = 0;
    std::optional<QPageLayout> paper_;
    // The pages as they were made, while they are shown placed on the paper set up.
    std::optional<PreparedReport> madePages_;
    QString title_;
    QAction* closeSeparator_ = nullptr;  // the tool bar's separator before "退出"

  private:
    enum class ZoomMode { Percent, PageWidth, WholePage };
    class Observer;
    void setStatus(Status status);
    // Makes the pages with generate_ (Generate, Remake); throws what it throws.
    void makePages();
    void setCloseButton(bool stops);
    void pageAvailable(const PreparedPage& page);
    void progressUpdate(int percent);
    void setReportCaption();
    void pressZoomButton(QToolButton* button);
    void procMenuClick(int tag);
    void scrollBy(Qt::Orientation axis, int direction);

    ReportGenerator generate_;
    Status status_ = Status::Finished;
    bool busy_ = false;
    bool stopAsked_ = false;
    bool firstPage_ = true;
    int zoom_ = 100;
    ZoomMode mode_ = ZoomMode::Percent;
    QString statusText_;
    QLabel* pageView_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QLabel* pagePanel_ = nullptr;
    QActionGroup* zoomGroup_ = nullptr;
};

// The standard preview of the reports: the grid print preview with "查找" (a text of the
// pages) and "页面设置" (the paper the pages are shown and printed on).
class ReportPreview : public TfrmNetScapePreview {
    Q_OBJECT
  public:
    explicit ReportPreview(PreparedReport report, QWidget* parent = nullptr);
    ReportPreview(QString title, ReportGenerator generate, QWidget* parent = nullptr);

    // "查找": asks the text (TFindTextForm) and finds it.
    void btnFindClick();
    // The next text of the pages after the one found last (the first: from the
    // current page) that holds `text`, letter case ignored: the preview turns to
    // its page and marks it. False, and the user told, when no further text holds it.
    bool FindText(const QString& text);
    // "页面设置": the paper, its orientation and margins, that the pages are shown, printed
    // and saved on (the pages' own paper until it is set up). A report with a paper generator
    // is made again on it; the pages of any other are placed on it, each scaled to fit inside
    // its margins. A report that cannot be made on it is told and stays as it was.
    void btnPageSetupClick();
    // The report made again on the paper chosen with "页面设置".
    void setPaperGenerator(ReportPaperGenerator generate) { paperGenerate_ = std::move(generate); }

    QToolButton *btnFind = nullptr, *btnPageSetup = nullptr;

  protected:
    void markPage(QImage& image, double dpi) override;

  private:
    void addButtons();
    ReportPaperGenerator paperGenerate_;
    // The text found last: its page (0: none) and its item on the page.
    QString findText_;
    int foundPage_ = 0;
    int foundItem_ = -1;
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

// The print dialog: the printer, the pages and the copies.
class TRptPrintForm : public QDialog {
    Q_OBJECT
  public:
    TRptPrintForm(int pageCount, int currentPage, QWidget* parent = nullptr);

    // The answer once the dialog closed with OK.
    PrintRequest request() const { return request_; }
    // The paper, orientation and margins chosen with "属性(&P)"; none until then.
    const std::optional<QPageLayout>& setupLayout() const { return setup_; }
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
    std::optional<QPageLayout> setup_;
    int openedIndex_ = 0;
};

// The window shown while pages go to the printer without a preview: once it shows it
// prints the pages, letting events run between them; "取 消" stops the print after the
// page being printed. Timer1 looks at the print every 100 ms and shows its share in
// steps of 5; when it is done the window shows "100 %" and closes half a second later.
class TPrintProgressForm : public QDialog {
    Q_OBJECT
  public:
    TPrintProgressForm(const PreparedReport& report, QPrinter& printer, QList<int> pages,
                       QWidget* parent = nullptr);
    ~TPrintProgressForm() override;

    // Prints every page left at once (what the window does once it shows).
    void PrintAll();
    bool Done() const { return done_; }
    bool Cancelled() const { return cancelled_; }
    QString Failure() const { return failure_; }
    int Progress() const { return progress_; }
    QPrinter& printer() { return printer_; }

    QProgressBar* Gauge = nullptr;
    QLabel* Info = nullptr;
    QPushButton* CancelButton = nullptr;
    QTimer* Timer1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void print();
    void timer1Timer();

    const PreparedReport& report_;
    QPrinter& printer_;
    QList<int> pages_;
    bool started_ = false, done_ = false, cancelled_ = false, closing_ = false;
    int progress_ = 0;
    QString failure_;
};

// How reports are previewed: the first operation shows the preview without waiting for
// it (its pages made with the window on screen), the second shows it modally; both
// return the window (null when it is closed already). Throws ReportError when the report
// cannot be made.
class TQRPreviewInterface {
  public:
    virtual ~TQRPreviewInterface() = default;
    virtual QWidget* Show(const QString& title, ReportGenerator generate, QWidget* parent);
    virtual QWidget* ShowModal(const QString& title, ReportGenerator generate, QWidget* parent);

  protected:
    // The window of this kind of preview, not shown yet.
    virtual TfrmNetScapePreview* NewPreview(const QString& title, ReportGenerator generate,
                                            QWidget* parent) = 0;
};
// The standard preview (ReportPreview).
class TQRStandardPreviewInterface : public TQRPreviewInterface {
  protected:
    TfrmNetScapePreview* NewPreview(const QString& title, ReportGenerator generate,
                                    QWidget* parent) override;
};
// The grid print preview (TfrmNetScapePreview).
class TQRMDIPreviewInterface : public TQRPreviewInterface {
  protected:
    TfrmNetScapePreview* NewPreview(const QString& title, ReportGenerator generate,
                                    QWidget* parent) override;
};
// The preview of reports: the standard one unless another is set (nullptr: the standard
// one again). The interface is not owned.
TQRPreviewInterface& reportPreviewInterface();
void setReportPreviewInterface(TQRPreviewInterface* preview);

// Shows the standard preview without waiting for it to close (through the dialog facade):
// its pages are made with the window on screen, which then stays over `parent` until the
// user closes it and frees itself; "页面设置" makes them again with `onPaper` when given.
// Throws ReportError when the report cannot be made. Returns the window, null when it is
// closed already.
QWidget* previewReport(const QString& title, ReportGenerator generate, QWidget* parent = nullptr,
                       ReportPaperGenerator onPaper = {});
// The same for pages made already.
void previewReport(const PreparedReport& report, QWidget* parent = nullptr);

// Asks for the printer, pages and copies with the print dialog and prints them.
// A failure is reported to the user. True when the pages went to the printer.
bool printReportWithDialog(const PreparedReport& report, QWidget* parent = nullptr,
                           int currentPage = 0);

// Prints every page behind the progress window. True when all pages went out, false when
// the user cancelled or there is no page; throws ReportError when the print failed.
bool printReportWithProgress(const PreparedReport& report, QPrinter& printer,
                             QWidget* parent = nullptr);
// The same on the program's printer (programPrinterName), asking nothing first.
bool printReportOnProgramPrinter(const PreparedReport& report, QWidget* parent = nullptr);

}  // namespace erp::report
