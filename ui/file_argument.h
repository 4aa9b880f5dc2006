#pragma once

#include <QString>

#include "files/file_dialog.h"

namespace talvenor {

class Form1;

// What a file named on the command line is. .xml and .csv files are
// alignments; a .txt file is a one-case data file when its first line holds
// the five comma-separated inputs that Save writes there, else an alignment
// CSV (whose lines hold at most three values); any other file is a one-case
// data file, as the main window's Open would take it.
enum class FileArgumentKind { Alignment, OneCase };
FileArgumentKind classifyFileArgument(const QString& path);

// A file dialog whose first Open answers with a given path and which hands
// every later use to another dialog.
class PresetFileDialog : public FileDialog {
public:
    explicit PresetFileDialog(QString path) : preset_(std::move(path)) {}
    void setFallback(FileDialog* fallback) { fallback_ = fallback; }
    void clearPreset() { preset_.clear(); }

    QString chooseFileToOpen(const QString& folder) override;
    QString chooseFileToSave(const QString& folder) override;

private:
    QString preset_;
    FileDialog* fallback_ = nullptr;
};

// Opens the file argument: an alignment in the profile window, a one-case
// data file in the main window through its Open command (`dialog` must be
// the main window's dialog, preset with the path).
void openFileArgument(Form1& window, PresetFileDialog& dialog, const QString& path);

}  // namespace talvenor
