#pragma once

#include <QString>
#include <QStringList>

namespace talvenor {

// The file dialog as the profile window's commands use it: each command
// brings its own caption and filter list ("描述 (*.csv *.txt)" entries).
class ProfileFileDialog {
public:
    virtual ~ProfileFileDialog() = default;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString chooseFileToOpen(const QString& caption, const QString& folder,
                                     const QStringList& filters) = 0;
    // As above; asks before replacing a file. `chosenFilter` gets the filter
    // in use, so a name typed without a suffix can take the filter's.
    virtual QString chooseFileToSave(const QString& caption, const QString& folder,
                                     const QStringList& filters, QString* chosenFilter) = 0;
};

// The question before unsaved changes would be lost.
class SaveChangesPrompt {
public:
    enum class Answer { Save, Discard, Cancel };
    virtual ~SaveChangesPrompt() = default;
    virtual Answer askToSave(const QString& documentName) = 0;
};

}  // namespace talvenor
