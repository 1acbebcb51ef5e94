/*
 * Runs a local event loop until a single-shot timer quits it, so events are handled during the
 * wait.
 */
#include "ui/PumpDelay.h"

#include <QEventLoop>
#include <QTimer>

void PumpDelay(int32_t milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
