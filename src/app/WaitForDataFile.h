#pragma once

// Start-up does not go on without a data file: while the current one does not open, the data
// file dialog is shown. Cancelling it asks whether to close the program; false when the user
// confirmed that.
bool WaitForDataFile();
