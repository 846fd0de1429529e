// A file manager's part in a drop, for the end-to-end tests: a small window titled
// "Drop source" at a given place that, once the left button is pressed on it, drags
// the files named on its command line as a text/uri-list, offering to copy or move
// them as file managers do. It prints the action the drop ended with ("copy",
// "move", "none") and waits for the next press.
//
//   vlm_dropsource X Y FILE...

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <cstdio>

namespace {

class DropSourceWindow : public QLabel {
public:
    explicit DropSourceWindow(QList<QUrl> files) : m_files(std::move(files)) {
        setWindowTitle(QStringLiteral("Drop source"));
        setText(QStringLiteral("%1 files").arg(m_files.size()));
        setAlignment(Qt::AlignCenter);
        setFixedSize(160, 80);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(m_files);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        const char* name = action == Qt::CopyAction ? "copy" : action == Qt::MoveAction ? "move" : "none";
        std::printf("%s\n", name);
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_files;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 4) {
        std::fputs("usage: vlm_dropsource X Y FILE...\n", stderr);
        return 2;
    }
    QList<QUrl> files;
    for (const QString& file : arguments.mid(3))
        files.append(QUrl::fromLocalFile(file));
    DropSourceWindow window(files);
    window.move(arguments.at(1).toInt(), arguments.at(2).toInt());
    window.show();
    return QApplication::exec();
}
