/*
 * Builds the single help viewer window: a row of Contents, Index and Back buttons above a stack
 * holding the topic view and the index page. OneWindow<HelpWindow> holds the one instance. open
 * keeps it for the same name, or releases and closes it before loading another. Topics are shown
 * by id from the window's own HelpFile, and each topic shown is appended to m_history, which
 * goBack and updateBack read. Links, the Contents button and index choices all end in showTopic.
 */
#include "help/HelpWindow.h"

#include "app/Icons.h"
#include "help/HelpTopicView.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/OneWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPushButton* toolButton(QWidget* parent, QBoxLayout* row, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

HelpWindow* HelpWindow::instance() {
    return OneWindow<HelpWindow>::get();
}

HelpWindow& HelpWindow::open(const QString& name, const HelpFile& file) {
    if (HelpWindow* open = instance()) {
        // The same name, letter case ignored, keeps the open window with its history and current
        // page, and the file passed in is not used then.
        if (open->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return *open;
        // The old window is released from OneWindow before it is closed, and a newly loaded window
        // takes its place.
        OneWindow<HelpWindow>::release(open);
        open->close();
    }
    return OneWindow<HelpWindow>::load(name, file);
}

HelpWindow::HelpWindow(const QString& name, const HelpFile& file)
    : QWidget(nullptr, Qt::Window), m_name(name), m_file(file) {
    setObjectName(QStringLiteral("HelpWindow"));
    // The window is deleted when closed, so a closed viewer does not linger as a hidden widget.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(file.title().isEmpty() ? QStringLiteral("Help") : file.title());
    setWindowIcon(QIcon(Icons::pixmap(Icon::Program)));

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    ContentsButton = toolButton(this, buttons, QStringLiteral("ContentsButton"), QStringLiteral("&Contents"));
    IndexButton = toolButton(this, buttons, QStringLiteral("IndexButton"), QStringLiteral("&Index"));
    BackButton = toolButton(this, buttons, QStringLiteral("BackButton"), QStringLiteral("&Back"));
    buttons->addStretch();
    layout->addLayout(buttons);

    TopicView = new HelpTopicView(file.folder(), this);
    TopicView->setObjectName(QStringLiteral("TopicView"));
    TopicView->setAccessibleName(QStringLiteral("Help topic"));
    // The browser follows no link itself; anchorClicked hands every link to followLink, which
    // takes only "#id".
    TopicView->setOpenLinks(false);
    TopicView->document()->setDefaultFont(Fonts::arial(10));
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(TopicView);
    // This is built after m_file is set in the initializer list, because the keyword list is
    // filled from its index.
    m_indexPage = buildIndexPage();
    m_pages->addWidget(m_indexPage);
    layout->addWidget(m_pages);

    connect(ContentsButton, &QPushButton::clicked, this, &HelpWindow::showContents);
    connect(IndexButton, &QPushButton::clicked, this, [this] { showIndex(); });
    connect(BackButton, &QPushButton::clicked, this, &HelpWindow::goBack);
    connect(TopicView, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    // Back starts disabled, since the topic view is the current page and the history is empty.
    updateBack();
    placeOnScreen();
}

// The steps of the index as Windows help words them.
QWidget* HelpWindow::buildIndexPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* typeLabel =
        new QLabel(QStringLiteral("&1  Type the first few letters of the word you're looking for."), page);
    SearchBox = new QLineEdit(page);
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    typeLabel->setBuddy(SearchBox);
    auto* pickLabel =
        new QLabel(QStringLiteral("&2  Click the index entry you want, and then click Display."), page);
    KeywordList = new QListWidget(page);
    KeywordList->setObjectName(QStringLiteral("KeywordList"));
    KeywordList->setAccessibleName(QStringLiteral("Index entries"));
    pickLabel->setBuddy(KeywordList);
    QStringList entries;
    entries.reserve(m_file.index().size());
    for (const HelpIndexEntry& entry : m_file.index())
        entries << entry.text;
    KeywordList->addItems(entries);
    DisplayButton = new QPushButton(QStringLiteral("&Display"), page);
    DisplayButton->setObjectName(QStringLiteral("DisplayButton"));
    DisplayButton->setAutoDefault(false);
    auto* displayRow = new QHBoxLayout;
    displayRow->addStretch();
    displayRow->addWidget(DisplayButton);
    layout->addWidget(typeLabel);
    layout->addWidget(SearchBox);
    layout->addWidget(pickLabel);
    layout->addWidget(KeywordList);
    layout->addLayout(displayRow);

    // Each edit selects the row that indexRowFor picks and scrolls it to the top. For an empty
    // index the row is -1, which clears the selection and gives no item, so nothing scrolls.
    connect(SearchBox, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int row = m_file.indexRowFor(text);
        KeywordList->setCurrentRow(row);
        if (QListWidgetItem* item = KeywordList->item(row))
            KeywordList->scrollToItem(item, QAbstractItemView::PositionAtTop);
    });
    // Return in the box, activating an entry and the Display button all lead to the same
    // displaySelected.
    connect(SearchBox, &QLineEdit::returnPressed, this, &HelpWindow::displaySelected);
    connect(KeywordList, &QListWidget::itemActivated, this, &HelpWindow::displaySelected);
    connect(DisplayButton, &QPushButton::clicked, this, &HelpWindow::displaySelected);
    return page;
}

