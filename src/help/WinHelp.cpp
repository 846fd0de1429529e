/*
 * Answers WinHelp-style calls: a help file name and a command, with a context number or a keyword.
 * Each call obtains the file, reusing the one held by an open viewer of the same name before
 * searching and loading. Failures are reported in a message box titled "Help" and the call returns
 * false. Otherwise HelpWindow::open gives the viewer, which shows the topic or keyword and is
 * brought to the front.
 */
#include "help/WinHelp.h"

#include "help/HelpFile.h"
#include "help/HelpFileSearch.h"
#include "help/HelpWindow.h"
#include "platform/ui/Dialogs.h"

namespace {

HelpWindow* openWindowFor(const QString& helpFile) {
    HelpWindow* open = HelpWindow::instance();
    // Matches on the name asked for, letter case ignored, as HelpWindow::open does; a window
    // showing another file counts as none.
    return open && open->fileName().compare(helpFile, Qt::CaseInsensitive) == 0 ? open : nullptr;
}

// The viewer's own messages, as a help viewer would give them.
void report(QWidget* window, const QString& text) {
    Dialogs::current().messageBox(window,
                                  {QStringLiteral("Help"), text, MsgIcon::Exclamation, MsgButtons::Ok});
}

// The file of the open window, else the file read afresh; nothing (reported) when
// it cannot be found or read.
std::optional<HelpFile> helpFileFor(QWidget* window, const QString& helpFile) {
    // The open window's copy is used, so a file already shown is neither searched for nor read
    // again.
    if (HelpWindow* open = openWindowFor(helpFile))
        return open->file();
    const auto path = HelpFileSearch::find(helpFile);
    if (!path) {
        report(window, QStringLiteral("Cannot find the help file ") + helpFile +
                           QStringLiteral(". It was looked for in ") + HelpFileSearch::describeFolders() +
                           u'.');
        return std::nullopt;
    }
    // A file that is found but cannot be read or holds no topic is reported with its host path.
    auto file = HelpFile::load(*path);
    if (!file)
        report(window,
               QStringLiteral("The file ") + *path + QStringLiteral(" is not a help file that can be read."));
    return file;
}

bool showContext(QWidget* window, const QString& helpFile, quint32 context) {
    const auto file = helpFileFor(window, helpFile);
    if (!file)
        return false;
    const HelpTopic* topic = file->topicForContext(context);
    // An unknown number is reported with the number in brackets, and no viewer is opened or
    // changed.
    if (!topic) {
        report(window, QStringLiteral("The topic does not exist. Contact your application vendor for an "
                                      "updated Help file. (") +
                           QString::number(context) + u')');
        return false;
    }
    HelpWindow& viewer = HelpWindow::open(helpFile, *file);
    viewer.showTopic(topic->id);
    viewer.present();
    return true;
}

bool showKeyword(QWidget* window, const QString& helpFile, const QString& keyword) {
    const auto file = helpFileFor(window, helpFile);
    if (!file)
        return false;
    HelpWindow& viewer = HelpWindow::open(helpFile, *file);
    viewer.showKeyword(keyword);
    viewer.present();
    return true;
}

} // namespace

namespace WinHelp {

bool call(QWidget* window, const QString& helpFile, quint32 command, quint32 contextNumber,
          const QString& keyword) {
    switch (command) {
    case HELP_CONTEXT:
        return showContext(window, helpFile, contextNumber);
    case HELP_KEY:
        return showKeyword(window, helpFile, keyword);
    // HELP_QUIT closes only a viewer of this file and succeeds even when none is open; any other
    // command returns false.
    case HELP_QUIT:
        if (HelpWindow* open = openWindowFor(helpFile))
            open->close();
        return true;
    default:
        return false;
    }
}

} // namespace WinHelp
