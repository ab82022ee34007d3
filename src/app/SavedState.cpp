#include "SavedState.h"

// Not written yet: the counters are not saved or restored. Saving comes with the restart
// work, which fills these two in.
void SaveState(bool /*force*/, bool /*updateDatabase*/) {}

void LoadLastState() {}
