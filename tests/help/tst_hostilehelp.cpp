// A help file is input like any other, and one may come with a drive: whatever it
// holds, showing it neither crashes nor hangs the program, reads no file outside its
// own folder, and takes time in proportion to its size.

#include "Fixtures.h"
#include "TestEnvironment.h"
#include "help/HelpFile.h"
#include "help/HelpPicture.h"
#include "help/HelpWindow.h"
#include "help/HtmlBounds.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>
#include <memory>

namespace {

// Work that is linear in the input finishes in a fraction of this on the slowest
// machine; the faults it catches took from a minute to forever.
constexpr qint64 LinearTimeMs = 10000;

QString helpWith(const QString& body, const QString& keywords = QStringLiteral("topic")) {
    return QStringLiteral("<html><head><title>Hostile Help</title></head><body>"
                          "<section id=\"topic\" data-context=\"1\" data-keywords=\"") +
           keywords + QStringLiteral("\"><h1>Topic</h1>") + body + QStringLiteral("</section></body></html>");
}

QString nested(const QString& open, const QString& close, int depth, const QString& inside) {
    return open.repeated(depth) + inside + close.repeated(depth);
}

QByteArray png(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// The deepest nesting of elements in a piece of HTML, counted by its tags.
int depthOf(const QString& html) {
    int depth = 0;
    int deepest = 0;
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        if (html.mid(at, 2) == QLatin1String("</"))
            --depth;
        else if (html.at(at + 1).isLetter() && !html.mid(at, 4).startsWith(QLatin1String("<img")))
            deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

} // namespace

class TestHostileHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void hostileTopicsShowAtOnce_data();
    void hostileTopicsShowAtOnce();
    void boundsKeepOrdinaryTopics_data();
    void boundsKeepOrdinaryTopics();
    void programsOwnHelpIsShownAsWritten();
    void largeFileIsNotRead();
    void indexOfManyKeywordsIsQuick();
    void manyAmpersandsAreQuick();
    void picturesOnlyFromTheHelpFolder_data();
    void picturesOnlyFromTheHelpFolder();
    void topicShowsNoPictureFromElsewhere();

private:
    QString folder() const { return m_env->root() + QStringLiteral("/help"); }
    QString outside() const { return m_env->root() + QStringLiteral("/outside.png"); }

    std::unique_ptr<TestEnvironment> m_env;
};

void TestHostileHelp::init() {
    m_env = std::make_unique<TestEnvironment>();
    QDir().mkpath(folder() + QStringLiteral("/vlmhelp"));
}

void TestHostileHelp::cleanup() {
    delete HelpWindow::instance();
    m_env.reset();
}

// Ten thousand nested tables ended the program inside Qt's text layout; a hundred
// thousand nested blocks never showed. These and the other shapes that Qt's layout
// takes time for in the square of their number show at once, their text whole.
void TestHostileHelp::hostileTopicsShowAtOnce_data() {
    QTest::addColumn<QString>("body");
    QTest::newRow("10,000 nested tables")
        << nested(QStringLiteral("<table><tr><td>"), QStringLiteral("</td></tr></table>"), 10000,
                  QStringLiteral("deep inside"));
    QTest::newRow("100,000 nested blocks")
        << nested(QStringLiteral("<div>"), QStringLiteral("</div>"), 100000, QStringLiteral("deep inside"));
    QTest::newRow("100,000 list items never ended") << QStringLiteral("<ul>") +
                                                           QStringLiteral("<li>item").repeated(100000) +
                                                           QStringLiteral("deep inside");
    QTest::newRow("20,000 pictures") << QStringLiteral("<img src=\"vlmhelp/none.png\">").repeated(20000) +
                                            QStringLiteral("deep inside");
    QTest::newRow("100,000 end tags without a start")
        << QStringLiteral("</table>").repeated(100000) + QStringLiteral("deep inside");
    QTest::newRow("a word of a million letters")
        << QStringLiteral("<p>") + QString(1000000, u'x') + QStringLiteral(" deep inside</p>");
}

void TestHostileHelp::hostileTopicsShowAtOnce() {
    QFETCH(QString, body);
    QElapsedTimer timer;
    timer.start();
    const HelpFile file = HelpFile::parse(helpWith(body), folder());
    QVERIFY(depthOf(file.page(file.topics().at(0))) <= HtmlBounds::MaxDepth + 3);
    HelpWindow& window = HelpWindow::open(QStringLiteral("hostile.hlp"), file);
    window.showTopic(QStringLiteral("topic"));
    window.present();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.TopicView->viewport()->repaint();
    QVERIFY(window.TopicView->toPlainText().contains(QStringLiteral("deep inside")));
    QVERIFY2(timer.elapsed() < LinearTimeMs, qPrintable(QString::number(timer.elapsed())));
}

// A topic within the bounds is passed on as it is, bar an end tag left out where a
// browser takes it as read; past the bounds tags are left out and long words get a
// place to break, but no text is lost.
void TestHostileHelp::boundsKeepOrdinaryTopics_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("bounded");
    const QString table = QStringLiteral("<table border=\"1\"><tr><th>A</th><td>b<br>c</td></tr></table>");
    QTest::newRow("table") << table << table;
    QTest::newRow("comment and picture") << "<p>a <!-- x --> <img src=\"p.png\"/> b</p>"
                                         << "<p>a <!-- x --> <img src=\"p.png\"/> b</p>";
    QTest::newRow("text with a lone angle bracket") << "<p>1 < 2</p>"
                                                    << "<p>1 < 2</p>";
    QTest::newRow("list items left open") << "<ul><li>one<li>two</ul>"
                                          << "<ul><li>one</li><li>two</li></ul>";
    QTest::newRow("cells and rows left open")
        << "<table><tr><td>a<td>b<tr><td>c</table>"
        << "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>";
    // Text stays in the deepest cell there is room for, not in a row without a cell.
    QTest::newRow("tables deeper than the bound")
        << nested(QStringLiteral("<table><tr><td>"), QStringLiteral("</td></tr></table>"), 12,
                  QStringLiteral("x"))
        << nested(QStringLiteral("<table><tr><td>"), QStringLiteral("</td></tr></table>"), 10,
                  QStringLiteral("x"));
    QTest::newRow("deeper than the bound")
        << nested(QStringLiteral("<b>"), QStringLiteral("</b>"), 40, QStringLiteral("x"))
        << nested(QStringLiteral("<b>"), QStringLiteral("</b>"), 32, QStringLiteral("x"));
    QTest::newRow("more elements than the bound")
        << QStringLiteral("<b>x</b> ").repeated(2001) << QStringLiteral("<b>x</b> ").repeated(2000) + "x ";
    const QString zwsp(QChar(0x200B));
    QTest::newRow("a word of 450 letters")
        << QString(450, u'x') << QString(200, u'x') + zwsp + QString(200, u'x') + zwsp + QString(50, u'x');
    QTest::newRow("a reference is not cut") << QString(198, u'x') + QStringLiteral("&amp;y")
                                            << QString(198, u'x') + QStringLiteral("&amp;") + zwsp + u'y';
}

