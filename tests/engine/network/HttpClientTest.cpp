// The packaged cpp-httplib library is built with these; its header must see the same ones.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using namespace std::chrono_literals;

struct Answer {
    int deliveries = 0;
    bool succeed = false;
    long code = 0;
    std::string body;
    std::string error;
    std::string tag;
    HttpRequest* request = nullptr;
    std::thread::id thread;
};

// A port nothing listens on: bound by the kernel's choice, then closed again.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Drains the main-thread queue the way the frame step does until done() holds; the real-time
// bound only keeps a broken client from hanging the suite.
bool drainUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < giveUp) {
        engine::MainThreadQueue::getInstance()->drain();
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// A self-signed certificate for 127.0.0.1, valid for a century, and its key: test material only.
const char* const kUntrustedCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBmjCCAUGgAwIBAgIUYF7Y+iAFRB/4p+i3BhyNX0L6M2EwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyMjIyMDgwOFoYDzIxMjYxMTI4
MjIwODA4WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAT5XVCvpKqlwFyqVW87hdB12wJXggcNHVo7/S1Mw4QwuWyC0HTay1ZN
zIKy5ewof79cpvLnA+HBZVQr1umgQcsoo28wbTAdBgNVHQ4EFgQU57QCm931pKjI
aCnrTxwim52VLAMwHwYDVR0jBBgwFoAU57QCm931pKjIaCnrTxwim52VLAMwDwYD
VR0TAQH/BAUwAwEB/zAaBgNVHREEEzARhwR/AAABgglsb2NhbGhvc3QwCgYIKoZI
zj0EAwIDRwAwRAIgaGtxlSL2z1fORVVD56pkdjswtKLAfLRGSGLqADj3I5YCIARJ
WpICOxFBaZYI93sOPO0TFvsGqgHxP1FyOa+qta1a
-----END CERTIFICATE-----
)";
const char* const kUntrustedKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQghqO+eVoIhEEPqPck
VTrKEhNT/3cpDzMEftSEc+FDtQuhRANCAAT5XVCvpKqlwFyqVW87hdB12wJXggcN
HVo7/S1Mw4QwuWyC0HTay1ZNzIKy5ewof79cpvLnA+HBZVQr1umgQcso
-----END PRIVATE KEY-----
)";

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = HttpClient::getInstance();
        connectTimeout = client->getTimeoutForConnect();
        readTimeout = client->getTimeoutForRead();
        maxResponseSize = client->getMaxResponseSize();

        server.Get("/hello",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server.Get("/flaky",
                   [this](const httplib::Request&, httplib::Response& res) { res.status = flakyUp ? 200 : 503; });
        server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + " " + req.body, "text/plain");
        });
        server.Get("/header", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Party"), "text/plain");
        });
        server.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        server.Get(R"(/stream/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const size_t total = std::stoul(req.matches[1]);
            res.set_chunked_content_provider("text/plain", [total](size_t offset, httplib::DataSink& sink) {
                const std::string piece(std::min<size_t>(100, total - offset), 'x');
                sink.write(piece.data(), piece.size());
                if (offset + piece.size() == total) sink.done();
                return true;
            });
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(slowMutex);
            ++slowEntered;
            slowChanged.notify_all();
            slowChanged.wait_for(lock, 5s, [this] { return slowReleased; });
            res.set_content("late", "text/plain");
        });
        // One request per connection, so stopping the server never waits out an idle keep-alive.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        ASSERT_TRUE(drainUntil([this] { return server.is_running(); }));
    }

    void TearDown() override {
        client->shutdown();
        engine::MainThreadQueue::getInstance()->drain();
        engine::AutoreleasePool::getInstance()->clear();
        client->setTimeoutForConnect(connectTimeout);
        client->setTimeoutForRead(readTimeout);
        client->setMaxResponseSize(maxResponseSize);
        {
            std::lock_guard<std::mutex> lock(slowMutex);
            slowReleased = true;
        }
        slowChanged.notify_all();
        server.stop();
        if (serverThread.joinable()) serverThread.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    HttpRequest* makeRequest(HttpRequest::Type type, const std::string& address, Answer& answer) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(address);
        request->setRequestType(type);
        request->setResponseCallback([&answer](HttpClient*, HttpResponse* response) {
            ++answer.deliveries;
            answer.succeed = response->isSucceed();
            answer.code = response->getResponseCode();
            answer.body.assign(response->getResponseData().begin(), response->getResponseData().end());
            answer.error = response->getErrorBuffer();
            answer.request = response->getHttpRequest();
            answer.tag = response->getHttpRequest()->getTag();
            answer.thread = std::this_thread::get_id();
        });
        return request;
    }

    // Sends one request and drains until its answer has come.
    Answer fetch(HttpRequest::Type type, const std::string& address) {
        Answer answer;
        client->send(makeRequest(type, address, answer));
        EXPECT_TRUE(drainUntil([&] { return answer.deliveries > 0; })) << address;
        return answer;
    }

    void waitForSlowHandler(int entries) {
        std::unique_lock<std::mutex> lock(slowMutex);
        ASSERT_TRUE(slowChanged.wait_for(lock, 10s, [&] { return slowEntered >= entries; }));
    }

    HttpClient* client = nullptr;
    httplib::Server server;
    std::thread serverThread;
    int port = 0;

    std::atomic<bool> flakyUp{false};
    std::mutex slowMutex;
    std::condition_variable slowChanged;
    int slowEntered = 0;
    bool slowReleased = false;

