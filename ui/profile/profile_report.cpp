#include "ui/profile/profile_report.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <variant>
#include <vector>

#include "calc/sheet/sheet_set.h"
#include "files/sheet_painter_sink.h"
#include "files/sheet_pdf.h"
#include "ui/profile/profile_painter.h"
#include "ui/profile/profile_sheets.h"

namespace talvenor {

namespace {

constexpr double kMarginMm = 12;
constexpr double kHeaderMm = 12;  // title line and the rule under it
constexpr double kFooterMm = 9;   // file name and page number
// Around the drawing area: elevation labels left, station labels under it,
// point labels over it.
constexpr double kAxisLeftMm = 18, kAxisBottomMm = 9, kAxisTopMm = 8, kAxisRightMm = 4;
constexpr double kLegendMm = 6;  // the legend line under a sheet's station labels
constexpr double kCellPaddingMm = 1.6;

QFont reportFont(double pointSize, bool bold = false)
{
    // Faces that hold simplified Chinese, free ones first; the PDF embeds
    // the one found.
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("SimHei"), QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A table laid out for pages of one orientation.
struct TableLayout {
    const ReportTable* table = nullptr;
    QString title;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QFont font;
    QFont headerFont;
    std::vector<double> columnWidths;  // device units
    double rowHeight = 0;
    double headerHeight = 0;
    int rowsPerPage = 1;
    int pages = 0;
};

class ReportWriter {
public:
    ReportWriter(QPagedPaintDevice& device, const ProfileReport& report) : device_(device), report_(report)
    {
        dotsPerMm_ = device_.logicalDpiX() / 25.4;
        // A printer keeps the page layout it starts a job with, so a printed
        // report (and its preview) is landscape throughout; a PDF writer
        // turns upright pages for tables that fit them.
        uprightTables_ = dynamic_cast<QPrinter*>(&device_) == nullptr;
    }

    int write();

private:
    const SheetSet* sheets() const { return report_.sheets.get(); }
    // A printer with sheets puts the tables on the sheets' paper too.
    bool tablesOnSheetPaper() const { return !uprightTables_ && sheets(); }
    QRectF pageRect(QPageLayout::Orientation orientation) const;
    double mm(double millimetres) const { return millimetres * dotsPerMm_; }
    TableLayout layOutTable(const ReportTable& table, const QString& title) const;
    bool startPage(QPageLayout::Orientation orientation, bool sheetPage = false);
    void paintFrame(const QString& title, const QString& note);
    void paintSheet(const ProfileSheet& sheet);
    void paintSheetPage(int index);
    void paintTablePage(const TableLayout& layout, int page);

    QPagedPaintDevice& device_;
    const ProfileReport& report_;
    double dotsPerMm_ = 1;
    bool uprightTables_ = true;
    QPainter painter_;
    QRectF page_;  // the painter's printable area on the current page
    int pageNumber_ = 0;
    int pageCount_ = 0;
};

QRectF ReportWriter::pageRect(QPageLayout::Orientation orientation) const
{
    if (tablesOnSheetPaper()) {
        // The full page of the sheets' paper, less the margins.
        return QRectF(mm(kMarginMm), mm(kMarginMm), mm(sheets()->paperWidth() - 2 * kMarginMm),
                      mm(sheets()->paperHeight() - 2 * kMarginMm));
    }
    QPageLayout layout(QPageSize(QPageSize::A4), orientation,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    const QRect paint = layout.paintRectPixels(device_.logicalDpiX());
    return QRectF(0, 0, paint.width(), paint.height());
}

TableLayout ReportWriter::layOutTable(const ReportTable& table, const QString& title) const
{
    TableLayout layout;
    layout.table = &table;
    layout.title = title;
    const std::size_t columns = table.header.size();
    const double portraitWidth = pageRect(QPageLayout::Portrait).width();
    const double landscapeWidth = pageRect(QPageLayout::Landscape).width();

    // The widest text of each column: the longest cell by characters is measured.
    std::vector<std::string> longest(table.header.size());
    for (const auto& row : table.rows) {
        for (std::size_t c = 0; c < std::min(columns, row.size()); ++c) {
            std::string text = cellText(row[c]);
            if (text.size() > longest[c].size())
                longest[c] = std::move(text);
        }
    }
    auto measure = [&](double pointSize) {
        const QFontMetricsF body(reportFont(pointSize), &device_);
        const QFontMetricsF header(reportFont(pointSize, true), &device_);
        std::vector<double> widths(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            widths[c] = std::max(header.horizontalAdvance(fromUtf8(table.header[c])),
                                 body.horizontalAdvance(fromUtf8(longest[c])))
                        + 2 * mm(kCellPaddingMm);
        }
        return widths;
    };
    auto total = [](const std::vector<double>& widths) {
        double sum = 0;
        for (double w : widths)
            sum += w;
        return sum;
    };

    double pointSize = 9;
    std::vector<double> widths = measure(pointSize);
    layout.orientation = QPageLayout::Portrait;
    double available = portraitWidth;
    if (!uprightTables_ || total(widths) > portraitWidth) {
        layout.orientation = QPageLayout::Landscape;
        available = landscapeWidth;
        // Too wide even across the page: a smaller type, down to 6 points.
        while (total(widths) > available && pointSize > 6) {
            pointSize -= 0.5;
            widths = measure(pointSize);
        }
    }
    // The spare width is shared out so the table fills the line.
    const double sum = total(widths);
    for (double& w : widths)
        w *= available / sum;
    layout.columnWidths = widths;
    layout.font = reportFont(pointSize);
    layout.headerFont = reportFont(pointSize, true);
    const QFontMetricsF metrics(layout.font, &device_);
    layout.rowHeight = std::ceil(metrics.height() * 1.45);
    layout.headerHeight = std::ceil(metrics.height() * 1.9);
    const double tableHeight = pageRect(layout.orientation).height() - mm(kHeaderMm) - mm(kFooterMm);
    layout.rowsPerPage = std::max(1, int((tableHeight - layout.headerHeight) / layout.rowHeight));
    layout.pages = std::max<int>(1, int((table.rows.size() + layout.rowsPerPage - 1) / layout.rowsPerPage));
    return layout;
}

bool ReportWriter::startPage(QPageLayout::Orientation orientation, bool sheetPage)
{
    if (pageNumber_ == 0 || uprightTables_) {
        device_.setPageLayout(sheetPage || tablesOnSheetPaper()
                                  ? sheetPageLayout(*sheets())
                                  : QPageLayout(QPageSize(QPageSize::A4), orientation,
                                                QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                                QPageLayout::Millimeter));
    }
    if (pageNumber_ == 0) {
        if (!painter_.begin(&device_))
            return false;
    } else if (!device_.newPage()) {
        return false;
    }
    ++pageNumber_;
    page_ = pageRect(orientation);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    return true;
}

void ReportWriter::paintFrame(const QString& title, const QString& note)
{
    painter_.save();
    const QFont titleFont = reportFont(12, true);
    const QFont small = reportFont(8.5);
    QPen rule(Qt::black, mm(0.25));
    painter_.setPen(rule);

    painter_.setFont(titleFont);
    const QFontMetricsF titleMetrics(titleFont, &device_);
    painter_.drawText(QPointF(page_.left(), page_.top() + titleMetrics.ascent()), title);
    painter_.setFont(small);
    const QFontMetricsF smallMetrics(small, &device_);
    if (!note.isEmpty()) {
        painter_.drawText(QPointF(page_.right() - smallMetrics.horizontalAdvance(note),
                                  page_.top() + titleMetrics.ascent()),
                          note);
    }
    const double headerRule = page_.top() + mm(kHeaderMm) - mm(3);
    painter_.drawLine(QPointF(page_.left(), headerRule), QPointF(page_.right(), headerRule));

    const double footerRule = page_.bottom() - mm(kFooterMm) + mm(2.5);
    painter_.drawLine(QPointF(page_.left(), footerRule), QPointF(page_.right(), footerRule));
    const double footerBaseline = page_.bottom() - smallMetrics.descent();
    const QString file = report_.fileName.isEmpty() ? QStringLiteral("未命名纵断面")
                                                    : QFileInfo(report_.fileName).fileName();
    painter_.drawText(QPointF(page_.left(), footerBaseline), file);
    const QString number = QStringLiteral("第 %1 页 / 共 %2 页").arg(pageNumber_).arg(pageCount_);
    painter_.drawText(QPointF(page_.right() - smallMetrics.horizontalAdvance(number), footerBaseline), number);
    painter_.restore();
}

void ReportWriter::paintSheet(const ProfileSheet& sheet)
{
    const double exaggeration = report_.horizontalScale / report_.verticalScale;
    paintFrame(QStringLiteral("纵断面图"),
               QStringLiteral("横向比例 1:%1    竖向比例 1:%2    （%3）")
                   .arg(report_.horizontalScale, 0, 'g', 10)
                   .arg(report_.verticalScale, 0, 'g', 10)
                   .arg(exaggerationText(exaggeration)));
    const double top = page_.top() + mm(kHeaderMm) + mm(kAxisTopMm);
    const double bottom = page_.bottom() - mm(kFooterMm) - mm(kAxisBottomMm) - mm(kLegendMm);
    const double left = page_.left() + mm(kAxisLeftMm);
    // Metres of chainage per device dot at 1:horizontalScale.
    const double metresPerDot = report_.horizontalScale / 1000 / dotsPerMm_;
    const double width = (sheet.chainageTo - sheet.chainageFrom) / metresPerDot;
    const QRectF area(left, top, std::max(width, 1.0), bottom - top);
    const ProfileMapping mapping(area, sheet.chainageFrom, sheet.elevationAtBottom, metresPerDot, exaggeration);

    ProfileStyle style;
    style.unit = mm(0.25);
    style.sampleStep = mm(0.1);
    style.cosmeticPens = false;
    style.font = reportFont(7);
    paintProfileGrid(painter_, mapping, style);
    paintProfileLines(painter_, mapping, *report_.alignment, report_.ground, style);
    paintProfileLegend(painter_, left, bottom + mm(kAxisBottomMm) + mm(kLegendMm) - mm(1.5), style,
                       !report_.ground.empty());
}

void ReportWriter::paintSheetPage(int index)
{
    // The painter starts at the paper's corner: the sheet's page has no margins.
    PainterSheetSink sink(painter_, PainterSheetSink::paperTransform(sheets()->paperHeight(), dotsPerMm_));
    sheets()->draw(index, sink);
}

void ReportWriter::paintTablePage(const TableLayout& layout, int page)
{
    const ReportTable& table = *layout.table;
    paintFrame(layout.title, layout.pages > 1 ? QStringLiteral("（续表 %1 / %2）").arg(page + 1).arg(layout.pages)
                                              : QString());
    painter_.save();
    const double padding = mm(kCellPaddingMm);
    const double left = page_.left();
    double y = page_.top() + mm(kHeaderMm);
    const double right = left + std::accumulate(layout.columnWidths.begin(), layout.columnWidths.end(), 0.0);
    QPen thin(Qt::black, mm(0.15));
    QPen bold(Qt::black, mm(0.3));

    // The header row, on every page.
    painter_.fillRect(QRectF(left, y, right - left, layout.headerHeight), QColor(232, 236, 242));
    painter_.setFont(layout.headerFont);
    painter_.setPen(Qt::black);
    double x = left;
    for (std::size_t c = 0; c < table.header.size(); ++c) {
        const QRectF cell(x, y, layout.columnWidths[c], layout.headerHeight);
        painter_.drawText(cell, Qt::AlignCenter, fromUtf8(table.header[c]));
        x += layout.columnWidths[c];
    }
    const double headerTop = y;
    y += layout.headerHeight;

    const std::size_t first = std::size_t(page) * std::size_t(layout.rowsPerPage);
    const std::size_t last = std::min(table.rows.size(), first + std::size_t(layout.rowsPerPage));
    painter_.setFont(layout.font);
    const QFontMetricsF metrics(layout.font, &device_);
    for (std::size_t r = first; r < last; ++r) {
        const auto& row = table.rows[r];
        x = left;
        for (std::size_t c = 0; c < table.header.size(); ++c) {
            const QRectF cell(x + padding, y, layout.columnWidths[c] - 2 * padding, layout.rowHeight);
            if (c < row.size()) {
                const bool number = std::holds_alternative<Fixed3>(row[c]);
                const QString text =
                    metrics.elidedText(fromUtf8(cellText(row[c])), Qt::ElideRight, cell.width());
                painter_.drawText(cell, Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft), text);
            }
            x += layout.columnWidths[c];
        }
        y += layout.rowHeight;
        painter_.setPen(thin);
        painter_.drawLine(QPointF(left, y), QPointF(right, y));
        painter_.setPen(Qt::black);
    }

    painter_.setPen(thin);
    x = left;
    for (std::size_t c = 0; c + 1 < table.header.size(); ++c) {
        x += layout.columnWidths[c];
        painter_.drawLine(QPointF(x, headerTop), QPointF(x, y));
    }
    painter_.setPen(bold);
    painter_.drawLine(QPointF(left, headerTop + layout.headerHeight), QPointF(right, headerTop + layout.headerHeight));
    painter_.drawRect(QRectF(left, headerTop, right - left, y - headerTop));
    painter_.restore();
}

int ReportWriter::write()
{
    // Plan every page first: the footers give the page count.
    std::vector<ProfileSheet> sheets;
    if (!report_.sheets && report_.alignment && report_.horizontalScale > 0 && report_.verticalScale > 0) {
        const QRectF landscape = pageRect(QPageLayout::Landscape);
        const double widthMm = landscape.width() / dotsPerMm_ - kAxisLeftMm - kAxisRightMm;
        const double heightMm = landscape.height() / dotsPerMm_ - kHeaderMm - kFooterMm - kAxisTopMm - kAxisBottomMm
                                - kLegendMm;
        sheets = profileSheets(*report_.alignment, &report_.ground, widthMm, heightMm, report_.horizontalScale,
                               report_.verticalScale);
    }
    std::vector<TableLayout> tables;
    if (!report_.curveTable.header.empty() && !report_.curveTable.rows.empty())
        tables.push_back(layOutTable(report_.curveTable, QStringLiteral("纵坡、竖曲线表")));
    if (!report_.stationTable.header.empty() && !report_.stationTable.rows.empty())
        tables.push_back(layOutTable(report_.stationTable, QStringLiteral("逐桩设计高程表")));

    const int sheetPages = report_.sheets ? report_.sheets->count() : 0;
    pageCount_ = int(sheets.size()) + sheetPages;
    for (const TableLayout& table : tables)
        pageCount_ += table.pages;
    if (pageCount_ == 0)
        return 0;

    for (int k = 0; k < sheetPages; ++k) {
        if (!startPage(QPageLayout::Landscape, true))
            return 0;
        paintSheetPage(k);
    }
    for (const ProfileSheet& sheet : sheets) {
        if (!startPage(QPageLayout::Landscape))
            return 0;
        paintSheet(sheet);
    }
    for (const TableLayout& table : tables) {
        for (int page = 0; page < table.pages; ++page) {
            if (!startPage(table.orientation))
                return 0;
            paintTablePage(table, page);
        }
    }
    painter_.end();
    return pageNumber_;
}

}  // namespace

int paintProfileReport(QPagedPaintDevice& device, const ProfileReport& report)
{
    ReportWriter writer(device, report);
    return writer.write();
}

}  // namespace talvenor
