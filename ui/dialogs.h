#pragma once

#include <QString>
#include <QStringList>

namespace talvenor {

// The common file dialog as the file commands use it. Every use starts
// afresh: no file name filled in, the two filters below with the text-file
// entry preselected, opening in the folder given.
class FileDialog {
public:
    // Descriptions and patterns of the filter list, in order.
    static inline const QStringList kFilterDescriptions{QStringLiteral("All Files(*.*)"),
                                                        QStringLiteral("Text  Files(*.txt)")};
    static inline const QStringList kFilterPatterns{QStringLiteral("*.*"), QStringLiteral("*.txt")};
    static constexpr int kPreselectedFilter = 2;  // counting from 1: the text files

    virtual ~FileDialog() = default;

    // The full path the user chose, or an empty text when they cancelled.
    virtual QString chooseFileToOpen(const QString& folder) = 0;
    // As above; the dialog asks before replacing an existing file and adds
    // .txt to a name typed without a suffix.
    virtual QString chooseFileToSave(const QString& folder) = 0;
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

}  // namespace talvenor
