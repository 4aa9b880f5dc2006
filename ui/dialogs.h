#pragma once

#include <QString>
#include <QStringList>

namespace talvenor {

// What a file dialog is asked for. Every use starts afresh: no file name
// filled in, the filters listed, one of them preselected.
struct FileChoice {
    QString caption;      // empty: the platform's own caption
    QString folder;       // the folder it opens in
    QStringList filters;  // "描述 (*.csv *.txt)" entries, in order
    int selectedFilter = 0;
    QString defaultSuffix;            // Save: added to a name typed without a suffix
    bool hideFilterPatterns = false;  // show the descriptions only
};

// The file dialog of both windows' file commands.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    // The full path the user chose, or an empty text when they cancelled.
    virtual QString chooseFileToOpen(const FileChoice& choice) = 0;
    // As above; the dialog asks before replacing an existing file.
    // `chosenFilter` gets the filter in use, so that a name typed without a
    // suffix can take the filter's.
    virtual QString chooseFileToSave(const FileChoice& choice, QString* chosenFilter = nullptr) = 0;
};

// The message box through which the file commands report a failure.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void showError(const QString& text) = 0;
    // An information that is no failure; shown as an error where a message
    // box has no quieter form.
    virtual void showNote(const QString& text) { showError(text); }
};

// The question before unsaved changes would be lost.
class SaveChangesPrompt {
public:
    enum class Answer { Save, Discard, Cancel };
    virtual ~SaveChangesPrompt() = default;
    virtual Answer askToSave(const QString& documentName) = 0;
};

}  // namespace talvenor
