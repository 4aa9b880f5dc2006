#include "calc/sheet/sheet_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calc/station_text.h"

namespace talvenor {
namespace {

// The code point starting at s[i] and the number of bytes it takes; a byte
// that does not start a well-formed sequence counts as a character of its own.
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

constexpr double kWideAdvance = 1.05;

// A character's advance in text heights: at least what the sheet's face
// (FandolFang, narrowed to kSheetTextWidthFactor, its capitals as high as
// the text) gives it.
double advance(char32_t cp)
{
    if (cp >= 0x80)
        return kWideAdvance;  // ideographs, full-width forms and the rare other
    const std::string_view thin = " !'(),-.:;I[]fijlrst|";
    const std::string_view middling = "\"$*/0123456789?J\\`acegkoqvxyz{}";
    const std::string_view widest = "#%&GMWm";
    const char c = char(cp);
    if (thin.find(c) != std::string_view::npos)
        return 0.45;
    if (middling.find(c) != std::string_view::npos)
        return 0.55;
    if (widest.find(c) != std::string_view::npos)
        return kWideAdvance;
    return 0.8;
}

}  // namespace

double sheetTextWidth(std::string_view utf8, double height)
{
    double ems = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        const char32_t cp = decodeUtf8(utf8, i, &length);
        ems += advance(cp);
        i += length;
    }
    return ems * height;
}

SheetBox sheetTextBox(const SheetText& text)
{
    const double h = text.height;
    // Across the text, from its baseline: FandolFang's ideographs reach 0.27
    // of the capitals' height below the baseline and 1.17 of it above.
    double low = 0;
    double high = h;
    for (unsigned char c : text.text) {
        if (c >= 0x80) {
            low = -0.27 * h;
            high = 1.17 * h;
            break;
        }
        if (std::string_view("gjpqy(),;[]{}|").find(char(c)) != std::string_view::npos)
            low = -0.27 * h;
    }
    if (text.vAlign == TextVAlign::Middle) {
        low -= h / 2;
        high -= h / 2;
    }
    const double width = sheetTextWidth(text.text, h);
    const double start = text.hAlign == TextHAlign::Left ? 0 : text.hAlign == TextHAlign::Center ? -width / 2 : -width;
    const double angle = text.rotation * std::numbers::pi / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    SheetBox box{1e300, 1e300, -1e300, -1e300};
    for (double along : {start, start + width}) {
        for (double across : {low, high}) {
            const double x = text.at.x + along * c - across * s;
            const double y = text.at.y + along * s + across * c;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.bottom = std::min(box.bottom, y);
            box.top = std::max(box.top, y);
        }
    }
    return box;
}

bool boxesOverlap(const SheetBox& a, const SheetBox& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

std::string sheetStationText(Fixed3 station, bool threeDecimals)
{
    std::string text = formatStation(station);
    constexpr std::string_view kWholeMetre = ".000";
    if (!threeDecimals && !station.isOverflow() && station.thousandths() % 1000 == 0 && text.ends_with(kWholeMetre))
        text.resize(text.size() - kWholeMetre.size());
    return text;
}

std::string sheetStationText(double station, bool threeDecimals)
{
    return sheetStationText(roundedDecimal(station), threeDecimals);
}

std::string sheetStationText(const Stationing& stationing, double continuous, bool threeDecimals)
{
    return sheetStationText(stationing, roundedDecimal(continuous), threeDecimals);
}

std::string sheetStationText(const Stationing& stationing, Fixed3 continuous, bool threeDecimals)
{
    if (stationing.empty())
        return sheetStationText(continuous, threeDecimals);
    const StationLabel label = stationing.label(continuous);
    if (label.chainBreak >= 0) {
        const ChainBreak& b = stationing.breaks()[std::size_t(label.chainBreak)];
        std::string text = sheetStationText(b.back, threeDecimals);
        text.push_back('=');
        text.append(sheetStationText(b.ahead, threeDecimals));
        return text;
    }
    std::string text = sheetStationText(label.value, threeDecimals);
    if (label.occurrence > 0) {
        text.push_back('(');
        text.append(std::to_string(label.occurrence));
        text.push_back(')');
    }
    return text;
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
