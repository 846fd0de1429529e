#pragma once

#include "images/formAnpassen.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

// Answers each resize offer as it comes up, and notes what it showed. An offer
// beyond the answers given is closed, so that a test fails instead of hanging.
class OfferAnswerer : public QObject {
public:
    enum class Answer { Ok, Cancel, CloseBox, Escape };

    explicit OfferAnswerer(QList<Answer> answers);

    int shown() const { return static_cast<int>(windows.size()); }
    QList<QPointer<formAnpassen>> windows;
    QList<QImage> drawn;

private:
    void poll();

    QList<Answer> m_answers;
    QTimer m_poll;
};
