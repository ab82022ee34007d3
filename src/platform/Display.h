#pragma once

#include <QString>

// Why the windowing system cannot be reached, or empty when it can. Asked before any window
// exists, so that the user gets a clear line instead of an abort inside the toolkit.
QString DisplayProblem();

// The program's windows are small and change a few digits at a time. On X11, while an object
// of this class lives, the application object made then sends their pixels to the server with
// the drawing request itself instead of through shared memory, which costs a round trip to the
// server, and a wake-up of two threads, at every repaint. Programs started later choose for
// themselves, and a user's own QT_XCB_NO_MITSHM is kept.
class SmallRepaintsDirect {
public:
    SmallRepaintsDirect();
    ~SmallRepaintsDirect();
    SmallRepaintsDirect(const SmallRepaintsDirect&) = delete;
    SmallRepaintsDirect& operator=(const SmallRepaintsDirect&) = delete;

private:
    bool m_set = false;
};