void TestHostileHelp::boundsKeepOrdinaryTopics() {
    QFETCH(QString, html);
    QFETCH(QString, bounded);
    QCOMPARE(HtmlBounds::bounded(html), bounded);
}

void TestHostileHelp::programsOwnHelpIsShownAsWritten() {
    const auto help = HelpFile::load(QStringLiteral(VLM_SOURCE_DIR "/assets/help/vlmhelp.hlp"));
    QVERIFY(help);
    for (const HelpTopic& topic : help->topics())
        QCOMPARE(HtmlBounds::bounded(topic.body), topic.body);
}

// A file larger than any help is not read at all.
void TestHostileHelp::largeFileIsNotRead() {
    const QString path = folder() + QStringLiteral("/large.hlp");
    QVERIFY(TestEnvironment::writeFile(path, helpWith(QString(1024 * 1024, u'x')).toUtf8()));
    QVERIFY(!HelpFile::load(path));
    QVERIFY(TestEnvironment::writeFile(path, helpWith(QStringLiteral("small")).toUtf8()));
    QVERIFY(HelpFile::load(path));
}

// The index of 40,000 keywords took 51 seconds to build.
void TestHostileHelp::indexOfManyKeywordsIsQuick() {
    QString sections;
    for (int topic = 0; topic < 2000; ++topic) {
        QStringList keywords;
        for (int k = 0; k < 20; ++k)
            keywords << QStringLiteral("keyword %1").arg((topic * 20 + k) % 30000);
        sections += QStringLiteral("<section id=\"t%1\" data-keywords=\"%2\"><h1>Topic %1</h1></section>")
                        .arg(topic)
                        .arg(keywords.join(u';'));
    }
    QElapsedTimer timer;
    timer.start();
    const HelpFile file =
        HelpFile::parse(QStringLiteral("<html><body>") + sections + QStringLiteral("</body></html>"));
    HelpWindow& window = HelpWindow::open(QStringLiteral("many.hlp"), file);
    window.showIndex(QStringLiteral("keyword 2"));
    QVERIFY2(timer.elapsed() < LinearTimeMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(file.index().size(), 40000);
    QCOMPARE(window.KeywordList->count(), 40000);
    // 10,000 keywords lead to two topics each, and say which.
    QCOMPARE(file.topicsForKeyword(QStringLiteral("KEYWORD 5")), QStringList({"t0", "t1500"}));
    QCOMPARE(file.index().at(file.indexRowFor(QStringLiteral("keyword 5"))).text,
             QStringLiteral("keyword 5 (Topic 0)"));
}

// Text full of "&" that starts no reference was read in quadratic time.
void TestHostileHelp::manyAmpersandsAreQuick() {
    QElapsedTimer timer;
    timer.start();
    const HelpFile file = HelpFile::parse(helpWith(QString(), QStringLiteral("&").repeated(2000000) + u';'));
    QVERIFY2(timer.elapsed() < LinearTimeMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(file.index().size(), 1);
}

// Only a regular file of bounded size in the help file's folder (or below it) is a
// picture of the help; anything else shows nothing, and nothing else is read.
void TestHostileHelp::picturesOnlyFromTheHelpFolder_data() {
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a picture in its folder") << "vlmhelp/picture.png" << true;
    QTest::newRow("another spelling of it") << "vlmhelp/./picture.png" << true;
    QTest::newRow("an absolute path") << "<outside>" << false;
    QTest::newRow("a file: URL") << "file://<outside>" << false;
    QTest::newRow("climbing out") << "../outside.png" << false;
    QTest::newRow("a link out of the folder") << "vlmhelp/link.png" << false;
    QTest::newRow("a device") << "/dev/zero" << false;
    QTest::newRow("a named pipe") << "vlmhelp/pipe.png" << false;
    QTest::newRow("a folder") << "vlmhelp" << false;
    QTest::newRow("too large a file") << "vlmhelp/huge.png" << false;
    QTest::newRow("data in the link") << "data:image/png;base64,iVBORw0KGgo=" << false;
    QTest::newRow("a web address") << "https://example.org/picture.png" << false;
}

void TestHostileHelp::picturesOnlyFromTheHelpFolder() {
    QFETCH(QString, reference);
    QFETCH(bool, shown);
    QVERIFY(
        TestEnvironment::writeFile(folder() + QStringLiteral("/vlmhelp/picture.png"), png(QSize(20, 10))));
    QVERIFY(TestEnvironment::writeFile(outside(), png(QSize(30, 30))));
    QVERIFY(QFile::link(outside(), folder() + QStringLiteral("/vlmhelp/link.png")));
    QByteArray huge = png(QSize(20, 10));
    huge.append(QByteArray(HelpPicture::MaxFileSize, '\0'));
    QVERIFY(TestEnvironment::writeFile(folder() + QStringLiteral("/vlmhelp/huge.png"), huge));
    const NamedPipe pipe(folder() + QStringLiteral("/vlmhelp/pipe.png"));
    QVERIFY(pipe.isValid());

    const QImage picture =
        HelpPicture::load(folder(), QUrl(reference.replace(QStringLiteral("<outside>"), outside())));
    QCOMPARE(picture.isNull(), !shown);
    if (shown)
        QCOMPARE(picture.size(), QSize(20, 10));
    QVERIFY(!pipe.releasedAReader());
}

// Shown in a topic, a picture from elsewhere is neither read by the help window nor
// by Qt in its place.
void TestHostileHelp::topicShowsNoPictureFromElsewhere() {
    QVERIFY(
        TestEnvironment::writeFile(folder() + QStringLiteral("/vlmhelp/picture.png"), png(QSize(20, 10))));
    QVERIFY(TestEnvironment::writeFile(outside(), png(QSize(30, 30))));
    const NamedPipe pipe(folder() + QStringLiteral("/vlmhelp/pipe.png"));
    const QString body = QStringLiteral("<p><img src=\"vlmhelp/picture.png\"><img src=\"%1\">"
                                        "<img src=\"/dev/zero\"><img src=\"vlmhelp/pipe.png\"></p>")
                             .arg(outside());
    const HelpFile file = HelpFile::parse(helpWith(body), folder());
    HelpWindow& window = HelpWindow::open(QStringLiteral("pictures.hlp"), file);
    window.showTopic(QStringLiteral("topic"));
    window.present();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.TopicView->viewport()->repaint();

    QTextDocument* document = window.TopicView->document();
    const auto shown = [document](const QString& name) {
        return document->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().size();
    };
    QCOMPARE(shown(QStringLiteral("vlmhelp/picture.png")), QSize(20, 10));
    QVERIFY(shown(outside()) != QSize(30, 30));
    QVERIFY(shown(QStringLiteral("/dev/zero")).width() < 100);
    QVERIFY(!pipe.releasedAReader());
}

QTEST_MAIN(TestHostileHelp)
#include "tst_hostilehelp.moc"
