#pragma once

#include "msglib/MessageBoxObject.h"

#include <QString>

// The three questions of saving and loading a stopwatch's total, as the message box object
// shows them. Their answers are remembered under keys that all stopwatches share. Times are
// in ms.

// Asked when a stopwatch with time on it closes without auto-save: Yes saves, No does not.
lmMsgErr::MessageRequest SaveOnCloseQuestion(const QString& caption);

// Asked when the total to be saved is below the saved one: Yes overwrites it, No loads it into
// the stopwatch instead, Cancel leaves both.
lmMsgErr::MessageRequest LowerValueQuestion(const QString& caption, double saved, double current);

// Asked when the saved total is loaded into a stopwatch with time on it: Yes overwrites the
// stopwatch, No adds the saved time to it, Cancel leaves it.
lmMsgErr::MessageRequest LoadQuestion(double saved, double current);
