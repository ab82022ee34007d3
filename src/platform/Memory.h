#pragma once

// Gives the memory the program has freed back to the system. The allocator keeps freed blocks
// for later use unless they lie at the very top of its heap, so what start-up alone needed
// (the settings read, the data file checked, the windows' texts made) would stay resident all
// day beside a program that then lives on a fraction of it.
void ReturnFreeMemory();
