#pragma once

#include <QtGlobal>

// Milliseconds of the boot clock, which goes on counting while the machine is suspended, cut
// to 32 bits so that it wraps after 49.7 days.
quint32 SystemTickCount();
