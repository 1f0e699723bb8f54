#include "zdlib/uZdPrintGrid.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>

#include "platform/db/DataSet.h"
#include "platform/db/DataSetOwner.h"
#include "platform/db/Field.h"
#include "platform/office/RtfGrid.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportText.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridColumns.h"
#include "zdlib/uZdDataModule.h"
#include "zdlib/uZdStdCtrls.h"

namespace {

using erp::report::BandType;
using erp::report::FontSpec;
using erp::report::HAlign;
using erp::report::ObjectKind;
using erp::report::ReportBand;
using erp::report::ReportObject;
using erp::report::ReportTemplate;
using erp::report::TextSource;

const double kPrintMmPerPixel = 0.265;  // a screen pixel at 96 dots per inch
const int kPrintNoWidth = 32;           // pixels of the "No" column
const QString kMasterName = QStringLiteral("Master");

bool printBusy = false;

// The height of a line of text in that font, in millimetres.
double printTextHeight(const FontSpec& font) {
    return std::max(3.0, font.size * 0.3528 * 1.15);
}
// A character's width in the text output's cell, in millimetres.
double printCharWidth(const FontSpec& font) {
    return font.size * 0.3528 / 1.7;
}

// Brackets in a text are literal in the template.
QString printLiteral(const QString& text) {
    QString out = text;
    return out.replace(QLatin1Char('['), QStringLiteral("[["));
}

QString printColour(const QColor& c) {
    return c.isValid() && c != QColor(Qt::white) ? c.name() : QString();
}

ReportObject printText(double x, double y, double w, double h, const QString& text,
                       const FontSpec& font, HAlign align, const QString& borders, bool wrap,
                       TextSource source = TextSource::Template) {
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.x = x;
    o.y = y;
    o.w = w;
    o.h = h;
    o.text = text;
    o.font = font;
    o.align = align;
    o.wrap = wrap;
    o.borders = borders;
    o.source = source;
    o.labelLines = true;  // the grid print's own labels
    return o;
}

// A text in one of the grid printing's fonts: in its colour.
ReportObject printText(double x, double y, double w, double h, const QString& text,
                       const TPrintFont& font, HAlign align, const QString& borders, bool wrap,
                       TextSource source = TextSource::Template) {
    ReportObject o = printText(x, y, w, h, text, static_cast<const FontSpec&>(font), align, borders,
                               wrap, source);
    if (font.Color.isValid() && font.Color != QColor(Qt::black)) o.color = font.Color.name();
    return o;
}

// "Name,rest" lines: the rest of the first line whose name matches (null when none does).
QString printLineFor(const QStringList& lines, const QString& name, Qt::CaseSensitivity cs) {
    for (const QString& line : lines) {
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma < 0) continue;
        if (line.left(comma).trimmed().compare(name, cs) == 0) return line.mid(comma + 1).trimmed();
    }
    return QString();
}

bool printLineMatched(const QStringList& lines, const QString& name) {
    for (const QString& line : lines) {
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma >= 0 && line.left(comma).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A marker at the head of a total expression chooses the cell's alignment.
bool printTakeMarker(QString& expr, HAlign& align) {
    static const struct {
        const char* marker;
        HAlign align;
    } kMarks[] = {{"<<", HAlign::Left}, {"||", HAlign::Center}, {">>", HAlign::Right}};
    for (const auto& m : kMarks)
        if (expr.startsWith(QLatin1String(m.marker))) {
            expr = expr.mid(2).trimmed();
            align = m.align;
            return true;
        }
    return false;
}

HAlign printAlign(TAlignment a) {
    switch (a) {
        case taRightJustify:
            return HAlign::Right;
        case taCenter:
            return HAlign::Center;
        case taLeftJustify:
            break;
    }
    return HAlign::Left;
}

bool printIsNumber(const erp::db::Field* f) {
    return f && (erp::db::isFloatType(f->dataType()) || erp::db::isIntegerType(f->dataType()));
}

// The records read once, held in memory: the column texts under C1, C2, ... (or, without a
// grid, the columns' fields by name), and the fields that expressions name by their values.
class PrintGridRows : public erp::report::ReportSource {
  public:
    QStringList names;
    QList<QVariantList> rows;

    QStringList fieldNames() const override { return names; }
    // Handed to the engine whole: each span's prepare shares them, nothing is copied.
    const QList<QVariantList>* rowsInMemory() const override { return &rows; }
    void first() override { m_pos = 0; }
    void next() override {
        if (m_pos < rows.size()) ++m_pos;
    }
    bool eof() const override { return m_pos >= rows.size(); }
    QVariant value(const QString& fieldName) const override {
        // The engine asks for the fields in their order: try the next one first.
        const qsizetype n = names.size();
        if (m_hint >= n || names[m_hint] != fieldName) {
            m_hint = 0;
            while (m_hint < n && names[m_hint].compare(fieldName, Qt::CaseInsensitive) != 0)
                ++m_hint;
            if (m_hint >= n) return {};
        }
        const QVariantList& row = rows[m_pos];
        return m_hint < row.size() ? row[m_hint++] : QVariant();
    }

  private:
    qsizetype m_pos = 0;
    mutable qsizetype m_hint = 0;
};

// Leaves a dataset on its first record (`toFirst`, the printed source) or on the user's record
// (a master dataset) with its controls enabled, whatever happens.
class PrintCursorGuard {
  public:
    PrintCursorGuard(erp::db::DataSet& ds, bool disable, bool toFirst = false)
        : m_ds(ds), m_disabled(disable), m_toFirst(toFirst) {
        if (m_disabled) m_ds.disableControls();
        m_hasBookmark = !m_toFirst && !m_ds.isEmpty();
        if (m_hasBookmark) m_bookmark = m_ds.bookmark();
    }
    ~PrintCursorGuard() {
        try {
            if (m_toFirst && m_ds.active())
                m_ds.first();
            else if (m_hasBookmark && m_ds.bookmarkValid(m_bookmark))
                m_ds.gotoBookmark(m_bookmark);
        } catch (...) {
        }
        if (m_disabled) m_ds.enableControls();
    }
    PrintCursorGuard(const PrintCursorGuard&) = delete;
    PrintCursorGuard& operator=(const PrintCursorGuard&) = delete;

  private:
    erp::db::DataSet& m_ds;
    bool m_disabled;
    bool m_toFirst;
    bool m_hasBookmark = false;
    erp::db::Bookmark m_bookmark{};
};

// The font of a spec as the screen measures it.
QFont printQFont(const FontSpec& spec) {
    QFont font(spec.family.isEmpty() ? QStringLiteral("宋体") : spec.family);
    font.setPointSizeF(spec.size > 0 ? spec.size : 9);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    return font;
}

// The width of "X" in the font, pixels.
int printXWidth(const FontSpec& spec) {
    return std::max(1, QFontMetrics(printQFont(spec)).horizontalAdvance(QLatin1Char('X')));
}

// The pixels of one display character of a field: the width of "X" and one.
int printCharPixels(const FontSpec& spec) {
    return printXWidth(spec) + 1;
}

HAlign printFieldAlign(const erp::db::Field& f) {
    switch (f.alignment()) {
        case erp::db::Alignment::Right:
            return HAlign::Right;
        case erp::db::Alignment::Center:
            return HAlign::Center;
        case erp::db::Alignment::Left:
            break;
    }
    return HAlign::Left;
}

// The preview of a grid report while it is active.
erp::report::TQRPreviewInterface& gridPreviewInterface() {
    static erp::report::TQRMDIPreviewInterface preview;
    return preview;
}

}  // namespace

ZdExprLineParts ZdSplitExprLine(const QString& line) {
    ZdExprLineParts parts;
    const QString s = line.trimmed();
    QString* current = nullptr;  // the part of the marked run, none outside
    for (qsizetype i = 0; i < s.size();) {
        const QStringView two = QStringView(s).mid(i, 2);
        QString* marked = two == u"<<"   ? &parts.Left
                          : two == u"||" ? &parts.Center
                          : two == u">>" ? &parts.Right
                                         : nullptr;
        if (marked) {
            marked->clear();
            current = marked;
            i += 2;
            continue;
        }
        (current ? *current : parts.Left) += s[i];
        ++i;
    }
    parts.Left = parts.Left.trimmed();
    parts.Center = parts.Center.trimmed();
    parts.Right = parts.Right.trimmed();
    if (parts.Left.isEmpty() && parts.Center.isEmpty() && parts.Right.isEmpty())
        parts.Left = QStringLiteral("' '");
    return parts;
}

bool TPGPage::StandardSize(int size, double* width, double* length) {
    // Portrait width and length of the standard sizes 1 to 26, millimetres.
    static const double kSizes[][2] = {
        {215.9, 279.4}, {215.9, 279.4}, {279.4, 431.8}, {431.8, 279.4}, {215.9, 355.6},
        {139.7, 215.9}, {184.2, 266.7}, {297, 420},     {210, 297},     {210, 297},
        {148, 210},     {250, 354},     {182, 257},     {215.9, 330.2}, {215, 275},
        {254, 355.6},   {279.4, 431.8}, {215.9, 279.4}, {98.4, 225.4},  {104.8, 241.3},
        {114.3, 263.5}, {120.7, 279.4}, {127, 292.1},   {431.8, 558.8}, {558.8, 863.6},
        {863.6, 1117.6}};
    if (size < 1 || size > int(std::size(kSizes))) return false;
    *width = kSizes[size - 1][0];
    *length = kSizes[size - 1][1];
    return true;
}

void TPGPage::SetPaperSize(int size) {
    double w = 0, l = 0;
    if (StandardSize(size, &w, &l)) {
        m_paperSize = 27;  // custom while the size's measures are copied
        if (m_landscape) std::swap(w, l);
        SetWidth(w);
        SetLength(l);
    } else if (size != 0 && size != 27) {
        return;  // no such size
    }
    m_paperSize = size;
}

void TPGPage::SetLandscape(bool landscape) {
    m_landscape = landscape;
    SetPaperSize(m_paperSize);
}

void TPGPage::SetPaper(const erp::report::PageSetup& paper) {
    SetPaperSize(27);
    SetLandscape(paper.width > paper.height);
    SetWidth(paper.width);
    SetLength(paper.height);
    SetMargins(paper.left, paper.top, paper.right, paper.bottom);
}

void TPGPage::SetWidth(double mm) {
    if (m_paperSize == 27) m_width = mm;
}

void TPGPage::SetLength(double mm) {
    if (m_paperSize == 27) m_length = mm;
}

namespace {

FontSpec printFontOf(const QWidget* w) {
    const QFont f = w->font();
    FontSpec s;
    s.family = f.family();
    s.size = f.pointSizeF() > 0 ? f.pointSizeF() : 9;
    s.bold = f.bold();
    s.italic = f.italic();
    s.underline = f.underline();
    return s;
}

// The date of a date edit as the system writes it: in its long form when the edit shows the
// long form, else in its short form.
QString printDateText(const QDateTimeEdit* d) {
    const QString shown = d->displayFormat();
    const bool longForm = shown.contains(QStringLiteral("MMMM")) ||
                          shown.contains(QStringLiteral("dddd")) || shown.contains(u'年');
    return d->date().toString(longForm ? QStringLiteral("yyyy年M月d日")
                                       : erp::zdlib::SysControl().ShortDateFormat);
}

// The text a control of a form panel prints, and how far its text moves down (pixels). On a
// band an edit, a combo box and a date edit are centred on their height and a radio group moves
// down by 3; in text lines (`lines`) combo boxes, date edits and radio groups move down by 2 and
// a date edit always gives its date.
bool printPanelText(const QWidget* w, bool lines, QString* text, int* down) {
    const int centred =
        (w->height() - QFontMetrics(w->font()).boundingRect(QStringLiteral("Wg")).height()) / 2;
    *down = 0;
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        *text = l->text();
    } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        *text = e->text();
        *down = centred;
    } else if (auto* c = qobject_cast<const QCheckBox*>(w)) {
        *text = (c->isChecked() ? QStringLiteral("√ ") : QStringLiteral("□ ")) + c->text();
    } else if (auto* r = qobject_cast<const QRadioButton*>(w)) {
        *text = (r->isChecked() ? QStringLiteral("⊙ ") : QStringLiteral("○ ")) + r->text();
    } else if (auto* b = qobject_cast<const QComboBox*>(w)) {
        *text = b->currentText();
        *down = lines ? 2 : centred;
    } else if (auto* d = qobject_cast<const QDateTimeEdit*>(w)) {
        const bool timeOnly = !(d->displayedSections() & QDateTimeEdit::DateSections_Mask);
        *text =
            timeOnly && !lines ? d->time().toString(QStringLiteral("hh:mm:ss")) : printDateText(d);
        *down = lines ? 2 : centred;
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        QString chosen;
        for (const QRadioButton* r : g->findChildren<QRadioButton*>())
            if (r->isChecked()) chosen = r->text();
        *text = g->title() + QLatin1Char(' ') + chosen;
        *down = lines ? 2 : 3;
    } else {
        return false;
    }
    return true;
}

