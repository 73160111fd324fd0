// A stand-in for the maker's web service on this machine: the catalogue of sample apps with
// their icons, the click reports written down, and failures and oversized answers on request,
// so that the game's side of the conversation can be tried against a real server. It listens
// on 127.0.0.1 only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace service {

enum class FailMode {
    NONE,
    DOWN,           // every path answers 503
    REFUSED,        // nothing listens on the port
    STATUS_500,     // every path answers 500
    MALFORMED_JSON, // the catalogue breaks off mid-way; icons are no pictures
    WRONG_TYPES,    // the catalogue's members have the wrong JSON types; icons are text
    HUGE_BODY,      // every answer is far longer than any client should take
    SLOW_DRIP,      // every answer trickles out a byte at a time and never ends
    REDIRECT_LOOP,  // every path redirects to itself
    HUGE_NAME,      // the first app's name is HUGE_NAME_BYTES long
    MANY_APPS,      // the catalogue holds MANY_APPS_COUNT apps
    HUGE_ICON,      // every icon is a plain picture of HUGE_ICON_SIDE x HUGE_ICON_SIDE pixels
};

// The spellings of --fail: "down", "refused", "500", "malformed-json", "wrong-types", "huge-body",
// "slow-drip", "redirect-loop", "huge-name", "many-apps", "huge-icon".
std::optional<FailMode> parseFailMode(const std::string& text);

struct SampleApp {
    std::string name;
    std::string url;
    std::string package;
    // A file name in the icon folder, "plain_<width>x<height>.png" for a plain picture of that
    // size drawn by the service, or a whole address; "" for none.
    std::string icon;
};

// A dozen apps, the third of them with `ownPackage`.
std::vector<SampleApp> sampleCatalogue(const std::string& ownPackage);

// A PNG of one colour, palette-coded, so that even a huge one is only a few kilobytes.
std::string plainPng(int width, int height);

class DemoService {
public:
    static constexpr int HUGE_BODY_BYTES = 8 * 1024 * 1024;
    static constexpr int HUGE_NAME_BYTES = 1024 * 1024;
    static constexpr int MANY_APPS_COUNT = 20000;
    static constexpr int HUGE_ICON_SIDE = 4096;
    // Plain pictures are drawn up to this size either way.
    static constexpr int LARGEST_PLAIN_SIDE = 8192;

    // Icons are read from `iconFolder` (the content pack's pictures).
    DemoService(std::vector<SampleApp> apps, std::string iconFolder, FailMode mode = FailMode::NONE);
    ~DemoService();

    // Listens on `port` (0: a free one) in the background; the port, or -1 when it is taken.
    int start(int port);
    void stop();
    // "http://127.0.0.1:<port>"
    std::string host() const;

    // The bodies of the requests received so far, per path, in order.
    std::vector<std::string> bodiesOf(const std::string& path) const;
    // The paths requested so far, in order.
    std::vector<std::string> paths() const;

    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace service
