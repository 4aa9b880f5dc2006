#pragma once

#include <QDialog>

#include <optional>

#include "ui/dialogs.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace talvenor {

// A small dialog for a place on the profile: 桩号 (metres or K notation) and
// 高程. OK takes it only when both read; a field that does not read is
// marked with the reason.
class PlaceEntryDialog : public QDialog {
    Q_OBJECT
public:
    PlaceEntryDialog(QWidget* parent, const QString& title, const QString& prompt, const ProfilePlace& start);

    // The place typed; none while a field does not read.
    std::optional<ProfilePlace> place() const;

    QLineEdit* chainageEdit() const { return chainage_; }
    QLineEdit* elevationEdit() const { return elevation_; }

private:
    void check();

    QLineEdit* chainage_ = nullptr;
    QLineEdit* elevation_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace talvenor
