#pragma once

#include <QString>

namespace talvenor {

// The family of the sheet's face built into the program (a cut of the free
// 仿宋 FandolFang), registered with the toolkit on the first call; empty in
// a build made without it. Needs a QGuiApplication.
QString sheetFaceFamily();

}  // namespace talvenor
