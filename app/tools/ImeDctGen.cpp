// Builds the mnemonic dictionary Ime.DCT at build time: one line per Chinese
// character of the GBK code page, in GBK: bytes 1-2 the character, byte 7 its
// wubi letter, byte 13 its second wubi letter, byte 37 its pinyin initial, the
// other bytes blank. A character outside GBK has no line.
// The wubi codes come from the packaged wubi86 input-method table (the longest
// code of a character is its full code); the pinyin initial from ICU's
// Han-Latin transliteration.
//
// usage: ime_dct_gen <wubi86.dict.yaml> <output file>

#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// True when the UTF-8 text is exactly one code point.
bool singleCodePoint(const std::string& s) {
    if (s.empty()) return false;
    const unsigned char c = static_cast<unsigned char>(s[0]);
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 0;
    return len > 1 && len == s.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: ime_dct_gen <wubi86.dict.yaml> <output>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    // Characters in the order of the table, each with its longest code.
    std::vector<std::string> order;
    std::map<std::string, std::string> codes;
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!body) {
            if (line == "...") body = true;
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string text = line.substr(0, tab);
        size_t end = line.find('\t', tab + 1);
        const std::string code =
            line.substr(tab + 1, end == std::string::npos ? std::string::npos : end - tab - 1);
        if (!singleCodePoint(text) || code.empty()) continue;
        bool letters = true;
        for (char ch : code) letters = letters && std::islower(static_cast<unsigned char>(ch));
        if (!letters || code[0] == 'z') continue;  // "z" is the table's wildcard key
        auto it = codes.find(text);
        if (it == codes.end()) {
            order.push_back(text);
            codes.emplace(text, code);
        } else if (code.size() > it->second.size()) {
            it->second = code;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> han(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !han) {
        std::cerr << "ICU Han-Latin transliterator unavailable: " << u_errorName(status) << "\n";
        return 1;
    }
    UConverter* gbk = ucnv_open("GBK", &status);
    if (U_FAILURE(status) || !gbk) {
        std::cerr << "ICU GBK converter unavailable: " << u_errorName(status) << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    size_t written = 0;
    for (const std::string& ch : order) {
        icu::UnicodeString u = icu::UnicodeString::fromUTF8(ch);
        han->transliterate(u);
        std::string latin;
        u.toUTF8String(latin);
        char py = 0;
        for (char c : latin)
            if (std::isalpha(static_cast<unsigned char>(c))) {
                py = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                break;
            }
        const std::string& code = codes[ch];
        const char wb = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
        const char wbh = code.size() > 1
                             ? static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])))
                             : ' ';
        // The character's two GBK bytes; one that GBK does not hold has no line.
        icu::UnicodeString u16 = icu::UnicodeString::fromUTF8(ch);
        char bytes[8];
        UErrorCode conv = U_ZERO_ERROR;
        ucnv_reset(gbk);
        const int32_t n =
            ucnv_fromUChars(gbk, bytes, sizeof bytes, u16.getBuffer(), u16.length(), &conv);
        if (U_FAILURE(conv) || n != 2 || static_cast<unsigned char>(bytes[0]) < 0x81) continue;
        std::string record(37, ' ');
        record[0] = bytes[0];
        record[1] = bytes[1];
        record[6] = wb;
        record[12] = wbh;
        record[36] = py ? py : ' ';
        out << record << '\n';
        ++written;
    }
    ucnv_close(gbk);
    out.close();
    if (!out || written == 0) {
        std::cerr << "no dictionary lines written\n";
        return 1;
    }
    return 0;
}
