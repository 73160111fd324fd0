// partysalon: the game on the desktop. See docs/runner-scripts.md and `partysalon --help`.
#include "desktop/Runner.h"

#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures, and the GL's copies of them, come and go by the megabyte with every screen.
    // glibc's threshold for mapping a block on its own rises to the largest block freed, so
    // soon they would all be carved from the heap, whose freed holes stay resident. Held at
    // a fixed size, every block of a picture's size goes back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    return desktop::runPartysalon(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
}
