#include "ui/outlined_label.h"

#include <QPainter>
#include <QPainterPath>

namespace talvenor {

void OutlinedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    const QRectF area = contentsRect();
    const qreal x = area.left() + (area.width() - metrics.horizontalAdvance(text())) / 2;
    const qreal baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    QPainterPath path;
    path.addText(QPointF(x, baseline), font(), text());
    painter.strokePath(path, QPen(palette().color(foregroundRole()), 1.0));
}

}  // namespace talvenor
