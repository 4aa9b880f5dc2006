#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace talvenor {

// Text as Windows and Linux editors save it: UTF-8 with or without BOM,
// UTF-16 LE or BE with BOM, else the GB18030 code page of older Chinese
// files. Content with NUL bytes that is not UTF-16 is binary: gives nothing.
std::optional<QString> decodeText(QByteArrayView bytes);

}  // namespace talvenor