// A shape or a plain frame of a panel (a box or a line) as a shape, a label's picture as an
// image, at the control's bounds; false for any other control.
bool printPanelShape(const QWidget* w, double x, double y, ReportBand& band) {
    ReportObject o;
    o.x = x;
    o.y = y;
    o.w = w->width() * kPrintMmPerPixel;
    o.h = w->height() * kPrintMmPerPixel;
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        const QPixmap picture = l->pixmap();
        if (picture.isNull() || w->width() <= 0 || w->height() <= 0) return false;
        // The picture as the label shows it: stretched to its bounds, or at its own size placed
        // by the label's alignment (centred or at the top left).
        QImage image(w->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            if (l->hasScaledContents()) {
                painter.drawPixmap(image.rect(), picture);
            } else {
                const QSize s = picture.deviceIndependentSize().toSize();
                painter.drawPixmap(
                    QStyle::alignedRect(Qt::LeftToRight, l->alignment(), s, image.rect()), picture);
            }
        }
        QBuffer buffer(&o.picture);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        o.kind = ObjectKind::Picture;
        o.borders.clear();
        band.objects << o;
        return true;
    }
    if (auto* shape = qobject_cast<const TZdShape*>(w)) {
        // The round kinds print as an ellipse in the control's bounds, the others as a box.
        const TZdShapeType kind = shape->Shape();
        o.kind = kind == stEllipse || kind == stCircle ? ObjectKind::Ellipse : ObjectKind::Frame;
        // The pen mode's colours as they come out on the paper.
        const QPen& pen = shape->Pen();
        const QColor outline = shape->OnPaper(pen.color());
        if (!outline.isValid()) return true;  // a shape that leaves what lies below as it is
        o.pen = std::max(1, pen.width()) * kPrintMmPerPixel;
        o.color = outline.name();
        o.penStyle = erp::report::reportPenStyleName(pen.style());
        const QBrush& brush = shape->Brush();
        if (brush.style() != Qt::NoBrush) {
            o.fill = shape->OnPaper(brush.color()).name();
            o.brush = erp::report::reportBrushStyleName(brush.style());
        }
        band.objects.prepend(o);
        return true;
    }
    return false;
}

// The visible controls of a form panel whose tops lie in [startY, endY] (any when both are 0),
// each its text at its place, below the band's former height; the band grows by the rows taken.
void printPanelToBand(const QWidget* panel, int startY, ReportBand& band, int endY) {
    if (!panel || endY < startY) return;
    const double top = band.height;
    const bool all = startY == 0 && endY == 0;
    band.height += (all ? panel->height() : endY - startY) * kPrintMmPerPixel;
    for (const QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isHidden()) continue;
        if (!all && (w->y() < startY || w->y() > endY)) continue;
        if (printPanelShape(w, w->x() * kPrintMmPerPixel,
                            top + (w->y() - startY) * kPrintMmPerPixel, band))
            continue;
        QString text;
        int down = 0;
        if (!printPanelText(w, false, &text, &down) || text.isEmpty()) continue;
        const FontSpec font = printFontOf(w);
        ReportObject o = printText(
            w->x() * kPrintMmPerPixel, top + (w->y() - startY + down) * kPrintMmPerPixel,
            std::max(w->width(), QFontMetrics(w->font()).horizontalAdvance(text)) *
                kPrintMmPerPixel,
            printTextHeight(font), text, font, HAlign::Left, QString(), false, TextSource::Label);
        o.autoSize = true;
        const QColor colour = w->palette().color(w->foregroundRole());
        if (colour != QColor(Qt::black)) o.color = colour.name();
        band.objects << o;
    }
}

}  // namespace

