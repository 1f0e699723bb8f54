// Files a user may hand the program that are damaged, cut short or built to
// exhaust it: each is refused with its message in Chinese, the memory it
// takes stays bounded (measured in a child process under a cap on its
// address space), nothing is written and the file itself is left as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstring>
#include <functional>

#include "frame/ConSqlIni.h"
#include "master/core/ListImport.h"
#include "platform/AppMessages.h"
#include "platform/office/OfficeFile.h"
#include "platform/office/SheetReader.h"
#include "platform/server/AccountServer.h"
#include "tests/master/MasterFixture.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/SheetFixtures.h"
#include "zdlib/core/uZdMemTable.h"

namespace erp::test {
namespace {

// Runs `work` in a child process whose address space may grow by 1 GB at
// most (a runaway reader fails there instead of taking the machine), and
// returns what it reported and how far its resident memory grew, in MB.
struct ChildResult {
    QString message;
    double growthMb = 0;
};
ChildResult runInChild(const std::function<QString()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return {QStringLiteral("pipe"), 0};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const long before = residentKb();
        if (kMemoryMeasured) {
            const rlim_t cap = rlim_t(addressSpaceKb() + (1L << 20)) * 1024;
            const rlimit limit{cap, cap};
            setrlimit(RLIMIT_AS, &limit);
        }
        QString message;
        try {
            message = work();
        } catch (const std::bad_alloc&) {
            message = QStringLiteral("std::bad_alloc");
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const QByteArray out =
            QByteArray::number(std::max(0L, usage.ru_maxrss - before)) + '\n' + message.toUtf8();
        [[maybe_unused]] const ssize_t n = write(fds[1], out.constData(), size_t(out.size()));
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    QByteArray out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const qsizetype nl = out.indexOf('\n');
    if (nl < 0) return {QStringLiteral("the child ended without a report"), 0};
    return {QString::fromUtf8(out.mid(nl + 1)), out.left(nl).toLong() / 1024.0};
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray randomBytes(int n, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray b(n, '\0');
    for (char& c : b) c = char(random.bounded(256));
    return b;
}

// A goods sheet as a user fills it: the header and one row.
const QByteArray kGoodsRows = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>商品编码</t></is></c>)"
                              R"(<c r="B1" t="inlineStr"><is><t>商品名称</t></is></c></row>)"
                              R"(<row r="2"><c r="A2" t="inlineStr"><is><t>Z0001</t></is></c>)"
                              R"(<c r="B2" t="inlineStr"><is><t>垫片</t></is></c></row>)";

QString xlsxFile(const QString& dir, const QString& name, std::vector<ZipPart> parts) {
    const QString path = dir + QLatin1Char('/') + name;
    EXPECT_TRUE(writeZip(path, parts));
    return path;
}

// How a file reaches the program.
enum class Road { Import, MemTable, AccountSet, Settings };

struct BadFile {
    const char* what;
    Road road;
    std::function<QString(const QString& dir)> make;  // writes the file, returns its path
    const char* message;  // part of what the user is told; empty: the file is read as it stands
    // A table file: the rows of the table afterwards, its own 3 and those the file holds.
    int tableRows = 3;
};

class BadFilesTest : public MasterTest {
  protected:
    QTemporaryDir dir_;

    // The goods import of a sheet, as the goods list runs it.
    QString import(const QString& path) {
        try {
            const master::ImportRows rows = master::ReadImportSheet(path);
            const master::ImportResult r = master::ImportKeyedRows(
                dm(), {QStringLiteral("Goods"), QStringLiteral("商品编码"), {}}, rows,
                {{QStringLiteral("Id"),
                  QStringLiteral("商品编码"),
                  {},
                  QStringLiteral("商品编码"),
                  {}},
                 {QStringLiteral("Name"),
                  QStringLiteral("商品名称"),
                  {},
                  QStringLiteral("商品名称"),
                  {}}},
                false);
            return master::ImportResultMessage(r);
        } catch (const office::OfficeError& e) {
            return e.message();
        }
    }

    // A field mapping of the import wizard kept in a table file, loaded into
    // a table that holds three rows already.
    static zdlib::TZdMemTable* mappingTable(zdlib::TZdMemTable& t) {
        t.fieldDefs().add(QStringLiteral("FieldName"), zdlib::FieldType::String, 30);
        t.fieldDefs().add(QStringLiteral("SFieldName"), zdlib::FieldType::String, 30);
        t.open();
        for (const char* f : {"Id", "Name", "Unit"})
            t.appendRecord({QString::fromLatin1(f), QString::fromLatin1(f)});
        return &t;
    }
    // What the user is told: the damage found, or why the load stopped.
    static QString loadMapping(zdlib::TZdMemTable& t, const QString& path) {
        QStringList told;
        const AppMessageHandler before =
            SetAppMessageHandler([&](AppMessageKind, const QString& text) { told << text; });
        try {
            t.loadFromFile(path);
        } catch (const zdlib::EMemTableError& e) {
            told << e.message();
        }
        SetAppMessageHandler(before);
        return told.join(QLatin1Char('\n'));
    }

    // Opening the account set as the start-up does.
    static QString openAccountSet(const QString& path) {
        db::ConnectionSettings s;
        s.database = path;
        try {
            TDMData opened(s);
            return {};
        } catch (const db::DbError& e) {
            return e.message();
        }
    }

    // The server settings as the connection dialog reads them and what it
    // tells the user of them (the dialog itself, which writes a new file only
    // with the user's word and keeps the old one, is tried in the start-up
    // tests).
    static QString readSettings(const QString& path, ConSqlSettings* s) {
        return ConSqlStateMessage(ReadConSql(path, s), *s);
    }

    // A sound account set of the schema, as a file.
    QString accountSetFile(const QString& name) {
        const QString path = dir_.filePath(name);
        db::ConnectionSettings s;
        s.database = path;
        auto c = db::Connection::open(s);
        schema::Schema::accountSet().create(*c);
        return path;
    }
};

// Each bad file is refused with its message, in bounded memory, leaving everything as it was;
// a damaged table file is read as far as it holds, the user told what was damaged.
TEST_P(BadFilesTest, EachIsRefusedWithItsMessageInBoundedMemoryLeavingEverythingAsItWas) {
    const auto memTableText = [](const QString& dir) {
        zdlib::TZdMemTable t;
        mappingTable(t);
        for (int i = 0; i < 1000; ++i)
            t.appendRecord({QStringLiteral("F%1").arg(i), QStringLiteral("S%1").arg(i)});
        const QString path = dir + QStringLiteral("/mapping.txt");
        t.saveToFile(path);
        return path;
    };
    // The offset after the first `lines` line ends of a table file.
    const auto afterLines = [](const QByteArray& file, int lines) {
        qsizetype at = 0;
        for (int line = 0; line < lines; ++line) at = file.indexOf("\r\n", at) + 2;
        return at;
    };
    const auto settingsFile = [](const QString& dir, const QByteArray& bytes) {
        const QString path = dir + QStringLiteral("/ConSQL.ini");
        writeBytes(path, bytes);
        return path;
    };
    // The settings of a PostgreSQL server, as a user's editor may save them.
    const QString serverSettings = QStringLiteral(
        "[Server]\r\nEngine=PostgreSQL\r\nName=数据服务器\r\nPort=6543\r\nUserId=erp\r\n"
        "Linkmode=1\r\n");
    const std::vector<BadFile> cases = {
        {"a cell in the last row and column", Road::Import,
         [](const QString& dir) {
             auto parts = xlsxFrame({QStringLiteral("Sheet1")});
             parts.push_back(zipPart(
                 QStringLiteral("xl/worksheets/sheet1.xml"),
                 xlsxSheet(
                     kGoodsRows +
                     R"(<row r="1048576"><c r="XFD1048576" t="inlineStr"><is><t>x</t></is></c></row>)")));
             return xlsxFile(dir, QStringLiteral("far.xlsx"), parts);
         },
         "第1048576行：商品编码为空"},
        {"a sheet padded far beyond what it holds", Road::Import,
         [](const QString& dir) {
             auto parts = xlsxFrame({QStringLiteral("Sheet1")});
             parts.push_back(
                 {QStringLiteral("xl/worksheets/sheet1.xml"), [](const auto& write) {
                      write(
                          R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                          kGoodsRows);
                      const QByteArray blanks(1 << 20, ' ');
                      for (int i = 0; i <= office::kMaxSheetPartBytes >> 20; ++i) write(blanks);
                      write("</sheetData></worksheet>");
                  }});
             return xlsxFile(dir, QStringLiteral("padded.xlsx"), parts);
         },
         "解压后超过 100 MB，不能读取"},
        {"a sheet part that is missing", Road::Import,
         [](const QString& dir) {
             return xlsxFile(dir, QStringLiteral("nosheet.xlsx"),
                             xlsxFrame({QStringLiteral("商品")}));
         },
         "缺少工作表“商品”的内容"},
        {"a shared string out of range", Road::Import,
         [](const QString& dir) {
             auto parts = xlsxFrame(
                 {QStringLiteral("Sheet1")},
                 R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>商品编码</t></si></sst>)");
             parts.push_back(
                 zipPart(QStringLiteral("xl/worksheets/sheet1.xml"),
                         xlsxSheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
                                   R"(<row r="2"><c r="A2" t="s"><v>7</v></c></row>)")));
             return xlsxFile(dir, QStringLiteral("strings.xlsx"), parts);
         },
         "第2行第1列引用的共享字符串（序号7）不存在"},
        {"random bytes", Road::Import,
         [](const QString& dir) {
             const QString path = dir + QStringLiteral("/random.xlsx");
             writeBytes(path, randomBytes(4096, 41));
             return path;
         },
         "不是Excel文件"},
        {"random bytes behind a zip signature", Road::Import,
         [](const QString& dir) {
             const QString path = dir + QStringLiteral("/broken.xlsx");
             writeBytes(path, "PK\x03\x04" + randomBytes(4096, 42));
             return path;
         },
         "无法读取Excel文件"},
        {"an .xls whose sheet claims every row and column", Road::Import,
         [](const QString& dir) {
             const QString path = dir + QStringLiteral("/far.xls");
             writeBytes(path, xlsCompoundFile(xlsWorkbookStream({}, [](XlsBytes& sheet) {
                            sheet.record(0x0200, xlsBody([](XlsBytes& b) {
                                             b.u32(0), b.u32(65536), b.u16(0), b.u16(256), b.u16(0);
                                         }));
                            sheet.record(0x0203, xlsNumberCell(65535, 255, 15, 1));
                        })));
             return path;
         },
         "表格范围超过800万个单元格"},
        {"a table file cut after a whole record", Road::MemTable,
         [&](const QString& dir) {
             const QString path = memTableText(dir);
             const QByteArray all = fileBytes(path);
             const qsizetype at = afterLines(all, 501);
             writeBytes(path, all.left(at));  // the header and 500 of the 1000 records
             return path;
         },
         "表文件不完整：第501行之后的记录缺失", 503},
        {"a table file cut inside a value", Road::MemTable,
         [&](const QString& dir) {
             const QString path = memTableText(dir);
             const QByteArray all = fileBytes(path);
             writeBytes(path, all.left(all.lastIndexOf("\"S") + 3));
             return path;
         },
         "表文件已损坏：第1004行在引号内的值中间结束", 1006},
        // Cut one character either side of the separator of record 500 of
        // 1000: the rest reads like a whole table of 500 records.
        {"a table file cut just before a record's separator", Road::MemTable,
         [&](const QString& dir) {
             const QString path = memTableText(dir);
             const QByteArray all = fileBytes(path);
             const qsizetype at = afterLines(all, 501);
             writeBytes(path, all.left(at - 3));
             return path;
         },
         "表文件不完整：第501行没有结束", 503},
        {"a table file cut just after a record's separator", Road::MemTable,
         [&](const QString& dir) {
             const QString path = memTableText(dir);
             const QByteArray all = fileBytes(path);
             const qsizetype at = afterLines(all, 501);
             writeBytes(path, all.left(at - 2));
             return path;
         },
         "表文件不完整：第501行没有结束", 503},
        {"an empty table file", Road::MemTable,
         [](const QString& dir) {
             const QString path = dir + QStringLiteral("/empty.txt");
             writeBytes(path, QByteArray());
             return path;
         },
         "表文件已损坏：没有标题行", 3},
        {"a table file with a record of too few values", Road::MemTable,
         [&](const QString& dir) {
             const QString path = memTableText(dir);
             QByteArray all = fileBytes(path);
             const qsizetype end = afterLines(all, 301) - 2;  // line 301's CR LF
             const qsizetype last = all.lastIndexOf("\"S", end);
             writeBytes(path, all.remove(last, end - last));  // its second value and separator go
             return path;
         },
         "表文件已损坏：第301行的值少于标题行的2列", 1006},
        {"a table file with a line of more values than fields", Road::MemTable,
         [&](const QString& dir) {
             const QString path = memTableText(dir);
             QByteArray all = fileBytes(path);
             const qsizetype at = afterLines(all, 301);
             writeBytes(path, all.insert(at - 2, "\"X\","));
             return path;
         },
         "表文件已损坏：第301行的值多于表的2个字段", 1006},
        {"an account set missing its last byte", Road::AccountSet,
         [&](const QString&) {
             const QString path = accountSetFile(QStringLiteral("cut.db"));
             QFile f(path);
             f.resize(f.size() - 1);
             return path;
         },
         "帐套数据库已经损坏"},
        {"an account set of random bytes", Road::AccountSet,
         [](const QString& dir) {
             const QString path = dir + QStringLiteral("/random.db");
             writeBytes(path, randomBytes(64 * 1024, 43));
             return path;
         },
         "帐套数据库已经损坏"},
        {"settings naming an engine of no such name", Road::Settings,
         [&](const QString& dir) {
             return settingsFile(dir, "[Server]\r\nEngine=Oracle\r\nName=db1\r\n");
         },
         "配置文件ConSQL.ini中的数据库类型\"Oracle\"无法识别(应为SQLite或PostgreSQL)"},
        {"settings saved as UTF-16 with its byte-order mark", Road::Settings,
         [&](const QString& dir) {
             QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
             return settingsFile(dir, utf16.encode(serverSettings));
         },
         ""},
        {"settings saved as UTF-16 without the mark", Road::Settings,
         [&](const QString& dir) {
             QStringEncoder utf16(QStringConverter::Utf16LE);
             return settingsFile(dir, utf16.encode(serverSettings));
         },
         "配置文件ConSQL.ini无法读取,或不是文本格式的配置文件"},
        {"settings of random bytes", Road::Settings,
         [&](const QString& dir) { return settingsFile(dir, randomBytes(4096, 44)); },
         "配置文件ConSQL.ini无法读取,或不是文本格式的配置文件"},
        {"settings of 64 MB", Road::Settings,
         [&](const QString& dir) {
             return settingsFile(dir, "[Server]\r\nName=" + QByteArray(64 << 20, 'x'));
         },
         "配置文件ConSQL.ini无法读取,或不是文本格式的配置文件"},
        {"settings whose password cannot be decrypted", Road::Settings,
         [&](const QString& dir) {
             return settingsFile(
                 dir,
                 "[Server]\r\nEngine=PostgreSQL\r\nName=db1\r\nUserId=erp\r\n"
                 "Password=enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n"
                 "Linkmode=1\r\n");
         },
         "配置文件ConSQL.ini中保存的服务器密码无法解密"},
    };

    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        const int goods = count(QStringLiteral("SELECT COUNT(*) FROM Goods"));
        const QString path = c.make(dir_.path());
        const QByteArray before = fileBytes(path);

        // The reading alone, in a child process: its memory is measured.
        const ChildResult child = runInChild([&] {
            switch (c.road) {
                case Road::Import:
                    try {
                        master::ReadImportSheet(path);
                    } catch (const office::OfficeError& e) {
                        return e.message();
                    }
                    return QString();
                case Road::MemTable: {
                    zdlib::TZdMemTable t;
                    return loadMapping(*mappingTable(t), path);
                }
                case Road::AccountSet:
                    return openAccountSet(path);
                case Road::Settings: {
                    ConSqlSettings s;
                    return readSettings(path, &s);
                }
            }
            return QString();
        });
        EXPECT_NE(child.message, QStringLiteral("std::bad_alloc"));
        if (kMemoryMeasured) {
            EXPECT_LT(child.growthMb, 64.0) << "MB taken while reading";
        }
        std::printf("  %-52s %6.1f MB\n", c.what, child.growthMb);

        // The whole road, here: the refusal as the user reads it.
        QString message;
        zdlib::TZdMemTable table;
        switch (c.road) {
            case Road::Import:
                message = import(path);
                break;
            case Road::MemTable:
                message = loadMapping(*mappingTable(table), path);
                EXPECT_EQ(table.recordCount(), c.tableRows)
                    << "the table keeps its rows and takes those the file holds";
                break;
            case Road::AccountSet:
                message = openAccountSet(path);
                break;
            case Road::Settings: {
                ConSqlSettings s;
                message = readSettings(path, &s);
                if (!*c.message) {
                    EXPECT_EQ(s.engine, QStringLiteral("PostgreSQL"));
                    EXPECT_EQ(s.name, QStringLiteral("数据服务器"));
                    EXPECT_EQ(s.port, 6543);
                }
                EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));
                break;
            }
        }
        if (*c.message)
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        else
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        // The import writes row by row: a row refused keeps the rows before it
        // (the sheet's one good row); a file refused whole writes nothing.
        const bool rowRefused =
            c.road == Road::Import && message.contains(QStringLiteral("行及以后的行没有导入"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods")),
                  goods + (rowRefused ? 1 : 0));
        if (rowRefused) dm().execute(QStringLiteral("DELETE FROM Goods WHERE Id = 'Z0001'"));
        EXPECT_TRUE(fileBytes(path) == before) << "the file was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, BadFilesTest, ::testing::Values(db::Engine::SQLite),
                         engineParamName);

}  // namespace
}  // namespace erp::test
