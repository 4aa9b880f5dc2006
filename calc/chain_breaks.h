#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calc/station_text.h"

namespace talvenor {

// A chain break (断链): where the labelled stations jump. The line reaches
// the break as `back` (断前桩号) and goes on from it as `ahead` (断后桩号).
// Both are labelled stations with at most three decimals.
struct ChainBreak {
    double back = 0;   // m
    double ahead = 0;  // m
    std::string note;  // 说明, UTF-8
    friend bool operator==(const ChainBreak&, const ChainBreak&) = default;
};
using ChainBreaks = std::vector<ChainBreak>;

// 长链 where the ahead station is smaller (the stations between repeat),
// 短链 where it is larger (the stations between are skipped).
enum class ChainBreakKind { Long, Short };
ChainBreakKind chainBreakKind(const ChainBreak& chainBreak);
const char* chainBreakKindText(ChainBreakKind kind);  // 长链, 短链
// The break's length |back - ahead|, exact.
Fixed3 chainBreakLength(const ChainBreak& chainBreak);

// Where each break lies along the line (LandXML's staInternal): its back
// station plus the offset the breaks before it made, as the stations before
// break k run on from the ahead station of break k - 1. Defined for any
// breaks, also those that make no stationing; figures to thousandths.
std::vector<Fixed3> chainBreakPositions(const ChainBreaks& breaks);

// A station as designers label it: its figure and, where that figure occurs
// more than once along the line (a 长链 repeats stations), which occurrence
// it is counting along the line (from 1); 0 where the figure occurs once.
struct StationLabel {
    Fixed3 value;
    int occurrence = 0;
    int chainBreak = -1;  // the break the station is at (its back face); -1 elsewhere
    friend bool operator==(const StationLabel&, const StationLabel&) = default;
};

// The text of a labelled station: K notation, with the occurrence as a
// mark where the figure repeats: K3+470.000(2).
std::string labelText(const StationLabel& label);

// The two faces of every station of a job: the continuous distance along
// the line, which the engine computes on, and the labelled station that
// designers read, type and print. Up to the first break both are the same;
// after break k a station is labelled as its distance from the break plus
// the break's ahead station. Every conversion is exact: continuous
// positions of typed stations are the exact decimal sums, as doubles.
class Stationing {
public:
    // No breaks: every station is labelled with its own distance.
    Stationing() = default;
    // The stationing of these breaks, in order along the line, or every
    // problem with them (UTF-8 Chinese, naming the break by number from 1).
    static std::variant<Stationing, std::vector<std::string>> build(ChainBreaks breaks);

    const ChainBreaks& breaks() const { return breaks_; }
    bool empty() const { return breaks_.empty(); }
    // Where break k lies along the line (LandXML's staInternal).
    Fixed3 breakPosition(std::size_t k) const { return positions_[k]; }
    double breakChainage(std::size_t k) const;

    // The label of a continuous position (its figure, rounded as figures are).
    StationLabel label(Fixed3 continuous) const;
    StationLabel label(double continuous) const { return label(roundedDecimal(continuous)); }
    std::string text(double continuous) const;
    std::string text(Fixed3 continuous) const;
    // Break k as tables give it: K3+456.780=K3+500.000.
    std::string breakText(std::size_t k) const;
    // Its kind and length: 短链 43.220 m.
    std::string breakRemark(std::size_t k) const;

    // The exact label of a position, not rounded: the position less the
    // offset of the segment it lies in (at a break, its back face).
    double labelledOf(double continuous) const;

    // The labelled station back into a position: the exact decimal sum as a
    // double. The station need not be rounded to thousandths.
    double continuousOf(double labelled, std::size_t segment) const;
    // Segment s runs from break s - 1 to break s (segment 0 from the start,
    // the last to the end); its label is the position less offset(s).
    std::size_t segmentCount() const { return breaks_.size() + 1; }
    std::size_t segmentOf(Fixed3 continuous) const;
    std::int64_t offsetThousandths(std::size_t segment) const { return segment == 0 ? 0 : offsets_[segment - 1]; }

    // The positions in [from, to] whose labels are whole multiples of
    // `step`, segment by segment (round stations restart from each break's
    // ahead station), in order, none twice; nothing for more than `most`.
    // For drawings' rulers and ticks; the station table's exact grid is its own.
    std::vector<double> roundStations(double from, double to, double step, std::size_t most = 100000) const;

    // What a typed station means along the line.
    struct Reading {
        std::optional<double> continuous;  // when it names one place
        std::vector<double> candidates;    // where it is ambiguous: every place it names, in order
        std::string problem;               // UTF-8 Chinese: why it names none or several
    };
    // A labelled station typed in metres or K notation, with an optional
    // occurrence mark "(2)" (full-width brackets read too). A station that
    // exists twice is ambiguous without its mark; one in a 短链's gap does
    // not exist; text that is no station is a problem too.
    Reading read(std::string_view text) const;
    // The same for a labelled value already read (occurrence 0: unmarked).
    Reading locate(double labelled, int occurrence) const;
    // A labelled station of a list in order along the line (the points or
    // the ground line of a file): where a 长链 repeats it, the first of its
    // places not before `previous`, the position of the row above.
    Reading locateAfter(double labelled, double previous) const;

private:
    // Whether segment s holds the labelled decimal (exactly).
    bool segmentHolds(std::size_t s, double labelled) const;
    int occurrenceOf(std::size_t segment, std::int64_t thousandths) const;

    ChainBreaks breaks_;
    std::vector<Fixed3> positions_;       // breakPosition
    std::vector<double> chainages_;       // breakChainage
    std::vector<std::int64_t> offsets_;   // offset of segment k + 1, thousandths
    std::vector<std::int64_t> backs_;     // the breaks' back stations, thousandths
    std::vector<std::int64_t> aheads_;    // their ahead stations, thousandths
    bool hasLong_ = false;
};

// A typed station's occurrence mark split off: the text without the mark
// (full-width forms folded) and the occurrence (0 without one); nothing
// when the mark does not read.
std::optional<std::pair<std::string, int>> splitOccurrenceMark(std::string_view text);

}  // namespace talvenor
