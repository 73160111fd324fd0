// partysalon-service [--port N] [--fail MODE] [--icons DIR] [--package ID]: the demo maker
// service on 127.0.0.1. Its first line of output is the port it listens on; it runs until it is
// stopped (SIGINT or SIGTERM), then writes the click reports it received, one a line.
#include "service/DemoService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: partysalon-service [--port N] [--fail MODE] [--icons DIR] [--package ID]\n"
                 "  MODE: down, refused, 500, malformed-json, wrong-types, huge-body, slow-drip, "
                 "redirect-loop, huge-name, many-apps, huge-icon\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    service::FailMode mode = service::FailMode::NONE;
#ifdef PS_CONTENT_DIR
    std::string icons = PS_CONTENT_DIR "kqad/demo_icons";
#else
    std::string icons = "kqad/demo_icons";
#endif
    std::string package = "org.partysalon.game";
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (option == "--port") {
            char* end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || value.empty() || number < 0 || number > 65535) return usage();
            port = static_cast<int>(number);
        } else if (option == "--fail") {
            const auto parsed = service::parseFailMode(value);
            if (!parsed) return usage();
            mode = *parsed;
        } else if (option == "--icons") {
            icons = value;
        } else if (option == "--package") {
            package = value;
        } else {
            return usage();
        }
    }

    // Waited for, not handled: the server stops on the main thread, not inside a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    service::DemoService demo(service::sampleCatalogue(package), icons, mode);
    const int listening = demo.start(port);
    if (listening < 0) {
        std::fprintf(stderr, "partysalon-service: port %d is taken\n", port);
        return 1;
    }
    std::printf("%d\n", listening);
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    demo.stop();
    for (const char* report : {"moreClick", "commentClick"})
        for (const std::string& body : demo.bodiesOf(std::string("/v1/api/") + report))
            std::printf("%s %s\n", report, body.c_str());
    return 0;
}
