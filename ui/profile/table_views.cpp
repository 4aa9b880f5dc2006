#include "ui/profile/table_views.h"

#include <QLabel>

namespace talvenor {

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace talvenor
