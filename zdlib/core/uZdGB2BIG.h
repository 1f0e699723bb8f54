#pragma once

// Simplified to traditional Chinese characters for the library's traditional display language.
// The text is converted as characters (OpenCC's simplified-to-traditional set), never as bytes,
// so a character the set does not know stays as it is and cannot garble what follows it.

#include <QString>

class TZdGB2BIG {
  public:
    // The text in traditional characters; ASCII and characters without a counterpart stay as
    // they are. When the conversion data cannot be loaded the text comes back unchanged.
    static QString ConvertGBToBig5(const QString& text);
    // Whether the conversion data was found.
    static bool Available();
};
