#pragma once

#include <QSignalSpy>

#include "ui/background_tasks.h"

// Lets the event loop run until the task running off the window's thread (a
// file being read) has ended and its result is shown; true when it did.
inline bool finishBackgroundWork(talvenor::BackgroundTasks& tasks)
{
    if (!tasks.busy())
        return true;
    QSignalSpy finished(&tasks, &talvenor::BackgroundTasks::finished);
    return finished.wait(20000);
}
