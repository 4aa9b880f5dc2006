// libFuzzer target: any file's leading bytes read without crashing; a file
// that reads is read the same after being saved back from what it showed
// (an infinite elevation as the overflow text), and what Save writes is
// always in the data file's own shape.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/profile_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const ProfileReadResult read =
        readProfile(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (read.error != ProfileReadError::None)
        return 0;
    const ProfileValues values = profileValues(read.texts);
    const ProfileReadResult again = readProfile(writeProfile(values));
    if (again.error != ProfileReadError::None || !again.ownShape)
        std::abort();
    // An infinite elevation reads back as the overflow text, whatever its sign.
    const ProfileValues valuesAgain = profileValues(again.texts);
    for (int k = 0; k < kProfileValueCount; ++k) {
        const bool bothOverflowed = k == kProfileValueCount - 1 && std::isinf(values[k]) && std::isinf(valuesAgain[k]);
        if (valuesAgain[k] != values[k] && !bothOverflowed)
            std::abort();
    }
    return 0;
}
