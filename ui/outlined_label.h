#pragma once

#include <QLabel>

namespace talvenor {

// A label whose caption is drawn hollow: outlined in the text colour over
// the background, as the decorative face it stands in for draws it. Used
// only where that face itself is not installed.
class OutlinedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace talvenor
