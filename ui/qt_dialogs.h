#pragma once

#include "ui/dialogs.h"

class QFileDialog;
class QWidget;

namespace talvenor {

// The platform's file dialog (the native one where the platform has it).
class QtFileDialog : public FileDialog {
public:
    explicit QtFileDialog(QWidget* parent) : parent_(parent) {}

    QString chooseFileToOpen(const QString& folder) override;
    QString chooseFileToSave(const QString& folder) override;

    enum class Purpose { Open, Save };
    // Sets a dialog up for one use; apart so it can be checked unshown.
    static void configure(QFileDialog& dialog, Purpose purpose, const QString& folder);

private:
    QString choose(Purpose purpose, const QString& folder);

    QWidget* parent_;
};

class QtMessageBox : public MessageBox {
public:
    explicit QtMessageBox(QWidget* parent) : parent_(parent) {}
    void showError(const QString& text) override;
    void showNote(const QString& text) override;

private:
    QWidget* parent_;
};

}  // namespace talvenor
