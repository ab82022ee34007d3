#pragma once

// Removes a difference between the tick clock and the wall clock gradually, by taking a
// little off the active and idle parts of each refresh.
void SlewTicks(int clockDifference, double& activeTicks, double& idleTicks);
