#include "calc/chain_breaks.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "calc/exact_arithmetic.h"
#include "calc/limits.h"
#include "calc/number_text.h"
#include "calc/station_table.h"

namespace talvenor {
namespace {

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UnsignedWide;

Wide tenTo(int exponent)
{
    Wide power = 1;
    for (int k = 0; k < exponent; ++k)
        power *= 10;
    return power;
}

// The double nearest to mantissa × 10^exponent, through its decimal text.
double nearestDouble(Wide mantissa, int exponent)
{
    char digits[64];
    char* end = digits + sizeof digits;
    char* p = end;
    const bool negative = mantissa < 0;
    auto magnitude = static_cast<UnsignedWide>(negative ? -mantissa : mantissa);
    do {
        *--p = char('0' + int(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    std::string text;
    if (negative)
        text += '-';
    text.append(p, end);
    text += 'e';
    text += std::to_string(exponent);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// value + thousandths / 1000 exactly, as the double nearest to that decimal.
double decimalSum(double value, std::int64_t thousandths)
{
    if (thousandths == 0)
        return value;
    const StationOrigin decimal = decimalOrigin(value);
    const int exponent = std::min<int>(decimal.exponent, -3);
    // Within the chainage bound a typed station has at most 17 digits after
    // its leading one; far smaller values add nothing a double can hold.
    if (decimal.exponent - exponent > 30 || -3 - exponent > 30)
        return value + double(thousandths) / 1000;
    const Wide sum = Wide(decimal.mantissa) * tenTo(decimal.exponent - exponent)
                     + Wide(thousandths) * tenTo(-3 - exponent);
    return nearestDouble(sum, exponent);
}

bool hasAtMostThreeDecimals(double value)
{
    return decimalOrigin(value).exponent >= -3;
}

std::string station(std::int64_t thousandths) { return formatStation(Fixed3::fromThousandths(thousandths)); }

}  // namespace

ChainBreakKind chainBreakKind(const ChainBreak& chainBreak)
{
    return chainBreak.ahead < chainBreak.back ? ChainBreakKind::Long : ChainBreakKind::Short;
}

const char* chainBreakKindText(ChainBreakKind kind) { return kind == ChainBreakKind::Long ? "长链" : "短链"; }

Fixed3 chainBreakLength(const ChainBreak& chainBreak)
{
    const Fixed3 back = roundedDecimal(chainBreak.back);
    const Fixed3 ahead = roundedDecimal(chainBreak.ahead);
    if (back.isOverflow() || ahead.isOverflow())
        return Fixed3::overflow();
    const std::int64_t length = back.thousandths() - ahead.thousandths();
    return Fixed3::fromThousandths(length < 0 ? -length : length);
}

std::string labelText(const StationLabel& label)
{
    std::string text = formatStation(label.value);
    if (label.occurrence > 0) {
        text += '(';
        text += std::to_string(label.occurrence);
        text += ')';
    }
    return text;
}

std::optional<std::pair<std::string, int>> splitOccurrenceMark(std::string_view text)
{
    // Full-width brackets and digits from a Chinese input method read as
    // their ASCII twins.
    const std::string folded = foldNumberText(text);
    const std::string_view t = trimNumberBlanks(folded);
    if (t.empty() || t.back() != ')')
        return std::pair{std::string(t), 0};
    const std::size_t open = t.rfind('(');
    if (open == std::string_view::npos)
        return std::nullopt;
    int occurrence = 0;
    const std::string_view digits = trimNumberBlanks(t.substr(open + 1, t.size() - open - 2));
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), occurrence);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || occurrence < 1)
        return std::nullopt;
    return std::pair{std::string(t.substr(0, open)), occurrence};
}

std::vector<Fixed3> chainBreakPositions(const ChainBreaks& breaks)
{
    std::vector<Fixed3> positions;
    positions.reserve(breaks.size());
    std::int64_t offset = 0;
    for (const ChainBreak& b : breaks) {
        const std::int64_t position = roundedDecimal(b.back).thousandths() + offset;
        positions.push_back(Fixed3::fromThousandths(position));
        offset = position - roundedDecimal(b.ahead).thousandths();
    }
    return positions;
}

std::variant<Stationing, std::vector<std::string>> Stationing::build(ChainBreaks breaks)
{
    std::vector<std::string> problems;
    Stationing s;
    const std::vector<Fixed3> positions = chainBreakPositions(breaks);
    std::int64_t offset = 0;
    for (std::size_t k = 0; k < breaks.size(); ++k) {
        const ChainBreak& b = breaks[k];
        const std::string name = "第 " + std::to_string(k + 1) + " 处断链";
        bool readable = true;
        for (const auto& [value, what] : {std::pair{b.back, "断前桩号"}, std::pair{b.ahead, "断后桩号"}}) {
            if (!chainageInRange(value)) {
                problems.push_back(name + "的" + what + "：" + chainageOutOfRangeText());
                readable = false;
            } else if (!hasAtMostThreeDecimals(value)) {
                problems.push_back(name + "的" + what + " " + formatFixed3(value) + " 超过三位小数（断链桩号精确到毫米）");
                readable = false;
            }
        }
        if (!readable)
            continue;
        const std::int64_t back = roundedDecimal(b.back).thousandths();
        const std::int64_t ahead = roundedDecimal(b.ahead).thousandths();
        if (back == ahead)
            problems.push_back(name + "的断前桩号与断后桩号相同（" + station(back) + "），不是断链");
        if (!s.aheads_.empty() && back <= s.aheads_.back())
            problems.push_back(name + "的断前桩号 " + station(back) + " 应在上一处断链的断后桩号 "
                               + station(s.aheads_.back()) + " 之后");
        const std::int64_t position = positions[k].thousandths();
        s.positions_.push_back(positions[k]);
        s.chainages_.push_back(decimalSum(0, position));
        offset = position - ahead;
        s.offsets_.push_back(offset);
        s.backs_.push_back(back);
        s.aheads_.push_back(ahead);
        s.hasLong_ = s.hasLong_ || ahead < back;
    }
    if (!problems.empty())
        return problems;
    s.breaks_ = std::move(breaks);
    return s;
}

double Stationing::breakChainage(std::size_t k) const { return chainages_[k]; }

double Stationing::labelledOf(double continuous) const
{
    const auto segment = std::size_t(std::lower_bound(chainages_.begin(), chainages_.end(), continuous) - chainages_.begin());
    return decimalSum(continuous, -offsetThousandths(segment));
}

std::size_t Stationing::segmentOf(Fixed3 continuous) const
{
    // The first break at or after the position: the segment it ends.
    return std::size_t(std::lower_bound(positions_.begin(), positions_.end(), continuous) - positions_.begin());
}

int Stationing::occurrenceOf(std::size_t segment, std::int64_t value) const
{
    if (!hasLong_)
        return 0;
    int before = 0, total = 0;
    const std::size_t n = breaks_.size();
    for (std::size_t t = 0; t <= n; ++t) {
        const bool aboveLow = t == 0 || value >= aheads_[t - 1];
        const bool belowHigh = t == n || value <= backs_[t];
        if (aboveLow && belowHigh) {
            ++total;
            if (t < segment)
                ++before;
        }
    }
    return total > 1 ? before + 1 : 0;
}

StationLabel Stationing::label(Fixed3 continuous) const
{
    if (breaks_.empty() || continuous.isOverflow())
        return {continuous, 0, -1};
    const std::size_t s = segmentOf(continuous);
    StationLabel label;
    const std::int64_t value = continuous.thousandths() - offsetThousandths(s);
    label.value = Fixed3::fromThousandths(value);
    if (s < positions_.size() && positions_[s] == continuous)
        label.chainBreak = int(s);
    label.occurrence = occurrenceOf(s, value);
    return label;
}

std::string Stationing::text(double continuous) const { return labelText(label(continuous)); }
std::string Stationing::text(Fixed3 continuous) const { return labelText(label(continuous)); }

std::string Stationing::breakText(std::size_t k) const
{
    return station(backs_[k]) + "=" + station(aheads_[k]);
}

std::string Stationing::breakRemark(std::size_t k) const
{
    const ChainBreak& b = breaks_[k];
    return std::string(chainBreakKindText(chainBreakKind(b))) + " " + chainBreakLength(b).text() + " m";
}

double Stationing::continuousOf(double labelled, std::size_t segment) const
{
    return decimalSum(labelled, offsetThousandths(segment));
}

bool Stationing::segmentHolds(std::size_t s, double labelled) const
{
    const mpq_class value = exact::decimalValue(labelled) * 1000;
    const std::size_t n = breaks_.size();
    const bool aboveLow = s == 0 || value >= mpq_class(mpz_class(std::to_string(aheads_[s - 1])));
    const bool belowHigh = s == n || value <= mpq_class(mpz_class(std::to_string(backs_[s])));
    return aboveLow && belowHigh;
}

Stationing::Reading Stationing::locate(double labelled, int occurrence) const
{
    Reading reading;
    if (!std::isfinite(labelled)) {
        reading.problem = "桩号不是有限的数";
        return reading;
    }
    if (breaks_.empty()) {
        if (occurrence > 1)
            reading.problem = "桩号 " + formatStation(labelled) + " 只出现一次，没有第 " + std::to_string(occurrence) + " 处";
        else
            reading.continuous = labelled;
        return reading;
    }
    std::vector<std::size_t> segments;
    for (std::size_t s = 0; s < segmentCount(); ++s)
        if (segmentHolds(s, labelled))
            segments.push_back(s);
    // A station that is a break's both faces names one place, the break.
    for (const std::size_t s : segments)
        reading.candidates.push_back(continuousOf(labelled, s));
    reading.candidates.erase(std::unique(reading.candidates.begin(), reading.candidates.end()),
                             reading.candidates.end());
    const std::string name = formatStation(labelled);
    if (reading.candidates.empty()) {
        for (std::size_t k = 0; k < breaks_.size(); ++k) {
            if (chainBreakKind(breaks_[k]) != ChainBreakKind::Short)
                continue;
            const mpq_class value = exact::decimalValue(labelled) * 1000;
            if (value > mpq_class(mpz_class(std::to_string(backs_[k])))
                && value < mpq_class(mpz_class(std::to_string(aheads_[k])))) {
                reading.problem = "桩号 " + name + " 落在第 " + std::to_string(k + 1) + " 处断链 " + breakText(k) + "（"
                                  + breakRemark(k) + "）跳过的范围内，没有这个桩号";
                return reading;
            }
        }
        reading.problem = "没有桩号 " + name;
        return reading;
    }
    const auto count = int(reading.candidates.size());
    if (occurrence > count) {
        reading.problem = "桩号 " + name + (count == 1 ? " 只出现一次" : " 只出现 " + std::to_string(count) + " 次")
                          + "，没有第 " + std::to_string(occurrence) + " 处";
        reading.candidates.clear();
        return reading;
    }
    if (occurrence > 0 || count == 1) {
        reading.continuous = reading.candidates[std::size_t(std::max(occurrence, 1) - 1)];
        reading.candidates.clear();
        return reading;
    }
    reading.problem = "桩号 " + name + " 在长链中出现 " + std::to_string(count) + " 次，请注明是第几处：";
    for (int k = 1; k <= count; ++k)
        reading.problem += (k > 1 ? "、" : "") + name + "(" + std::to_string(k) + ")";
    return reading;
}

std::vector<double> Stationing::roundStations(double from, double to, double step, std::size_t most) const
{
    std::vector<double> found;
    if (!(step > 0) || !(from <= to))
        return found;
    for (std::size_t s = 0; s < segmentCount(); ++s) {
        const double start = s == 0 ? from : std::max(from, breakChainage(s - 1));
        const double end = s + 1 == segmentCount() ? to : std::min(to, breakChainage(s));
        if (!(start <= end))
            continue;
        const double offset = double(offsetThousandths(s)) / 1000;
        const double first = std::ceil((start - offset) / step);
        const double last = std::floor((end - offset) / step);
        if (!(last - first < double(most)) || found.size() + std::size_t(std::max(0.0, last - first + 1)) > most)
            return {};
        for (double k = first; k <= last; ++k) {
            const double station = continuousOf(k * step, s);
            if (station < start || station > end || (!found.empty() && station <= found.back()))
                continue;
            found.push_back(station);
        }
    }
    return found;
}

Stationing::Reading Stationing::locateAfter(double labelled, double previous) const
{
    Reading reading = locate(labelled, 0);
    if (reading.continuous || reading.candidates.empty())
        return reading;
    for (const double place : reading.candidates) {
        if (place >= previous) {
            reading.continuous = place;
            reading.problem.clear();
            reading.candidates.clear();
            return reading;
        }
    }
    reading.problem = "桩号 " + formatStation(labelled) + " 在上一行之前（桩号应沿路线依次排列）";
    reading.candidates.clear();
    return reading;
}

Stationing::Reading Stationing::read(std::string_view text) const
{
    Reading reading;
    const auto split = splitOccurrenceMark(text);
    const std::optional<double> value = split ? parseStation(split->first) : std::nullopt;
    if (!value) {
        reading.problem = "无法识别的桩号“" + std::string(text) + "”";
        return reading;
    }
    return locate(*value, split->second);
}

}  // namespace talvenor
