// libFuzzer target: the Calculate command on six texts (separated by NUL
// bytes in the input) never crashes, and what it shows keeps its promises:
// each result is the overflow text or a figure with three decimals and
// never "-.000", the caption is the one of the curve kind the inputs give,
// and the tangent length is never negative.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/calculate.h"
#include "calc/result_format.h"

namespace {

bool isFigure(const std::string& text)
{
    std::size_t k = text.starts_with('-') ? 1 : 0;
    const std::size_t point = text.find('.', k);
    if (point == std::string::npos || text.size() - point != 4)
        return false;
    for (std::size_t d = k; d < text.size(); ++d)
        if (d != point && (text[d] < '0' || text[d] > '9'))
            return false;
    // Leading digits only when the integer part is not zero.
    return point == k || text[k] != '0';
}

const char* expectedCaption(const talvenor::CalcState& s)
{
    if (s.R <= 0)
        return talvenor::kStraightGradeCaption;
    if (s.i2 > s.i1)
        return talvenor::kSagCaption;
    if (s.i2 < s.i1)
        return talvenor::kCrestCaption;
    return talvenor::kStraightGradeCaption;  // equal grades: no curve at all
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::array<std::string_view, 6> texts;
    for (auto& text : texts) {
        const std::size_t end = rest.find('\0');
        text = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const talvenor::CalculateOutput out =
        talvenor::calculate({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});

    for (const std::string& shown : out.resultTexts) {
        if (shown == talvenor::kOverflowText)
            continue;
        if (!isFigure(shown) || shown == "-.000")
            std::abort();
    }
    if (out.kindCaption != talvenor::kindCaption(out.kind) || out.kindCaption != expectedCaption(out.state))
        std::abort();
    // Not below zero and no negative zero; a NaN (0 times an infinite radius)
    // shows the overflow text, and its sign bit means nothing.
    const double T = out.state.T;
    if (T < 0 || (T == 0 && std::signbit(T)) || out.resultTexts[2].starts_with('-'))
        std::abort();
    return 0;
}
