/*
 * Collects cell values, styles, sizes and merges in memory and turns them into an .xlsx file with
 * libxlsxwriter. The sheet methods check their coordinates and store into ordered maps and lists;
 * nothing reaches the disk until save(). There a Book owns the library handle and shares one
 * format between cells of equal style, while writeValue() picks the cell type from the QVariant's
 * type. Coordinates count from 1 up to the point where they are handed to the library, which
 * counts from 0. The output goes to a temporary file that takes the final path after the workbook
 * has closed without error.
 */
#include "platform/office/XlsxWriter.h"

#include <xlsxwriter.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <cmath>

#include "platform/office/OfficeFile.h"

namespace erp::office {

namespace xlsx_writer_detail {

// These are the last usable numbers, not one past them, because rows and columns count from 1
// here.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxStringLength = 32767;  // Excel's limit for one cell

// Entry i holds colour index i + 1. Some colours occur twice (0x000080 is both index 11 and index
// 25), so a colour cannot be turned back into one index.
constexpr int kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// In Qt 6 a QVariant holding an invalid QDate is not null itself, so the date types are asked
// separately. A null QString passes as a value here; writeValue() catches it later as empty text.
bool isNullValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return true;
    switch (v.typeId()) {
        case QMetaType::QDate:
            return !v.toDate().isValid();
        case QMetaType::QDateTime:
            return !v.toDateTime().isValid();
        case QMetaType::QTime:
            return !v.toTime().isValid();
        default:
            return false;
    }
}

// The number format a value needs when its style names none.
QString defaultFormatFor(const QVariant& v) {
    // A date is stored as a plain serial number, so without a format 2024-01-01 would show as
    // 45292. Other types get an empty format, which lets an unstyled cell stay without a format
    // object.
    switch (v.typeId()) {
        case QMetaType::QDate:
            return QStringLiteral("yyyy-mm-dd");
        case QMetaType::QDateTime:
            return QStringLiteral("yyyy-mm-dd hh:mm:ss");
        case QMetaType::QTime:
            return QStringLiteral("hh:mm:ss");
        default:
            return {};
    }
}

// Builds a name Excel accepts: forbidden characters become "_", and spaces and apostrophes are
// taken off the ends. The set must hold upper-case names, because Excel treats "Data" and "DATA"
// as the same sheet.
QString excelSheetName(const QString& wanted, int number, const QSet<QString>& taken) {
    QString name = wanted;
    for (QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'}) name.replace(bad, u'_');
    name = name.trimmed();
    while (name.startsWith(u'\'')) name.remove(0, 1);
    while (name.endsWith(u'\'')) name.chop(1);
    // A name made up of spaces or apostrophes is empty by now, so the fallback has to come after
    // the trimming.
    if (name.isEmpty()) name = QStringLiteral("Sheet%1").arg(number);
    name = name.left(31);
    QString candidate = name;
    // The base is shortened to make room for the suffix, so the result stays within 31 characters:
    // "(2)" leaves 28 for the name, "(10)" leaves 27. A second "Sales" becomes "Sales(2)".
    for (int k = 2; taken.contains(candidate.toUpper()); ++k) {
        const QString suffix = QStringLiteral("(%1)").arg(k);
        candidate = name.left(31 - suffix.size()) + suffix;
    }
    return candidate;
}

// One workbook being written: the libxlsxwriter handle and its formats.
class Book {
  public:
    explicit Book(const QString& path) : book_(workbook_new(nativePath(path).constData())) {
        // Throwing here means the destructor does not run, so no null handle is closed.
        if (!book_) throw OfficeError(QStringLiteral("无法写入文件 %1").arg(path));
    }
    ~Book() {
        if (book_) {
            // Closing writes the file; after a failure we only want the memory back.
            workbook_close(book_);
        }
    }
    // Two copies would close the same workbook twice.
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    lxw_worksheet* addSheet(const QString& name) {
        lxw_worksheet* ws = workbook_add_worksheet(book_, name.toUtf8().constData());
        if (!ws) throw OfficeError(QStringLiteral("工作表名称无效：%1").arg(name));
        return ws;
    }

    // Returns the one format object made for this style, creating it on first use. The default
    // style gives nullptr, which the library takes as "no format". The formats belong to the
    // workbook, so the pointers hold until it is closed.
    lxw_format* format(const CellStyle& style) {
        if (style == CellStyle{}) return nullptr;
        for (auto& [known, fmt] : formats_)
            if (known == style) return fmt;
        lxw_format* f = workbook_add_format(book_);
        if (style.bold) format_set_bold(f);
        if (style.italic) format_set_italic(f);
        if (style.fontSize > 0) format_set_font_size(f, style.fontSize);
        if (!style.fontName.isEmpty()) format_set_font_name(f, style.fontName.toUtf8().constData());
        if (style.fontColour >= 0)
            format_set_font_color(f, static_cast<lxw_color_t>(style.fontColour));
        if (style.fillColour >= 0) {
            // With a solid pattern Excel paints the foreground colour over the whole cell, so the
            // fill colour goes there and not into the background colour.
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_fg_color(f, static_cast<lxw_color_t>(style.fillColour));
        }
        switch (style.hAlign) {
            case HAlign::General:
                break;
            case HAlign::Left:
                format_set_align(f, LXW_ALIGN_LEFT);
                break;
            case HAlign::Center:
                format_set_align(f, LXW_ALIGN_CENTER);
                break;
            case HAlign::Right:
                format_set_align(f, LXW_ALIGN_RIGHT);
                break;
        }
        // Both alignments go through format_set_align(); the library tells them apart by the
        // constant, so this call does not undo the horizontal one.
        switch (style.vAlign) {
            case VAlign::Default:
                break;
            case VAlign::Top:
                format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
                break;
            case VAlign::Center:
                format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
                break;
            case VAlign::Bottom:
                format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
                break;
        }
        if (style.border) format_set_border(f, LXW_BORDER_THIN);
        if (style.wrap) format_set_text_wrap(f);
        if (!style.numberFormat.isEmpty())
            format_set_num_format(f, style.numberFormat.toUtf8().constData());
        formats_.emplace_back(style, f);
        return f;
    }

    // workbook_close() frees the workbook even when it reports an error. Clearing the handle keeps
    // the destructor from closing it a second time.
    lxw_error close() {
        lxw_error rc = workbook_close(book_);
        book_ = nullptr;
        return rc;
    }

  private:
    lxw_workbook* book_;
    std::vector<std::pair<CellStyle, lxw_format*>> formats_;
};

// Turns a library return code into an exception, which save() needs in order to drop the temporary
// file. The second argument names the place for the message, such as a cell reference.
void check(lxw_error rc, const QString& where) {
    if (rc != LXW_NO_ERROR)
        throw OfficeError(QStringLiteral("写入Excel文件失败（%1）：%2")
                              .arg(where, QString::fromUtf8(lxw_strerror(rc))));
}

// An invalid half stays zero. With a zero date the library stores the time alone as a fraction of
// a day, so 06:00 becomes 0.25.
lxw_datetime toLxw(const QDate& d, const QTime& t) {
    lxw_datetime dt{};
    if (d.isValid()) {
        dt.year = d.year();
        dt.month = d.month();
        dt.day = d.day();
    }
    if (t.isValid()) {
        dt.hour = t.hour();
        dt.min = t.minute();
        // Dividing by 1000.0 keeps the fraction: 12 s and 345 ms give 12.345, where integer
        // division would give 12.
        dt.sec = t.second() + t.msec() / 1000.0;
    }
    return dt;
}

// Expects coordinates that passed checkCell(), since the casts to the library's unsigned types
// would turn 0 into a huge number.
void writeValue(lxw_worksheet* ws, int row, int column, const QVariant& v, lxw_format* fmt) {
    const auto r = static_cast<lxw_row_t>(row - 1);
    const auto c = static_cast<lxw_col_t>(column - 1);
    const QString where = cellReference(row, column);
    if (isNullValue(v)) {
        // A blank cell is worth writing just for its look, such as a border or fill; without a
        // format there is nothing to store.
        if (fmt) check(worksheet_write_blank(ws, r, c, fmt), where);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Bool:
            check(worksheet_write_boolean(ws, r, c, v.toBool() ? 1 : 0, fmt), where);
            return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float: {
            // Excel keeps numbers as doubles, so integers are exact up to 2^53 and are rounded
            // beyond that.
            const double d = v.toDouble();
            if (!std::isfinite(d)) {  // Excel has no NaN or infinity
                if (fmt) check(worksheet_write_blank(ws, r, c, fmt), where);
                return;
            }
            check(worksheet_write_number(ws, r, c, d, fmt), where);
            return;
        }
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        case QMetaType::QTime: {
            // Whichever half the value lacks stays invalid, and toLxw() leaves its fields at zero.
            QDate date;
            QTime time;
            if (v.typeId() == QMetaType::QDate)
                date = v.toDate();
            else if (v.typeId() == QMetaType::QTime)
                time = v.toTime();
            else {
                date = v.toDateTime().date();
                time = v.toDateTime().time();
            }
            // Excel counts a 29 February 1900 that did not exist, so its serials agree with the
            // real calendar from 1 March 1900 on. A pure time has an invalid date and passes by
            // this test.
            if (date.isValid() && date < QDate(1900, 3, 1)) {
                // Excel's serial dates do not reach that far back: keep the date as text.
                const QString text =
                    v.typeId() == QMetaType::QDate
                        ? date.toString(Qt::ISODate)
                        : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                check(worksheet_write_string(ws, r, c, text.toUtf8().constData(), fmt), where);
                return;
            }
            lxw_datetime dt = toLxw(date, time);
            check(worksheet_write_datetime(ws, r, c, &dt, fmt), where);
            return;
        }
        default: {
            // Text, always as a string: a leading "=" stays text, never a formula.
            QString text = v.toString();
            if (text.size() > kMaxStringLength) {
                // The limit counts UTF-16 units, so the cut can fall inside a surrogate pair. A
                // high surrogate left at the end is dropped too, as half a pair is not valid text.
                text.truncate(kMaxStringLength);
                if (text.back().isHighSurrogate()) text.chop(1);
            }
            if (text.isEmpty()) {
                if (fmt) check(worksheet_write_blank(ws, r, c, fmt), where);
                return;
            }
            // The file format spells control characters as "_xHHHH_"; text that
            // already looks like that keeps its underscore escaped, so Excel shows it as typed.
            static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
            // For example "_x0041_" is written as "_x005F_x0041_"; Excel reads "_x005F_" back as
            // "_" and shows the typed text instead of "A".
            text.replace(escapeLike, QStringLiteral("_x005F_\\1"));
            check(worksheet_write_string(ws, r, c, text.toUtf8().constData(), fmt), where);
            return;
        }
    }
}

}  // namespace xlsx_writer_detail

using namespace xlsx_writer_detail;

int paletteColour(int colourIndex) {
    if (colourIndex < 1 || colourIndex > 56) return -1;
    // Index 3 reads entry 2, which is 0xFF0000.
    return kPalette[colourIndex - 1];
}

QString columnLetters(int column) {
    QString letters;
    // There is no zero digit in column letters, hence the n - 1 at both places. For 28, 27 % 26
    // gives "B", then n becomes 27 / 26 = 1 and gives "A", so the result is "AB".
    for (int n = column; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString cellReference(int row, int column) {
    return columnLetters(column) + QString::number(row);
}

// Runs before anything is stored, so the keys in the maps are in range and save() can convert them
// without checking again.
void XlsxSheet::checkCell(int row, int column) {
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw OfficeError(
            QStringLiteral("单元格超出工作表范围：第%1行第%2列").arg(row).arg(column));
}

// Both corners are checked against the sheet first, then against each other, so a reversed range
// is refused and not swapped.
void XlsxSheet::checkRange(const CellRange& range) {
    checkCell(range.firstRow, range.firstColumn);
    checkCell(range.lastRow, range.lastColumn);
    if (range.lastRow < range.firstRow || range.lastColumn < range.firstColumn)
        throw OfficeError(QStringLiteral("单元格区域无效：%1:%2")
                              .arg(cellReference(range.firstRow, range.firstColumn),
                                   cellReference(range.lastRow, range.lastColumn)));
}

void XlsxSheet::write(int row, int column, const QVariant& value, const CellStyle& style) {
    checkCell(row, column);
    // Replaces the whole cell: leaving out the style resets one that was set earlier. setValue()
    // is the way to keep it.
    cells_[{row, column}] = Cell{value, style};
}

void XlsxSheet::setValue(int row, int column, const QVariant& value) {
    checkCell(row, column);
    cells_[{row, column}].value = value;
}

CellStyle& XlsxSheet::style(int row, int column) {
    checkCell(row, column);
    // Creates the cell when there is none. Elements of a std::map do not move, so the reference
    // stays good while other cells are added.
    return cells_[{row, column}].style;
}

void XlsxSheet::merge(const CellRange& range) {
    checkRange(range);
    // The library refuses to merge a single cell. Ignoring the request leaves it to be written as
    // an ordinary cell.
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn) return;
    for (const CellRange& m : merges_) {
        // Two ranges are apart when one lies wholly above, below, left or right of the other. The
        // ends are inclusive, so A1:B2 and B2:C3 overlap in B2. Excel reports a file with
        // overlapping merges as damaged.
        const bool apart = range.lastRow < m.firstRow || m.lastRow < range.firstRow ||
                           range.lastColumn < m.firstColumn || m.lastColumn < range.firstColumn;
        if (!apart)
            throw OfficeError(QStringLiteral("合并区域重叠：%1")
                                  .arg(cellReference(range.firstRow, range.firstColumn)));
    }
    merges_.push_back(range);
}

void XlsxSheet::setColumnWidth(int column, double width) {
    checkCell(1, column);
    // A negative width becomes 0, and so does NaN, because std::max() returns its first argument
    // when the comparison fails.
    columnWidths_[column] = std::max(0.0, width);
}

void XlsxSheet::setRowHeight(int row, double points) {
    checkCell(row, 1);
    rowHeights_[row] = std::max(0.0, points);
}

void XlsxSheet::setActiveCell(int row, int column) {
    checkCell(row, column);
    activeCell_ = {row, column};
}

QVariant XlsxSheet::value(int row, int column) const {
    // Looks the cell up without creating it. Coordinates outside the sheet are not an error here;
    // they give an invalid QVariant like any unset cell.
    auto it = cells_.find({row, column});
    return it == cells_.end() ? QVariant() : it->second.value;
}

XlsxWriter::XlsxWriter() = default;
XlsxWriter::~XlsxWriter() = default;

// Names are compared in upper case as excelSheetName() expects. The number is the new sheet's
// position, so unnamed sheets become "Sheet1", "Sheet2" and so on. The sheet lives behind a
// unique_ptr, so the returned reference holds when the vector grows.
XlsxSheet& XlsxWriter::addSheet(const QString& name) {
    QSet<QString> taken;
    for (const auto& s : sheets_) taken.insert(s->name().toUpper());
    sheets_.push_back(std::make_unique<XlsxSheet>(
        excelSheetName(name, static_cast<int>(sheets_.size()) + 1, taken)));
    return *sheets_.back();
}

void XlsxWriter::save(const QString& path) const {
    const QString temporary = temporaryPathFor(path);
    try {
        // Declared inside the try block so that an exception destroys it, and with it the open
        // workbook, before the handler discards the temporary file.
        Book book(temporary);
        std::vector<const XlsxSheet*> sheets;
        XlsxSheet empty(QStringLiteral("Sheet1"));
        for (const auto& s : sheets_) sheets.push_back(s.get());
        // A workbook needs at least one sheet to be valid.
        if (sheets.empty()) sheets.push_back(&empty);

        for (const XlsxSheet* sheet : sheets) {
            lxw_worksheet* ws = book.addSheet(sheet->name());
            for (const auto& [column, width] : sheet->columnWidths_)
                check(worksheet_set_column(ws, static_cast<lxw_col_t>(column - 1),
                                           static_cast<lxw_col_t>(column - 1), width, nullptr),
                      columnLetters(column));
            for (const auto& [row, height] : sheet->rowHeights_)
                check(worksheet_set_row(ws, static_cast<lxw_row_t>(row - 1), height, nullptr),
                      QString::number(row));
            // Both numbers are 0 when no active cell was set; the sheet then keeps the library's
            // default, A1.
            if (const auto [row, column] = sheet->activeCell_; row > 0 && column > 0) {
                const auto r = static_cast<lxw_row_t>(row - 1);
                const auto c = static_cast<lxw_col_t>(column - 1);
                worksheet_set_selection(ws, r, c, r, c);
            }

            auto inMerge = [&](int row, int column) {
                for (const CellRange& m : sheet->merges_)
                    if (row >= m.firstRow && row <= m.lastRow && column >= m.firstColumn &&
                        column <= m.lastColumn)
                        return true;
                return false;
            };
            for (const auto& [key, cell] : sheet->cells_) {
                // Cells inside a merge are left to the loop below, which writes the top-left one.
                // The values of the others do not reach the file.
                if (!sheet->merges_.empty() && inMerge(key.first, key.second)) continue;
                // Works on a copy, so the format chosen for the value is not stored in the sheet.
                // It has to be filled in before the lookup, since a date and a number of the same
                // style need different formats.
                CellStyle style = cell.style;
                if (style.numberFormat.isEmpty()) style.numberFormat = defaultFormatFor(cell.value);
                writeValue(ws, key.first, key.second, cell.value, book.format(style));
            }
            for (const CellRange& m : sheet->merges_) {
                const QVariant value = sheet->value(m.firstRow, m.firstColumn);
                CellStyle style;
                if (auto it = sheet->cells_.find({m.firstRow, m.firstColumn});
                    it != sheet->cells_.end())
                    style = it->second.style;
                if (style.numberFormat.isEmpty()) style.numberFormat = defaultFormatFor(value);
                lxw_format* fmt = book.format(style);
                const QString where = cellReference(m.firstRow, m.firstColumn);
                // Merging writes an empty string to the first cell and formatted blanks to the
                // rest, which draws borders all round. The real value must follow, or the merge
                // would overwrite it; going through writeValue() keeps its type.
                check(worksheet_merge_range(ws, static_cast<lxw_row_t>(m.firstRow - 1),
                                            static_cast<lxw_col_t>(m.firstColumn - 1),
                                            static_cast<lxw_row_t>(m.lastRow - 1),
                                            static_cast<lxw_col_t>(m.lastColumn - 1), "", fmt),
                      where);
                if (!isNullValue(value)) writeValue(ws, m.firstRow, m.firstColumn, value, fmt);
            }
        }
        // Closing writes the file, so a full disk shows up here. It is called directly because the
        // destructor drops the result.
        const lxw_error rc = book.close();
        if (rc != LXW_NO_ERROR)
            throw OfficeError(QStringLiteral("无法写入文件 %1：%2")
                                  .arg(path, QString::fromUtf8(lxw_strerror(rc))));
        // Reached after a clean close, so an existing file at the path is not touched by a failed
        // write.
        commitTemporary(temporary, path);
    } catch (...) {
        discardTemporary(temporary);
        throw;
    }
}

}  // namespace erp::office
