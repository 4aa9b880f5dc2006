#include "calc/full_width.h"

namespace talvenor {

std::string foldFullWidth(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto b0 = static_cast<unsigned char>(text[k]);
        if (b0 == 0xE3 && text.substr(k, 3) == "\xE3\x80\x80") {  // U+3000
            out.push_back(' ');
            k += 2;
            continue;
        }
        if (b0 == 0xEF && k + 2 < text.size()) {
            const auto b1 = static_cast<unsigned char>(text[k + 1]);
            const auto b2 = static_cast<unsigned char>(text[k + 2]);
            const unsigned codePoint = 0xF000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
            const bool continuation = (b1 & 0xC0u) == 0x80u && (b2 & 0xC0u) == 0x80u;
            if (continuation && codePoint >= 0xFF01u && codePoint <= 0xFF5Eu) {
                out.push_back(static_cast<char>(codePoint - 0xFEE0u));
                k += 2;
                continue;
            }
        }
        out.push_back(text[k]);
    }
    return out;
}

}  // namespace talvenor
