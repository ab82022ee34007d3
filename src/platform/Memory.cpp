#include "Memory.h"

#include <cstdlib> // names the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    // Also returns the whole free pages between blocks still in use, not only the heap's top.
    malloc_trim(0);
#endif
}
