// A stand-in for the maker's web service on this machine: the catalogue of sample apps with
// their icons, the click reports written down, and failures on request, so that the game's
// side of the conversation can be tried against a real server. It listens on 127.0.0.1 only.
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
};

// The spellings of --fail: "down", "refused", "500", "malformed-json", "wrong-types", "huge-body",
// "slow-drip", "redirect-loop".
std::optional<FailMode> parseFailMode(const std::string& text);

struct SampleApp {
    std::string name;
    std::string url;
    std::string package;
    std::string icon; // file name in the icon folder, or a whole address; "" for none
};

// A dozen apps, the third of them with `ownPackage`.
std::vector<SampleApp> sampleCatalogue(const std::string& ownPackage);

class DemoService {
public:
    static constexpr int HUGE_BODY_BYTES = 8 * 1024 * 1024;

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
