#pragma once

#include "help/HelpFile.h"

#include <QStringList>
#include <QWidget>

template <typename Window> class OneWindow;

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QUrl;

// The program's help viewer: one window for one help file, with the file's topics,
// a keyword index with a search box, and Contents, Index and Back buttons. It is a
// window of its own, not owned by any other, so it stays usable while another
// window of the program is disabled.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // The open help window, or nullptr.
    static HelpWindow* instance();
    // The help window for a file asked for by this name: the open one when it shows
    // that name, else a new one (hidden until shown) replacing any other.
    static HelpWindow& open(const QString& name, const HelpFile& file);

    const QString& fileName() const { return m_name; }
    const HelpFile& file() const { return m_file; }

    void showTopic(const QString& id);
    // The index, with the text in the search box and the entry it selects.
    void showIndex(const QString& typed = QString());
    // The keyword's topic when exactly one topic has it, else the index with the
    // keyword typed in.
    void showKeyword(const QString& keyword);
    // On the screen and in front.
    void present();

    // The topic shown, or empty while the index is shown.
    QString currentTopic() const;

    QPushButton* ContentsButton;
    QPushButton* IndexButton;
    QPushButton* BackButton;
    QTextBrowser* TopicView;
    QLineEdit* SearchBox;
    QListWidget* KeywordList;
    QPushButton* DisplayButton;

private:
    friend class OneWindow<HelpWindow>;
    HelpWindow(const QString& name, const HelpFile& file);
    QWidget* buildIndexPage();
    void placeOnScreen();
    void showContents();
    void goBack();
    void displaySelected();
    void followLink(const QUrl& link);
    void updateBack();

    QString m_name;
    HelpFile m_file;
    QStackedWidget* m_pages;
    QWidget* m_indexPage;
    // Topics shown, the current one last.
    QStringList m_history;
};