QStringList ZdPanelToLines(const QWidget* panel, int startY, int endY) {
    QStringList lines;
    if (!panel || endY < startY) return lines;
    const bool all = startY == 0 && endY == 0;
    // One character cell: the height of "H" in the panel's font.
    const int cell = std::max(1, QFontMetrics(panel->font()).boundingRect(u'H').height());
    struct Piece {
        int top, left, height;
        QString text;
    };
    std::vector<Piece> pieces;
    for (const QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isHidden()) continue;
        if (!all && (w->y() < startY || w->y() > endY)) continue;
        QString text;
        int down = 0;
        if (!printPanelText(w, true, &text, &down) || text.isEmpty()) continue;
        pieces.push_back({w->y() + down, w->x(), QFontMetrics(w->font()).height(), text});
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    // The first piece left opens a line; the pieces whose tops lie within its height join it.
    for (size_t i = 0; i < pieces.size();) {
        size_t end = i + 1;
        while (end < pieces.size() && pieces[end].top < pieces[i].top + pieces[i].height) ++end;
        std::stable_sort(pieces.begin() + qsizetype(i), pieces.begin() + qsizetype(end),
                         [](const Piece& a, const Piece& b) { return a.left < b.left; });
        QString line;
        for (size_t k = i; k < end; ++k) {
            const int column = pieces[k].left / cell;
            if (line.size() < column)
                line += QString(column + 1 - line.size(), u' ');
            else
                line += u' ';
            line += pieces[k].text;
        }
        if (!line.trimmed().isEmpty()) lines << line;
        i = end;
    }
    return lines;
}

namespace {

// Every field name an expression may read: the words of the expression texts.
QStringList printNamedWords(const QStringList& texts) {
    QStringList words;
    for (const QString& t : texts) {
        QString word;
        for (const QChar ch : t + QLatin1Char(' ')) {
            if (ch.isLetterOrNumber() || ch == u'_') {
                word += ch;
            } else if (!word.isEmpty()) {
                words << word;
                word.clear();
            }
        }
    }
    return words;
}

// Reads the records once: the columns' display texts (as C1, C2 ...), and the values of the
// fields the expressions name.
void printReadRows(erp::db::DataSet& ds, const std::vector<QString>& columnFields,
                   const QStringList& namedWords, PrintGridRows& rows) {
    std::vector<erp::db::Field*> fields;
    for (size_t i = 0; i < columnFields.size(); ++i) {
        rows.names << QStringLiteral("C%1").arg(i + 1);
        fields.push_back(columnFields[i].isEmpty() ? nullptr : ds.findField(columnFields[i]));
    }
    std::vector<erp::db::Field*> raw;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        erp::db::Field* f = &ds.field(i);
        if (rows.names.contains(f->fieldName(), Qt::CaseInsensitive)) continue;
        if (!namedWords.contains(f->fieldName(), Qt::CaseInsensitive)) continue;
        rows.names << f->fieldName();
        raw.push_back(f);
    }
    rows.rows.clear();
    if (ds.isEmpty()) return;
    rows.rows.reserve(std::max(0, ds.recordCount()));
    for (ds.first(); !ds.eof(); ds.next()) {
        QVariantList row;
        row.reserve(rows.names.size());
        for (erp::db::Field* f : fields) row << (f ? f->displayText() : QString());
        for (erp::db::Field* f : raw) row << f->value();
        rows.rows.push_back(std::move(row));
    }
}

}  // namespace

namespace {

// The observer of the whole report told of each prepare of a part (a span of columns of a
// master record): its pages as they come, its progress as the share of all the parts.
class PrintPartObserver : public erp::report::PrepareObserver {
  public:
    PrintPartObserver(erp::report::PrepareObserver* whole, int parts)
        : whole_(whole), parts_(std::max(1, parts)) {}
    void nextPart() { ++part_; }
    bool pageDone(const erp::report::PreparedPage& page) override { return whole_->pageDone(page); }
    bool progress(int percent) override {
        const int share = int((part_ * 100LL + percent) / parts_);
        if (share == told_) return true;
        told_ = share;
        return whole_->progress(share);
    }

