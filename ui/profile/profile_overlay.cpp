#include "ui/profile/profile_overlay.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace talvenor {

BrokenMarks brokenMarks(const std::vector<DesignFinding>& findings)
{
    BrokenMarks marks;
    auto mark = [](std::vector<bool>& flags, int index) {
        if (index < 0)
            return;
        if (flags.size() <= std::size_t(index))
            flags.resize(std::size_t(index) + 1);
        flags[std::size_t(index)] = true;
    };
    for (const DesignFinding& finding : findings) {
        if (finding.severity != FindingSeverity::BreaksLimit || isPlanSubject(finding.subject))
            continue;
        mark(marks.points, finding.point);
        if (finding.subject == FindingSubject::Grade || finding.subject == FindingSubject::GradeLength)
            mark(marks.points, finding.point + 1);
        mark(marks.features, finding.feature);
    }
    return marks;
}

void paintLabelBox(QPainter& painter, const QString& text, const QPointF& anchor, const QRectF& area, bool broken)
{
    constexpr double kOffset = 16;  // from the anchor (the pointer)
    constexpr double kPad = 5;
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QStringList lines = text.split(QLatin1Char('\n'));
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    QRectF box(anchor + QPointF(kOffset, kOffset),
               QSizeF(width + 2 * kPad, double(lines.size()) * metrics.lineSpacing() + 2 * kPad));
    if (box.right() > area.right())
        box.moveRight(anchor.x() - kOffset);
    if (box.bottom() > area.bottom())
        box.moveBottom(anchor.y() - kOffset);
    box.moveLeft(std::max(box.left(), area.left()));
    box.moveTop(std::max(box.top(), area.top()));
    painter.save();
    painter.setPen(QPen(broken ? QColor(215, 0, 0) : QColor(90, 90, 90), broken ? 2 : 1));
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRect(box);
    painter.setPen(QColor(20, 20, 20));
    double baseline = box.top() + kPad + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(QPointF(box.left() + kPad, baseline), line);
        baseline += metrics.lineSpacing();
    }
    painter.restore();
}

}  // namespace talvenor
