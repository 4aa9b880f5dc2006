#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace talvenor {

// What a file dialog is asked for. Every use starts afresh: the file name
// suggested (none unless given), the filters listed, one of them preselected.
struct FileChoice {
    QString caption;      // empty: the platform's own caption
    QString folder;       // the folder it opens in
    QString fileName;     // Save: the name filled in, e.g. "G320改线_逐桩高程表.csv"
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
    // Whether an existing file may be replaced, asked when the program
    // writes a path other than the one the dialog asked about (a suffix
    // added to the name typed).
    virtual bool confirmReplace(const QString& path) = 0;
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

// The indicator while a file is read off the window's thread: from a
// moment on it shows what is being read, with 取消, which calls `cancel`;
// until end() the user's input does not reach the window, which keeps
// repainting.
class LoadProgress {
public:
    virtual ~LoadProgress() = default;
    virtual void begin(const QString& what, std::function<void()> cancel) = 0;
    virtual void end() = 0;
};

// The question before unsaved changes would be lost.
class SaveChangesPrompt {
public:
    enum class Answer { Save, Discard, Cancel };
    virtual ~SaveChangesPrompt() = default;
    virtual Answer askToSave(const QString& documentName) = 0;
};

// A place on the profile: a chainage and an elevation, in metres.
struct ProfilePlace {
    double chainage = 0;
    double elevation = 0;
    friend bool operator==(const ProfilePlace&, const ProfilePlace&) = default;
};

// The question for a place on the profile (the curve through a given place).
class PlaceDialog {
public:
    virtual ~PlaceDialog() = default;
    // The place typed, starting from `start`; none when the user cancelled.
    virtual std::optional<ProfilePlace> askForPlace(const QString& caption, const QString& prompt,
                                                    const ProfilePlace& start) = 0;
};

}  // namespace talvenor
