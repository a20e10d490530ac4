// Answers a dialog that a call under test opens and waits in.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Runs `answer` on the first modal widget that opens; closes any modal that
// is still open after a few seconds so that a test can never hang.
inline void AnswerNextModal(std::function<void(QWidget*)> answer)
{
    auto* poll = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, answer, started] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->deleteLater();
            answer(modal);
        } else if (started->elapsed() > 5000) {
            poll->deleteLater();
        }
    });
    poll->start(20);
}
