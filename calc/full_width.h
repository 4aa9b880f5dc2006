#pragma once

#include <string>
#include <string_view>

namespace talvenor {

// The text (UTF-8) with the full-width forms a Chinese input method types in
// its full-width mode folded to their ASCII twins (U+FF01..U+FF5E are
// U+0021..U+007E shifted by 0xFEE0) and the ideographic space U+3000 read as
// a blank. Everything else is kept byte for byte.
std::string foldFullWidth(std::string_view text);

}  // namespace talvenor
