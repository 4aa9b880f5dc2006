#pragma once

namespace talvenor {

// Loads Qt's own simplified-Chinese texts (dialog buttons, the file dialog),
// so the whole interface speaks Chinese whatever the system's language.
// Returns whether they were found.
bool installQtChineseTranslation();

}  // namespace talvenor
