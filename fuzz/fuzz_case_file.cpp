// libFuzzer target: any file's leading bytes read without crashing; a file
// that reads is read the same after being saved back from what it showed
// (an infinite elevation as the overflow text), and what Save writes is
// always in the case file's own shape.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/case_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace talvenor;
    const CaseFileReadResult read =
        readCaseFile(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (read.error != CaseFileReadError::None)
        return 0;
    const CaseValues values = caseValues(read.texts);
    const CaseFileReadResult again = readCaseFile(writeCaseFile(values));
    if (again.error != CaseFileReadError::None || !again.ownShape)
        std::abort();
    // An infinite elevation reads back as the overflow text, whatever its sign.
    const CaseValues valuesAgain = caseValues(again.texts);
    for (int k = 0; k < kCaseValueCount; ++k) {
        const bool bothOverflowed = k == kCaseValueCount - 1 && std::isinf(values[k]) && std::isinf(valuesAgain[k]);
        if (valuesAgain[k] != values[k] && !bothOverflowed)
            std::abort();
    }
    return 0;
}
