#pragma once

#include <QString>

#include "ui/dialogs.h"

namespace talvenor {

class Form1;

// What a file named on the command line is. .xml and .csv files are
// alignments; a .txt file is a case file when its first line holds
// the five comma-separated inputs that Save writes there, else an alignment
// CSV (whose lines hold at most three values); any other file is a case
// file, as the main window's Open would take it.
enum class FileArgumentKind { Alignment, CaseFile };
FileArgumentKind classifyFileArgument(const QString& path);

// A file dialog whose first Open answers with a given path and which hands
// every later use to another dialog.
class PresetFileDialog : public FileDialog {
public:
    explicit PresetFileDialog(QString path) : preset_(std::move(path)) {}
    void setFallback(FileDialog* fallback) { fallback_ = fallback; }
    void clearPreset() { preset_.clear(); }

    QString chooseFileToOpen(const FileChoice& choice) override;
    QString chooseFileToSave(const FileChoice& choice, QString* chosenFilter = nullptr) override;
    bool confirmReplace(const QString& path) override;

private:
    QString preset_;
    FileDialog* fallback_ = nullptr;
};

// Opens the file argument: an alignment in the profile window, a case
// file in the main window through its Open command (`dialog` must be
// the main window's dialog, preset with the path).
void openFileArgument(Form1& window, PresetFileDialog& dialog, const QString& path);

// What the program is asked on its command line (after the toolkit has
// taken its own options): talvenor [FILE], talvenor --profile [FILE].
struct ProgramArguments {
    bool profile = false;  // --profile: the profile designer
    bool help = false;     // -h, --help
    bool version = false;  // -v, --version
    QString file;          // the file named, or none
    QString problem;       // a usage problem, in Chinese; empty when there is none
};
ProgramArguments parseProgramArguments(const QStringList& arguments);

// What `talvenor --help` writes.
QString programHelpText();
inline constexpr char kProgramVersionText[] = "talvenor 1.0\n";

// The window the program starts with, shown: the profile designer alone
// for --profile or an alignment or project file (the file opened there, or
// a new profile), else the main window with a case file opened in it. The
// main window, hidden behind the profile designer, is the application's
// all the same (closing the designer ends the program).
void startWindows(Form1& window, PresetFileDialog& dialog, const ProgramArguments& arguments);

}  // namespace talvenor
