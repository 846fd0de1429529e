/*
 * Polls every 5 ms for an active modal formAnpassen, leaving other modal widgets alone. Each one
 * found is recorded along with an image of its Picture1 pixmap. It is then answered with the next
 * queued Answer, or closed once the queue is empty.
 */
#include "OfferAnswerer.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

OfferAnswerer::OfferAnswerer(QList<Answer> answers) : m_answers(std::move(answers)) {
    connect(&m_poll, &QTimer::timeout, this, &OfferAnswerer::poll);
    m_poll.start(5);
}

void OfferAnswerer::poll() {
    auto* offer = qobject_cast<formAnpassen*>(QApplication::activeModalWidget());
    if (!offer)
        return;
    windows << offer;
    drawn << offer->Picture1->pixmap().toImage();
    switch (m_answers.isEmpty() ? Answer::CloseBox : m_answers.takeFirst()) {
    case Answer::Ok:
        QTest::mouseClick(offer->Command1, Qt::LeftButton);
        break;
    case Answer::Cancel:
        QTest::mouseClick(offer->Command2, Qt::LeftButton);
        break;
    case Answer::CloseBox:
        offer->close();
        break;
    case Answer::Escape:
        QTest::keyClick(offer, Qt::Key_Escape);
        break;
    }
}
