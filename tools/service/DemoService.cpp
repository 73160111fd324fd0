// The packaged cpp-httplib library is built with these; its header must see the same ones.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

#include "service/DemoService.h"

#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>

namespace service {

namespace {

// JSON string contents; the sample texts are plain, but a test's may not be.
std::string escaped(const std::string& text) {
    // UTF-8 sequences pass through byte by byte, so a name with letters beyond ASCII stays as it
    // is in the JSON.
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // The cast matters where char is signed: a UTF-8 byte such as 0xc3 would be negative
        // there, fall below 0x20 and be escaped as a control character.
        if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
            continue;
        }
        out += c;
    }
    return out;
}

// A port the kernel picks that nothing listens on once this returns.
int unusedPort(int wanted) {
    // The socket is bound to learn a port number but never put into listening.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A `wanted` of 0 lets the kernel choose; any other value is tried as it stands, and a failed
    // bind leaves the result at -1.
    address.sin_port = htons(static_cast<uint16_t>(wanted));
    int port = -1;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace

// The match is exact and case-sensitive. NONE has no spelling here, so "none" and the empty string
// both give nullopt.
std::optional<FailMode> parseFailMode(const std::string& text) {
    static const std::map<std::string, FailMode> modes = {
        {"down", FailMode::DOWN},
        {"refused", FailMode::REFUSED},
        {"500", FailMode::STATUS_500},
        {"malformed-json", FailMode::MALFORMED_JSON},
        {"wrong-types", FailMode::WRONG_TYPES},
        {"huge-body", FailMode::HUGE_BODY},
        {"slow-drip", FailMode::SLOW_DRIP},
        {"redirect-loop", FailMode::REDIRECT_LOOP},
        {"huge-name", FailMode::HUGE_NAME},
        {"many-apps", FailMode::MANY_APPS},
        {"huge-icon", FailMode::HUGE_ICON},
    };
    const auto found = modes.find(text);
    if (found == modes.end()) return std::nullopt;
    return found->second;
}

std::vector<SampleApp> sampleCatalogue(const std::string& ownPackage) {
    static const char* const names[] = {"Bakery Friends",  "Pony Stables", "Party Salon",   "Ocean Doctor",
                                        "Garden Picnic",   "Star Ballet",  "Ice Cream Van", "Puppy Spa",
                                        "Tiny Train Town", "Moon Camp",    "Cake Castle",   "Rainbow Farm"};
    std::vector<SampleApp> apps;
    // The bound must stay equal to the number of names above, which the loop indexes directly.
    for (int i = 0; i < 12; ++i) {
        char file[16];
        // Files and packages count from 1, but only the file number is padded: the first app has
        // app01.png and a package ending in app1.
        std::snprintf(file, sizeof file, "app%02d.png", i + 1);
        // Index 2 is the third app. Its store link is built from this value too, so both carry the
        // caller's package.
        const std::string package = i == 2 ? ownPackage : "org.partysalon.demo.app" + std::to_string(i + 1);
        // Store links mostly, as the maker's catalogue has them, and one web page.
        const std::string url =
            i == 4 ? "https://apps.partysalon.invalid/garden-picnic" : "market://details?id=" + package;
        apps.push_back({names[i], url, package, file});
    }
    return apps;
}

namespace {

void putBigEndian32(std::string& out, uint32_t value) {
    // Highest byte first, as PNG wants its integers: 4096 is written as 00 00 10 00.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

// A PNG chunk is length, type, data and checksum. The length counts the data alone, while the
// checksum covers the type and the data, hence the joined string.
void putChunk(std::string& png, const char* type, const std::string& data) {
    putBigEndian32(png, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    putBigEndian32(
        png,
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// The size the name of a plain picture asks for, if it is one.
bool plainSize(const std::string& file, int& width, int& height) {
    // Five digits at most keep std::stoi within the range of int; the size limit itself is checked
    // below.
    static const std::regex pattern(R"(plain_(\d{1,5})x(\d{1,5})\.png)");
    std::smatch match;
    if (!std::regex_match(file, match, pattern)) return false;
    width = std::stoi(match[1]);
    height = std::stoi(match[2]);
    // A name with a side of 0 or above the limit is no plain picture, and the icon route then
    // looks for it as a file. Width and height have been overwritten by then, so they count only
    // when this returns true.
    return width > 0 && height > 0 && width <= DemoService::LARGEST_PLAIN_SIDE &&
        height <= DemoService::LARGEST_PLAIN_SIDE;
}

// Whole copies of a phrase with a letter beyond ASCII, up to `bytes`.
std::string hugeName(size_t bytes) {
    // The literal is split because a hex escape takes every hex digit that follows, and the "be"
    // of the next part would be read into it. The phrase is 20 bytes, so a limit of 1048576 gives
    // 52428 copies, or 1048560 bytes, with no letter cut in half.
    const std::string phrase = "Prinzessin \xc3\x9c"
                               "berall ";
    std::string name;
    name.reserve(bytes);
    while (name.size() + phrase.size() <= bytes) name += phrase;
    return name;
}

std::vector<SampleApp> manyApps(int count) {
    std::vector<SampleApp> apps;
    apps.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        char icon[16];
        // The twelve icon files repeat: app 12 has app12.png and app 13 starts again with
        // app01.png.
        std::snprintf(icon, sizeof icon, "app%02d.png", (i - 1) % 12 + 1);
        const std::string package = "org.partysalon.demo.many" + std::to_string(i);
        apps.push_back({"App " + std::to_string(i), "market://details?id=" + package, package, icon});
    }
    return apps;
}

} // namespace

std::string plainPng(int width, int height) {
    // One bit a pixel, every pixel the palette's one colour; each row starts with filter 0.
    const size_t rowBytes = 1 + (static_cast<size_t>(width) + 7) / 8;
    // Zeros serve both as the filter byte and as pixels of palette index 0. Pixel bits are rounded
    // up to whole bytes: a width of 9 takes 1 + 2 bytes a row, and 4096 takes 513.
    const std::string rows(rowBytes * static_cast<size_t>(height), '\0');
    // compressBound gives the worst case, so the buffer cannot be too small. compress2 then
    // replaces packedSize with the length really used, and the string is cut to it.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
              static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION);
    packed.resize(packedSize);

    std::string header;
    putBigEndian32(header, static_cast<uint32_t>(width));
    putBigEndian32(header, static_cast<uint32_t>(height));
    // The explicit length is needed because the literal holds NUL bytes, at the first of which a
    // plain conversion would stop.
    header += std::string("\x01\x03\x00\x00\x00", 5); // bit depth 1, palette, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    // The order is fixed by the format: header first, palette before the image data, end marker
    // last.
    putChunk(png, "IHDR", header);
    putChunk(png, "PLTE", "\xf4\x9a\xc1");
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", "");
    return png;
}

// Shared between the caller's thread and the server's. The mutex guards `received` and
// `plainPictures`; the apps, folder and mode are set in the constructor, before the server thread
// exists, and are read without it.
struct DemoService::Impl {
    std::vector<SampleApp> apps;
    std::string iconFolder;
    FailMode mode;
    httplib::Server server;
    std::thread thread;
    int port = -1;
    // Atomic because stop() sets it on the caller's thread while a slow answer reads it on one of
    // the server's.
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> received;

    // Drawn once per size.
    std::map<std::pair<int, int>, std::string> plainPictures;

    std::string plainPicture(int width, int height) {
        // Held while drawing, so that two requests for a new size don't both draw it. The picture
        // is returned as a copy, made before the lock is released.
        const std::lock_guard<std::mutex> lock(mutex);
        // The lookup inserts an empty string for a new size, and empty means not drawn yet.
        std::string& picture = plainPictures[{width, height}];
        if (picture.empty()) picture = plainPng(width, height);
        return picture;
    }

    void record(const httplib::Request& request) {
        const std::lock_guard<std::mutex> lock(mutex);
        received.emplace_back(request.path, request.body);
    }

    std::string catalogue() const {
        std::string json = "{\"data\":{\"apps\":[";
        for (size_t i = 0; i < apps.size(); ++i) {
            const SampleApp& app = apps[i];
            std::string image = app.icon;
            if (!image.empty() && image.find("://") == std::string::npos)
                image = "http://127.0.0.1:" + std::to_string(port) + "/icons/" + app.icon;
            json += (i ? "," : "");
            json += "{\"app_bag\":\"" + escaped(app.package) + "\",\"app_name\":\"" + escaped(app.name) +
                "\",\"app_url\":\"" + escaped(app.url) + "\",\"app_image\":\"" + escaped(image) + "\"}";
        }
        return json + "]}}";
    }

    // True when the failure mode has answered instead.
    bool fail(const httplib::Request& request, httplib::Response& response, bool isCatalogue) {
        // The modes that return false need nothing here: REFUSED never starts the server, and the
        // constructor has already put the oversized names, lists and icons into `apps`.
        switch (mode) {
        case FailMode::NONE:
        case FailMode::REFUSED:
        case FailMode::HUGE_NAME:
        case FailMode::MANY_APPS:
        case FailMode::HUGE_ICON: return false;
        case FailMode::DOWN: response.status = 503; return true;
        case FailMode::STATUS_500: response.status = 500; return true;
        case FailMode::MALFORMED_JSON:
            // With the sample catalogue, 60 characters end inside the key that follows the first
            // app's package, leaving a string and all the brackets open.
            response.set_content(isCatalogue ? catalogue().substr(0, 60) : std::string("{\"data\":"),
                                 "application/json");
            return true;
        case FailMode::WRONG_TYPES:
            response.set_content(isCatalogue ? "{\"data\":{\"apps\":{\"app_name\":7,\"app_url\":[1,2]}}}" : "[1, 2, 3]",
                                 "application/json");
            return true;
        case FailMode::HUGE_BODY:
            // Blanks are legal JSON whitespace, so a parser finds no value however far it reads.
            response.set_content(std::string(HUGE_BODY_BYTES, ' '), "application/json");
            return true;
        case FailMode::SLOW_DRIP:
            // The server calls this again for as long as it returns true, which makes about five
            // bytes a second. It ends when the client can no longer be written to or, within one
            // pause, when `stopping` is set.
            response.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return !stopping && sink.write(" ", 1);
            });
            return true;
        case FailMode::REDIRECT_LOOP: response.set_redirect(request.path); return true;
        }
        return false;
    }
};

DemoService::DemoService(std::vector<SampleApp> apps, std::string iconFolder, FailMode mode)
    : _impl(std::make_unique<Impl>()) {
    _impl->apps = std::move(apps);
    _impl->iconFolder = std::move(iconFolder);
    _impl->mode = mode;
    // The handlers below keep this reference. Impl lives on the heap and its server thread is
    // joined before it is destroyed, so the reference stays good for every request.
    Impl& impl = *_impl;
    // The list that was passed in is replaced as a whole, not extended.
    if (mode == FailMode::MANY_APPS) impl.apps = manyApps(MANY_APPS_COUNT);
    if (mode == FailMode::HUGE_NAME && !impl.apps.empty()) impl.apps.front().name = hugeName(HUGE_NAME_BYTES);
    if (mode == FailMode::HUGE_ICON)
        for (SampleApp& app : impl.apps)
            app.icon = "plain_" + std::to_string(HUGE_ICON_SIDE) + "x" + std::to_string(HUGE_ICON_SIDE) + ".png";
    // Any page may call it, so the game played in a browser reaches it from its own origin.
    impl.server.set_default_headers({{"Access-Control-Allow-Origin", "*"}, {"Access-Control-Allow-Headers", "*"}});
    // Browsers send this preflight before some cross-origin requests. It is answered outside the
    // failure modes and isn't recorded.
    impl.server.Options(".*", [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    impl.server.Post("/v1/api/appList", [&impl](const httplib::Request& request, httplib::Response& response) {
        // Recorded before the failure mode is consulted, so requests that get a failing answer are
        // listed too.
        impl.record(request);
        if (!impl.fail(request, response, true)) response.set_content(impl.catalogue(), "application/json");
    });
    for (const char* report : {"/v1/api/moreClick", "/v1/api/commentClick"})
        impl.server.Post(report, [&impl](const httplib::Request& request, httplib::Response& response) {
            impl.record(request);
            if (!impl.fail(request, response, false)) response.set_content("{\"code\":0}", "application/json");
        });
    // The pattern allows no slash and no dot but the one in ".png", so the name always refers to
    // an entry directly inside the icon folder.
    impl.server.Get(R"(/icons/([A-Za-z0-9_]+\.png))",
                    [&impl](const httplib::Request& request, httplib::Response& response) {
                        impl.record(request);
                        if (impl.fail(request, response, false)) return;
                        int width = 0, height = 0;
                        if (plainSize(request.matches[1].str(), width, height)) {
                            response.set_content(impl.plainPicture(width, height), "image/png");
                            return;
                        }
                        std::ifstream file(impl.iconFolder + "/" + request.matches[1].str(), std::ios::binary);
                        if (!file) {
                            response.status = 404;
                            return;
                        }
                        response.set_content(std::string(std::istreambuf_iterator<char>(file), {}), "image/png");
                    });
    // Anything else (redirect loops, typos) is written down too.
    impl.server.set_error_handler([&impl](const httplib::Request& request, httplib::Response&) {
        // This handler runs for error statuses from the routes as well, such as a 404 icon or a
        // 503 catalogue. Those were recorded by their route, and the prefix test keeps them from
        // being listed twice.
        if (request.path.rfind("/icons/", 0) != 0 && request.path.rfind("/v1/", 0) != 0) impl.record(request);
    });
}

DemoService::~DemoService() { stop(); }

int DemoService::start(int port) {
    // No thread is started in this mode, yet the port is stored so that host() gives an address to
    // try.
    if (_impl->mode == FailMode::REFUSED) return _impl->port = unusedPort(port);
    const int bound = port == 0 ? _impl->server.bind_to_any_port("127.0.0.1")
                                : (_impl->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound < 0) return -1;
    // Stored before the thread starts, because the catalogue handler reads it for the icon
    // addresses.
    _impl->port = bound;
    // Binding was done above on the caller's thread, so a taken port can be reported as -1; only
    // the accepting of connections runs in the background.
    _impl->thread = std::thread([this] { _impl->server.listen_after_bind(); });
    return bound;
}

void DemoService::stop() {
    // Set before the join, which would otherwise wait on a slow answer that never ends by itself.
    _impl->stopping = true;
    _impl->server.stop();
    // The joinable test lets stop() be called twice, as when the destructor follows an explicit
    // call, or without a successful start().
    if (_impl->thread.joinable()) _impl->thread.join();
}

std::string DemoService::host() const { return "http://127.0.0.1:" + std::to_string(_impl->port); }

std::vector<std::string> DemoService::bodiesOf(const std::string& path) const {
    // The lock and the returned copy allow this to be called while requests are still coming in.
    const std::lock_guard<std::mutex> lock(_impl->mutex);
    std::vector<std::string> bodies;
    for (const auto& [requested, body] : _impl->received)
        if (requested == path) bodies.push_back(body);
    return bodies;
}

std::vector<std::string> DemoService::paths() const {
    const std::lock_guard<std::mutex> lock(_impl->mutex);
    std::vector<std::string> paths;
    // One entry for each recorded request, so a path asked for twice appears twice.
    for (const auto& entry : _impl->received) paths.push_back(entry.first);
    return paths;
}

} // namespace service
