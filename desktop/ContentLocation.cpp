/*
 * Joins two compile-time paths to the program's folder, or to the working directory when
 * /proc/self/exe cannot be read, and picks the built one only when the installed one is no folder.
 */
#include "desktop/ContentLocation.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace desktop {

std::string defaultContentDir() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = error ? fs::current_path(error) : program.parent_path();
    const fs::path installed = (folder / PS_INSTALLED_CONTENT).lexically_normal();
    const fs::path built = (folder / PS_BUILT_CONTENT).lexically_normal();
    if (!fs::is_directory(installed, error) && fs::is_directory(built, error)) return built.string();
    return installed.string();
}

} // namespace desktop
