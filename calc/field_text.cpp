#include "calc/field_text.h"

#include <algorithm>
#include <string>

#include "calc/number_text.h"

namespace talvenor {

double fieldTextToNumber(std::string_view text)
{
    std::string s = foldNumberText(text);
    std::erase_if(s, isNumberBlank);  // ignored anywhere
    const std::string_view v = s;
    if (!v.empty() && (v[0] == 'K' || v[0] == 'k')) {
        const std::size_t length = stationLength(v, false);
        return length > 0 ? stationValue(v.substr(0, length)) : 0;
    }
    std::string_view number = v;
    bool negative = false;
    if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
        negative = number[0] == '-';
        number.remove_prefix(1);
    }
    const std::size_t length = decimalLength(number, PointRule::NeedsDecimals);
    if (length == 0)
        return 0;
    const double value = decimalValue(number.substr(0, length));
    return negative ? -value : value;
}

}  // namespace talvenor
