#pragma once

#include <QString>

#include <optional>

#include "files/case_file.h"
#include "ui/dialogs.h"

namespace talvenor {

// The window's file variables: the current case file and the caption built
// from it.
struct FileVariables {
    QString NameFile;   // path of the current case file; empty until one is chosen
    QString FormName1;  // the title, set each time the caption is rebuilt
    QString FormName;   // FormName1, "---" and NameFile
};

// Open, Save and Save As. The current file and the caption change only when
// a command succeeds; a cancelled dialog changes nothing and says nothing; a
// failure is reported and leaves every file as it was. A file that reads but
// is not in the case file's own shape is shown without becoming current, so
// that no Save replaces it unasked.
class FileCommands {
public:
    static inline const QString kTitle = QStringLiteral("Talvenor");
    // The dialog's filter list: every file, and the text files, preselected;
    // descriptions only. "All Files(*.*)" matches "*", so that names without
    // a dot are listed too. Save adds .txt to a name typed without a suffix.
    static FileChoice dialogChoice(const QString& folder);

    FileCommands(FileDialog& dialog, MessageBox& messages);

    // The seven texts to show in Text1..Text7, when a file was read.
    std::optional<CaseTexts> open();
    // Writes Text1..Text7's values to the current file, asking for one
    // when there is none yet or the fields came from a file in a foreign
    // shape. Returns whether the file was written.
    bool save(const CaseTexts& fieldTexts);
    bool saveAs(const CaseTexts& fieldTexts);

    const FileVariables& variables() const { return vars_; }
    // The window caption: the title, or FormName once a file is current.
    QString caption() const;

private:
    QString folder() const;
    bool saveTo(const QString& path, const CaseTexts& fieldTexts);
    bool write(const QString& path, const CaseTexts& fieldTexts);
    void makeCurrent(const QString& path);

    FileDialog& dialog_;
    MessageBox& messages_;
    FileVariables vars_;
    // The fields show a file that is not in the case file's shape: the next
    // Save asks for a name.
    bool showingForeignFile_ = false;
};

}  // namespace talvenor
