#include "platform/report/ReportPreview.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "platform/report/ReportError.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportXlsx.h"
#include "platform/ui/Dialogs.h"

namespace erp::report {

namespace {
const double kPreviewMinZoom = 0.25;
const double kPreviewMaxZoom = 4.0;
}  // namespace

ReportPreview::ReportPreview(PreparedReport report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(report_.name.isEmpty() ? QStringLiteral("打印预览")
                                          : QStringLiteral("打印预览 - %1").arg(report_.name));
    auto* bar = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("BtFirst", QStringLiteral("首页"), [this] { showPage(1); });
    button("BtPrior", QStringLiteral("上页"), [this] { showPage(page_ - 1); });
    button("BtNext", QStringLiteral("下页"), [this] { showPage(page_ + 1); });
    button("BtLast", QStringLiteral("末页"), [this] { showPage(report_.pageCount()); });
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("LbPage"));
    bar->addWidget(pageLabel_);
    button("BtZoomIn", QStringLiteral("放大"), [this] { setZoom(zoom_ * 1.25); });
    button("BtZoomOut", QStringLiteral("缩小"), [this] { setZoom(zoom_ / 1.25); });
    button("BtZoom100", QStringLiteral("100%"), [this] { setZoom(1.0); });
    button("BtPrint", QStringLiteral("打印"), [this] { print(); });
    button("BtSavePdf", QStringLiteral("存为PDF"), [this] { saveAsPdf(); });
    button("BtSaveExcel", QStringLiteral("存为Excel"), [this] { saveAsExcel(); });
    bar->addStretch();
    button("BtExit", QStringLiteral("退出"), [this] { reject(); });

    pageView_ = new QLabel;
    pageView_->setObjectName(QStringLiteral("PageView"));
    pageView_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("PreviewArea"));
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setWidget(pageView_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);
    resize(900, 700);
    page_ = report_.pages.isEmpty() ? 0 : 1;
    refresh();
}

void ReportPreview::showPage(int page) {
    if (report_.pages.isEmpty()) return;
    page_ = std::clamp(page, 1, report_.pageCount());
    refresh();
}

void ReportPreview::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, kPreviewMinZoom, kPreviewMaxZoom);
    refresh();
}

void ReportPreview::refresh() {
    pageLabel_->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(page_).arg(report_.pageCount()));
    if (auto* b = findChild<QPushButton*>(QStringLiteral("BtPrior"))) b->setEnabled(page_ > 1);
    if (auto* b = findChild<QPushButton*>(QStringLiteral("BtFirst"))) b->setEnabled(page_ > 1);
    if (auto* b = findChild<QPushButton*>(QStringLiteral("BtNext")))
        b->setEnabled(page_ < report_.pageCount());
    if (auto* b = findChild<QPushButton*>(QStringLiteral("BtLast")))
        b->setEnabled(page_ < report_.pageCount());
    if (page_ == 0) {
        pageView_->setText(QStringLiteral("报表没有内容。"));
        pageView_->adjustSize();
        return;
    }
    QImage img = pageImage(report_.pages[page_ - 1], 96.0 * zoom_);
    pageView_->setPixmap(QPixmap::fromImage(img));
    pageView_->resize(img.size());
}

QString ReportPreview::askSavePath(const QString& caption, const QString& filter,
                                   const QString& suffix) {
    // The user's documents folder, not the program's.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    QFileDialog dialog(this, caption, folder, filter);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setDefaultSuffix(suffix);
    if (!report_.name.isEmpty()) dialog.selectFile(report_.name + '.' + suffix);
    if (ui::ExecModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

bool ReportPreview::print() { return printReportWithDialog(report_, this, page_); }

bool printReportWithDialog(const PreparedReport& report, QWidget* parent, int currentPage) {
    if (report.pages.isEmpty()) {
        ui::ShowInfo(QStringLiteral("报表没有内容，无法打印。"), parent);
        return false;
    }
    try {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(report.name);
        printer.setFromTo(1, report.pageCount());
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        dialog.setMinMax(1, report.pageCount());
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, currentPage > 0);
        if (ui::ExecModal(&dialog) != QDialog::Accepted) return false;
        int from = 0, to = 0;
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        } else if (printer.printRange() == QPrinter::CurrentPage && currentPage > 0) {
            from = to = currentPage;
        }
        printReport(report, printer, from, to);
        return true;
    } catch (const ReportError& e) {
        ui::ShowInfo(e.message(), parent);
    } catch (const std::exception& e) {
        ui::ShowInfo(QStringLiteral("打印失败：%1").arg(QString::fromLocal8Bit(e.what())), parent);
    }
    return false;
}

bool ReportPreview::saveAsPdf(QString path) {
    try {
        if (path.isEmpty())
            path = askSavePath(QStringLiteral("存为PDF"), QStringLiteral("PDF 文件 (*.pdf)"),
                               QStringLiteral("pdf"));
        if (path.isEmpty()) return false;
        exportPdf(report_, path);
        return true;
    } catch (const ReportError& e) {
        ui::ShowInfo(e.message(), this);
    } catch (const std::exception& e) {
        ui::ShowInfo(QStringLiteral("保存失败：%1").arg(QString::fromLocal8Bit(e.what())), this);
    }
    return false;
}

bool ReportPreview::saveAsExcel(QString path) {
    try {
        if (path.isEmpty())
            path = askSavePath(QStringLiteral("存为Excel"), QStringLiteral("Excel 文件 (*.xlsx)"),
                               QStringLiteral("xlsx"));
        if (path.isEmpty()) return false;
        exportXlsx(report_, path);
        return true;
    } catch (const ReportError& e) {
        ui::ShowInfo(e.message(), this);
    } catch (const std::exception& e) {
        ui::ShowInfo(QStringLiteral("保存失败：%1").arg(QString::fromLocal8Bit(e.what())), this);
    }
    return false;
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageDown: showPage(page_ + 1); return;
        case Qt::Key_PageUp: showPage(page_ - 1); return;
        case Qt::Key_Home: showPage(1); return;
        case Qt::Key_End: showPage(report_.pageCount()); return;
        case Qt::Key_Plus: case Qt::Key_Equal: setZoom(zoom_ * 1.25); return;
        case Qt::Key_Minus: setZoom(zoom_ / 1.25); return;
        default: QDialog::keyPressEvent(event);
    }
}

void previewReport(const PreparedReport& report, QWidget* parent) {
    ReportPreview preview(report, parent);
    ui::ExecModal(&preview);
}

}  // namespace erp::report
