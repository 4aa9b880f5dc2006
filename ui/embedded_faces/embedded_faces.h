#pragma once

#include <QStringList>

namespace talvenor {

// Registers the caption faces built into the program: cuts of the free
// stand-in faces that hold just the characters the main window shows. Each
// is registered from memory only where a typeface it serves is missing, and
// then answers to that typeface's name, so the window draws its captions
// without opening the large system font files. A typeface that is installed
// keeps its own face. Call after installFontSubstitutes() and before the
// window is built. A build made
// without the cuts registers nothing and the system's stand-ins serve.
// Returns the families registered.
QStringList installEmbeddedFaces();

}  // namespace talvenor
