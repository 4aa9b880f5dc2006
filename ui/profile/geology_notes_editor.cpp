#include "ui/profile/geology_notes_editor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <set>

#include "calc/station_text.h"

namespace talvenor {
namespace {

enum Column { From, To, Text, ColumnCount };

QString cellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

}  // namespace

GeologyNotesEditor::GeologyNotesEditor(QWidget* parent) : QWidget(parent)
{
    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("geologyNotes"));
    table_->setAccessibleName(QStringLiteral("地质概况"));
    table_->setHorizontalHeaderLabels({QStringLiteral("起点桩号"), QStringLiteral("终点桩号"), QStringLiteral("地质概况")});
    table_->horizontalHeader()->setSectionResizeMode(Text, QHeaderView::Stretch);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->setMinimumHeight(table_->fontMetrics().height() * 7);

    auto* add = new QPushButton(QStringLiteral("添加(&A)"), this);
    add->setObjectName(QStringLiteral("addGeologyNote"));
    auto* remove = new QPushButton(QStringLiteral("删除(&R)"), this);
    remove->setObjectName(QStringLiteral("removeGeologyNote"));
    connect(add, &QPushButton::clicked, this, &GeologyNotesEditor::addRow);
    connect(remove, &QPushButton::clicked, this, &GeologyNotesEditor::removeSelectedRows);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    layout->addLayout(buttons);
}

void GeologyNotesEditor::setNotes(const std::vector<GeologyNote>& notes)
{
    table_->setRowCount(0);
    for (const GeologyNote& note : notes) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        table_->setItem(row, From, new QTableWidgetItem(QString::fromStdString(formatStation(note.from))));
        table_->setItem(row, To, new QTableWidgetItem(QString::fromStdString(formatStation(note.to))));
        table_->setItem(row, Text, new QTableWidgetItem(QString::fromStdString(note.text)));
    }
}

GeologyNotesEditor::Result GeologyNotesEditor::notes() const
{
    Result result;
    std::vector<int> rowOf;  // each note's row, for naming overlaps
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QString from = cellText(table_, row, From);
        const QString to = cellText(table_, row, To);
        const QString text = cellText(table_, row, Text);
        if (from.isEmpty() && to.isEmpty() && text.isEmpty())
            continue;
        const QString where = QStringLiteral("地质概况第 %1 行：").arg(row + 1);
        const std::optional<double> a = parseStation(from.toStdString());
        const std::optional<double> b = parseStation(to.toStdString());
        if (!a || !b) {
            result.problem = where + QStringLiteral("起点桩号和终点桩号须为桩号（如 K1+200 或 1200）");
            return result;
        }
        if (!(*a < *b)) {
            result.problem = where + QStringLiteral("终点桩号须大于起点桩号");
            return result;
        }
        if (text.isEmpty()) {
            result.problem = where + QStringLiteral("没有填写地质概况");
            return result;
        }
        result.notes.push_back({*a, *b, text.simplified().toStdString()});
        rowOf.push_back(row);
    }
    std::vector<std::size_t> order(result.notes.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return result.notes[x].from < result.notes[y].from; });
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (result.notes[order[k]].from < result.notes[order[k - 1]].to) {
            const auto [first, second] = std::minmax(rowOf[order[k - 1]], rowOf[order[k]]);
            result.problem =
                QStringLiteral("地质概况第 %1 行与第 %2 行的桩号范围重叠").arg(first + 1).arg(second + 1);
            return result;
        }
    }
    std::vector<GeologyNote> sorted;
    sorted.reserve(order.size());
    for (std::size_t k : order)
        sorted.push_back(std::move(result.notes[k]));
    result.notes = std::move(sorted);
    return result;
}

void GeologyNotesEditor::addRow()
{
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setCurrentCell(row, From);
    table_->editItem(table_->item(row, From) ? table_->item(row, From) : [&] {
        auto* item = new QTableWidgetItem;
        table_->setItem(row, From, item);
        return item;
    }());
}

void GeologyNotesEditor::removeSelectedRows()
{
    std::set<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    if (rows.empty() && table_->currentRow() >= 0)
        rows.insert(table_->currentRow());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        table_->removeRow(*it);
}

}  // namespace talvenor
