#pragma once

#include <QLabel>
#include <QString>

namespace talvenor {

struct JobSolution;

// While the points do not form a profile, the drawing and the tables keep
// the last one that did (or show nothing), and nothing may be printed or
// exported from them; nor while the chain breaks have a problem, since no
// station could be labelled. These are the words for it.

// Over the drawing and the tables: which point is wrong and what they show.
// Empty while the points form a profile or there are none.
QString staleProfileText(const JobSolution& solution);
// Why printing and exporting are unavailable; empty when they are available.
QString outputBlockedText(const JobSolution& solution);

// The band over the drawing or the tables that carries staleProfileText,
// also as its accessible description; hidden while the text is empty.
class StaleBanner : public QLabel {
    Q_OBJECT
public:
    explicit StaleBanner(QWidget* parent = nullptr);
    void showText(const QString& text);
};

// A pane with `content` and `banner` over it.
QWidget* withStaleBanner(StaleBanner* banner, QWidget* content, QWidget* parent);

}  // namespace talvenor
