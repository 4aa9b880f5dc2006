// libFuzzer target: any field text converts without crashing, and what the
// result format makes of the value is a figure or the overflow text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/field_text.h"
#include "calc/result_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = talvenor::fieldTextToNumber(text);
    if (value != value)
        std::abort();  // the conversion never yields NaN
    const std::string shown = talvenor::formatResult(value);
    if (shown != talvenor::kOverflowText && shown.find('.') != shown.size() - 4)
        std::abort();
    return 0;
}
