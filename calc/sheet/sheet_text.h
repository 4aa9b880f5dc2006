#pragma once

#include <string>
#include <string_view>

#include "calc/station_text.h"

namespace talvenor {

// Text heights of the sheet, mm (the standard series 1.8, 2.5, 3.5, 5).
inline constexpr double kFigureTextHeight = 2.5;  // figures in the bands and on the drawing
inline constexpr double kLabelTextHeight = 3.5;   // band names, title block entries
inline constexpr double kTitleTextHeight = 5;     // the drawing's name

// The width a text takes on the sheet, the same for every output: a
// CAD-like rule instead of a font's metrics, so that the PDF and the DXF file
// are laid out alike whatever faces draw them. A wide (CJK or full-width)
// character is as wide as the text is high, any other 0.7 of the height;
// both are what the narrowed faces take at most.
double sheetTextWidth(std::string_view utf8, double height);

// "T=150.000", "E=1.225": a curve element's letter and its figure.
std::string elementText(std::string_view letter, Fixed3 value);
// "R=8000", "R=8000.5": the radius as designers write it, without trailing
// zeros.
std::string radiusText(Fixed3 radius);
// A grade in per cent as a figure: "2.100%", "-1.588%".
std::string gradePercentText(Fixed3 percent);

}  // namespace talvenor
