/*
 * Feeds settings text to IniFile as bytes or through files, then looks at sections, keys, values
 * and the bytes written back. The encoding is not passed in when reading, so parse, load and read
 * have to find it from the content, while save is told when to leave UTF-8. The tests share no
 * state: each builds its own IniFile objects, and those that write files do so in a temporary
 * directory. read() reports why a file was not taken, where load() gives plain success or failure.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "platform/ini/IniFile.h"

using erp::ini::IniFile;

// Edits a parsed file, saves it and loads it into a second object, so the checks see what reached
// the disk and not what the first object still holds.
TEST(IniFile, KeepsOrderCommentsAndChineseNamesThroughARoundTrip) {
    IniFile ini;
    ini.parse(
        QByteArray("; settings\r\n[Server]\r\nName=host1\r\nLinkmode=1\r\n\r\n"
                   "[导入参数]\r\n表名=货品\r\n"));
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Server"), QStringLiteral("导入参数")}));
    // Section and key names match without regard to case.
    EXPECT_EQ(ini.value(QStringLiteral("server"), QStringLiteral("NAME")), QStringLiteral("host1"));
    EXPECT_EQ(ini.value(QStringLiteral("导入参数"), QStringLiteral("表名")),
              QStringLiteral("货品"));
    ini.setValue(QStringLiteral("Server"), QStringLiteral("Engine"), QStringLiteral("SQLite"));
    // Setting a key in an unknown section creates that section after the existing ones.
    ini.setValue(QStringLiteral("LOCATE"), QStringLiteral("CurrImeName"), QStringLiteral("五笔"));
    // Must find the existing Server and Name despite the different case. A second entry would show
    // up in the section and key lists below.
    ini.setValue(QStringLiteral("SERVER"), QStringLiteral("name"), QStringLiteral("host2"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    ASSERT_TRUE(ini.save(path));
    IniFile back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.sections(), (QStringList{QStringLiteral("Server"), QStringLiteral("导入参数"),
                                            QStringLiteral("LOCATE")}));
    // A new key joins the end of its section, before the blank line; the
    // original spelling of an existing key is kept.
    EXPECT_EQ(back.keys(QStringLiteral("Server")),
              (QStringList{QStringLiteral("Name"), QStringLiteral("Linkmode"),
                           QStringLiteral("Engine")}));
    EXPECT_EQ(back.value(QStringLiteral("Server"), QStringLiteral("Name")),
              QStringLiteral("host2"));
    EXPECT_EQ(back.value(QStringLiteral("LOCATE"), QStringLiteral("CurrImeName")),
              QStringLiteral("五笔"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The input had CRLF line ends and the saved file has plain LF. The leading comment stays
    // first, and host2 takes the place of host1 on the same line.
    EXPECT_TRUE(
        bytes.startsWith("; settings\n[Server]\nName=host2\nLinkmode=1\nEngine=SQLite\n\n"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("表名=货品").toUtf8()));  // written as UTF-8

    // Written in the Chinese code page on request, and read back from it.
    QStringEncoder gbk("GB18030");
    // Overwrites the UTF-8 file at the same path, so the checks that follow can't be met by the
    // earlier save.
    ASSERT_TRUE(ini.save(path, IniFile::Encoding::ChineseCodePage));
    QFile g(path);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray gbkBytes = g.readAll();
    // The expected bytes come from Qt's own encoder, independently of IniFile.
    EXPECT_TRUE(gbkBytes.contains(QByteArray(gbk.encode(QStringLiteral("表名=货品")))));
    EXPECT_FALSE(gbkBytes.contains(QStringLiteral("表名").toUtf8()));
    IniFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(again.value(QStringLiteral("导入参数"), QStringLiteral("表名")),
              QStringLiteral("货品"));
}

TEST(IniFile, ReadsGbkUtf8AndUtf16WithTheirMarks) {
    QStringEncoder gbk("GB18030");
    ASSERT_TRUE(gbk.isValid());
    // These bytes carry no mark, and parse gets no hint about the code page.
    const QByteArray gbkBytes = gbk.encode(QStringLiteral("[导入参数]\r\n表名=商品资料\r\n"));
    IniFile a;
    a.parse(gbkBytes);
    EXPECT_EQ(a.value(QStringLiteral("导入参数"), QStringLiteral("表名")),
              QStringLiteral("商品资料"));

    IniFile b;
    // The three leading bytes are the UTF-8 mark. If they stayed in the text, the first line would
    // no longer start with "[" and the section would be lost. The spaces around "=" and at the
    // line end must be trimmed from name and value.
    b.parse(QByteArray("\xEF\xBB\xBF") + QStringLiteral("[服务器]\nName = 张三 \n").toUtf8());
    EXPECT_EQ(b.sections(), QStringList{QStringLiteral("服务器")});
    EXPECT_EQ(b.value(QStringLiteral("服务器"), QStringLiteral("Name")), QStringLiteral("张三"));

    const QString text = QStringLiteral("[Server]\r\nEngine=PostgreSQL\r\nName=数据服务器\r\n");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        // WriteBom puts the mark in front, which tells the two byte orders apart. UTF-16 without
        // it is refused, as the next test shows.
        QStringEncoder enc(encoding, QStringConverter::Flag::WriteBom);
        IniFile u;
        u.parse(enc.encode(text));
        EXPECT_TRUE(u.wellFormed());
        EXPECT_EQ(u.value(QStringLiteral("Server"), QStringLiteral("Engine")),
                  QStringLiteral("PostgreSQL"));
        EXPECT_EQ(u.value(QStringLiteral("Server"), QStringLiteral("Name")),
                  QStringLiteral("数据服务器"));
    }
}

// Each kind of bad input is written to a real file, because the status comes from read(), which
// also covers files that are absent or can't be opened.
TEST(IniFile, ContentThatIsNoSettingsFileIsToldApart) {
    QTemporaryDir dir;
    QByteArray noise;
    // 197 is odd, so 256 steps in a row visit each byte value once. The 512 bytes hold every value
    // twice, zero included, and are the same on each run.
    for (int i = 0; i < 512; ++i) noise += char((i * 197 + 13) % 256);
    QStringEncoder utf16(QStringConverter::Utf16LE);  // no byte-order mark
    struct Case {
        const char* what;
        QByteArray bytes;
        IniFile::ReadStatus status;
    };
    // One line that is neither heading, setting, comment nor blank is enough to refuse the whole
    // file, even after valid lines.
    const Case cases[] = {
        {"settings", "; x\n[Server]\nName=a\n\n", IniFile::ReadStatus::Ok},
        {"random bytes", noise, IniFile::ReadStatus::NotText},
        {"UTF-16 without its mark", utf16.encode(QStringLiteral("[Server]\nName=a\n")),
         IniFile::ReadStatus::NotText},
        {"a line of prose", "[Server]\nName=a\nthis is not a setting\n",
         IniFile::ReadStatus::NotText},
        {"a UTF-16 mark before a lone surrogate", QByteArray::fromHex("fffe00d85b00"),
         IniFile::ReadStatus::NotText},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".ini"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing flushes the bytes to disk before read() opens the file by its path.
        f.close();
        IniFile ini;
        EXPECT_EQ(ini.read(path), c.status) << c.what;
        EXPECT_EQ(ini.wellFormed(), c.status == IniFile::ReadStatus::Ok) << c.what;
    }
    IniFile ini;
    EXPECT_EQ(ini.read(dir.filePath(QStringLiteral("none.ini"))), IniFile::ReadStatus::Missing);
    {
        // The enclosing block ends this QFile's life, which closes and flushes it before the read
        // below.
        QFile big(dir.filePath(QStringLiteral("big.ini")));  // valid lines, far too many
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("[Server]\n");
        // 2 << 20 is 2,097,152 semicolons, one long comment line. The syntax is fine, so it is the
        // size that gets the file refused.
        big.write(QByteArray(2 << 20, ';'));
    }
    EXPECT_EQ(ini.read(dir.filePath(QStringLiteral("big.ini"))), IniFile::ReadStatus::NotText);
    const QString locked = dir.filePath(QStringLiteral("locked.ini"));
    QFile f(locked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Server]\n");
    f.close();
    // Removes the owner's read permission too. Where the file can still be opened, the probe below
    // skips the check.
    f.setPermissions(QFileDevice::Permissions{});
    if (!QFile(locked).open(QIODevice::ReadOnly)) {  // root reads every file
        EXPECT_EQ(ini.read(locked), IniFile::ReadStatus::Unreadable);
    }
}

TEST(IniFile, MissingFileAndMissingKeys) {
    IniFile ini;
    EXPECT_FALSE(ini.load(QStringLiteral("/nonexistent/ConSQL.ini")));
    // After a failed load the object is still usable, and a missing key gives the default passed
    // in.
    EXPECT_EQ(ini.value(QStringLiteral("Server"), QStringLiteral("Name"), QStringLiteral("x")),
              QStringLiteral("x"));
    ini.setValue(QStringLiteral("Server"), QStringLiteral("Name"), QStringLiteral("h"));
    // The first section of an empty file is written with no blank line before it.
    EXPECT_EQ(ini.toUtf8(), QByteArray("[Server]\nName=h\n"));
    // Removing the last key leaves the section heading in place, so hasSection stays true.
    ini.removeKey(QStringLiteral("server"), QStringLiteral("name"));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("Server"), QStringLiteral("Name")));
    EXPECT_TRUE(ini.hasSection(QStringLiteral("Server")));
}
