#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportSource.h"
#include "platform/report/ReportTemplate.h"

namespace erp::report {

// Where a prepare left its last page, for a next prepare of the same layout that goes on
// there (records printed one after another on shared pages).
struct PrepareContinuation {
    PreparedPage page;  // the last page, without its page footer
    double y = 0;       // where the next band goes, mm from the page's top
};

// Told of a prepare's pages as they are made, and asked each time whether to go on: a preview
// shows the first pages while the rest are being made, and stops the prepare when the user
// says so (the prepare then throws ReportStopped).
class PrepareObserver {
  public:
    virtual ~PrepareObserver() = default;
    // A page is finished; its page-count marks may still stand (pageWithCountSoFar).
    // False stops the prepare.
    virtual bool pageDone(const PreparedPage& page) = 0;
    // The share of the rows laid out, 0 to 100; told when it changes. False stops the prepare.
    virtual bool progress(int percent) = 0;
};

// How one prepare numbers its pages for PAGENUM, SPANPAGENUM and SPANPAGECOUNT:
// a wide grid report prepares one template per span of columns and joins the pages.
struct PrepareOptions {
    int firstPage = 1;  // PAGENUM of the first page
    int span = 1;
    int spanCount = 1;
    // Leave PAGECOUNT's mark in the pages (the caller joins several prepares and
    // then calls resolvePageCount); otherwise it becomes the page count divided
    // by the span count, at least 1.
    bool keepPageCountMark = false;
    // Set: the first page is this page of an earlier prepare (its page header not placed
    // again) and the bands follow from its y, the title band first; firstPage is then that
    // page's number.
    const PrepareContinuation* continueFrom = nullptr;
    // The title band opens the content under the first page's header (a heading of its own
    // for each of several prepares joined on shared pages) rather than above it.
    bool titleBelowPageHeader = false;
    // Set: receives where this prepare left its last page.
    PrepareContinuation* continueState = nullptr;
    // Off: the last page goes without its page footer.
    bool lastPageFooter = true;
    // Set: the empty rows of a padded detail band take a row's height only once a page held
    // its rows per page; before (all rows on the first page) they take none and show nothing.
    bool padHeightFromFullPage = false;
    // Set: told of each finished page (the last one only when no continueState takes it
    // on) and of the progress.
    PrepareObserver* observer = nullptr;
    // Set: the height in millimetres a text object needs to show `text` whole (at least its
    // own); a row of a stretching band (ReportBand::stretch) grows by what its texts need.
    std::function<double(const ReportObject& object, const QString& text)> textHeight;
    // Set: called with each text object and the text it is about to print, which it may
    // replace for that print only.
    std::function<void(const ReportObject& object, QString& text)> onPrint;
};

// Puts the page count (divided by the spans, at least 1) where PAGECOUNT stands.
void resolvePageCount(PreparedReport& report, int spanCount);

// A page told to an observer as it will read once its report is finished, with the pages
// made so far standing for the page count.
PreparedPage pageWithCountSoFar(const PreparedPage& page, int pagesSoFar);

// The report: a template plus the datasets bound to it by name ("RPrintmst",
// "Rprintdlt", "RTitle", ...). Prepare lays the bands out on pages:
//   title (first page) - page header (every page) - for each row of the master
//   band's dataset: master band, then the detail band for each row of its
//   dataset - summary - page footer (bottom of every page).
// A group header with an expression opens a group wherever the expression's
// value changes between detail rows; the group footer closes it. A detail band
// with rowsPerPage breaks the page after so many rows and, with pad, fills the
// last page with empty rows (the detail band's frames without their texts).
// Without a master band the detail band runs alone. Fields outside a band that
// runs over their dataset print its current row: the row it stood on when
// bound datasets were read (a title row positioned on the account set), or for
// a band's dataset its first row before the band, its last row after it; a band whose dataset is
// not bound (or has no fields: a closed dataset) prints no rows, and fields of such a dataset print
// empty.
class Report {
  public:
    Report() = default;
    explicit Report(ReportTemplate t) : template_(std::move(t)) {}

    // Throws ReportError for a missing or corrupt file.
    void loadFile(const QString& path) { template_ = ReportTemplate::loadFile(path); }
    void saveFile(const QString& path) const { template_.saveFile(path); }

    ReportTemplate& reportTemplate() { return template_; }
    const ReportTemplate& reportTemplate() const { return template_; }
    void setTemplate(ReportTemplate t) { template_ = std::move(t); }

    // Binds a dataset by name (letter case ignored); the source is not owned
    // and must outlive prepare(). nullptr unbinds.
    void bind(const QString& name, ReportSource* source);
    ReportSource* source(const QString& name) const;
    // Bound names with their field names, for the designer's field list.
    QHash<QString, QStringList> boundFields() const;

    // The moment printed by [DATE] and [TIME]; the current time by default.
    void setPrintTime(const QDateTime& t) { printTime_ = t; }
    void setPrepareOptions(const PrepareOptions& options) { options_ = options; }

    // Builds the pages. Throws ReportError with a message for the user when
    // the template cannot be laid out (a band taller than the page, an unknown
    // field or function).
    PreparedReport prepare() const;

  private:
    ReportTemplate template_;
    QHash<QString, ReportSource*> sources_;  // key: lower-case name
    QHash<QString, QString> names_;          // key: lower-case name -> name as bound
    QDateTime printTime_;
    PrepareOptions options_;
};

// Formats one value with a template format ("#,##0.00", "0.000", "yyyy-MM-dd",
// empty for the plain text of the value).
QString formatValue(const QVariant& value, const QString& format);

}  // namespace erp::report
