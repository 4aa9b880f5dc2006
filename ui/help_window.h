#pragma once

#include <QWidget>

class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace talvenor {

// The user guide built into the program (Markdown, UTF-8), and the folder
// of the resources its pictures are found in.
QString userGuideText();
inline const QString kUserGuideResourceFolder = QStringLiteral(":/guide");

// The user guide in a window of its own: its headings in a list beside the
// text, a click on one scrolls the text to it. Esc and Ctrl+W close it.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Talvenor 用户手册");

    explicit HelpWindow(QWidget* parent = nullptr);

    QTextBrowser& browser() const { return *browser_; }
    QTreeWidget& headings() const { return *headings_; }
    // Scrolls the text to the heading with this text; false when there is none.
    bool showHeading(const QString& heading);

private:
    void listHeadings();
    void scrollToHeading(QTreeWidgetItem* item);
    void fitPictures(int maxWidth);

    QTextBrowser* browser_ = nullptr;
    QTreeWidget* headings_ = nullptr;
};

}  // namespace talvenor
