#include "ui/profile/profile_report.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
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

namespace talvenor {

namespace {

constexpr double kMarginMm = 12;
constexpr double kHeaderMm = 12;  // title line and the rule under it
constexpr double kFooterMm = 9;   // file name and page number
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

// Text is measured at this resolution whatever the output, so that a
// printer, its preview and a PDF writer break the tables at the same rows.
constexpr double kLayoutDpi = 1200;

// A table laid out for the job's pages; lengths in millimetres.
struct TableLayout {
    const ReportTable* table = nullptr;
    QString title;
    QFont font;
    QFont headerFont;
    std::vector<double> columnWidths;
    double rowHeight = 0;
    double headerHeight = 0;
    int rowsPerPage = 1;
    int pages = 0;
};

// One page of the plan: a sheet of the set or a page of a table.
struct PlannedPage {
    enum class Kind { Sheet, Table } kind = Kind::Sheet;
    int index = 0;  // the sheet or the table
    int page = 0;   // within a table
};

// Where every page of a report goes and what it holds. Print, its preview
// and PDF follow this one plan: a printer keeps the page layout it starts a
// job with, so the whole job is on one paper (the sheets' when there are
// any, else A4 across) and the plan depends on nothing of the device.
class ReportPlan {
public:
    explicit ReportPlan(const ProfileReport& report);

    const SheetSet* sheets() const { return report_.sheets.get(); }
    QPageLayout pageLayout() const;
    // The area inside the margins, mm.
    QSizeF paintSize() const;
    const std::vector<PlannedPage>& pages() const { return pages_; }
    const std::vector<TableLayout>& tables() const { return tables_; }
    ReportPageHeading heading(const PlannedPage& page) const;

private:
    TableLayout layOutTable(const ReportTable& table, const QString& title) const;

