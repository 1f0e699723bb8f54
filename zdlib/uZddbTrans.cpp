/*
 * Copies the records of a dataset into text, HTML, dBASE, word-processor, Excel and printed
 * output. Apart from the printer, each output first resolves its fields, then lets ZdWalkDataSet
 * visit the records while a callback collects lines or rows in memory. The collected data is then
 * written to a file or returned to the caller. The printer path instead builds a report template
 * and has the report engine read the dataset through a bound source. Column lists and field lists
 * are matched by position throughout.
 */
#include "zdlib/uZddbTrans.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>

#include "platform/office/DbfTable.h"
#include "platform/office/TextWriters.h"
#include "platform/office/XlsxWriter.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"

using erp::db::Field;
using erp::db::FieldType;
namespace office = erp::office;
namespace report = erp::report;

// A closed dataset is left alone and visit is never called, so callers that need an open one check
// that themselves. The visit runs with the dataset standing on the record to be read and must not
// move it, since next() continues from there.
void ZdWalkDataSet(erp::db::DataSet& ds, const std::function<void()>& visit, ZdWalkEnd end,
                   bool detach) {
    if (!ds.active()) return;
    ds.checkBrowseMode();
    // Taken after checkBrowseMode, so that it marks the position once a pending edit has been
    // dealt with.
    const erp::db::Bookmark saved = ds.bookmark();
    if (detach) ds.disableControls();
    // Runs on both ways out. Errors while repositioning are swallowed so that they neither replace
    // the exception of a failed visit nor skip enableControls, which has to balance
    // disableControls. AfterLast needs no move after a complete walk, but a failed one returns to
    // the saved record if its bookmark is still valid.
    auto back = [&](bool failed) {
        try {
            if (end == ZdWalkEnd::First)
                ds.first();
            else if ((end == ZdWalkEnd::Back || failed) && !saved.isNull() &&
                     ds.bookmarkValid(saved))
                ds.gotoBookmark(saved);
        } catch (...) {
        }
        if (detach) ds.enableControls();
    };
    try {
        for (ds.first(); !ds.eof(); ds.next()) visit();
    } catch (...) {
        back(true);
        throw;
    }
    back(false);
}

namespace {

// Gives exactly one entry per column, null where the column names no field, so that callers can
// use the same index for both lists. The dataset keeps ownership of the fields.
std::vector<Field*> zdTransFields(erp::db::DataSet& ds, const ZdOutputColumns& columns) {
    std::vector<Field*> fields;
    fields.reserve(columns.size());
    for (const ZdOutputColumn& c : columns)
        fields.push_back(c.FieldName.isEmpty() ? nullptr : ds.findField(c.FieldName));
    return fields;
}

// The binary-object kinds: their content is not text to put in a line or a cell.
bool zdTransIsBlobKind(FieldType t) {
    return erp::db::isBlobType(t) && t != FieldType::VarBytes;
}

// Kinds that hold bytes, not text (memo kinds are text).
bool zdTransIsRawBinary(FieldType t) {
    return (erp::db::isBlobType(t) || t == FieldType::Bytes) && !erp::db::isTextType(t);
}

}  // namespace

// ---- text