  private:
    erp::report::PrepareObserver* whole_;
    int parts_;
    int part_ = 0;
    int told_ = -1;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// the steps of a grid report
// ---------------------------------------------------------------------------------------------

bool ZdPrintGridBusy() {
    return printBusy;
}

TPrintCustomGrid::~TPrintCustomGrid() {
    TPrintCustomGrid::SetReportActive(false);
}

QString TPrintCustomGrid::reportName() const {
    if (!PageTitle2.isEmpty()) return PageTitle2;
    if (!PageTitle1.isEmpty()) return PageTitle1;
    return Title;
}

double TPrintCustomGrid::pageWidth() const {
    if (!m_report) return Page.Width() - Page.LeftMargin - Page.RightMargin;
    return m_report->page.width - m_report->page.left - m_report->page.right;
}

void TPrintCustomGrid::SetReportActive(bool value) {
    if (value == m_active) return;
    if (value && BuildReport()) {
        erp::report::setReportPreviewInterface(&gridPreviewInterface());
        m_active = true;
        return;
    }
    m_report.reset();
    m_spans.clear();
    if (m_active) erp::report::setReportPreviewInterface(nullptr);
    m_active = false;
}

void TPrintCustomGrid::CreateReport() {
    if (m_report) return;
    ReportTemplate t;
    t.name = reportName();
    t.page.width = Page.Width();
    t.page.height = Page.Length();
    t.page.left = Page.LeftMargin;
    t.page.top = Page.TopMargin;
    t.page.right = Page.RightMargin;
    t.page.bottom = Page.BottomMargin;
    t.addBand(BandType::PageHeader).height = 0;
    t.addBand(BandType::Detail).height = 0;
    t.addBand(BandType::PageFooter).height = 0;
    m_report = std::move(t);
    BuildPageHeader();
}

namespace {

// The expression lines of a band, each part a band-wide object aligned to its side, from `y`
// on (which grows by each line). Grid head and foot lines (`gridLines`) stand a quarter of a
// line lower, and the right part of a grid foot line (`wrapRight`) may wrap.
void printAddLines(ReportBand& band, double& y, double width, const QStringList& lines,
                   const TPrintFont& font, bool gridLines = false, bool wrapRight = false) {
    for (const QString& line : lines) {
        const ZdExprLineParts p = ZdSplitExprLine(line);
        const double h = printTextHeight(font);
        const double down = gridLines ? h * 0.5 / 2 : 0.0;
        const std::pair<const QString*, HAlign> parts[] = {
            {&p.Left, HAlign::Left}, {&p.Center, HAlign::Center}, {&p.Right, HAlign::Right}};
        for (const auto& [text, align] : parts)
            if (!text->isEmpty())
                band.objects << printText(0, y + down, width, h, *text, font, align, QString(),
                                          wrapRight && align == HAlign::Right,
                                          TextSource::Expression);
        y += h;
    }
}

void printAddTextLines(ReportBand& band, double& y, double width,
                       const QList<TPrintCustomGrid::TextLine>& lines) {
    for (const TPrintCustomGrid::TextLine& line : lines) {
        const double h = std::max(4.0, printTextHeight(line.Font) * 1.5);
        band.objects << printText(0, y, width, h,
                                  line.Expression ? line.Text : printLiteral(line.Text), line.Font,
                                  line.Align, QString(), false);
        y += h;
    }
}

}  // namespace

void TPrintCustomGrid::BuildPageHeader() {
    if (!m_report) return;
    ReportBand& band = *m_report->band(BandType::PageHeader);
    double y = 0;
    printAddTextLines(band, y, pageWidth(), PageHeader);
    printAddLines(band, y, pageWidth(), PageHeadExpr, PageHeadFont);
    if (!PageHeadExpr.isEmpty()) y += 5 * kPrintMmPerPixel;  // a gap under the page head
    band.height = y;
}

void TPrintCustomGrid::BuildPageFooter() {
    if (!m_report) return;
    ReportBand& band = *m_report->band(BandType::PageFooter);
    double y = band.height;
    printAddLines(band, y, pageWidth(), PageFootExpr, PageFootFont);
    if (!PageFooter.isEmpty()) y += 1;
    printAddTextLines(band, y, pageWidth(), PageFooter);
    band.height = y;
}

void TPrintCustomGrid::PanelToBand(const QWidget* panel, int startY, ReportBand& band, int endY) {
    printPanelToBand(panel, startY, band, endY);
}

void TPrintCustomGrid::PanelToLines(const QWidget* panel, int startY, QStringList& lines,
                                    int endY) {
    if (endY < startY) return;
    lines = ZdPanelToLines(panel, startY, endY);
}

void TPrintCustomGrid::BuildGridHeader(ReportBand& band) {
    if (!m_report) return;
    const double width = pageWidth();
    double y = band.height;
    for (const auto& [title, font] :
         {std::pair{PageTitle1, PageTitle1Font}, std::pair{PageTitle2, PageTitle2Font}}) {
        if (title.trimmed().isEmpty()) continue;
        const double h = printTextHeight(font);
        band.objects << printText(0, y, width, h, printLiteral(title), font, HAlign::Center,
                                  QString(), false);
        y += std::round(h * 1.25 * 10) / 10;
    }
    band.height = y;
    buildGridPart(band, GridHeadPanel, GridHeadPanelStartY, GridHeadPanelEndY, GridHeadExpr,
                  GridHeadExprFont, false);
}

void TPrintCustomGrid::BuildGridFooter(ReportBand& band) {
    if (!m_report) return;
    buildGridPart(band, GridFootPanel, GridFootPanelStartY, GridFootPanelEndY, GridFootExpr,
                  GridFootExprFont, true);
}

void TPrintCustomGrid::buildGridPart(ReportBand& band, const QWidget* panel, int startY, int endY,
                                     const QStringList& lines, const TPrintFont& font, bool foot) {
    const double width = pageWidth();
    if (panel) {
        PanelToBand(panel, startY, band, endY);
    } else if (!lines.isEmpty()) {
        double y = band.height;
        // The right part of a foot line may wrap.
        printAddLines(band, y, width, lines, font, true, foot);
        band.height = y + 3 * kPrintMmPerPixel;
    }
}

void TPrintCustomGrid::GridHeadPanelToLines() {
    if (GridHeadPanel)
        PanelToLines(GridHeadPanel, GridHeadPanelStartY, GridHeadExpr, GridHeadPanelEndY);
}

void TPrintCustomGrid::GridFootPanelToLines() {
    if (GridFootPanel)
        PanelToLines(GridFootPanel, GridFootPanelStartY, GridFootExpr, GridFootPanelEndY);
}

// ---------------------------------------------------------------------------------------------
// TZdPrintGrid
// ---------------------------------------------------------------------------------------------

TZdPrintGrid::TZdPrintGrid(TZdCustomDBGrid* grid) : m_dbGrid(grid) {}

TZdPrintGrid::~TZdPrintGrid() {
    SetReportActive(false);
}

void TZdPrintGrid::SetDBGrid(TZdCustomDBGrid* grid) {
    m_dbGrid = grid;
    if (grid) m_dataSet = nullptr;
}

void TZdPrintGrid::SetDataSet(erp::db::DataSet* dataSet) {
    m_dataSet = dataSet;
    if (dataSet) m_dbGrid = nullptr;
}

erp::db::DataSet* TZdPrintGrid::printDataSet() const {
    return m_dbGrid ? m_dbGrid->DataSet() : m_dataSet.get();
}

std::vector<std::pair<TZdPrintGrid::PrintColumn, bool>> TZdPrintGrid::SourceColumns() const {
    erp::db::DataSet* ds = printDataSet();
    std::vector<std::pair<PrintColumn, bool>> all;
    if (m_dbGrid) {
        TZdDBGridColumns* cols = m_dbGrid->Columns();
        for (int i = 0; i < cols->Count(); ++i) {
            TZdColumn* c = cols->GetColumn(i);
            all.push_back(
                {PrintColumn{c->Title()->GetCaption(), c->FieldName(), c->GetWidth(),
                             printAlign(c->GetAlignment()), printAlign(c->Title()->GetAlignment())},
                 c->GetVisible()});
        }
    } else if (ds && ds->active()) {
        // A field is as wide as its display width in characters of the data font.
        const int charWidth = printCharPixels(DataFont);
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const erp::db::Field& f = ds->field(i);
            all.push_back({PrintColumn{f.displayLabel(), f.fieldName(),
                                       std::max(1, f.displayWidth()) * charWidth,
                                       printFieldAlign(f), HAlign::Center},
                           f.visible()});
        }
    }
    return all;
}

std::vector<TZdPrintGrid::PrintColumn> TZdPrintGrid::PrintColumns() const {
    const std::vector<std::pair<PrintColumn, bool>> all = SourceColumns();
    std::vector<PrintColumn> out;
    if (ColumnsLayout.isEmpty()) {
        for (const auto& [c, shown] : all)
            if (shown) out.push_back(c);
        return out;
    }
    for (const QString& line : ColumnsLayout) {
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma < 0) continue;
        const QString name = line.left(comma).trimmed();
        bool ok = false;
        const int width = line.mid(comma + 1).trimmed().toInt(&ok);
        if (!ok || width <= 0) continue;
        for (const auto& [c, shown] : all)
            if (c.FieldName == name) {
                out.push_back(c);
                out.back().Width = width;
                break;
            }
    }
    return out;
}

bool TZdPrintGrid::BuildReport() {
    erp::db::DataSet* ds = printDataSet();
    if (!ds || !ds->active()) return false;
    if (MasterDataSet) {
        if (!MasterDataSet->active()) return false;
    } else if (ds->isEmpty()) {
        return false;
    }
    if (PrintColumns().empty()) return false;
    // The fixed columns that do not fit are ordinary ones for this report only.
    const int fixedCols = FixedCols;
    struct Restore {
        int& value;
        int saved;
        ~Restore() { value = saved; }
    } restore{FixedCols, fixedCols};
    return buildSpans();
}

