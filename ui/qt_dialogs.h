#pragma once

#include "ui/dialogs.h"

class QFileDialog;
class QWidget;

namespace talvenor {

// The platform's file dialog (the native one where the platform has it),
// message boxes and the place dialog, titled with the window's title.
class QtDialogs : public FileDialog, public MessageBox, public SaveChangesPrompt, public PlaceDialog {
public:
    QtDialogs(QWidget* parent, QString title) : parent_(parent), title_(std::move(title)) {}

    QString chooseFileToOpen(const FileChoice& choice) override;
    QString chooseFileToSave(const FileChoice& choice, QString* chosenFilter = nullptr) override;
    bool confirmReplace(const QString& path) override;
    void showError(const QString& text) override;
    void showNote(const QString& text) override;
    Answer askToSave(const QString& documentName) override;
    std::optional<ProfilePlace> askForPlace(const QString& caption, const QString& prompt,
                                            const ProfilePlace& start) override;

    enum class Purpose { Open, Save };
    // Sets a dialog up for one use; apart so it can be checked unshown.
    static void configure(QFileDialog& dialog, Purpose purpose, const FileChoice& choice);

private:
    QString choose(Purpose purpose, const FileChoice& choice, QString* chosenFilter);

    QWidget* parent_;
    QString title_;
};

}  // namespace talvenor
