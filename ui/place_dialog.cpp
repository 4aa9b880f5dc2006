#include "ui/place_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "calc/station_text.h"

namespace talvenor {
namespace {

const QString kBadInputStyle = QStringLiteral("background-color: rgb(255, 210, 210);");

}  // namespace

PlaceEntryDialog::PlaceEntryDialog(QWidget* parent, const QString& title, const QString& prompt,
                                   const ProfilePlace& start)
    : QDialog(parent)
{
    setWindowTitle(title);
    chainage_ = new QLineEdit(QString::fromStdString(formatStation(start.chainage)), this);
    chainage_->setObjectName(QStringLiteral("placeChainage"));
    chainage_->setAccessibleName(QStringLiteral("桩号"));
    chainage_->setToolTip(QStringLiteral("米数或 K 表示，如 K1+200"));
    elevation_ = new QLineEdit(QString::fromStdString(formatFixed3(start.elevation)), this);
    elevation_->setObjectName(QStringLiteral("placeElevation"));
    elevation_->setAccessibleName(QStringLiteral("高程"));
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("桩号(&S)："), chainage_);
    form->addRow(QStringLiteral("高程(&H)(m)："), elevation_);
    auto* layout = new QVBoxLayout(this);
    if (!prompt.isEmpty()) {
        auto* text = new QLabel(prompt, this);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    layout->addLayout(form);
    layout->addWidget(buttons_);

    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(chainage_, &QLineEdit::textChanged, this, &PlaceEntryDialog::check);
    connect(elevation_, &QLineEdit::textChanged, this, &PlaceEntryDialog::check);
    chainage_->selectAll();
    check();
}

std::optional<ProfilePlace> PlaceEntryDialog::place() const
{
    const auto chainage = parseStation(chainage_->text().toStdString());
    const auto elevation = parseNumber(elevation_->text().toStdString());
    if (!chainage || !elevation)
        return std::nullopt;
    return ProfilePlace{*chainage, *elevation};
}

void PlaceEntryDialog::check()
{
    const bool chainageReads = parseStation(chainage_->text().toStdString()).has_value();
    const bool elevationReads = parseNumber(elevation_->text().toStdString()).has_value();
    chainage_->setStyleSheet(chainageReads ? QString() : kBadInputStyle);
    elevation_->setStyleSheet(elevationReads ? QString() : kBadInputStyle);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(chainageReads && elevationReads);
}

}  // namespace talvenor
