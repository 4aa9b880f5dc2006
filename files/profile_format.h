#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

namespace talvenor {

// A profile data file keeps the six inputs and the elevation last shown, in
// the user's units: chainage, elevation, left grade, right grade, radius on
// the first line, the calculation point's chainage on the second, its
// elevation on the third; each line ended by CR LF.
inline constexpr int kProfileValueCount = 7;
using ProfileValues = std::array<double, kProfileValueCount>;
using ProfileTexts = std::array<QString, kProfileValueCount>;

// A file whose seven items do not lie within this many bytes is no profile
// data file; nothing beyond it is read.
inline constexpr qsizetype kMaxProfileBytes = 64 * 1024;

QByteArray writeProfile(const ProfileValues& values);

enum class ProfileReadError {
    None,
    TooFewItems,  // the file ends before the seventh item
    TooLarge,     // the seven items do not lie within kMaxProfileBytes
};

struct ProfileReadResult {
    ProfileReadError error = ProfileReadError::None;
    // The field texts: a numeric item as its plain decimal text, any other
    // item as its own text (UTF-8, or else the GB18030 code page of older
    // files).
    ProfileTexts texts;
};

// Reads the first seven items of a file's leading bytes. Pass at most
// kMaxProfileBytes + 1 bytes: a longer buffer tells that the file goes on.
ProfileReadResult readProfile(QByteArrayView bytes);

}  // namespace talvenor
