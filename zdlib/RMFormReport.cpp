#include "zdlib/RMFormReport.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/Dialogs.h"

namespace {

// The preview of the form report that is open: a second one waits for it to close.
QPointer<QWidget> formReportPreview;

// Gives the form back its input when the preview it waited for is closed.
class FormReportOwnerRelease : public QObject {
  public:
    FormReportOwnerRelease(QWidget* preview, QWidget* owner) : QObject(preview), m_owner(owner) {
        preview->installEventFilter(this);
    }
    ~FormReportOwnerRelease() override { release(); }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close) release();
        return false;
    }

  private:
    void release() {
        if (!m_owner) return;
        QWidget* owner = m_owner;
        m_owner = nullptr;
        owner->setEnabled(true);
        owner->activateWindow();
        owner->setFocus();
    }
    QPointer<QWidget> m_owner;
};

bool formReportBusy() {
    return ZdPrintGridBusy() || (formReportPreview && formReportPreview->isVisible());
}

}  // namespace

TRMFormReport::TRMFormReport(TZdCustomDBGrid* grid) : TZdPrintGrid(grid) {
    Stretch = true;
}

bool TRMFormReport::PrintOrPreview(bool preview) {
    QWidget* form = qobject_cast<QWidget*>(Owner.data());
    if (preview) {
        Preview(form);
        return true;
    }
    return Print(form);
}

bool TRMFormReport::Print(QWidget* parent) {
    if (formReportBusy()) return false;
    ZdPrintGridRun run;
    ZdPrintWaitCursor cursor;
    try {
        const erp::report::PreparedReport pages = Prepare();
        cursor.restore();
        if (pages.pages.isEmpty()) return false;
        return erp::report::printReportWithDialog(pages, parent);
    } catch (const erp::report::ReportError&) {
        cursor.restore();
        erp::ui::ShowError(QStringLiteral("建立报表时，发生错误！"), parent);
        return false;
    }
}

void TRMFormReport::Preview(QWidget* parent) {
    if (formReportBusy()) return;
    ZdPrintGridRun run;
    ZdPrintWaitCursor cursor;
    try {
        {
            erp::db::DataSet* ds = DBGrid() ? DBGrid()->DataSet() : DataSet();
            if (!ds || !ds->active() || ds->isEmpty() || PrintColumns().empty()) return;
        }
        // A visible form waits, disabled, until its preview is closed; the preview then
        // stands over the form's window rather than inside the disabled form. A form in a
        // modal window waits under the preview standing modally over that window.
        QWidget* owner = parent && parent->isVisible() ? parent : nullptr;
        QWidget* host = owner ? (owner->isWindow() ? nullptr : owner->window()) : parent;
        cursor.restore();
        if (ZdPreviewDisablesForm(owner)) owner->setEnabled(false);
        QWidget* window = nullptr;
        // The preview keeps a report of its own: "页面设置" makes it again on the paper
        // chosen, in that orientation, long after this call has returned.
        auto report = std::make_shared<TRMFormReport>(*this);
        try {
            window = erp::report::previewReport(
                reportName(),
                [report](erp::report::PrepareObserver* observer) {
                    return report->Prepare(observer);
                },
                host,
                [report](erp::report::PrepareObserver* observer,
                         const erp::report::PageSetup& paper) {
                    report->Page.SetPaper(paper);
                    report->AutoPageVertToHorz = false;
                    return report->Prepare(observer);
                });
        } catch (...) {
            if (owner) owner->setEnabled(true);
            throw;
        }
        if (window && window->isVisible()) {
            formReportPreview = window;
            new FormReportOwnerRelease(window, owner);
        } else if (owner) {
            owner->setEnabled(true);
        }
    } catch (const erp::report::ReportError&) {
        cursor.restore();
        erp::ui::ShowError(QStringLiteral("建立报表时，发生错误！"), parent);
    }
}
