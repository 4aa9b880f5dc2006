#pragma once

#include <string>
#include <string_view>

#include "calc/sheet/drawing_sink.h"
#include "calc/sheet/sheet_layout.h"
#include "calc/chain_breaks.h"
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

// The paper a text's ink takes, as an upright box round it (turned as the
// text is): sheetTextWidth along it, and across it from the baseline to the
// text's height, reaching a little below and above where ideographs or
// letters with descenders are in it, as the sheet's face draws them.
SheetBox sheetTextBox(const SheetText& text);
// Whether two boxes share more than an edge.
bool boxesOverlap(const SheetBox& a, const SheetBox& b);

// A station as designers write it on a sheet: K3+200 at a whole metre,
// K3+217.500 elsewhere; with `threeDecimals` always three decimals
// (K3+200.000). The figure is formatStation's.
std::string sheetStationText(Fixed3 station, bool threeDecimals);
std::string sheetStationText(double station, bool threeDecimals);
// The labelled station of a continuous position so written, with its mark
// where a 长链 repeats it (K4+760(2)); at a chain break both faces:
// K3+456.780=K3+500.
std::string sheetStationText(const Stationing& stationing, double continuous, bool threeDecimals);
std::string sheetStationText(const Stationing& stationing, Fixed3 continuous, bool threeDecimals);

// "T=150.000", "E=1.225": a curve element's letter and its figure.
std::string elementText(std::string_view letter, Fixed3 value);
// "R=8000", "R=8000.5": the radius as designers write it, without trailing
// zeros.
std::string radiusText(Fixed3 radius);
// A grade in per cent as a figure: "2.100%", "-1.588%".
std::string gradePercentText(Fixed3 percent);

}  // namespace talvenor
