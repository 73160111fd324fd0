// The demo service as ./run and the end-to-end scripts start it: the port first, a refused
// command line, and the reports it heard written out when it is stopped.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

namespace {

// Runs the service as a real child process and talks to it over loopback HTTP, as an outside
// caller would. startProgram gives the child's pid and a stream on its standard output; the first
// line there is the port, which the client needs before it can connect. A test then closes the
// stream and takes the exit code through exitCodeOf, which also reaps the child.
struct Started {
    pid_t pid = -1;
    FILE* out = nullptr;
};

Started startProgram(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    // The default Started has a null stream, so the ASSERT_NE on it ends the test before anything
    // is read.
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        // execv wants a null-terminated array of writable strings, hence the local copies. The
        // vector of copies is complete before its pointers are taken, so no reallocation can move
        // them.
        std::vector<char*> argv;
        std::string program = PS_SERVICE_PROGRAM;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The parent has closed its own write end by now; with it open, a read would not end when the
    // child exits.
    return {pid, ::fdopen(pipeEnds[0], "r")};
}

// Waits for a line and drops its newline. End of output gives "" as well, so a blank line and no
// line look the same.
std::string readLine(FILE* file) {
    char buffer[512] = {};
    if (!std::fgets(buffer, sizeof buffer, file)) return "";
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// A child ended by a signal gives -1, so a service that SIGTERM simply kills does not pass for a
// clean exit of 0. A failed execv shows as 127.
int exitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoServiceProgram, PrintsItsPortFirstAndWritesTheReportsWhenStopped) {
    Started service = startProgram({"--port", "0"});
    ASSERT_NE(service.out, nullptr);
    const std::string port = readLine(service.out);
    ASSERT_FALSE(port.empty());
    // std::stoi throws on text that is no number, so the line is checked first.
    ASSERT_EQ(port.find_first_not_of("0123456789"), std::string::npos) << port;

    httplib::Client client("127.0.0.1", std::stoi(port));
    const auto catalogue = client.Post("/v1/api/appList", "id=10&country=en-US&limit=1000", "text/plain");
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->status, 200);
    EXPECT_NE(catalogue->body.find("\"app_bag\":\"org.partysalon.game\""), std::string::npos);
    const auto icon = client.Get("/icons/app01.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(icon->body.substr(1, 3), "PNG");
    ASSERT_TRUE(client.Post("/v1/api/moreClick", "country=en-US&app_code=partysalon", "text/plain"));

    ::kill(service.pid, SIGTERM);
    // Blocks until the stopping service writes its report, so no sleep is needed after the signal.
    EXPECT_EQ(readLine(service.out), "moreClick country=en-US&app_code=partysalon");
    std::fclose(service.out);
    EXPECT_EQ(exitCodeOf(service.pid), 0);
}

// The oversized answers a developer asks for on the command line, to try the game by hand.
TEST(DemoServiceProgram, AnswersOversizedWhenAskedTo) {
    const struct {
        const char* mode;
        std::function<bool(const std::string&)> holds;
    } cases[] = {
        {"huge-name", [](const std::string& body) { return body.size() > size_t{1000} * 1000; }},
        {"many-apps", [](const std::string& body) { return body.find("\"App 20000\"") != std::string::npos; }},
        {"huge-icon",
         [](const std::string& body) { return body.find("/icons/plain_4096x4096.png") != std::string::npos; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Started service = startProgram({"--fail", c.mode});
        ASSERT_NE(service.out, nullptr);
        httplib::Client client("127.0.0.1", std::stoi(readLine(service.out)));
        const auto catalogue = client.Post("/v1/api/appList", "id=10&country=en-US&limit=1000", "text/plain");
        ASSERT_TRUE(catalogue);
        EXPECT_TRUE(c.holds(catalogue->body));
        const auto icon = client.Get("/icons/plain_4096x4096.png");
        ASSERT_TRUE(icon);
        EXPECT_LT(icon->body.size(), 100u * 1024) << "a huge picture in a small file";
        ::kill(service.pid, SIGTERM);
        std::fclose(service.out);
        EXPECT_EQ(exitCodeOf(service.pid), 0);
    }
}

TEST(DemoServiceProgram, RefusesAnUnknownFailureOrPort) {
    // Only the first list names its type; the element type is deduced from it and the others
    // convert.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--fail", "sometimes"}, {"--port", "70000"}, {"--port"}, {"--colour", "red"}}) {
        Started service = startProgram(arguments);
        ASSERT_NE(service.out, nullptr);
        // Empty because the output ended: the program left without printing a port.
        EXPECT_EQ(readLine(service.out), "");
        std::fclose(service.out);
        EXPECT_EQ(exitCodeOf(service.pid), 2) << arguments.front();
    }
}

} // namespace
