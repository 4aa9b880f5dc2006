#pragma once

#include <QStringList>

#include "ui/dialogs.h"

// A file dialog that answers from a script and remembers how it was asked.
class FakeFileDialog : public talvenor::FileDialog {
public:
    QStringList answers;  // paths to choose, in order; "" cancels
    QStringList asked;    // "open" or "save", per use
    QStringList folders;  // the folder each use opened in

    QString chooseFileToOpen(const QString& folder) override { return answer("open", folder); }
    QString chooseFileToSave(const QString& folder) override { return answer("save", folder); }

private:
    QString answer(const QString& kind, const QString& folder)
    {
        asked << kind;
        folders << folder;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

class FakeMessageBox : public talvenor::MessageBox {
public:
    QStringList shown;  // errors
    QStringList notes;
    void showError(const QString& text) override { shown << text; }
    void showNote(const QString& text) override { notes << text; }
};
