#pragma once
// Acting on modal windows from a test without blocking: the action is queued before the
// call that runs the window, and runs once the window is shown.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace tav::test {

// Runs `act` on the next visible modal window other than `except`. `act` must close it;
// a window left open is reported and closed, and when none shows up within five
// seconds the test fails, so a test never hangs.
inline void onNextModal(std::function<void(QWidget *)> act, QWidget *except = nullptr)
{
    auto *timer = new QTimer;
    const QDeadlineTimer deadline(5000);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, except, act]() {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == except) {
            if (deadline.hasExpired()) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no modal window was shown";
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        QPointer<QWidget> guard(w);
        act(w);
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the modal window was left open";
            if (auto *d = qobject_cast<QDialog *>(guard.data()))
                d->reject();
            else
                guard->close();
        }
    });
    timer->start(10);
}

// Processes events until `done` answers true or the time runs out; answers `done()`.
inline bool waitFor(const std::function<bool()> &done, int milliseconds = 5000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace tav::test