    const ProfileReport& report_;
    QImage measure_;  // the device text is measured on
    std::vector<TableLayout> tables_;
    std::vector<PlannedPage> pages_;
};

ReportPlan::ReportPlan(const ProfileReport& report) : report_(report), measure_(1, 1, QImage::Format_RGB32)
{
    const int dotsPerMetre = int(std::lround(kLayoutDpi / 0.0254));
    measure_.setDotsPerMeterX(dotsPerMetre);
    measure_.setDotsPerMeterY(dotsPerMetre);
    if (!report_.curveTable.header.empty() && !report_.curveTable.rows.empty())
        tables_.push_back(layOutTable(report_.curveTable, QStringLiteral("纵坡、竖曲线表")));
    if (!report_.stationTable.header.empty() && !report_.stationTable.rows.empty())
        tables_.push_back(layOutTable(report_.stationTable, QStringLiteral("逐桩设计高程表")));
    if (!report_.planCurveTable.header.empty() && !report_.planCurveTable.rows.empty())
        tables_.push_back(layOutTable(report_.planCurveTable, QStringLiteral("直线、曲线及转角表")));
    if (!report_.coordinateTable.header.empty() && !report_.coordinateTable.rows.empty())
        tables_.push_back(layOutTable(report_.coordinateTable, QStringLiteral("逐桩坐标表")));

    const int sheetPages = sheets() ? sheets()->count() : 0;
    for (int k = 0; k < sheetPages; ++k)
        pages_.push_back({PlannedPage::Kind::Sheet, k, 0});
    for (int t = 0; t < int(tables_.size()); ++t)
        for (int page = 0; page < tables_[t].pages; ++page)
            pages_.push_back({PlannedPage::Kind::Table, t, page});
}

QPageLayout ReportPlan::pageLayout() const
{
    if (sheets())
        return sheetPageLayout(*sheets());
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

QSizeF ReportPlan::paintSize() const
{
    if (sheets())
        return {sheets()->paperWidth() - 2 * kMarginMm, sheets()->paperHeight() - 2 * kMarginMm};
    return pageLayout().paintRect(QPageLayout::Millimeter).size();
}

ReportPageHeading ReportPlan::heading(const PlannedPage& page) const
{
    if (page.kind == PlannedPage::Kind::Sheet)
        return {QStringLiteral("纵断面设计图"), {}};
    // A table's first page carries its title alone; the pages after it say
    // they continue it.
    const TableLayout& table = tables_[std::size_t(page.index)];
    if (page.page == 0)
        return {table.title, {}};
    return {table.title, QStringLiteral("续表（第 %1 页，共 %2 页）").arg(page.page + 1).arg(table.pages)};
}

TableLayout ReportPlan::layOutTable(const ReportTable& table, const QString& title) const
{
    TableLayout layout;
    layout.table = &table;
    layout.title = title;
    const std::size_t columns = table.header.size();
    const double dotsPerMm = kLayoutDpi / 25.4;
    const double available = paintSize().width();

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
        const QFontMetricsF body(reportFont(pointSize), &measure_);
        const QFontMetricsF header(reportFont(pointSize, true), &measure_);
        std::vector<double> widths(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            widths[c] = std::max(header.horizontalAdvance(fromUtf8(table.header[c])),
                                 body.horizontalAdvance(fromUtf8(longest[c])))
                            / dotsPerMm
                        + 2 * kCellPaddingMm;
        }
        return widths;
    };
    auto total = [](const std::vector<double>& widths) { return std::accumulate(widths.begin(), widths.end(), 0.0); };

    // Too wide for the page: a smaller type, down to 6 points.
    double pointSize = 9;
    std::vector<double> widths = measure(pointSize);
    while (total(widths) > available && pointSize > 6) {
        pointSize -= 0.5;
        widths = measure(pointSize);
    }
    // The spare width is shared out so the table fills the line.
    const double sum = total(widths);
    for (double& w : widths)
        w *= available / sum;
    layout.columnWidths = widths;
    layout.font = reportFont(pointSize);
    layout.headerFont = reportFont(pointSize, true);
    const QFontMetricsF metrics(layout.font, &measure_);
    layout.rowHeight = std::ceil(metrics.height() * 1.45) / dotsPerMm;
    layout.headerHeight = std::ceil(metrics.height() * 1.9) / dotsPerMm;
    const double tableHeight = paintSize().height() - kHeaderMm - kFooterMm;
    layout.rowsPerPage = std::max(1, int((tableHeight - layout.headerHeight) / layout.rowHeight));
    layout.pages = std::max<int>(1, int((table.rows.size() + layout.rowsPerPage - 1) / layout.rowsPerPage));
    return layout;
}

class ReportWriter {
public:
    ReportWriter(QPagedPaintDevice& device, const ProfileReport& report)
        : device_(device), report_(report), plan_(report)
    {
        dotsPerMm_ = device_.logicalDpiX() / 25.4;
    }

    int write();

private:
    const SheetSet* sheets() const { return plan_.sheets(); }
    // The painter's printable area on the job's pages, device units.
    QRectF pageRect() const;
    double mm(double millimetres) const { return millimetres * dotsPerMm_; }
    bool startPage();
    void paintFrame(const ReportPageHeading& heading);
    void paintSheetPage(int index);
    void paintTablePage(const TableLayout& layout, int page);

