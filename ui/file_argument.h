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

private:
    QString preset_;
    FileDialog* fallback_ = nullptr;
};

// Opens the file argument: an alignment in the profile window, a case
// file in the main window through its Open command (`dialog` must be
// the main window's dialog, preset with the path).
void openFileArgument(Form1& window, PresetFileDialog& dialog, const QString& path);

}  // namespace talvenor
