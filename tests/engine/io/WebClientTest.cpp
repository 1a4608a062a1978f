#include "engine/io/WebClient.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace eng {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kStreamLimit = 128 * kMiB;

int ListenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("bind failed");
    port = ntohs(addr.sin_port);
    return fd;
}

// A small HTTP/1.1 server on 127.0.0.1 (a free port), one thread per connection, answering a fixed set
// of paths. It counts connections, so a test can show that a refused request never reached it.
class LoopbackServer {
public:
    LoopbackServer() {
        m_listen = ListenOnLoopback(m_port);
        ::listen(m_listen, 16);
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }
    ~LoopbackServer() {
        m_stop = true;
        m_acceptor.join();
        std::lock_guard lock(m_mutex);
        for (auto& t : m_workers) t.join();
        ::close(m_listen);
    }

    int Port() const { return m_port; }
    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
    }
    int Connections() const { return m_connections; }
    std::size_t StreamedBytes() const { return m_streamed; }

private:
    void AcceptLoop() {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++m_connections;
            std::lock_guard lock(m_mutex);
            m_workers.emplace_back([this, fd] {
                Serve(fd);
                ::close(fd);
            });
        }
    }

    // Waits for the socket to be readable (or writable) while the server runs.
    bool Wait(int fd, short events) const {
        while (!m_stop) {
            pollfd p{fd, events, 0};
            int n = ::poll(&p, 1, 20);
            if (n > 0) return true;
            if (n < 0) return false;
        }
        return false;
    }

    bool Send(int fd, std::string_view data) {
        while (!data.empty()) {
            if (!Wait(fd, POLLOUT)) return false;
            ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    void Answer(int fd, const char* status, std::string_view body, std::string_view extraHeaders = {}) {
        std::string head = std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\nConnection: close\r\n" +
                           std::string(extraHeaders) + "\r\n";
        if (Send(fd, head)) Send(fd, body);
    }

    void Serve(int fd) {
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!Wait(fd, POLLIN)) return;
            char buf[4096];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<std::size_t>(n));
        }
        std::size_t start = request.find(' ') + 1;
        std::string path = request.substr(start, request.find(' ', start) - start);

        if (path == "/ok") {
            Answer(fd, "200 OK", "hello from loopback");
        } else if (path == "/empty") {
            Answer(fd, "200 OK", "");
        } else if (path == "/error") {
            Answer(fd, "500 Internal Server Error", "server broke");
        } else if (path == "/exact") {
            Answer(fd, "200 OK", std::string(kMiB, 'a'));
        } else if (path == "/big-length") {
            Answer(fd, "200 OK", std::string(kMiB + 1, 'b'));
        } else if (path == "/big-stream") {
            // No length announced: only counting while reading can stop this one.
            if (!Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
            std::string chunk(64 * 1024, 'c');
            while (m_streamed < kStreamLimit && Send(fd, chunk)) m_streamed += chunk.size();
        } else if (path == "/redirect-ok") {
            Answer(fd, "302 Found", "", "Location: /ok\r\n");
        } else if (path == "/redirect-file") {
            Answer(fd, "302 Found", "", "Location: file:///etc/passwd\r\n");
        } else if (path == "/redirect-ftp") {
            Answer(fd, "302 Found", "", "Location: ftp://127.0.0.1:" + std::to_string(m_port) + "/x\r\n");
        } else if (path == "/silent") {
            // Reads on until the client gives up and closes.
            char buf[256];
            while (Wait(fd, POLLIN) && ::recv(fd, buf, sizeof buf, 0) > 0) {}
        } else {
            Answer(fd, "404 Not Found", "no such path");
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<std::size_t> m_streamed{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_workers;
};

// Starts a request and polls (like the frame loop, every millisecond) until its callback has run.
WebResponse Fetch(WebClient& client, const std::string& url, double timeoutSeconds = 5) {
    std::optional<WebResponse> result;
    client.Get(url, timeoutSeconds, [&](WebResponse r) { result = std::move(r); });
    EXPECT_FALSE(result) << "the callback ran inside Get";
    auto deadline = Clock::now() + 20s;
    while (!result && Clock::now() < deadline) {
        client.Poll();
        if (!result) std::this_thread::sleep_for(1ms);
    }
    if (!result) {
        ADD_FAILURE() << "no answer for " << url;
        return {};
    }
    return *result;
}

TEST(WebClient, FetchesFromALoopbackServer) {
    struct Case {
        const char* path;
        bool ok;
        long status;
        std::size_t bodySize;
        const char* body;  // checked when not null
        const char* error; // a part of the error text, when not ok
    };
    const Case cases[] = {
        {"/ok", true, 200, 19, "hello from loopback", ""},
        {"/empty", true, 200, 0, "", ""},
        {"/error", false, 500, 12, "server broke", "500"},
        {"/missing", false, 404, 12, "no such path", "404"},
        {"/exact", true, 200, kMiB, nullptr, ""},
        {"/big-length", false, 200, 0, "", "larger than"},
        {"/big-stream", false, 200, 0, "", "larger than"},
        {"/redirect-ok", true, 200, 19, "hello from loopback", ""},
        {"/redirect-file", false, 302, 0, "", "disabled"},
        {"/redirect-ftp", false, 302, 0, "", "disabled"},
    };
    LoopbackServer server;
    WebClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        WebResponse r = Fetch(client, server.Url(c.path));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body.size(), c.bodySize);
        if (c.body) {
            EXPECT_EQ(r.body, c.body);
        }
        if (c.ok) {
            EXPECT_EQ(r.error, "");
        } else {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
    }
    // The endless answer was cut off near the limit, not read to its end.
    EXPECT_LT(server.StreamedBytes(), kStreamLimit / 4);
    EXPECT_EQ(client.Pending(), 0u);
}

TEST(WebClient, RefusesOtherSchemesWithoutConnecting) {
    LoopbackServer server;
    std::string port = std::to_string(server.Port());
    WebClient client;
    const std::string urls[] = {"file:///etc/passwd", "ftp://127.0.0.1:" + port + "/x", "dict://127.0.0.1:" + port + "/d",
                            "gopher://127.0.0.1:" + port + "/", "telnet://127.0.0.1:" + port,
                            "ws://127.0.0.1:" + port + "/", "FILE:///etc/passwd"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        WebResponse r = Fetch(client, url);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.body, "");
        EXPECT_NE(r.error.find("only http and https"), std::string::npos) << r.error;
    }
    std::this_thread::sleep_for(50ms); // a connection, had one been made, would have been accepted by now
    EXPECT_EQ(server.Connections(), 0);
}

