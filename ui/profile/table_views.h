#pragma once

#include <QHeaderView>
#include <QString>
#include <QTableView>

class QLabel;

namespace talvenor {

// A table view as every table of the profile window is set up: alternating
// rows, no word wrap, one fixed height for every row (a long table scrolls
// without measuring rows), interactive column widths.
template <typename View = QTableView>
View* makeTableView(QWidget* parent, const QString& accessibleName)
{
    auto* view = new View(parent);
    view->setAccessibleName(accessibleName);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setDefaultSectionSize(96);
    return view;
}

// A label whose mnemonic moves the focus to `buddy`.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent);

}  // namespace talvenor
