/*
 * Builds the image library tree and turns its mouse and keyboard input into signals for the
 * window. Every node goes through addNode, which appends it to m_nodes, so a node's 1-based
 * position is its index there plus one. addFixedNodes has to run first on an empty tree:
 * addUserImport hangs imports under the second node, and removeUserImports trims from position
 * FirstUserImport on.
 */
#include "main_window/ImageLibrary.h"

#include "main_window/ImageList.h"
#include "platform/ui/KeyboardMenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

const QStringList StandardScreenFiles = {QStringLiteral("VanuBoot.bmp"), QStringLiteral("VanuWait.bmp"),
                                         QStringLiteral("VanuShut.bmp"), QStringLiteral("Roreror.bmp")};

constexpr int StandardCategoryIcon = 6;
constexpr int UserCategoryIcon = 7;
constexpr int FileIcon = 8;

} // namespace

ImageLibrary::ImageLibrary(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("TV1"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Q_EMIT nodeClicked(item->text(0)); });
}

void ImageLibrary::addFixedNodes() {
    addNode(nullptr, StandardScreens, StandardCategoryIcon);
    addNode(nullptr, UserImports, UserCategoryIcon);
    for (const QString& file : StandardScreenFiles)
        addNode(m_nodes.at(0), file, FileIcon);
}

void ImageLibrary::addUserImport(const QString& path) {
    // Before addFixedNodes there is no "User imports" node, so the call adds nothing.
    if (m_nodes.size() >= 2)
        addNode(m_nodes.at(1), path, FileIcon);
}

void ImageLibrary::removeUserImports() {
    // Deletes from the end until six nodes remain. With nine nodes the loop runs three times.
    // Deleting an item also takes it out of the tree.
    while (m_nodes.size() >= FirstUserImport)
        delete m_nodes.takeLast();
}

int ImageLibrary::nodeCount() const {
    return static_cast<int>(m_nodes.size());
}

QString ImageLibrary::nodeText(int position) const {
    // Position 0, a negative one or one past the last node gives an empty string.
    if (position < 1 || position > nodeCount())
        return {};
    return m_nodes.at(position - 1)->text(0);
}

QTreeWidgetItem* ImageLibrary::addNode(QTreeWidgetItem* parent, const QString& text, int icon) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setIcon(0, ImageList::icon(icon));
    m_nodes << item;
    return item;
}

bool ImageLibrary::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The tree handles the release before the signal goes out.
        const bool handled = QTreeWidget::viewportEvent(event);
        Q_EMIT rightButtonReleased();
        return handled;
    }
    return QTreeWidget::viewportEvent(event);
}

void ImageLibrary::keyPressEvent(QKeyEvent* event) {
    if (KeyboardMenu::isShiftF10(event)) {
        popUpAtCurrentNode();
        return;
    }
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    // Only a change of current node counts. An arrow key that cannot move further sends nothing.
    if (currentItem() && currentItem() != before)
        Q_EMIT nodeClicked(currentItem()->text(0));
}

// A right click opens the popup at its release (viewportEvent); here only the Menu
// key, which the window system sends as a request for a context menu.
void ImageLibrary::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse)
        popUpAtCurrentNode();
}

void ImageLibrary::popUpAtCurrentNode() {
    const QRect node = currentItem() ? visualItemRect(currentItem()) : QRect();
    // One row height to the right of the node's bottom-left corner. With no current node, or no
    // visible rectangle for it, the viewport's top-left corner is used.
    const QPoint at = node.isValid() ? node.bottomLeft() + QPoint(node.height(), 0) : QPoint(0, 0);
    Q_EMIT menuKeyPressed(viewport()->mapToGlobal(at));
}