QString TZdDatasetToText::Execute(const ZdOutputColumns& columns, const QString& fileName) {
    if (!Dataset) throw TZdDBToTextError(QStringLiteral("网格参数不存在"));
    if (!Dataset->active()) throw TZdDBToTextError(QStringLiteral("Dataset is not active"));
    const std::vector<Field*> fields = zdTransFields(*Dataset, columns);
    QStringList lines;
    QByteArray side;
    QString replaced;
    // Detaching is turned off, so bound controls follow the walk. The HTML output does the same;
    // the dBASE, Word and Excel outputs disable the controls.
    ZdWalkDataSet(
        *Dataset,
        [&] {
            QStringList values;
            for (Field* f : fields) {
                if (!f) {
                    values << QString();
                } else if (zdTransIsBlobKind(f->dataType())) {
                    // The content's byte count here, the content in the ".mem" file; a memo's
                    // text in the code page of the lines.
                    const QByteArray bytes =
                        f->isNull() ? QByteArray()
                        : erp::db::isTextType(f->dataType())
                            ? office::encodeText(f->asString(), Encoding, &replaced)
                            : f->asBytes();
                    // Contents are joined without separators in record order, then column order,
                    // so the counts in the text are the only way to split them. Contents of 3 and
                    // 5 bytes give "3" and "5" in the lines and 8 bytes in the side file; a null
                    // gives 0 and adds nothing.
                    side += bytes;
                    values << QString::number(bytes.size());
                } else {
                    values << f->asString();
                }
            }
            lines << office::delimitedLine(values, Delimiter);
        },
        ZdWalkEnd::AfterLast, false);
    // The side file's name is derived from this completed path, so both files share a base name.
    const QString path = office::withDefaultExtension(fileName, QStringLiteral("txt"));
    office::writeTextLines(path, lines, Encoding, &replaced);
    // Cleared only after the text file is written; if that throws, the notices of the previous run
    // remain.
    Notices.clear();
    if (!replaced.isEmpty()) Notices << office::replacedCharactersNotice(replaced);
    // With no content to store no side file is written, and one already there under that name is
    // not touched.
    if (!side.isEmpty())
        office::saveBytes(office::withExtension(path, QStringLiteral("mem")), side);
    return path;
}

// ---- HTML

QStringList TZdDataSetToHTML::Lines(const ZdOutputColumns& columns) {
    if (!DataSet || !DataSet->active())
        throw TZdDBToTextError(QStringLiteral("Dataset is not active"));
    const std::vector<Field*> fields = zdTransFields(*DataSet, columns);
    office::HtmlTable table;
    table.header = Header;
    table.footer = Footer;
    for (size_t i = 0; i < columns.size(); ++i) {
        office::HtmlCell cell{columns[i].Caption, {}};
        // Captions pass through the handler as row 1, with an empty field name for a column
        // without a field. Unlike a record's value, an empty caption arrives empty, not as the
        // blank mark.
        if (OnFormatCell)
            OnFormatCell(this, 1, int(i) + 1, fields[i] ? fields[i]->fieldName() : QString(),
                         cell.attrs, cell.text);
        table.captions.push_back(cell);
    }
    const QLocale locale;
    int row = 1;
    ZdWalkDataSet(
        *DataSet,
        [&] {
            // Raised before use, so the first record is row 2, following the caption row.
            ++row;
            std::vector<office::HtmlCell> cells;
            for (size_t i = 0; i < fields.size(); ++i) {
                Field* f = fields[i];
                office::HtmlCell cell;
                if (f && !f->isNull()) {
                    // Currency values get the default locale's symbol and two decimals; the other
                    // types use the field's plain string.
                    cell.text =
                        f->dataType() == FieldType::Currency
                            ? locale.toCurrencyString(f->asFloat(), locale.currencySymbol(), 2)
                            : f->asString();
                }
                if (OnFormatCell) {
                    // The handler sees an empty value as the table shows it.
                    const bool blank = cell.text.isEmpty();
                    if (blank) cell.text = QStringLiteral("&nbsp");
                    OnFormatCell(this, row, int(i) + 1, f ? f->fieldName() : QString(), cell.attrs,
                                 cell.text);
                    // An untouched blank becomes empty again, because cell text is escaped on
                    // writing and the mark would otherwise appear literally. The table puts in its
                    // own blank for an empty cell.
                    if (blank && cell.text == QStringLiteral("&nbsp")) cell.text.clear();
                }
                cells.push_back(cell);
            }
            table.rows.push_back(std::move(cells));
        },
        ZdWalkEnd::AfterLast, false);
    return office::htmlTableLines(table);
}

void TZdDataSetToHTML::Execute(const ZdOutputColumns& columns, const QString& fileName) {
    const QStringList lines = Lines(columns);
    office::saveBytes(fileName, office::htmlFileBytes(lines, Encoding));
}

// ---- dBASE