bool TZdPrintGrid::buildSpans() {
    std::vector<PrintColumn> columns = PrintColumns();
    if (FixedCols > int(columns.size()) || FixedCols < 0) FixedCols = 0;
    int fixed = FixedCols;
    if (RowNumbers) {
        columns.insert(columns.begin(), PrintColumn{QStringLiteral("No"), QString(), kPrintNoWidth,
                                                    HAlign::Right, HAlign::Center});
        ++fixed;
    }
    // The value of each column in the template: its field's display text.
    auto valueName = [&](size_t i) {
        if (RowNumbers && i == 0) return QString();
        return QStringLiteral("C%1").arg(RowNumbers ? i : i + 1);
    };

    CreateReport();
    ReportTemplate& report = *m_report;
    // A portrait page turns when the columns are wider than it.
    auto usable = [&] { return report.page.width - report.page.left - report.page.right; };
    if (AutoPageVertToHorz && !Page.Landscape() && Page.PaperSize() != 0 &&
        report.page.width < report.page.height) {
        double sum = 0;
        for (const PrintColumn& c : columns) {
            sum += c.Width * kPrintMmPerPixel;
            if (sum > usable() + 1e-9) {
                std::swap(report.page.width, report.page.height);
                // The lines aligned to the band follow it.
                for (ReportObject& o : report.band(BandType::PageHeader)->objects) o.w = usable();
                break;
            }
        }
    }
    const double W = m_textOutput && ExportTxtColsPerRow > 0
                         ? double(printXWidth(DataFont) * ExportTxtColsPerRow)
                         : usable() / kPrintMmPerPixel;  // the available width in pixels

    // The grid's heading goes under the page head lines, or into the title band that opens
    // each master record's part when the records follow one another on shared pages.
    ReportBand heading;
    heading.height = 0;
    BuildGridHeader(heading);

    // ---- the spans: which columns each holds, at which width (pixels)
    struct Placed {
        size_t column;
        double x, w;
    };
    std::vector<std::vector<Placed>> spans;
    double Wf = 0;
    // The zoom of the non-fixed columns from `from` on.
    auto zoomFrom = [&](size_t from) {
        double sum = 0;
        for (size_t i = from; i < columns.size(); ++i) {
            if (int(i) < fixed) continue;
            const double w = columns[i].Width;
            if (Wf + sum + w > W) return sum > 0 ? (W - Wf) / sum : (W - Wf) / w;
            sum += w;
        }
        return ZoomToPageWidth && sum > 0 ? (W - Wf) / sum : 1.0;
    };
    {
        double S = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            const double w = columns[i].Width;
            if (Wf + S + w > W) {
                if (int(i) < fixed) {  // the fixed columns themselves do not fit
                    S += Wf;
                    Wf = 0;
                    fixed = 0;
                    FixedCols = 0;
                }
                break;
            }
            (int(i) < fixed ? Wf : S) += w;
        }
    }
    double Z = zoomFrom(0);
    auto scaled = [&](size_t i) {
        return std::max(1.0, std::nearbyint(columns[i].Width * Z - 0.49));
    };
    {
        spans.emplace_back();
        double X = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            const double w = columns[i].Width;
            if (int(i) < fixed) {
                spans.back().push_back({i, X, w});
                X += w;
            } else if (X + w <= W + 1e-9 || (fixed == 0 && spans.back().empty())) {
                spans.back().push_back({i, X, scaled(i)});
                X += scaled(i);
            } else if (!AllowSpanPage) {
                break;
            } else {
                spans.emplace_back();
                Z = zoomFrom(i);
                X = 0;
                for (size_t f = 0; int(f) < fixed; ++f) {
                    spans.back().push_back({f, X, double(columns[f].Width)});
                    X += columns[f].Width;
                }
                spans.back().push_back({i, X, scaled(i)});
                X += scaled(i);
            }
        }
    }

    // Master records that follow one another on shared pages (one span only) each open with
    // the grid's heading.
    const bool recordHeading = MasterDataSet && !MasterForceNewPage && spans.size() == 1;

    // ---- one template per span
    const double pageW = usable();
    const bool grouped = !GroupExpr.trimmed().isEmpty();
    const bool headerOnGroup = grouped && !GroupTitleExpr.trimmed().isEmpty();
    const bool titleGroups = !TitleGroup.isEmpty() && !m_textOutput;
    const bool totals = !SumTotalColumn.isEmpty() && (!grouped || GroupSumExpr.isEmpty());
    const bool pageSums = !SumPageColumn.isEmpty() && (SumOnEachPage || grouped);
    const bool footAtEnd = grouped || (!SumOnEachPage && RowsPerPage < 1);
    // (RowSpace + 1) times a line's height; a row of no height (RowSpace -1 or below) would
    // never fill a page, so it keeps a pixel
    auto cellHeight = [&](const FontSpec& font) {
        return std::max(kPrintMmPerPixel, printTextHeight(font) * (RowSpace + 1));
    };
    const double rowH = cellHeight(DataFont);
    const double headH = cellHeight(GridHeadFont);
    const double sumH = cellHeight(SumFont);
    // In characters neighbouring cells share their edge: each draws its left side, the
    // last one its right side too.
    const QString cellBorders =
        PrintGridLine ? (m_textOutput ? QStringLiteral("LB") : QStringLiteral("LTRB")) : QString();
    const ReportBand pageHeadLines = *report.band(BandType::PageHeader);
    std::vector<double> footTops;  // per span: where the shared page foot lines start

    m_spans.clear();
    bool pageFooterOn = false;
    for (size_t s = 0; s < spans.size(); ++s) {
        ReportTemplate t = report;
        t.bands.clear();
        // Bands first: adding one may move the others.
        if (recordHeading) t.addBand(BandType::Title);
        t.addBand(BandType::PageHeader);
        if (grouped) t.addBand(BandType::GroupHeader);
        t.addBand(BandType::Detail);
        if (grouped) t.addBand(BandType::GroupFooter);
        t.addBand(BandType::PageFooter);
        t.addBand(BandType::Summary);
        ReportBand& header = *t.band(BandType::PageHeader);
        ReportBand& detail = *t.band(BandType::Detail);
        detail.stretch = Stretch && WordWrap && !m_textOutput;
        ReportBand& footer = *t.band(BandType::PageFooter);
        ReportBand& summary = *t.band(BandType::Summary);
        ReportBand* group = t.band(BandType::GroupHeader);
        ReportBand* groupFoot = t.band(BandType::GroupFooter);
        header = pageHeadLines;
        footer.height = 0;
        summary.height = 0;
        if (ReportBand* title = t.band(BandType::Title)) {
            title->objects = heading.objects;
            title->height = heading.height;
        } else {
            for (ReportObject o : heading.objects) {
                o.y += header.height;
                header.objects << o;
            }
            header.height += heading.height;
        }
        ReportBand& cellBand = recordHeading ? *t.band(BandType::Title) : header;
        const double y = cellBand.height;

        double groupTop = 0;
        if (group) {
            group->expression = GroupExpr.trimmed();
            group->height = 0;
            if (!GroupTitleExpr.trimmed().isEmpty()) {
                const double h = printTextHeight(GroupFont);
                groupTop = std::round(h * 1.5 * 10) / 10;
                group->objects << printText(0, (groupTop - h) / 2, pageW, h,
                                            GroupTitleExpr.trimmed(), GroupFont, HAlign::Left,
                                            QString(), false, TextSource::Expression);
                group->height = groupTop;
            }
        }
        ReportBand& headBand = headerOnGroup ? *group : cellBand;
        const double headTop = headerOnGroup ? groupTop : y;
        const double headHeight = titleGroups ? 2 * headH : headH;
        if (!headerOnGroup) cellBand.height = y + headHeight;
        if (headerOnGroup) group->height = groupTop + headHeight;

        detail.dataset = m_dataSetName;
        detail.height = rowH;
        if (!grouped && RowsPerPage > 0) {
            detail.rowsPerPage = RowsPerPage;
            detail.pad = true;
        }

        // The group's sum lines under the span's data, opaque on the first span.
        if (grouped) {
            const double h = printTextHeight(GroupFont);
            double gy = 0;
            for (const QString& line : GroupSumExpr) {
                ReportObject o =
                    printText(0, gy + std::round(h * 0.5 / 2 * 10) / 10, pageW, h, line.trimmed(),
                              GroupFont, HAlign::Left, QString(), false, TextSource::Expression);
                if (s == 0) o.fill = QStringLiteral("#ffffff");
                summary.objects << o;
                gy += std::round(h * 1.25 * 10) / 10;
            }
            summary.height = gy;
        }

        // Page sums sit on the group footer (grouped) or at the page's foot.
        ReportBand* sumBand = pageSums ? (grouped ? groupFoot : &footer) : nullptr;
        int openGroup = -1;  // the open title group's object in headBand
        QString openTitle;
        int lastTotal = -1, lastPageSum = -1;
        QString lastTotalExpr, lastPageSumExpr;
        double tableWidth = 0;
        for (const Placed& p : spans[s]) {
            const PrintColumn& c = columns[p.column];
            const double x = p.x * kPrintMmPerPixel;
            const double w = p.w * kPrintMmPerPixel;
            tableWidth = x + w;
            // header cell, under its title group
            double cellTop = headTop;
            double cellHeight = headHeight;
            const bool lastCell = &p == &spans[s].back();
            QString headBorders =
                PrintGridLine
                    ? (m_textOutput && !lastCell ? QStringLiteral("LTB") : QStringLiteral("LTRB"))
                    : QStringLiteral("TB");
            if (titleGroups) {
                const QString g = printLineFor(TitleGroup, c.FieldName, Qt::CaseInsensitive);
                if (!printLineMatched(TitleGroup, c.FieldName) || c.FieldName.isEmpty()) {
                    openGroup = -1;
                    openTitle.clear();
                } else if (openGroup >= 0 && g == openTitle) {
                    ReportObject& o = headBand.objects[openGroup];
                    o.w = x + w - o.x;
                    cellTop += headH;
                    cellHeight = headH;
                    if (!PrintGridLine) headBorders.remove(u'T');
                } else {
                    ReportObject gc = printText(
                        x, headTop, w, headH, printLiteral(g), GridHeadFont, HAlign::Center,
                        PrintGridLine ? QStringLiteral("LTR") : QStringLiteral("T"), false);
                    gc.fill = printColour(GridHeadBColor);
                    headBand.objects << gc;
                    openGroup = int(headBand.objects.size()) - 1;
                    openTitle = g;
                    cellTop += headH;
                    cellHeight = headH;
                }
            }
            ReportObject hc = printText(x, cellTop, w, cellHeight, printLiteral(c.Caption),
                                        GridHeadFont, c.TitleAlign, headBorders, WordWrap);
            hc.fill = printColour(GridHeadBColor);
            headBand.objects << hc;

            // data cell
            const QString name = valueName(p.column);
            ReportObject dc = printText(
                x, 0, w, rowH,
                name.isEmpty() ? QStringLiteral("[LINE]")
                               : QStringLiteral("[%1.%2]").arg(m_dataSetName, name),
                DataFont, c.Align,
                cellBorders +
                    (m_textOutput && lastCell && PrintGridLine ? QStringLiteral("R") : QString()),
                WordWrap);
            if (int(p.column) < fixed) dc.fill = printColour(FixedColor);
            // A number column's cells are figures: numbers in a spreadsheet, and never
            // printed without their sign or digits.
            if (erp::db::DataSet* source = printDataSet(); source && source->active())
                dc.figure = printIsNumber(source->findField(c.FieldName));
            detail.objects << dc;

            // total and page-sum cells, merged over adjacent columns of one expression; in
            // characters an expression takes one character more than its width, which its
            // cell gives back so that it lines up with the column above
            const double exprPad = m_textOutput ? printCharWidth(DataFont) : 0.0;
            auto sumCell = [&](ReportBand& band, const QStringList& lines, int& last,
                               QString& lastExpr, const QString& borders) {
                const bool matched = printLineMatched(lines, c.FieldName) && !c.FieldName.isEmpty();
                QString e =
                    matched ? printLineFor(lines, c.FieldName, Qt::CaseInsensitive) : QString();
                if (matched && !e.isEmpty() && e == lastExpr && last >= 0) {
                    ReportObject& o = band.objects[last];
                    o.w = x + w - exprPad - o.x;
                    return;
                }
                HAlign align = c.Align;
                const bool marked = printTakeMarker(e, align);
                ReportObject o =
                    printText(x, 0, w - exprPad, sumH, e.isEmpty() ? QStringLiteral("' '") : e,
                              SumFont, align, borders, false, TextSource::Expression);
                o.fill = printColour(SumBColor);
                band.objects << o;
                last = int(band.objects.size()) - 1;
                // a marked expression never shares its cell
                lastExpr = matched && !marked ? e : QString();
            };
            if (totals)
                sumCell(
                    summary, SumTotalColumn, lastTotal, lastTotalExpr,
                    PrintGridLine
                        ? cellBorders + (m_textOutput && lastCell ? QStringLiteral("R") : QString())
                        : QStringLiteral("TB"));
            if (sumBand)
                sumCell(*sumBand, SumPageColumn, lastPageSum, lastPageSumExpr,
                        PrintGridLine ? QStringLiteral("LTRB") : QStringLiteral("TB"));
        }
        if (totals) summary.height = std::max(summary.height, sumH);
        if (groupFoot) groupFoot->height = sumBand == groupFoot ? sumH : 0;
        const double footY = sumBand == &footer ? sumH : 0;

        // Closing the span: the grid's foot under the table, or at the page's foot.
        if (footAtEnd) {
            BuildGridFooter(summary);
            summary.height += 20 * kPrintMmPerPixel;
            if (PrintGridLine) {
                // A grey line under the table.
                ReportObject line;
                line.kind = ObjectKind::Line;
                line.x = 0;
                line.y = 0;
                line.w = tableWidth + kPrintMmPerPixel;
                line.h = 0;
                line.pen = kPrintMmPerPixel;
                line.color = QColor(Qt::gray).name();
                line.borders.clear();
                summary.objects << line;
            }
            if (!pageFooterOn) {
                pageFooterOn = true;
                BuildPageFooter();
            }
        } else if (!pageFooterOn) {
            pageFooterOn = true;
            BuildGridFooter(*report.band(BandType::PageFooter));
            BuildPageFooter();
        }
        footTops.push_back(footY);
        m_spans << t;
    }
    // The page footer is the report's, under each span's own page sums.
    const ReportBand& shared = *report.band(BandType::PageFooter);
    for (qsizetype s = 0; s < m_spans.size(); ++s) {
        ReportBand& footer = *m_spans[s].band(BandType::PageFooter);
        const double top = footTops[size_t(s)];
        for (ReportObject o : shared.objects) {
            o.y += top;
            footer.objects << o;
        }
        footer.height = std::max(top + shared.height, 2.0);
        if (!footAtEnd) {
            // Rows per page (as many as the page holds, one less, when none are given); the
            // page footer takes the room the rows leave, so that the page sums, the grid's foot
            // and the page's foot lines follow the page's last row.
            const ReportTemplate& t = m_spans[s];
            const double room = t.page.height - t.page.top - t.page.bottom -
                                t.band(BandType::PageHeader)->height - footer.height;
            ReportBand& detail = *m_spans[s].band(BandType::Detail);
            if (RowsPerPage < 1) {
                detail.rowsPerPage = std::max(0, int(room / rowH) - 1);
                detail.pad = detail.rowsPerPage > 0;
            }
            const double rest = room - detail.rowsPerPage * rowH;
            if (rest >= 0) footer.height += std::floor(rest * 10) / 10;
        }
        m_spans[s].bands.removeIf([](const ReportBand& b) {
            return b.type == BandType::Summary && b.height <= 0 && b.objects.isEmpty();
        });
    }
    return !m_spans.isEmpty();
}

