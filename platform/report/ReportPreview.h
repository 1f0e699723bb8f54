#pragma once

#include <QDialog>

#include "platform/report/PreparedReport.h"

class QLabel;
class QScrollArea;

namespace erp::report {

// The preview window of a prepared report: zoom, page moves, print, save as
// PDF and save as Excel. Keys: PgUp/PgDn pages, Home/End first and last,
// +/- zoom, Esc closes.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport report, QWidget* parent = nullptr);

    const PreparedReport& report() const { return report_; }
    int currentPage() const { return page_; }  // 1-based; 0 without pages
    double zoom() const { return zoom_; }      // 1.0 = actual size
    void showPage(int page);
    void setZoom(double zoom);

    // Each reports a failure to the user and returns false; an empty path asks
    // for one with a file dialog.
    bool print();
    bool saveAsPdf(QString path = {});
    bool saveAsExcel(QString path = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString askSavePath(const QString& caption, const QString& filter, const QString& suffix);
    void refresh();

    PreparedReport report_;
    int page_ = 0;
    double zoom_ = 1.0;
    QLabel* pageView_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

// Shows the preview modally (through the dialog facade).
void previewReport(const PreparedReport& report, QWidget* parent = nullptr);

// Asks for the printer and the pages (through the dialog facade) and prints.
// A failure is reported to the user. True when the pages went to the printer.
bool printReportWithDialog(const PreparedReport& report, QWidget* parent = nullptr,
                           int currentPage = 0);

}  // namespace erp::report