    QPagedPaintDevice& device_;
    const ProfileReport& report_;
    ReportPlan plan_;
    double dotsPerMm_ = 1;
    QPainter painter_;
    QRectF page_;  // the painter's printable area on the current page
    int pageNumber_ = 0;
    int pageCount_ = 0;
};

QRectF ReportWriter::pageRect() const
{
    if (sheets()) {
        // The full page of the sheets' paper, less the margins.
        return QRectF(mm(kMarginMm), mm(kMarginMm), mm(sheets()->paperWidth() - 2 * kMarginMm),
                      mm(sheets()->paperHeight() - 2 * kMarginMm));
    }
    const QRect paint = plan_.pageLayout().paintRectPixels(device_.logicalDpiX());
    return QRectF(0, 0, paint.width(), paint.height());
}

bool ReportWriter::startPage()
{
    if (pageNumber_ == 0) {
        device_.setPageLayout(plan_.pageLayout());
        if (!painter_.begin(&device_))
            return false;
    } else if (!device_.newPage()) {
        return false;
    }
    ++pageNumber_;
    page_ = pageRect();
    painter_.setRenderHint(QPainter::Antialiasing, true);
    return true;
}

void ReportWriter::paintFrame(const ReportPageHeading& heading)
{
    const QString& title = heading.title;
    const QString& note = heading.note;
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

void ReportWriter::paintSheetPage(int index)
{
    // The painter starts at the paper's corner: the sheet's page has no margins.
    PainterSheetSink sink(painter_, PainterSheetSink::paperTransform(sheets()->paperHeight(), dotsPerMm_));
    sheets()->draw(index, sink);
}

void ReportWriter::paintTablePage(const TableLayout& layout, int page)
{
    const ReportTable& table = *layout.table;
    painter_.save();
    const double padding = mm(kCellPaddingMm);
    const double left = page_.left();
    double y = page_.top() + mm(kHeaderMm);
    const double right = left + mm(std::accumulate(layout.columnWidths.begin(), layout.columnWidths.end(), 0.0));
    QPen thin(Qt::black, mm(0.15));
    QPen bold(Qt::black, mm(0.3));

    // The header row, on every page.
    const double headerHeight = mm(layout.headerHeight);
    const double rowHeight = mm(layout.rowHeight);
    std::vector<double> widths;
    for (double w : layout.columnWidths)
        widths.push_back(mm(w));
    painter_.fillRect(QRectF(left, y, right - left, headerHeight), QColor(232, 236, 242));
    painter_.setFont(layout.headerFont);
    painter_.setPen(Qt::black);
    double x = left;
    for (std::size_t c = 0; c < table.header.size(); ++c) {
        const QRectF cell(x, y, widths[c], headerHeight);
        painter_.drawText(cell, Qt::AlignCenter, fromUtf8(table.header[c]));
        x += widths[c];
    }
    const double headerTop = y;
    y += headerHeight;

    const std::size_t first = std::size_t(page) * std::size_t(layout.rowsPerPage);
    const std::size_t last = std::min(table.rows.size(), first + std::size_t(layout.rowsPerPage));
    painter_.setFont(layout.font);
    const QFontMetricsF metrics(layout.font, &device_);
    for (std::size_t r = first; r < last; ++r) {
        const auto& row = table.rows[r];
        x = left;
        for (std::size_t c = 0; c < table.header.size(); ++c) {
            const QRectF cell(x + padding, y, widths[c] - 2 * padding, rowHeight);
            if (c < row.size()) {
                const bool number = std::holds_alternative<Fixed3>(row[c]);
                const QString text =
                    metrics.elidedText(fromUtf8(cellText(row[c])), Qt::ElideRight, cell.width());
                painter_.drawText(cell, Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft), text);
            }
            x += widths[c];
        }
        y += rowHeight;
        painter_.setPen(thin);
        painter_.drawLine(QPointF(left, y), QPointF(right, y));
        painter_.setPen(Qt::black);
    }

    painter_.setPen(thin);
    x = left;
    for (std::size_t c = 0; c + 1 < table.header.size(); ++c) {
        x += widths[c];
        painter_.drawLine(QPointF(x, headerTop), QPointF(x, y));
    }
    painter_.setPen(bold);
    painter_.drawLine(QPointF(left, headerTop + headerHeight), QPointF(right, headerTop + headerHeight));
    painter_.drawRect(QRectF(left, headerTop, right - left, y - headerTop));
    painter_.restore();
}

int ReportWriter::write()
{
    pageCount_ = int(plan_.pages().size());
    if (pageCount_ == 0)
        return 0;
    for (const PlannedPage& page : plan_.pages()) {
        if (!startPage())
            return 0;
        switch (page.kind) {
        case PlannedPage::Kind::Sheet: paintSheetPage(page.index); break;
        case PlannedPage::Kind::Table:
            paintFrame(plan_.heading(page));
            paintTablePage(plan_.tables()[std::size_t(page.index)], page.page);
            break;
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

std::vector<ReportPageHeading> profileReportPages(const ProfileReport& report)
{
    const ReportPlan plan(report);
    std::vector<ReportPageHeading> headings;
    for (const PlannedPage& page : plan.pages())
        headings.push_back(plan.heading(page));
    return headings;
}

}  // namespace talvenor