private:
    std::chrono::milliseconds connectTimeout{};
    std::chrono::milliseconds readTimeout{};
    size_t maxResponseSize = 0;
};

TEST_F(HttpClientTest, OnlyACompletedTransferWithA2xxStatusSucceeds) {
    struct Case {
        const char* path;
        bool succeed;
        long code;
        const char* body;
    };
    const Case cases[] = {
        {"/hello", true, 200, "hello"},
        {"/status/201", true, 201, "status 201"},
        {"/status/300", false, 300, "status 300"},
        {"/status/404", false, 404, "status 404"},
        {"/status/500", false, 500, "status 500"},
        {"/redirect", true, 200, "hello"},
        {"/loop", false, 302, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Answer answer = fetch(HttpRequest::Type::GET, url(c.path));
        EXPECT_EQ(answer.succeed, c.succeed);
        EXPECT_EQ(answer.code, c.code);
        if (*c.body) {
            EXPECT_EQ(answer.body, c.body);
        }
        EXPECT_EQ(answer.error.empty(), c.succeed) << answer.error;
    }
}

// A service that stays down while the game keeps asking is named once, not at every retry; once
// it has answered, its next failure is named again.
TEST_F(HttpClientTest, AFailingAddressIsNamedOnceUntilItAnswersAgain) {
    std::vector<std::string> lines;
    const bool diagnosticsWereOn = engine::diagnosticsEnabled();
    engine::setDiagnosticsEnabled(true);
    engine::setDiagnosticSink([&lines](const std::string& line) { lines.push_back(line); });
    const auto named = [&lines](const std::string& path) {
        size_t count = 0;
        for (const std::string& line : lines) count += line.find(path + "\" failed") != std::string::npos;
        return count;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        fetch(HttpRequest::Type::GET, url("/flaky"));
        fetch(HttpRequest::Type::GET, url("/status/500"));
    }
    EXPECT_EQ(named("/flaky"), 1u);
    EXPECT_EQ(named("/status/500"), 1u) << "each address once";

    flakyUp = true;
    EXPECT_TRUE(fetch(HttpRequest::Type::GET, url("/flaky")).succeed);
    flakyUp = false;
    fetch(HttpRequest::Type::GET, url("/flaky"));
    EXPECT_EQ(named("/flaky"), 2u);
    engine::setDiagnosticSink(nullptr);
    engine::setDiagnosticsEnabled(diagnosticsWereOn);
}

TEST_F(HttpClientTest, PlainHttpFollowsRedirectsToOtherHttpServers) {
    httplib::Server other;
    other.Get("/hop", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(url("/redirect")); });
    other.set_keep_alive_max_count(1);
    const int otherPort = other.bind_to_any_port("127.0.0.1");
    std::thread otherThread([&] { other.listen_after_bind(); });

    Answer answer = fetch(HttpRequest::Type::GET, "http://127.0.0.1:" + std::to_string(otherPort) + "/hop");
    EXPECT_TRUE(answer.succeed) << answer.error;
    EXPECT_EQ(answer.body, "hello");

    other.stop();
    otherThread.join();
}

