/*
 * Replaces the installed Dialogs while an instance lives, logging each request and handing out
 * queued answers in order.
 */
#include "ScriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs() {
    Dialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    Dialogs::install(nullptr);
}

MsgAnswer ScriptedDialogs::messageBox(QWidget*, const MessageBoxRequest& request) {
    boxes << request;
    events << QStringLiteral("box:") + request.title;
    if (!answers.isEmpty())
        return answers.takeFirst();
    // With nothing queued, a Yes/No box gets No and any other box gets Ok.
    return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

void ScriptedDialogs::beep() {
    ++beeps;
    events << QStringLiteral("beep");
}

std::optional<QString> ScriptedDialogs::openFile(QWidget*, const OpenFileRequest& request) {
    openRequests << request;
    if (chosenFiles.isEmpty())
        return std::nullopt;
    // A queued entry may itself be nullopt, which reports a cancelled dialog at that point in the
    // queue.
    return chosenFiles.takeFirst();
}

std::optional<QString> ScriptedDialogs::chooseFolder(QWidget*, const QString& title, const QString&) {
    folderRequests << title;
    if (chosenFolders.isEmpty())
        return std::nullopt;
    return chosenFolders.takeFirst();
}
