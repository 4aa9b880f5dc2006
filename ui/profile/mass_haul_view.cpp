#include "ui/profile/mass_haul_view.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "calc/station_text.h"

namespace talvenor {
namespace {

QString figure(double value) { return QString::fromStdString(formatFixed3(value)); }

QString hauls(const QString& name, const MassHaulDiagram& d)
{
    return QStringLiteral("%1：运量 %2 m³·km，超运距运量 %3 m³·km")
        .arg(name, figure(d.haul), figure(d.overhaul));
}

}  // namespace

MassHaulView::MassHaulView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("massHaulView"));
    setAccessibleName(QStringLiteral("土方累积曲线"));
    setMinimumSize(240, 120);
}

void MassHaulView::setDiagrams(std::optional<MassHaulDiagram> current, std::optional<MassHaulDiagram> proposal,
                               const Stationing& stationing)
{
    stationing_ = stationing;
    current_ = std::move(current);
    proposal_ = std::move(proposal);
    update();
}

QString MassHaulView::caption() const
{
    if (!current_ && !proposal_)
        return QStringLiteral("土方累积曲线：按“土方调配”计算");
    QStringList parts;
    if (current_)
        parts << hauls(QStringLiteral("现设计（蓝）"), *current_);
    if (proposal_)
        parts << hauls(QStringLiteral("方案（橙）"), *proposal_);
    parts << QStringLiteral("免费运距 %1 m；水平线为平衡线").arg(figure((current_ ? *current_ : *proposal_).freeHaul));
    return parts.join(QStringLiteral("；"));
}

void MassHaulView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetricsF metrics(font());
    painter.setPen(palette().color(QPalette::Text));
    const QRectF captionArea = metrics.boundingRect(QRectF(8, 4, width() - 16, height()), Qt::TextWordWrap, caption());
    painter.drawText(QRectF(8, 4, width() - 16, captionArea.height()), Qt::TextWordWrap, caption());
    const double top = captionArea.bottom() + 10;
    const QRectF area(60, top, width() - 76, height() - top - metrics.height() - 8);
    if (area.width() < 20 || area.height() < 20)
        return;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool any = false;
    for (const auto* d : {&current_, &proposal_}) {
        if (!*d || (*d)->chainage.empty())
            continue;
        const auto [low, high] = std::minmax_element((*d)->ordinate.begin(), (*d)->ordinate.end());
        x0 = any ? std::min(x0, (*d)->chainage.front()) : (*d)->chainage.front();
        x1 = any ? std::max(x1, (*d)->chainage.back()) : (*d)->chainage.back();
        y0 = std::min(any ? y0 : 0.0, *low);
        y1 = std::max(any ? y1 : 0.0, *high);
        any = true;
    }
    if (!any || !(x1 > x0))
        return;
    if (!(y1 > y0))
        y1 = y0 + 1;
    auto at = [&](double x, double y) {
        return QPointF(area.left() + (x - x0) / (x1 - x0) * area.width(), area.bottom() - (y - y0) / (y1 - y0) * area.height());
    };
    QPen axis(palette().color(QPalette::Mid), 1);
    axis.setCosmetic(true);
    painter.setPen(axis);
    painter.drawRect(area);
    painter.drawLine(at(x0, 0), at(x1, 0));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRectF(0, area.top() - 6, 56, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(y1, 'f', 0));
    painter.drawText(QRectF(0, area.bottom() - 6, 56, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(y0, 'f', 0));
    painter.drawText(QRectF(area.left(), area.bottom() + 2, 200, 14), Qt::AlignLeft,
                     QString::fromStdString(stationing_.text(x0)));
    painter.drawText(QRectF(area.right() - 200, area.bottom() + 2, 200, 14), Qt::AlignRight,
                     QString::fromStdString(stationing_.text(x1)));
    auto draw = [&](const MassHaulDiagram& d, const QColor& colour, Qt::PenStyle style) {
        QPolygonF line;
        for (std::size_t k = 0; k < d.chainage.size(); ++k)
            line << at(d.chainage[k], d.ordinate[k]);
        QPen pen(colour, 2, style);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawPolyline(line);
        QPen balance(colour, 1, Qt::DotLine);
        balance.setCosmetic(true);
        painter.setPen(balance);
        for (const BalanceLine& b : d.balanceLines)
            painter.drawLine(at(b.from, b.ordinate), at(b.to, b.ordinate));
    };
    if (current_)
        draw(*current_, QColor(20, 70, 160), Qt::SolidLine);
    if (proposal_)
        draw(*proposal_, QColor(230, 120, 0), Qt::DashLine);
}

}  // namespace talvenor
