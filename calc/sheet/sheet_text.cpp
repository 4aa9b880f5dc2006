#include "calc/sheet/sheet_text.h"

#include "calc/station_text.h"

namespace talvenor {
namespace {

// The code point starting at s[i] and the number of bytes it takes; a byte
// that does not start a well-formed sequence counts as one narrow character.
char32_t decodeUtf8(std::string_view s, std::size_t i, std::size_t* length)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 1;
    char32_t cp = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        n = 4;
        cp = lead & 0x07;
    } else if (lead >= 0xE0) {
        n = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
        n = 2;
        cp = lead & 0x1F;
    }
    if (n > 1 && i + n <= s.size()) {
        for (std::size_t k = 1; k < n; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) {
                *length = 1;
                return lead;
            }
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        *length = n;
        return cp;
    }
    *length = 1;
    return lead;
}

bool isWide(char32_t cp)
{
    return (cp >= 0x1100 && cp <= 0x115F)      // Hangul Jamo
           || (cp >= 0x2E80 && cp <= 0xA4CF)   // CJK radicals to Yi, punctuation, kana, ideographs
           || (cp >= 0xAC00 && cp <= 0xD7A3)   // Hangul syllables
           || (cp >= 0xF900 && cp <= 0xFAFF)   // CJK compatibility ideographs
           || (cp >= 0xFE30 && cp <= 0xFE4F)   // CJK compatibility forms
           || (cp >= 0xFF00 && cp <= 0xFF60)   // full-width forms
           || (cp >= 0xFFE0 && cp <= 0xFFE6)   // full-width signs
           || (cp >= 0x20000 && cp <= 0x3FFFD);  // ideograph extensions
}

}  // namespace

double sheetTextWidth(std::string_view utf8, double height)
{
    double ems = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        const char32_t cp = decodeUtf8(utf8, i, &length);
        ems += isWide(cp) ? 1.0 : 0.7;
        i += length;
    }
    return ems * height;
}

std::string elementText(std::string_view letter, Fixed3 value)
{
    return std::string(letter) + "=" + value.text();
}

std::string radiusText(Fixed3 radius)
{
    return "R=" + radius.trimmedText();
}

std::string gradePercentText(Fixed3 percent)
{
    return percent.text() + "%";
}

}  // namespace talvenor
