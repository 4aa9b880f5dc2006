// libFuzzer target: any file's leading bytes read without crashing, and a
// file that reads is read the same after being written back from its values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "calc/field_text.h"
#include "files/profile_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const ProfileReadResult read =
        readProfile(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (read.error != ProfileReadError::None)
        return 0;
    ProfileValues values;
    for (int k = 0; k < kProfileValueCount; ++k)
        values[k] = fieldTextToNumber(read.texts[k].toStdString());
    const ProfileReadResult again = readProfile(writeProfile(values));
    if (again.error != ProfileReadError::None)
        std::abort();
    for (int k = 0; k < kProfileValueCount; ++k)
        if (fieldTextToNumber(again.texts[k].toStdString()) != values[k])
            std::abort();
    return 0;
}
