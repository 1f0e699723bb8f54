#pragma once

// Simplified Chinese text of the GB2312 code page (the bytes of the code page 936) in
// traditional characters of the Big5 code page (the bytes of the code page 950), for the
// library's traditional display language.
//
// The bytes are read from the start: a byte of 0xA0 or below is copied; a byte above 0xA0
// and the byte after it are one character, which becomes the Big5 character of its
// traditional form (OpenCC's simplified-to-traditional set, one character at a time), or of
// itself when that form is not in Big5, or two blanks when neither is (a code that is no
// character gives two blanks too). A code below 0xA1A1 or above 0xFFFE, and a first byte
// alone at the end of the text, give nothing. A character of the wider code page 936 whose
// first byte lies between 0x81 and 0xA0 is taken as a whole, as any other: copying its first
// byte alone would read its second byte as the start of the next character and garble the
// rest of the text.

#include <QByteArray>
#include <QString>

class TZdGB2BIG {
  public:
    // The Big5 bytes of the GB2312 bytes `gb`; `gb` itself is not changed. When the
    // conversion data cannot be loaded the bytes come back unchanged.
    static QByteArray ConvertGBToBig5(const QByteArray& gb);
    // The same for a text of the program: the text in the code page 936, converted, read back
    // from Big5. ASCII and characters outside the code page 936 stay as they are.
    static QString ConvertGBToBig5(const QString& text);
    // Whether the conversion data (OpenCC's set, the code pages 936 and 950) was found.
    static bool Available();

    // The reverse table "BIG2GB", carried beside the converter and read by nothing of the
    // library: entry k is the GB2312 code (first byte high) of the Big5 code 0xA140 + k, the
    // code of its simplified form, or of itself when that form is not in GB2312, or two
    // blanks (0x2020) when neither is or the code is no character. 0 past the table.
    static constexpr int kBig2GbEntries = 22719;
    static quint16 Big2GbEntry(int k);
};
