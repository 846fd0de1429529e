#pragma once

#include <QTextBrowser>

// The help window's view of a topic. It loads nothing but the pictures HelpPicture
// allows: no other file, no style sheet, no page, and nothing from outside the help
// file's folder.
class HelpTopicView : public QTextBrowser {
    Q_OBJECT
public:
    HelpTopicView(const QString& helpFolder, QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_helpFolder;
};