void TZdDataSetToDBF::Execute(const QString& fileName) {
    if (!DataSet || !DataSet->active())
        throw TZdDBToTextError(QStringLiteral("Dataset is not active"));
    erp::db::DataSet& ds = *DataSet;
    std::vector<office::DbfField> defs;
    QStringList names;
    // Goes through all fields of the dataset, hidden ones included; there is no column list here.
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const Field& f = ds.field(i);
        const FieldType t = f.dataType();
        office::DbfField d;
        if (erp::db::isIntegerType(t)) {
            d.type = office::DbfType::Number;
        } else if (erp::db::isFloatType(t)) {
            d.type = office::DbfType::Number;
            // Floats keep four decimals, so 1.23456 is stored as a value rounded to four places.
            d.decimals = 4;
        } else if (t == FieldType::Date || t == FieldType::DateTime) {
            d.type = office::DbfType::Date;
        } else if (t == FieldType::Boolean) {
            d.type = office::DbfType::Logical;
        } else if (t == FieldType::Memo || t == FieldType::FmtMemo) {
            d.type = office::DbfType::Memo;
        } else if (zdTransIsRawBinary(t)) {
            d.type = office::DbfType::Binary;
        } else {
            d.type = office::DbfType::Text;
            // A declared size of 1 to 254, the widest dBASE character column, becomes the width;
            // anything else gives 0. A size of 20 gives 20, a size of 400 gives 0. Other types
            // stored as text keep the default width of the definition.
            if (t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString)
                d.width = f.size() > 0 && f.size() <= 254 ? f.size() : 0;
        }
        defs.push_back(d);
        names << f.fieldName();
    }
    // The names are converted as one list and assigned back by position, so the result must hold
    // one name per field in the same order.
    const QStringList stored = office::dbfFieldNames(names);
    for (size_t i = 0; i < defs.size(); ++i) defs[i].name = stored.at(int(i));
    std::vector<office::DbfRow> rows;
    ZdWalkDataSet(
        ds,
        [&] {
            office::DbfRow row;
            for (size_t i = 0; i < defs.size(); ++i) {
                const Field& f = ds.field(int(i));
                if (f.isNull()) {
                    // A null is stored as an invalid QVariant, which keeps the row as long as the
                    // definitions.
                    row.push_back(QVariant());
                    continue;
                }
                // Chooses the accessor by the column type picked above, so a new type there needs
                // a case here too; without one the row would be a value short and the later
                // columns would shift.
                switch (defs[i].type) {
                    case office::DbfType::Number:
                        // Integer fields are passed as integers and do not take the detour through
                        // a double.
                        row.push_back(erp::db::isIntegerType(f.dataType()) ? QVariant(f.asInteger())
                                                                           : QVariant(f.asFloat()));
                        break;
                    case office::DbfType::Date:
                        row.push_back(f.asDate());
                        break;
                    case office::DbfType::Logical:
                        row.push_back(f.asBoolean());
                        break;
                    case office::DbfType::Binary:
                        row.push_back(f.asBytes());
                        break;
                    case office::DbfType::Memo:
                    case office::DbfType::Text:
                        row.push_back(f.asString());
                        break;
                }
            }
            rows.push_back(std::move(row));
        },
        ZdWalkEnd::AfterLast);
    // The list is emptied first because writeDbf receives it to fill with this run's notices.
    Notices.clear();
    office::writeDbf(fileName, defs, rows, &Notices);
}

// ---- Word

office::WordTable ZdWordTable(erp::db::DataSet& ds, const ZdOutputColumns& columns,
                              const QString& title, const QString& footer) {
    office::WordTable table;
    table.title = title;
    table.footer = footer;
    for (const ZdOutputColumn& c : columns) {
        table.headers << c.Caption;
        // A width of 64 pixels gives 960; zero or a negative width counts as one pixel and gives
        // 15, so no column vanishes.
        table.columnWidths.push_back(qMax(1, c.Width) * 15);
    }
    const std::vector<Field*> fields = zdTransFields(ds, columns);
    ZdWalkDataSet(
        ds,
        [&] {
            QStringList row;
            for (Field* f : fields) {
                // Missing fields, nulls and raw binary content still add an empty string, which
                // keeps the later cells under their captions.
                if (!f || f->isNull())
                    row << QString();
                else if (f->dataType() == FieldType::Boolean)
                    row << (f->asBoolean() ? QStringLiteral("是") : QStringLiteral("否"));
                else if (zdTransIsRawBinary(f->dataType()))
                    row << QString();
                else
                    row << f->text();
            }
            table.rows.push_back(row);
        },
        ZdWalkEnd::AfterLast);
    return table;
}