// At the right of the screen, wide enough for the pictures of the main window.
void HelpWindow::placeOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Aims for 600x640 but stays at least 40 by 80 short of the area. On a 1024x768 area it keeps
    // 600x640 and lands at x = 1023 - 600 - 20 = 403, y = top + 40.
    const QSize wanted = QSize(600, 640).boundedTo(area.size() - QSize(40, 80));
    resize(wanted);
    move(area.right() - wanted.width() - 20, area.top() + 40);
}

void HelpWindow::showTopic(const QString& id) {
    const HelpTopic* topic = m_file.topic(id);
    if (!topic)
        return;
    // The same id twice in a row is recorded once, so showing the current topic again, as goBack
    // does, does not grow the history.
    if (m_history.isEmpty() || m_history.constLast() != id)
        m_history << id;
    TopicView->setHtml(m_file.page(*topic));
    m_pages->setCurrentWidget(TopicView);
    updateBack();
}

void HelpWindow::showIndex(const QString& typed) {
    SearchBox->setText(typed);
    // Empty text selects the first entry, since every keyword starts with it; the row is -1 when
    // the index is empty.
    KeywordList->setCurrentRow(m_file.indexRowFor(typed));
    m_pages->setCurrentWidget(m_indexPage);
    SearchBox->setFocus();
    // On the index, Back is enabled once any topic has been shown, so there is one to return to.
    updateBack();
}

void HelpWindow::showKeyword(const QString& keyword) {
    // A blank keyword goes straight to the index without a lookup; no topic or several topics also
    // land on the index with the keyword typed in.
    const QStringList topics = keyword.trimmed().isEmpty() ? QStringList() : m_file.topicsForKeyword(keyword);
    if (topics.size() == 1)
        showTopic(topics.constFirst());
    else
        showIndex(keyword);
}

void HelpWindow::present() {
    show();
    raise();
    activateWindow();
}

QString HelpWindow::currentTopic() const {
    return m_pages->currentWidget() == TopicView && !m_history.isEmpty() ? m_history.constLast() : QString();
}

void HelpWindow::showContents() {
    // Context number 1 marks the contents; a file without that topic leaves the view unchanged.
    if (const HelpTopic* contents = m_file.topicForContext(1))
        showTopic(contents->id);
}

// From the index back to the topic it was opened over; from a topic to the one before.
void HelpWindow::goBack() {
    // On the index, the last history entry is the topic it was opened over. takeLast removes it
    // and showTopic appends it again, so [A, B] stays [A, B] with B shown.
    if (m_pages->currentWidget() != TopicView) {
        if (!m_history.isEmpty())
            showTopic(m_history.takeLast());
        return;
    }
    // From a topic, [A, B] drops B, then takes A so that showTopic re-appends it, giving [A]; with
    // fewer than two entries nothing precedes the current topic.
    if (m_history.size() < 2)
        return;
    m_history.removeLast();
    showTopic(m_history.takeLast());
}

void HelpWindow::displaySelected() {
    const int row = KeywordList->currentRow();
    // A row of -1 (nothing selected) or a row past the index does nothing.
    if (row >= 0 && row < m_file.index().size())
        showTopic(m_file.index().at(row).topicId);
}

// Links between topics are "#id"; other links are not followed.
void HelpWindow::followLink(const QUrl& link) {
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment())
        showTopic(link.fragment());
}

void HelpWindow::updateBack() {
    const bool onIndex = m_pages->currentWidget() != TopicView;
    // On a topic, Back needs one before it (size > 1); on the index, any shown topic is enough.
    BackButton->setEnabled(onIndex ? !m_history.isEmpty() : m_history.size() > 1);
}
