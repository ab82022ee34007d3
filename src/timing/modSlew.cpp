#include "modSlew.h"

// Not written yet: differences between the two clocks are left as they are.
void SlewTicks(int /*clockDifference*/, double& /*activeTicks*/, double& /*idleTicks*/) {}
