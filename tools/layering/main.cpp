// layering_check ROOT [PENDING]: prints every #include of the repository at ROOT that goes a
// forbidden way and exits 1 when there is one; PENDING is the list of crossings let through,
// relative to ROOT. Exit 2 when the list cannot be read.
#include "layering/LayeringCheck.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: layering_check ROOT [PENDING]\n";
        return 2;
    }
    layering::LayeringCheck check(argv[1]);
    std::string error;
    if (argc == 3 && !check.readPending(argv[2], error)) {
        std::cerr << error << '\n';
        return 2;
    }
    const auto crossings = check.run();
    for (const auto& crossing : crossings) std::cerr << layering::describe(crossing) << '\n';
    return crossings.empty() ? 0 : 1;
}
