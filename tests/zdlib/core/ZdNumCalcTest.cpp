// The number pad's calculator and the simplified-to-traditional conversion, without windows.

#include <gtest/gtest.h>

#include "zdlib/core/uZdGB2BIG.h"
#include "zdlib/core/uZdNumCalc.h"
#include "zdlib/core/uZdUtils.h"

namespace {

// Presses each character of `keys` ("\r" Enter, "\b" Backspace) on a calculator that starts as
// the pad does when it opens on `start`.
QString run(const QString& start, const QString& keys, int* accepted = nullptr) {
    TZdNumCalc calc;
    calc.SetText(start);
    calc.Restart();
    calc.OnAccept = [&] {
        if (accepted) ++*accepted;
    };
    for (QChar c : keys) calc.PressKey(c);
    return calc.Text();
}

}  // namespace

TEST(ZdNumCalc, KeysGiveTheDisplay) {
    struct Case {
        const char* start;
        const char* keys;
        const char* shown;
    } cases[] = {
        {"0", "12+3\r", "15"},
        {"0", "50+10%", "55"},
        {"0", "50*10%", "5"},
        {"0", "50-10%", "45"},
        {"0", "8/0=", "Error"},
        {"0", "8/0=123", "Error"},  // digits ignored in the error state
        {"0", "8/0=c", "0"},        // until C
        {"0", "07", "7"},           // no leading zero
        {"0", "1.2.5", "1.25"},     // a second separator is ignored
        {"0", "5_\b", "0"},         // Backspace on minus five
        {"0", "1/3=", "0.3333333333333333"},
        {"25", "3", "3"},       // a new number starts on an opened value
        {"0", "2*3*4=", "24"},  // a chain applies as it goes
        {"0", "9\b\b", "0"},
        {"0", "123\b", "12"},
        {"0", "4_", "-4"},
        {"0", "0_", "-0"},  // the sign of zero shows
        {"0", "1e", "1"},   // other characters are ignored
        {"0", ".5+.25=", "0.75"},
        {"0", "7-9=", "-2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(QString::fromUtf8(c.start), QString::fromUtf8(c.keys)), c.shown)
            << c.start << " / " << c.keys;
}

TEST(ZdNumCalc, EnterAcceptsOnlyAShownResult) {
    int accepted = 0;
    EXPECT_EQ(run("0", "12+3\r", &accepted), "15");
    EXPECT_EQ(accepted, 1);
    accepted = 0;
    run("0", "8/0\r", &accepted);  // an error is no result
    EXPECT_EQ(accepted, 0);
    TZdNumCalc calc;
    calc.SetText("2");
    EXPECT_EQ(calc.Value(), 2);
    calc.SetText(" 2.5 ");
    EXPECT_EQ(calc.Value(), 2.5);
    calc.SetText("abc");
    EXPECT_EQ(calc.Value(), 0);
}

TEST(ZdNumCalc, ReopeningStartsClean) {
    // One edit leaves "5 +" pending; the pad opens again for another edit on 7.
    TZdNumCalc calc;
    calc.Clear();
    for (QChar c : QString("5+")) calc.PressKey(c);
    calc.SetText("7");
    calc.Restart();
    for (QChar c : QString("3=")) calc.PressKey(c);
    EXPECT_EQ(calc.Text(), "3");  // not 5 + 3
    // An error of the last use does not carry over either.
    for (QChar c : QString("1/0=")) calc.PressKey(c);
    EXPECT_EQ(calc.Text(), "Error");
    calc.SetText("4");
    calc.Restart();
    calc.PressKey('+');
    calc.PressKey('1');
    calc.PressKey('=');
    EXPECT_EQ(calc.Text(), "5");
}

// GB2312 bytes in, Big5 bytes out: single bytes copied, each double-byte character its
// traditional form's Big5 code (or its own), two blanks where Big5 has neither; codes outside
// the table and a lone first byte at the end give nothing; a character of the code page 936
// whose first byte is 0x81..0xA0 is taken whole, the rest of the text unharmed.
TEST(ZdGB2BIG, ConvertsGb2312BytesToBig5Bytes) {
    ASSERT_TRUE(TZdGB2BIG::Available());
    struct Case {
        const char* what;
        QByteArray gb;
        QByteArray big5;
    } cases[] = {
        {"empty", "", ""},
        {"ASCII", "Hello, 123 (ok)!", "Hello, 123 (ok)!"},
        {"simplified to traditional", QByteArray::fromHex("c7ebd1a1d4f1d7cac1cf"),
         QByteArray::fromHex("bdd0bfefbedcb8eaaec6")},  // 请选择资料 -> 請選擇資料
        {"mixed", "N=" + QByteArray::fromHex("cafdc1bf") + " 12" + QByteArray::fromHex("b8f6"),
         "N=" + QByteArray::fromHex("bcc6b671") + " 12" + QByteArray::fromHex("add3")},
        {"ideographic space and comma", QByteArray::fromHex("a1a1a1a2"),
         QByteArray::fromHex("a140a142")},
        {"no Big5 counterpart", QByteArray::fromHex("a1ed") + "x", "  x"},  // №
        {"a code that is no character", QByteArray::fromHex("d7fa"), "  "},
        {"a lone first byte at the end", "A" + QByteArray::fromHex("b0"), "A"},
        {"a code past the table", QByteArray::fromHex("ffff41"), "A"},
        {"a first byte 0x81..0xA0", QByteArray::fromHex("94b5c1bf8283"),
         QByteArray::fromHex("bcc6b671adcc")},  // 數量們
    };
    for (const Case& c : cases)
        EXPECT_EQ(TZdGB2BIG::ConvertGBToBig5(c.gb).toHex().toStdString(),
                  c.big5.toHex().toStdString())
            << c.what;
    const QByteArray gb = QByteArray::fromHex("c7eb");
    TZdGB2BIG::ConvertGBToBig5(gb);
    EXPECT_EQ(gb, QByteArray::fromHex("c7eb")) << "the input is not changed";
}

TEST(ZdGB2BIG, TheReverseTableHoldsTheGb2312CodeOfEachBig5Code) {
    struct Case {
        const char* what;
        int big5;
        quint16 gb;
    } cases[] = {
        {"ideographic space", 0xA140, 0xA1A1},
        {"ideographic comma", 0xA142, 0xA1A2},
        {"traditional to simplified", 0xB0EA, 0xB9FA},  // 國 -> 国
        {"a code that is no character", 0xA17F, 0x2020},
        {"past the table", 0xA140 + TZdGB2BIG::kBig2GbEntries, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TZdGB2BIG::Big2GbEntry(c.big5 - 0xA140), c.gb) << c.what;
    EXPECT_EQ(TZdGB2BIG::kBig2GbEntries, 0xF9FE - 0xA140 + 1);
}

// A text of the program goes through its GB2312 form: converted where the code pages hold its
// characters, a character outside the code page 936 kept as it is.
TEST(ZdGB2BIG, ConvertsTextsThroughTheCodePages) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"Hello, 123 (ok)!", "Hello, 123 (ok)!"},
        {"请选择资料", "請選擇資料"},
        {"数量: 12 个, 单价 3.5 元", "數量: 12 個, 單價 3.5 元"},
        {"　、", "　、"},                              // the ideographic space and comma stay
        {"№1", "  1"},                                 // no Big5 counterpart
        {"\xf0\x9f\x98\x80选", "\xf0\x9f\x98\x80選"},  // outside the code page 936
    };
    for (const Case& c : cases)
        EXPECT_EQ(TZdGB2BIG::ConvertGBToBig5(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
            << c.in;
}

TEST(ZdGB2BIG, BothTraditionalModesConvertCaptions) {
    using namespace erp::zdlib;
    const int saved = SysControl().LanguageMode;
    const QString text = QStringLiteral("选择窗口");
    for (int mode : {0, 1, 2, 3}) {
        SysControl().LanguageMode = mode;
        EXPECT_EQ(ToUILanguage(text), mode >= 2 ? QStringLiteral("選擇窗口") : text) << mode;
    }
    SysControl().LanguageMode = saved;
}
