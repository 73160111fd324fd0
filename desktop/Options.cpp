/*
 * Turns the runner's argument list into an Options value or one line saying why it was refused. A
 * table maps each option that takes a value to a function that checks the text and writes it into
 * the Options being built, while the two plain switches are handled directly in the loop. The
 * first problem ends parsing, and rules that involve several options wait until every argument has
 * been read. The caller gets either options or an error, never a half-filled set.
 */
#include "desktop/Options.h"

#include "engine/resources/Image.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>

namespace desktop {

namespace {

// Whole decimal numbers only: "12x" or "" is no number.
std::optional<long> wholeNumber(const std::string& text) {
    // strtol reads an empty string as 0 and leaves `end` on the terminator, so without this test
    // "" would pass as zero.
    if (text.empty()) return std::nullopt;
    // strtol sets errno when a number overflows but doesn't clear it on success, so an old error
    // would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
}

std::optional<engine::Size> screenSize(const std::string& text) {
    // Splits at the first x: "1080x1920" gives 1080 and 1920, while "10x20x30" fails because
    // "20x30" is no whole number.
    const size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto width = wholeNumber(text.substr(0, x));
    const auto height = wholeNumber(text.substr(x + 1));
    const auto fits = [](const std::optional<long>& n) { return n && *n >= 1 && *n <= engine::Image::MAX_DIMENSION; };
    if (!fits(width) || !fits(height)) return std::nullopt;
    return engine::Size(float(*width), float(*height));
}

// Days of play even headless.
constexpr long MAX_MONKEY_ACTIONS = 1000000000;
// A minute of play.
constexpr long MAX_PROFILE_EVERY = 3600;

} // namespace

OptionsResult parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    // Each option with a value stores it, or says what is wrong with it.
    using Store = std::function<std::string(const std::string&)>;
    // The returned function keeps a reference to the field, so it must not outlive `options`; both
    // are local to this call.
    const auto text = [](std::string& field) -> Store {
        return [&field](const std::string& value) {
            field = value;
            return value.empty() ? std::string("may not be empty") : std::string();
        };
    };
    const std::map<std::string, Store> valued = {
        {"--size",
         [&](const std::string& value) {
             const auto size = screenSize(value);
             if (!size) return std::string("wants WIDTHxHEIGHT in points, such as 1080x1920");
             options.size = *size;
             return std::string();
         }},
        {"--safe-top",
         [&](const std::string& value) {
             const auto top = wholeNumber(value);
             if (!top || *top < 0 || *top > engine::Image::MAX_DIMENSION) return std::string("wants points, 0 or more");
             options.safeTop = int(*top);
             return std::string();
         }},
        {"--seed",
         [&](const std::string& value) {
             // Stored even when it is no number, which does no harm, as a refusal drops the whole
             // `options`. Negative seeds are accepted.
             options.seed = wholeNumber(value);
             return options.seed ? std::string() : std::string("wants a whole number");
         }},
        {"--monkey",
         [&](const std::string& value) {
             options.monkeyActions = wholeNumber(value);
             const bool fits =
                 options.monkeyActions && *options.monkeyActions >= 1 && *options.monkeyActions <= MAX_MONKEY_ACTIONS;
             return fits ? std::string() : std::string("wants a number of actions, 1 to a billion");
         }},
        {"--data", text(options.dataDir)},
        {"--content", text(options.contentDir)},
        {"--settings", text(options.settingsFile)},
        {"--lang", text(options.language)},
        {"--country", text(options.country)},
        {"--script", text(options.scriptFile)},
        {"--out", text(options.outDir)},
        {"--parental-gate",
         [&](const std::string& value) {
             options.parentalGate = value == "on";
             return value == "on" || value == "off" ? std::string() : std::string("wants on or off");
         }},
        {"--profile", text(options.profileFile)},
        {"--profile-every",
         [&](const std::string& value) {
             const auto every = wholeNumber(value);
             if (!every || *every < 1 || *every > MAX_PROFILE_EVERY)
                 return std::string("wants a number of frames, 1 to 3600");
             // The upper bound also lets the runner narrow this long to int without losing
             // anything.
             options.profileEvery = *every;
             return std::string();
         }},
    };

    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--headless") {
            options.headless = true;
            continue;
        }
        if (argument == "--strict") {
            options.strict = true;
            continue;
        }
        const auto option = valued.find(argument);
        if (option == valued.end()) return {std::nullopt, "unknown option " + argument};
        if (i + 1 >= arguments.size()) return {std::nullopt, argument + " wants a value"};
        // The next argument is taken as the value whatever it looks like: in "--data --headless"
        // the folder is named "--headless" and the switch is not set.
        const std::string problem = option->second(arguments[++i]);
        if (!problem.empty()) return {std::nullopt, argument + " " + problem};
    }
    // Checked after the loop because --size and --safe-top may come in either order. With the
    // default height of 1920, 1919 passes and 1920 is refused.
    if (options.safeTop >= int(options.size.height)) return {std::nullopt, "--safe-top must leave part of the screen"};
    if (options.monkeyActions && (!options.scriptFile.empty() || options.strict))
        return {std::nullopt, "--monkey plays by itself: no --script, no --strict"};
    return {options, ""};
}

// Written by hand, not built from the table above, so a new option has to be added here too.
const char* usage() {
    return "usage: partysalon [--headless] [--size WxH] [--safe-top N] [--data DIR] [--content DIR]\n"
           "                  [--settings FILE] [--lang CODE] [--country CODE] [--seed N]\n"
           "                  [--script FILE] [--out DIR] [--strict] [--monkey N]\n"
           "                  [--profile FILE [--profile-every N]] [--parental-gate on|off]\n";
}

} // namespace desktop