// ---- Excel

office::GridSheetData ZdGridSheet(erp::db::DataSet& ds, const ZdOutputColumns& columns,
                                  const QString& title, const QString& footer, bool borders) {
    office::GridSheetData data;
    data.title = title;
    data.footer = footer;
    // Without columns there is nothing to frame, so the request for borders is dropped.
    data.borders = borders && !columns.empty();
    data.activeBelowRecords = true;
    const std::vector<Field*> fields = zdTransFields(ds, columns);
    for (size_t i = 0; i < columns.size(); ++i) {
        office::GridSheetColumn c;
        c.caption = columns[i].Caption;
        c.widthPixels = columns[i].Width;
        if (Field* f = fields[i]) {
            switch (f->dataType()) {
                case FieldType::Float:
                    c.kind = office::GridColumnKind::Float;
                    break;
                case FieldType::String:
                case FieldType::WideString:
                case FieldType::FixedChar:
                    c.kind = office::GridColumnKind::Text;
                    break;
                case FieldType::DateTime:
                    c.kind = office::GridColumnKind::DateTime;
                    break;
                // The remaining types, such as integers and Booleans, and columns without a field
                // keep the default kind of GridSheetColumn.
                default:
                    break;
            }
        }
        data.columns.push_back(c);
    }
    Field* mark = ds.findField(QStringLiteral("CorvaneID"));
    ZdWalkDataSet(
        ds,
        [&] {
            std::vector<QVariant> row;
            for (Field* f : fields) {
                if (!f || f->isNull() || zdTransIsRawBinary(f->dataType()))
                    row.push_back(QVariant());
                else
                    row.push_back(f->value());
            }
            data.rows.push_back(std::move(row));
            // Marks run parallel to the rows: one per record if the field exists, with 0 for a
            // null, and none at all if it does not.
            if (mark) data.marks.push_back(mark->isNull() ? 0 : int(mark->asInteger()));
        },
        ZdWalkEnd::First);
    return data;
}

// Mind the names: cwDefault selects the fixed width, and columnWidth is used in that case only.
void ZdApplyColumnWidth(office::GridSheetData& data, TStyleColumnWidth style, int columnWidth) {
    switch (style) {
        case cwOwnerWidth:
            data.widthStyle = office::GridColumnWidth::Owner;
            break;
        case cwDefault:
            data.widthStyle = office::GridColumnWidth::Fixed;
            data.fixedWidth = columnWidth;
            break;
        case cwAutoFit:
            data.widthStyle = office::GridColumnWidth::AutoFit;
            break;
    }
}

void ZdSaveGridWorkbook(const office::GridSheetData& data, const QString& path) {
    office::XlsxWriter book;
    office::writeGridSheet(book.addSheet(QStringLiteral("Sheet1")), data);
    book.save(path);
}

// ---- printer

namespace {

constexpr double kPrinterMmPerPixel = 0.265;

// Converts points to millimetres (0.3528 each) and adds 40 percent for spacing: 10 points give
// about 4.94 mm, 16 points about 7.90 mm.
double printerLineHeight(const report::FontSpec& font) {
    return font.size * 0.3528 * 1.4;
}

// Given columns win. Otherwise the visible fields are used, their display width in characters
// turned into pixels so that both sources share one unit. At 10 points a character takes int(7.32)
// + 1 = 8 pixels, so a display width of 10 becomes 80 pixels, or 21.2 mm.
ZdOutputColumns printerColumns(erp::db::DataSet& ds, const ZdOutputColumns& columns,
                               const report::FontSpec& font) {
    if (!columns.empty()) return columns;
    ZdOutputColumns out;
    const int charPixels = int(font.size * 0.3528 * 0.55 / kPrinterMmPerPixel) + 1;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const Field& f = ds.field(i);
        if (f.visible())
            out.push_back(
                {f.displayLabel(), f.fieldName(), std::max(1, f.displayWidth()) * charPixels});
    }
    return out;
}

}  // namespace