QList<ReportTemplate> TZdPrintGrid::BuildTemplates() {
    if (m_active) return m_spans;
    SetReportActive(true);
    const QList<ReportTemplate> spans = m_spans;
    SetReportActive(false);
    return spans;
}

ReportTemplate TZdPrintGrid::BuildTemplate() {
    const QList<ReportTemplate> spans = BuildTemplates();
    return spans.isEmpty() ? ReportTemplate() : spans.first();
}

erp::report::PreparedReport TZdPrintGrid::Prepare(erp::report::PrepareObserver* observer) {
    erp::db::DataSet* ds = printDataSet();
    if (!ds || !ds->active()) throw erp::report::ReportError(QStringLiteral("没有可打印的数据!"));
    if (m_active) return prepareActive(observer);
    SetReportActive(true);
    struct Off {
        TZdPrintGrid& p;
        ~Off() { p.SetReportActive(false); }
    } off{*this};
    return prepareActive(observer);
}

erp::report::PreparedReport TZdPrintGrid::prepareActive(erp::report::PrepareObserver* observer) {
    erp::report::PreparedReport result;
    result.name = reportName();
    erp::db::DataSet* ds = printDataSet();
    if (!m_active || m_spans.isEmpty() || !ds || !ds->active()) return result;
    if (MasterDataSet ? MasterDataSet->isEmpty() : ds->isEmpty()) return result;
    const QList<ReportTemplate>& templates = m_spans;
    // Master records one after another on shared pages (one span only): each prepare goes on
    // where the previous one left its last page, its heading first.
    const bool followOn = templates.size() == 1 && templates[0].band(BandType::Title);

    std::vector<QString> columnFields;
    for (const PrintColumn& c : PrintColumns()) columnFields.push_back(c.FieldName);
    QStringList texts = PageHeadExpr + PageFootExpr + GridHeadExpr + GridFootExpr + GroupSumExpr +
                        SumTotalColumn + SumPageColumn;
    texts << GroupExpr << GroupTitleExpr;
    for (const TextLine& l : PageHeader + PageFooter)
        if (l.Expression) texts << l.Text;
    const QStringList words = printNamedWords(texts);
    // The other datasets an expression names: the owner form's, then the library data
    // module's; each read by the engine as it stands.
    std::vector<std::unique_ptr<erp::report::DataSetSource>> named;
    QStringList namedNames;
    auto offer = [&](erp::db::DataSet* other) {
        if (!other || other->name.isEmpty() || !words.contains(other->name, Qt::CaseInsensitive))
            return;
        if (namedNames.contains(other->name, Qt::CaseInsensitive)) return;
        namedNames << other->name;
        named.push_back(std::make_unique<erp::report::DataSetSource>(*other));
    };
    for (erp::db::DataSet* other : erp::db::OwnedDataSets(Owner)) offer(other);
    if (dmDatabase) {
        offer(dmDatabase->QryBusinessTemp.get());
        offer(dmDatabase->QrySystemTemp.get());
    }
    const int spanCount = int(templates.size());
    std::vector<int> spanPages(size_t(spanCount), 0);

    PrintGridRows rows;
    std::optional<PrintPartObserver> parts;
    if (observer)
        parts.emplace(observer,
                      spanCount * (MasterDataSet ? std::max(1, MasterDataSet->recordCount()) : 1));
    erp::report::PrepareContinuation continuation;
    bool continuing = false;
    // lastRecord: this prepare ends the report (its last span makes the report's last page).
    auto prepareSpans = [&](erp::report::ReportSource* master, bool lastRecord) {
        for (int s = 0; s < spanCount; ++s) {
            erp::report::Report report(templates[s]);
            report.bind(m_dataSetName, &rows);
            if (master) report.bind(kMasterName, master);
            for (size_t i = 0; i < named.size(); ++i)
                if (!report.source(namedNames[qsizetype(i)]))
                    report.bind(namedNames[qsizetype(i)], named[i].get());
            erp::report::PrepareOptions options;
            options.firstPage = spanPages[size_t(s)] + (continuing ? 0 : 1);
            options.span = s + 1;
            options.spanCount = spanCount;
            options.keepPageCountMark = true;
            options.lastPageFooter = PrintLastPageFooter || !lastRecord || s + 1 < spanCount;
            // Empty rows take the height of a row once a page was full: on a report whose rows
            // all fit its first page they take no room.
            options.padHeightFromFullPage = true;
            erp::report::PrepareContinuation next;
            if (followOn) {
                options.continueFrom = continuing ? &continuation : nullptr;
                options.continueState = &next;
                options.titleBelowPageHeader = true;
            }
            options.observer = parts ? &*parts : nullptr;
            options.textHeight = [measure = std::make_shared<erp::report::ReportTextMeasure>()](
                                     const ReportObject& o, const QString& text) {
                return measure->height(o, text);
            };
            report.setPrepareOptions(options);
            erp::report::PreparedReport part = report.prepare();
            if (parts) parts->nextPart();
            if (continuing) {  // the continued page comes back with the new rows on it
                result.pages.removeLast();
                spanPages[size_t(s)] -= 1;
            }
            spanPages[size_t(s)] += part.pageCount();
            result.pages << part.pages;
            if (followOn) {
                continuation = std::move(next);
                continuing = true;
            }
        }
    };
    if (!MasterDataSet) {
        {
            PrintCursorGuard guard(*ds, true, true);
            printReadRows(*ds, columnFields, words, rows);
        }
        prepareSpans(nullptr, true);
    } else {
        // The detail follows its master: the master keeps its controls so that the link moves.
        PrintCursorGuard masterGuard(*MasterDataSet, false);
        for (MasterDataSet->first(); !MasterDataSet->eof();) {
            PrintGridRows masterRow;
            QVariantList values;
            for (int i = 0; i < MasterDataSet->fieldCount(); ++i) {
                masterRow.names << MasterDataSet->field(i).fieldName();
                values << MasterDataSet->field(i).value();
            }
            masterRow.rows.push_back(values);
            rows = PrintGridRows();
            {
                PrintCursorGuard guard(*ds, true, true);
                printReadRows(*ds, columnFields, words, rows);
            }
            MasterDataSet->next();
            prepareSpans(&masterRow, MasterDataSet->eof());
        }
    }
    erp::report::resolvePageCount(result, spanCount);
    return result;
}