TEST(HttpRedirects, ARequestThatStartedOnHttpsIsRedirectedOnlyToHttps) {
    const struct {
        const char* url;
        const char* protocols;
    } cases[] = {
        {"http://127.0.0.1/v1/api/appList", "http,https"},
        {"HTTP://example.com/", "http,https"},
        {"https://example.com/v1/api/appList", "https"},
        {"HTTPS://example.com/", "https"},
        {"hTtPs://example.com/", "https"},
        // Whatever else libcurl might read as https stays on it.
        {"example.com/v1/api/appList", "https"},
        {" http://example.com/", "https"},
        {"", "https"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(HttpClient::redirectProtocolsFor(c.url), c.protocols) << '"' << c.url << '"';
    }
}

TEST_F(HttpClientTest, PostSendsItsBodyWithThePostMethod) {
    Answer answer;
    HttpRequest* request = makeRequest(HttpRequest::Type::POST, url("/echo"), answer);
    request->setRequestData(std::string("id=10&country=en-US&limit=1000\0tail", 35));
    client->send(request);
    ASSERT_TRUE(drainUntil([&] { return answer.deliveries > 0; }));
    EXPECT_TRUE(answer.succeed) << answer.error;
    EXPECT_EQ(answer.body, std::string("POST id=10&country=en-US&limit=1000\0tail", 40));
}

TEST_F(HttpClientTest, HeadersReachTheServer) {
    Answer answer;
    HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/header"), answer);
    request->setHeaders({"X-Party: salon"});
    client->send(request);
    ASSERT_TRUE(drainUntil([&] { return answer.deliveries > 0; }));
    EXPECT_EQ(answer.body, "salon");
}

TEST_F(HttpClientTest, ConcurrentRequestsAreEachAnsweredOnceWithTheirOwnTag) {
    std::map<std::string, int> deliveries;
    std::map<std::string, std::string> bodies;
    const std::vector<std::string> tags = {"http_loadApp", "1", "2", "3", "http_ClickApp", "http_ClickRateUs"};
    for (const std::string& tag : tags) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url("/echo"));
        request->setRequestType(HttpRequest::Type::POST);
        request->setRequestData(tag);
        request->setTag(tag);
        request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
            const std::string& own = response->getHttpRequest()->getTag();
            ++deliveries[own];
            bodies[own].assign(response->getResponseData().begin(), response->getResponseData().end());
        });
        client->send(request);
    }
    ASSERT_TRUE(drainUntil([&] { return deliveries.size() == tags.size(); }));
    engine::MainThreadQueue::getInstance()->drain();
    for (const std::string& tag : tags) {
        EXPECT_EQ(deliveries[tag], 1) << tag;
        EXPECT_EQ(bodies[tag], "POST " + tag);
    }
}

TEST_F(HttpClientTest, UnusableAddressesFailWithoutAStatus) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("secret.txt")) << "not for the network";
    const std::vector<std::string> addresses = {
        "http://127.0.0.1:" + std::to_string(closedPort()) + "/hello",
        "",
        "not a url",
        "http://",
        "ftp://127.0.0.1:" + std::to_string(port) + "/hello",
        "file://" + dir.file("secret.txt"),
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        Answer answer = fetch(HttpRequest::Type::GET, address);
        EXPECT_FALSE(answer.succeed);
        EXPECT_EQ(answer.code, 0);
        EXPECT_TRUE(answer.body.empty());
        EXPECT_FALSE(answer.error.empty());
    }
}