report::ReportTemplate TZdDatasetToPrinter::BuildTemplate(const ZdOutputColumns& given) const {
    report::ReportTemplate t;
    t.name = Title;
    t.page.left = t.page.right = LeftMargin;
    t.page.top = TopMargin;
    t.page.bottom = 10;
    const double width = t.page.width - t.page.left - t.page.right;
    // Without an open dataset the given columns are used as they are, so a template can be built
    // before there is data.
    const ZdOutputColumns columns =
        DataSet && DataSet->active() ? printerColumns(*DataSet, given, BodyFont) : given;
    t.addBand(report::BandType::PageHeader);
    t.addBand(report::BandType::Detail);
    t.addBand(report::BandType::PageFooter);
    // References are taken only after all three bands are added, so that no further addBand can
    // move a band while one is held.
    report::ReportBand& header = *t.band(report::BandType::PageHeader);
    report::ReportBand& detail = *t.band(report::BandType::Detail);
    report::ReportBand& footer = *t.band(report::BandType::PageFooter);
    const double line = printerLineHeight(BodyFont);
    auto text = [&](double x, double y, double w, double h, const QString& s,
                    const report::FontSpec& font, report::HAlign align,
                    report::TextSource source = report::TextSource::Label) {
        report::ReportObject o;
        o.x = x;
        o.y = y;
        o.w = w;
        o.h = h;
        o.text = s;
        o.font = font;
        o.align = align;
        o.wrap = false;
        o.source = source;
        return o;
    };
    double y = 0;
    for (const QString& l : Header) {
        header.objects << text(0, y, width, line, l, BodyFont, report::HAlign::Center);
        y += line;
    }
    // With no header lines and the default fonts the title stands at 9.88 mm, the captions at
    // 27.66 mm, and the band is about 32.6 mm high.
    y += 2 * line;
    const double titleLine = printerLineHeight(TitleFont);
    header.objects << text(0, y, width, titleLine, Title, TitleFont, report::HAlign::Center);
    y += titleLine + 2 * line;
    report::FontSpec bold = BodyFont;
    bold.bold = true;
    double x = 0;
    for (const ZdOutputColumn& c : columns) {
        // The column that crosses the right edge is narrowed to what is left: 64 pixels are 16.96
        // mm, but with 10 mm remaining it gets 10.
        const double w = std::min(c.Width * kPrinterMmPerPixel, std::max(0.0, width - x));
        if (w <= 0) break;  // the paper ends: the rest of the columns are left out
        header.objects << text(x, y, w, line, c.Caption, bold, report::HAlign::Left);
        // The prefix, the detail band's dataset name and the name bound in Prepare must all be the
        // same, or the fields find no data.
        detail.objects << text(x, 0, w, line, QStringLiteral("Printer.") + c.FieldName, BodyFont,
                               report::HAlign::Left, report::TextSource::Field);
        x += w;
    }
    header.height = y + line;
    detail.dataset = QStringLiteral("Printer");
    detail.height = line;
    double fy = 0;
    for (const QString& l : Footer) {
        footer.objects << text(0, fy, width, line, l, BodyFont, report::HAlign::Center);
        fy += line;
    }
    // Without footer lines the band has height 0.
    footer.height = fy;
    return t;
}

report::PreparedReport TZdDatasetToPrinter::Prepare(const ZdOutputColumns& columns) const {
    if (!DataSet || !DataSet->active())
        throw report::ReportError(QStringLiteral("没有可打印的数据!"));
    report::Report r(BuildTemplate(columns));
    // The report holds only a pointer to this source, so it must live until prepare() has
    // returned.
    report::DataSetSource source(*DataSet);
    r.bind(QStringLiteral("Printer"), &source);
    return r.prepare();
}