bool TZdPrintGrid::usesPageCount() const {
    QStringList texts = GridFootExpr + GridHeadExpr + GroupSumExpr + PageHeadExpr + PageFootExpr +
                        SumPageColumn + SumTotalColumn;
    texts << GroupTitleExpr;
    static const QRegularExpression pageCount(QStringLiteral("(^|[^Nn])PAGECOUNT"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QString& t : texts)
        if (t.contains(pageCount)) return true;
    return false;
}

ZdPrintGridRun::ZdPrintGridRun() {
    printBusy = true;
}

ZdPrintGridRun::~ZdPrintGridRun() {
    printBusy = false;
}

bool ZdPreviewDisablesForm(const QWidget* form) {
    return form && form->isVisible() && !form->window()->isModal();
}

ZdPrintWaitCursor::ZdPrintWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

ZdPrintWaitCursor::~ZdPrintWaitCursor() {
    restore();
}

void ZdPrintWaitCursor::restore() {
    if (m_on) QApplication::restoreOverrideCursor();
    m_on = false;
}

namespace {

// The small window "信息" shown while the pages are made once before the report is shown or
// printed (an expression needs the page count).
class PrintFirstPassWindow : public QWidget {
  public:
    PrintFirstPassWindow() : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
        setObjectName(QStringLiteral("PreprocessForm"));
        setWindowTitle(QStringLiteral("信息"));
        setFont(QFont(QStringLiteral("宋体"), 9));
        setFixedSize(180, 70);
        auto* label = new QLabel(QStringLiteral("正在预处理报表..."), this);
        label->setObjectName(QStringLiteral("Label1"));
        label->move(35, 13);
        label->adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
        show();
        // The pages are made without events: the window is drawn before they start.
        QElapsedTimer shown;
        shown.start();
        while (windowHandle() && !windowHandle()->isExposed() && shown.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        repaint();
        QCoreApplication::processEvents();
    }
};

}  // namespace

bool TZdPrintGrid::PrintOrPreview(bool preview) {
    if (printBusy) return false;
    m_textOutput = false;
    // Rows per page are the caller's again however this ends.
    struct KeepRows {
        int& value;
        int saved;
        ~KeepRows() { value = saved; }
    } keepRows{RowsPerPage, RowsPerPage};
    ZdPrintWaitCursor cursor;
    try {
        SetReportActive(true);
    } catch (const std::exception&) {
        cursor.restore();
        SetReportActive(false);
        erp::ui::ShowError(QStringLiteral("建立报表时，发生错误！"));
        return false;
    }
    ZdPrintGridRun run;
    // The report is freed, the data back on its first record with its controls on, whatever
    // ends the print.
    struct Release {
        TZdPrintGrid& p;
        ~Release() { p.SetReportActive(false); }
    } release{*this};
    if (!m_active) return false;
    erp::db::DataSet* ds = printDataSet();
    PrintCursorGuard controls(*ds, true, true);

    TwoPassReport = usesPageCount();
    std::optional<erp::report::PreparedReport> made;
    if (TwoPassReport) {
        try {
            PrintFirstPassWindow window;
            made = prepareActive(nullptr);
        } catch (const std::exception&) {
            cursor.restore();
            erp::ui::ShowError(QStringLiteral("预处理报表时，发生错误！"));
            return false;
        }
    }
    cursor.restore();

    if (preview) {
        // A visible form waits until the preview is closed: disabled, or in a modal window
        // under the preview standing modally over it (ZdPreviewDisablesForm).
        QPointer<QWidget> owner = qobject_cast<QWidget*>(Owner.data());
        if (owner && !owner->isVisible()) owner = nullptr;
        struct Wait {
            QPointer<QWidget> form;
            ~Wait() {
                if (!form) return;
                form->setEnabled(true);
                form->activateWindow();
                form->setFocus();
            }
        } wait{owner};
        if (ZdPreviewDisablesForm(owner)) owner->setEnabled(false);
        const QString title = reportName();
        erp::report::ReportGenerator generate =
            made ? erp::report::ReportGenerator(
                       [pages = *made](erp::report::PrepareObserver*) { return pages; })
                 : erp::report::ReportGenerator(
                       [this](erp::report::PrepareObserver* o) { return prepareActive(o); });
        const QPointer<QWidget> window =
            erp::report::reportPreviewInterface().Show(title, std::move(generate), nullptr);
        while (window && window->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return true;
    }
    const erp::report::PreparedReport pages = made ? *made : prepareActive(nullptr);
    if (pages.pages.isEmpty()) return false;
    erp::report::printReportOnProgramPrinter(pages);
    return true;
}

void TZdPrintGrid::ExportPdf(const QString& path) {
    erp::report::exportPdf(Prepare(), path);
}

void TZdPrintGrid::ExportToText(const QString& fileName) {
    if (fileName.trimmed().isEmpty()) return;
    m_textOutput = true;
    struct Release {
        TZdPrintGrid& p;
        ~Release() {
            p.SetReportActive(false);
            p.m_textOutput = false;
        }
    } release{*this};
    SetReportActive(true);
    if (!m_active) return;
    PrintCursorGuard controls(*printDataSet(), true, true);
    erp::report::exportTextFile(prepareActive(nullptr), fileName, DataFont.size);
}

namespace {

erp::office::RtfFont rtfFont(const TPrintFont& spec) {
    const QFont font = printQFont(spec);
    const QFontMetrics fm(font);
    erp::office::RtfFont f;
    f.name = font.family();
    f.size = font.pointSizeF();
    f.bold = spec.bold;
    f.italic = spec.italic;
    f.underline = spec.underline;
    f.strikeOut = spec.strikeOut;
    f.red = spec.Color.red();
    f.green = spec.Color.green();
    f.blue = spec.Color.blue();
    f.charWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('X')));
    f.lineHeight = std::max(1, fm.height());
    return f;
}

// The family number of a system face as its own description classifies it (the PANOSE bytes
// of its OS/2 table): a fixed-pitch face is of the modern family, a text face with serifs of
// the roman one, without serifs of the swiss one, a script or a decorative face of its own;
// a face that tells nothing is of no stated family.
int rtfFamilyOf(const QString& family) {
    if (QFontDatabase::isFixedPitch(family)) return 3;
    const QByteArray os2 = QRawFont::fromFont(QFont(family)).fontTable("OS/2");
    if (os2.size() < 42) return 0;
    const int kind = static_cast<unsigned char>(os2[32]);
    const int serif = static_cast<unsigned char>(os2[33]);
    switch (kind) {
        case 2:  // text and display
            if (serif >= 11 && serif <= 13) return 2;
            return serif >= 2 ? 1 : 0;
        case 3:
            return 4;
        case 4:
            return 5;
        default:
            return 0;
    }
}

int rtfAlign(HAlign a) {
    return a == HAlign::Right ? 1 : a == HAlign::Center ? 2 : 0;
}

class PrintRtfRows : public erp::office::RtfGridRows {
  public:
    PrintRtfRows(const PrintGridRows& rows, bool rowNumbers) : m_rows(rows), m_no(rowNumbers) {}
    void first() override { m_pos = 0; }
    bool eof() const override { return m_pos >= m_rows.rows.size(); }
    void next() override { ++m_pos; }
    QString text(int column) const override {
        if (m_no && column == 0) return QString::number(m_pos + 1);
        const QVariantList& row = m_rows.rows[m_pos];
        const int i = m_no ? column - 1 : column;
        return i >= 0 && i < row.size() ? row[i].toString() : QString();
    }

  private:
    const PrintGridRows& m_rows;
    bool m_no;
    qsizetype m_pos = 0;
};

}  // namespace