TEST_F(HttpClientTest, TransferLongerThanTheTimeOutFails) {
    client->setTimeoutForRead(200ms);
    Answer answer = fetch(HttpRequest::Type::GET, url("/slow"));
    EXPECT_FALSE(answer.succeed);
    EXPECT_EQ(answer.code, 0);
}

TEST_F(HttpClientTest, AnswerLongerThanTheLimitFails) {
    client->setMaxResponseSize(1000);
    struct Case {
        const char* path;
        bool succeed;
    };
    // Announced lengths are refused up front, streamed ones when the limit is crossed.
    const Case cases[] = {
        {"/bytes/1000", true},
        {"/bytes/1001", false},
        {"/stream/1000", true},
        {"/stream/1001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Answer answer = fetch(HttpRequest::Type::GET, url(c.path));
        EXPECT_EQ(answer.succeed, c.succeed) << answer.error;
        if (c.succeed) {
            EXPECT_EQ(answer.body.size(), 1000u);
        }
    }
}

TEST_F(HttpClientTest, HttpsRefusesAnUntrustedCertificate) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("cert.pem")) << kUntrustedCertificate;
    std::ofstream(dir.file("key.pem")) << kUntrustedKey;
    httplib::SSLServer tlsServer(dir.file("cert.pem").c_str(), dir.file("key.pem").c_str());
    ASSERT_TRUE(tlsServer.is_valid());
    tlsServer.Get("/hello",
                  [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    tlsServer.set_keep_alive_max_count(1);
    const int tlsPort = tlsServer.bind_to_any_port("127.0.0.1");
    std::thread tlsThread([&] { tlsServer.listen_after_bind(); });

    Answer answer = fetch(HttpRequest::Type::GET, "https://127.0.0.1:" + std::to_string(tlsPort) + "/hello");
    EXPECT_FALSE(answer.succeed);
    EXPECT_TRUE(answer.body.empty());
    EXPECT_NE(answer.error.find("certificate"), std::string::npos) << answer.error;

    tlsServer.stop();
    tlsThread.join();
}

TEST_F(HttpClientTest, AnswersArriveOnlyInsideDrainOnTheMainThread) {
    Answer answer;
    HttpRequest* request = makeRequest(HttpRequest::Type::GET, url("/hello"), answer);
    request->setTag("http_loadApp");
    client->send(request);

    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (engine::MainThreadQueue::getInstance()->pending() == 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GT(engine::MainThreadQueue::getInstance()->pending(), 0u);
    EXPECT_EQ(answer.deliveries, 0);

    engine::MainThreadQueue::getInstance()->drain();
    EXPECT_EQ(answer.deliveries, 1);
    EXPECT_EQ(answer.thread, std::this_thread::get_id());
    EXPECT_EQ(answer.request, request);
    EXPECT_EQ(answer.tag, "http_loadApp");
}

TEST_F(HttpClientTest, ShutdownForgetsUnansweredRequestsAndLaterSendsStillWork) {
    Answer inFlight;
    Answer waiting;
    engine::RefPtr<HttpRequest> slow = makeRequest(HttpRequest::Type::GET, url("/slow"), inFlight);
    engine::RefPtr<HttpRequest> fast = makeRequest(HttpRequest::Type::GET, url("/hello"), waiting);
    client->send(slow.get());
    client->send(fast.get());
    waitForSlowHandler(1);
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (engine::MainThreadQueue::getInstance()->pending() == 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(1ms);
    }

    client->shutdown();
    engine::MainThreadQueue::getInstance()->drain();
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(inFlight.deliveries, 0);
    EXPECT_EQ(waiting.deliveries, 0);
    EXPECT_EQ(slow->getReferenceCount(), 1u);
    EXPECT_EQ(fast->getReferenceCount(), 1u);

    Answer later = fetch(HttpRequest::Type::GET, url("/hello"));
    EXPECT_TRUE(later.succeed) << later.error;
}

TEST_F(HttpClientTest, ExitingWithARequestInFlightIsClean) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Answer answer;
            client->send(makeRequest(HttpRequest::Type::GET, url("/slow"), answer));
            waitForSlowHandler(1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
