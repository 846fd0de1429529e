#include "help/HelpTopicView.h"

#include "help/HelpPicture.h"

namespace {

// Shown for a picture that may not be shown. Never a null image: for that Qt would
// read the named file itself.
QImage placeholder() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

HelpTopicView::HelpTopicView(const QString& helpFolder, QWidget* parent)
    : QTextBrowser(parent), m_helpFolder(helpFolder) {}

// Never an empty answer either: for that the document would read the file itself.
QVariant HelpTopicView::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource)
        return QByteArray();
    const QImage picture = HelpPicture::load(m_helpFolder, name);
    return picture.isNull() ? placeholder() : picture;
}