void TZdPrintGrid::ExportToRtf(const QString& path) {
    // The RTF document is a grid's: a dataset source writes no file, nor does a closed dataset.
    if (!m_dbGrid) return;
    erp::db::DataSet* ds = printDataSet();
    if (!ds || !ds->active()) return;
    // The document lays out the grid's own columns: the hidden ones count in the zoom and in
    // the fixed columns, only the shown ones print.
    const std::vector<std::pair<PrintColumn, bool>> columns = SourceColumns();
    // more fixed columns than the grid has: none, from now on
    if (FixedCols > int(columns.size())) FixedCols = 0;
    PrintGridRows rows;
    {
        std::vector<QString> fields;
        for (const auto& [c, shown] : columns) {
            // A shown column whose field the dataset has not is the dataset's error for an
            // unknown field when there is a record to write, before anything is written.
            if (shown && !c.FieldName.isEmpty() && !ds->isEmpty()) ds->fieldByName(c.FieldName);
            fields.push_back(shown ? c.FieldName : QString());
        }
        PrintCursorGuard guard(*ds, true, true);
        printReadRows(*ds, fields, {}, rows);
    }
    erp::office::RtfGridDocument doc;
    // The document names the standard size by its portrait measures.
    doc.paperSize = Page.PaperSize();
    if (!TPGPage::StandardSize(Page.PaperSize(), &doc.paperWidth, &doc.paperLength)) {
        doc.paperWidth = Page.Landscape() ? Page.Length() : Page.Width();
        doc.paperLength = Page.Landscape() ? Page.Width() : Page.Length();
    }
    doc.landscape = Page.Landscape();
    doc.leftMargin = Page.LeftMargin;
    doc.rightMargin = Page.RightMargin;
    doc.topMargin = Page.TopMargin;
    doc.bottomMargin = Page.BottomMargin;
    for (const QString& family : QFontDatabase::families())
        doc.faces << erp::office::RtfFontFace{family, rtfFamilyOf(family)};
    doc.pageHeadFont = rtfFont(PageHeadFont);
    doc.pageFootFont = rtfFont(PageFootFont);
    doc.title1Font = rtfFont(PageTitle1Font);
    doc.title2Font = rtfFont(PageTitle2Font);
    doc.gridHeadExprFont = rtfFont(GridHeadExprFont);
    doc.gridFootExprFont = rtfFont(GridFootExprFont);
    doc.gridHeadFont = rtfFont(GridHeadFont);
    doc.dataFont = rtfFont(DataFont);
    for (const TextLine& l : PageHeader) doc.pageHead << l.Text;
    doc.pageHead << PageHeadExpr;
    doc.pageFoot << PageFootExpr;
    for (const TextLine& l : PageFooter) doc.pageFoot << l.Text;
    // A form panel gives the grid head (foot) its lines in place of the expression lines.
    GridHeadPanelToLines();
    GridFootPanelToLines();
    doc.gridHead = GridHeadExpr;
    doc.gridFoot = GridFootExpr;
    doc.title1 = PageTitle1;
    doc.title2 = PageTitle2;
    if (RowNumbers)
        doc.columns << erp::office::RtfGridColumn{QStringLiteral("No"), 2, 1, kPrintNoWidth};
    for (const auto& [c, shown] : columns)
        doc.columns << erp::office::RtfGridColumn{c.Caption, rtfAlign(c.TitleAlign),
                                                  rtfAlign(c.Align), c.Width, shown};
    doc.fixedCols = std::max(0, FixedCols) + (RowNumbers ? 1 : 0);
    PrintRtfRows source(rows, RowNumbers);
    erp::office::writeRtfGrid(path, doc, source);
}
