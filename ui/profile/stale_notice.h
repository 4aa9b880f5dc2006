#pragma once

#include <QLabel>
#include <QString>

namespace talvenor {

class PointsModel;

// While the points do not form a profile, the drawing and the tables keep
// the last one that did (or show nothing), and nothing may be printed or
// exported from them. These are the words for it.

// Over the drawing and the tables: which point is wrong and what they show.
// Empty while the points form a profile or there are none.
QString staleProfileText(const PointsModel& points);
// Why printing and exporting are unavailable; empty when they are available.
QString outputBlockedText(const PointsModel& points);

// The band over the drawing or the tables that carries staleProfileText;
// hidden while the text is empty.
class StaleBanner : public QLabel {
    Q_OBJECT
public:
    explicit StaleBanner(QWidget* parent = nullptr);
    void showText(const QString& text);
};

// A pane with `content` and `banner` over it.
QWidget* withStaleBanner(StaleBanner* banner, QWidget* content, QWidget* parent);

}  // namespace talvenor
