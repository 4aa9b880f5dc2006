#include "ui/profile/steady_label.h"

#include <QLabel>

#include <algorithm>

namespace talvenor {

void setSteadyText(QLabel& label, const QString& text)
{
    label.setText(text);
    const QSize needed = label.sizeHint();
    const QSize kept(std::max(needed.width(), label.minimumWidth()), std::max(needed.height(), label.minimumHeight()));
    if (label.minimumSize() != kept || label.maximumSize() != kept)
        label.setFixedSize(kept);
}

}  // namespace talvenor
