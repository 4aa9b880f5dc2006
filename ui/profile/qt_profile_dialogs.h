#pragma once

#include "ui/dialogs.h"
#include "ui/profile/profile_dialogs.h"

class QWidget;

namespace talvenor {

// The platform's file dialog and message boxes for the profile window.
class QtProfileDialogs : public ProfileFileDialog, public SaveChangesPrompt, public MessageBox {
public:
    explicit QtProfileDialogs(QWidget* parent) : parent_(parent) {}

    QString chooseFileToOpen(const QString& caption, const QString& folder, const QStringList& filters) override;
    QString chooseFileToSave(const QString& caption, const QString& folder, const QStringList& filters,
                             QString* chosenFilter) override;
    Answer askToSave(const QString& documentName) override;
    void showError(const QString& text) override;

private:
    QWidget* parent_;
};

}  // namespace talvenor
