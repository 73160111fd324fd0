// Puts values into the saved progress of a data directory before a scripted launch, through the
// game's own store, so a script can start from a device that has played before:
//     e2e_store DIR KEY=VALUE ...
// "true" and "false" are stored as bools, whole numbers as integers. Exit code 2 for a value it
// cannot read, 1 when the store cannot be opened; nothing is printed.
#include "engine/store/UserDefault.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::error_code ignored;
    std::filesystem::create_directories(argv[1], ignored);
    engine::UserDefault store;
    if (!store.open(argv[1])) return 1;
    for (int i = 2; i < argc; ++i) {
        const std::string pair = argv[i];
        const size_t equals = pair.find('=');
        if (equals == std::string::npos || equals == 0) return 2;
        const std::string key = pair.substr(0, equals);
        const std::string value = pair.substr(equals + 1);
        if (value == "true" || value == "false") {
            store.setBoolForKey(key, value == "true");
            continue;
        }
        errno = 0;
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || errno != 0 || number < INT_MIN || number > INT_MAX) return 2;
        store.setIntegerForKey(key, int(number));
    }
    return 0;
}
