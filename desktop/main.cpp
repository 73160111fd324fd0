// partysalon: the game on the desktop. See docs/runner-scripts.md and `partysalon --help`.
#include "desktop/Runner.h"

#include <iostream>

int main(int argc, char** argv) {
    return desktop::runPartysalon(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
}
