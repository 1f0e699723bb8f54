#include <freexl.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include "platform/office/OfficeFile.h"
#include "platform/office/SheetReader.h"

namespace erp::office {

namespace xls_reader_detail {

class XlsHandle {
  public:
    explicit XlsHandle(const QString& path) : path_(path) {
        const int rc = freexl_open(nativePath(path).constData(), &handle_);
        if (rc != FREEXL_OK) fail(rc);
    }
    ~XlsHandle() {
        if (handle_) freexl_close(handle_);
    }
    XlsHandle(const XlsHandle&) = delete;
    XlsHandle& operator=(const XlsHandle&) = delete;

    const void* get() const { return handle_; }
    void check(int rc) const {
        if (rc != FREEXL_OK) fail(rc);
    }

  private:
    [[noreturn]] void fail(int rc) const {
        throw OfficeError(QStringLiteral("无法读取Excel文件 %1（错误 %2）").arg(path_).arg(rc));
    }
    QString path_;
    const void* handle_ = nullptr;
};

QVariant xlsValue(const FreeXL_CellValue& cell) {
    switch (cell.type) {
        case FREEXL_CELL_INT:
            return static_cast<double>(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return cell.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return QString::fromUtf8(cell.value.text_value);
        case FREEXL_CELL_DATE:
            return QDate::fromString(QString::fromLatin1(cell.value.text_value),
                                     QStringLiteral("yyyy-MM-dd"));
        case FREEXL_CELL_DATETIME:
            return QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                         QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        case FREEXL_CELL_TIME:
            return QTime::fromString(QString::fromLatin1(cell.value.text_value),
                                     QStringLiteral("hh:mm:ss"));
        default:
            return {};
    }
}

}  // namespace xls_reader_detail

using namespace xls_reader_detail;

WorkbookData readXls(const QString& path) {
    if (!QFile::exists(path)) throw OfficeError(QStringLiteral("文件不存在：%1").arg(path));
    XlsHandle xls(path);
    unsigned int password = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED)
        throw OfficeError(QStringLiteral("Excel文件有密码保护：%1").arg(path));
    unsigned int sheetCount = 0;
    xls.check(freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount));

    WorkbookData book;
    for (unsigned int i = 0; i < sheetCount; ++i) {
        const auto index = static_cast<unsigned short>(i);
        SheetData sheet;
        sheet.formats.push_back(CellFormat{QStringLiteral("General")});
        const char* name = nullptr;
        xls.check(freexl_get_worksheet_name(xls.get(), index, &name));
        sheet.name = QString::fromUtf8(name);
        xls.check(freexl_select_active_worksheet(xls.get(), index));
        unsigned int rows = 0;
        unsigned short columns = 0;
        xls.check(freexl_worksheet_dimensions(xls.get(), &rows, &columns));
        for (unsigned int r = 0; r < rows; ++r) {
            std::vector<SheetCell> cells;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                xls.check(freexl_get_cell_value(xls.get(), r, c, &cell));
                QVariant value = xlsValue(cell);
                if (value.isNull()) continue;
                cells.resize(c + 1u);
                cells[c].value = std::move(value);
            }
            if (!cells.empty()) {
                sheet.rows.resize(r + 1u);
                sheet.rows[r] = std::move(cells);
            }
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

}  // namespace erp::office