TEST(WebClient, ReportsMalformedAddressesAndTimeOuts) {
    WebClient client;
    const std::pair<std::string, double> cases[] = {
        {"", 5},
        {"http://", 5},
        {"not an address", 5},
        {"http://exa mple.com/", 5},
        {"://missing-scheme", 5},
        {"127.0.0.1/ok", 5},
        {std::string("http://127.0.0.1/\0x", 19), 5},
        {"http://127.0.0.1/", 0},
        {"http://127.0.0.1/", -1},
    };
    for (const auto& [url, timeout] : cases) {
        SCOPED_TRACE(url + " timeout " + std::to_string(timeout));
        WebResponse r = Fetch(client, url, timeout);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(WebClient, ReportsARefusedConnection) {
    int port = 0;
    ::close(ListenOnLoopback(port)); // a port that nobody listens on
    WebClient client;
    WebResponse r = Fetch(client, "http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("onnect"), std::string::npos) << r.error;
}

TEST(WebClient, GivesUpAfterTheTimeOut) {
    LoopbackServer server;
    WebClient client;
    auto start = Clock::now();
    WebResponse r = Fetch(client, server.Url("/silent"), 0.3);
    auto elapsed = Clock::now() - start;
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("imeout"), std::string::npos) << r.error;
    EXPECT_GE(elapsed, 250ms);
    EXPECT_LT(elapsed, 3s);
}

TEST(WebClient, NeverBlocksAndCancelDropsTheCallback) {
    LoopbackServer server;
    WebClient client;
    bool called = false;
    auto start = Clock::now();
    auto id = client.Get(server.Url("/silent"), 10, [&](WebResponse) { called = true; });
    for (int i = 0; i < 20; ++i) client.Poll();
    EXPECT_LT(Clock::now() - start, 200ms);
    EXPECT_EQ(client.Pending(), 1u);
    EXPECT_TRUE(client.Cancel(id));
    EXPECT_FALSE(client.Cancel(id));
    EXPECT_EQ(client.Pending(), 0u);
    client.Poll();
    EXPECT_FALSE(called);
}

TEST(WebClient, CallbacksMayStartAndCancelRequests) {
    LoopbackServer server;
    WebClient client;
    std::vector<std::string> order;
    WebClient::RequestId second = 0;
    // Both refusals are reported by the same Poll; the first callback cancels the second before its turn.
    client.Get("ftp://first", 5, [&](WebResponse) {
        order.push_back("first");
        EXPECT_TRUE(client.Cancel(second));
        client.Get(server.Url("/ok"), 5, [&](WebResponse r) { order.push_back("chained " + r.body); });
    });
    second = client.Get("ftp://second", 5, [&](WebResponse) { order.push_back("second"); });
    client.Poll();
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    EXPECT_EQ(client.Pending(), 1u);
    auto deadline = Clock::now() + 10s;
    while (client.Pending() > 0 && Clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first", "chained hello from loopback"}));
}

} // namespace
} // namespace eng
