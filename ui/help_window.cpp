#include "ui/help_window.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>

#include <vector>

namespace talvenor {
namespace {

// Pictures wider than this are drawn scaled down to it, so the text needs no
// sideways scrolling in a window of ordinary size.
constexpr int kMaxPictureWidth = 760;
constexpr int kBlockRole = Qt::UserRole;

// A picture as the document loads it: the file's bytes, or an image.
QImage imageOf(const QVariant& resource)
{
    if (resource.typeId() == QMetaType::QImage)
        return resource.value<QImage>();
    if (resource.typeId() == QMetaType::QPixmap)
        return resource.value<QPixmap>().toImage();
    return QImage::fromData(resource.toByteArray());
}

}  // namespace

QString userGuideText()
{
    QFile file(kUserGuideResourceFolder + QStringLiteral("/用户手册.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(kTitle);
    resize(1100, 760);

    headings_ = new QTreeWidget(this);
    headings_->setObjectName(QStringLiteral("helpHeadings"));
    headings_->setAccessibleName(QStringLiteral("目录"));
    headings_->setHeaderHidden(true);
    headings_->setRootIsDecorated(true);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpText"));
    browser_->setAccessibleName(QStringLiteral("用户手册"));
    browser_->setOpenExternalLinks(true);
    browser_->setSearchPaths({kUserGuideResourceFolder});
    browser_->setMarkdown(userGuideText());
    fitPictures(kMaxPictureWidth);
    listHeadings();
    headings_->expandAll();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(headings_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 4);
    splitter->setSizes({250, 850});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(headings_, &QTreeWidget::itemActivated, this, &HelpWindow::scrollToHeading);
    connect(headings_, &QTreeWidget::itemClicked, this, &HelpWindow::scrollToHeading);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
    browser_->setFocus(Qt::OtherFocusReason);
}

// The document's headings below the title, each under the last heading of a
// higher level.
void HelpWindow::listHeadings()
{
    std::vector<QTreeWidgetItem*> parents;  // the last item of each level
    for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 2)
            continue;
        while (!parents.empty() && parents.size() >= std::size_t(level - 1))
            parents.pop_back();
        auto* item = parents.empty() ? new QTreeWidgetItem(headings_) : new QTreeWidgetItem(parents.back());
        item->setText(0, block.text());
        item->setData(0, kBlockRole, block.blockNumber());
        parents.push_back(item);
    }
}

void HelpWindow::scrollToHeading(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QTextBlock block = browser_->document()->findBlockByNumber(item->data(0, kBlockRole).toInt());
    if (!block.isValid())
        return;
    browser_->setTextCursor(QTextCursor(block));
    const QRectF where = browser_->document()->documentLayout()->blockBoundingRect(block);
    browser_->verticalScrollBar()->setValue(int(where.top()));
}

bool HelpWindow::showHeading(const QString& heading)
{
    const QList<QTreeWidgetItem*> found = headings_->findItems(heading, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    headings_->setCurrentItem(found.first());
    scrollToHeading(found.first());
    return true;
}

void HelpWindow::fitPictures(int maxWidth)
{
    QTextDocument* document = browser_->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (!part.charFormat().isImageFormat())
                continue;
            QTextImageFormat picture = part.charFormat().toImageFormat();
            const QImage image = imageOf(document->resource(QTextDocument::ImageResource, QUrl(picture.name())));
            if (image.isNull() || image.width() <= maxWidth)
                continue;
            picture.setWidth(maxWidth);
            picture.setHeight(double(image.height()) * maxWidth / image.width());
            QTextCursor cursor(document);
            cursor.setPosition(part.position());
            cursor.setPosition(part.position() + part.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(picture);
        }
    }
}

}  // namespace talvenor
