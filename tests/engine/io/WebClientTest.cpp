/*
 * Tests the web client from outside, mostly against a small HTTP server on the loopback interface
 * that answers a fixed set of paths. A test starts a request with Get and then drives it by
 * calling Poll, which is where callbacks are expected to run; Fetch wraps that loop for tests that
 * just want the response. The cases cover size limits, redirects, refused schemes, time-outs,
 * cancelling, and how libcurl gets loaded. The log and the loaded libraries are shared by the
 * whole process, so some tests clear the log or skip themselves.
 */
#include "engine/io/WebClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/CurlLibrary.h"
#include "support/LoopbackServer.h"

namespace eng {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1024 * 1024;
// Ends /big-stream even if the client never hangs up, so a broken size check makes a test fail
// rather than run forever.
constexpr std::size_t kStreamLimit = 128 * kMiB;

// The paths the loopback server answers, and how much /big-stream has sent.
struct Paths {
    // Atomic because the server adds to it while answering, at the same time as the test thread is
    // polling and may read it.
    std::atomic<std::size_t> streamed{0};
    // Needed only to build the /redirect-ftp address, which points back at this same server.
    int port = 0;

    void Answer(test::LoopbackServer::Exchange& e) {
        const std::string& path = e.Path();
        if (path == "/ok") {
            e.Answer(200, "hello from loopback");
        } else if (path == "/empty") {
            e.Answer(200, "");
        } else if (path == "/error") {
            e.Answer(500, "server broke");
        } else if (path == "/exact") {
            // This body and the next one sit on either side of the client's size limit: exactly 1
            // MiB must be accepted, and one byte more must be refused.
            e.Answer(200, std::string(kMiB, 'a'));
        } else if (path == "/big-length") {
            e.Answer(200, std::string(kMiB + 1, 'b'));
        } else if (path == "/big-stream") {
            // No length announced: only counting while reading can stop this one.
            if (!e.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
            // Sent in 64 KiB pieces, so the full limit would take 2048 sends. A failed Send, as
            // when the client has closed the connection, ends the loop early.
            std::string chunk(64 * 1024, 'c');
            while (streamed < kStreamLimit && e.Send(chunk)) streamed += chunk.size();
        } else if (path == "/redirect-ok") {
            e.Answer(302, "", "Location: /ok\r\n");
        } else if (path == "/redirect-file") {
            // The first address is plain http, so a check of the requested URL alone would let
            // this through; the redirect target has to be checked as well.
            e.Answer(302, "", "Location: file:///etc/passwd\r\n");
        } else if (path == "/redirect-ftp") {
            e.Answer(302, "", "Location: ftp://127.0.0.1:" + std::to_string(port) + "/x\r\n");
        } else if (path == "/silent") {
            e.ReadUntilClosed(); // until the client gives up and closes
        } else {
            e.Answer(404, "no such path");
        }
    }
};

// The loopback server with those paths.
class PathServer {
public:
    // The port is known only once the server exists, so it is filled in afterwards. That is early
    // enough, since a test can't ask for a URL before this constructor has returned.
    PathServer() : m_server([this](test::LoopbackServer::Exchange& e) { m_paths.Answer(e); }) { m_paths.port = m_server.Port(); }
    int Port() const { return m_server.Port(); }
    std::string Url(std::string_view path) const { return m_server.Url(path); }
    int Connections() const { return m_server.Connections(); }
    std::size_t StreamedBytes() const { return m_paths.streamed; }

private:
    // Declared before the server because the server's handler uses it: members are built in this
    // order and destroyed in reverse, so the paths exist for as long as the server can call them.
    Paths m_paths;
    test::LoopbackServer m_server;
};

// Starts a request and polls (like the frame loop, every millisecond) until its callback has run.
WebResponse Fetch(WebClient& client, const std::string& url, double timeoutSeconds = 5) {
    // Stays empty until the callback runs, which tells "no answer yet" apart from an answer that
    // is itself a failure.
    std::optional<WebResponse> result;
    client.Get(url, timeoutSeconds, [&](WebResponse r) { result = std::move(r); });
    EXPECT_FALSE(result) << "the callback ran inside Get";
    // A backstop well above the default 5 second time-out, so a request whose callback never comes
    // is reported as a failure instead of hanging the run.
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
    // Failures come in two kinds. An HTTP error such as 500 or 404 still delivers the server's
    // body, while an answer that is too large or redirects to a refused scheme delivers an empty
    // one. The status is that of the last response received, so an oversized answer shows 200 and
    // a refused redirect shows 302.
    const Case cases[] = {
        {"/ok", true, 200, 19, "hello from loopback", ""}, {"/empty", true, 200, 0, "", ""},
        {"/error", false, 500, 12, "server broke", "500"}, {"/missing", false, 404, 12, "no such path", "404"},
        {"/exact", true, 200, kMiB, nullptr, ""},          {"/big-length", false, 200, 0, "", "larger than"},
        {"/big-stream", false, 200, 0, "", "larger than"}, {"/redirect-ok", true, 200, 19, "hello from loopback", ""},
        {"/redirect-file", false, 302, 0, "", "disabled"}, {"/redirect-ftp", false, 302, 0, "", "disabled"},
    };
    PathServer server;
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
    PathServer server;
    std::string port = std::to_string(server.Port());
    WebClient client;
    // The addresses with a port lead to the listening server, so a scheme let through by mistake
    // could show up in its connection count. The last entry checks that upper case doesn't get
    // around the scheme test.
    const std::string urls[] = {"file:///etc/passwd",
                                "ftp://127.0.0.1:" + port + "/x",
                                "dict://127.0.0.1:" + port + "/d",
                                "gopher://127.0.0.1:" + port + "/",
                                "telnet://127.0.0.1:" + port,
                                "ws://127.0.0.1:" + port + "/",
                                "FILE:///etc/passwd"};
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
    // The entry with an explicit length holds an embedded zero byte: 17 characters of address, the
    // zero and an x make 19. Without the length the string would end at the zero and look like a
    // valid address.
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
    WebClient client;
    WebResponse r = Fetch(client, test::LoopbackServer::RefusingUrl("/"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    // The first letter is left out so that both "Connect" and "connect" match, as the wording
    // comes from the library.
    EXPECT_NE(r.error.find("onnect"), std::string::npos) << r.error;
}

TEST(WebClient, GivesUpAfterTheTimeOut) {
    PathServer server;
    WebClient client;
    auto start = Clock::now();
    WebResponse r = Fetch(client, server.Url("/silent"), 0.3);
    auto elapsed = Clock::now() - start;
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("imeout"), std::string::npos) << r.error;
    // The lower bound is a little under the 300 ms asked for, to allow for timer rounding; the
    // upper one is loose for slow machines but still far below Fetch's default of 5 seconds.
    EXPECT_GE(elapsed, 250ms);
    EXPECT_LT(elapsed, 3s);
}

TEST(WebClient, NeverBlocksAndCancelDropsTheCallback) {
    PathServer server;
    WebClient client;
    bool called = false;
    auto start = Clock::now();
    // The server never answers this path and the time-out is 10 seconds, so the request can't end
    // by itself while the test runs.
    auto id = client.Get(server.Url("/silent"), 10, [&](WebResponse) { called = true; });
    // There is no sleep between these calls, so the 200 ms bound measures Poll itself: one that
    // waited 10 ms each time would already use it up.
    for (int i = 0; i < 20; ++i) client.Poll();
    EXPECT_LT(Clock::now() - start, 200ms);
    EXPECT_EQ(client.Pending(), 1u);
    EXPECT_TRUE(client.Cancel(id));
    // The first call removed the request, so the same id is no longer known.
    EXPECT_FALSE(client.Cancel(id));
    EXPECT_EQ(client.Pending(), 0u);
    client.Poll();
    EXPECT_FALSE(called);
}

TEST(WebClient, CallbacksMayStartAndCancelRequests) {
    PathServer server;
    WebClient client;
    std::vector<std::string> order;
    // Captured by reference and assigned only after the first Get returns. This works because
    // callbacks wait for Poll, by which time the id is set.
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
    // The request left is the chained one: started inside a callback, it is counted at once but
    // not finished by the Poll that started it.
    EXPECT_EQ(client.Pending(), 1u);
    auto deadline = Clock::now() + 10s;
    while (client.Pending() > 0 && Clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first", "chained hello from loopback"}));
}

TEST(WebClient, OpensLibcurlAtTheFirstRequestNotBefore) {
    if (!CurlLibrary::kOpenedAtRunTime) GTEST_SKIP() << "libcurl is linked in this build";
    const auto loaded = [] {
        // RTLD_NOLOAD gives a handle only if the library is already in the process and never loads
        // it, so asking doesn't change the answer.
        void* handle = dlopen(CurlLibrary::kFile, RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle); // only the reference RTLD_NOLOAD took
        return handle != nullptr;
    };
    // Loading is process-wide, so this test proves something only in a process where nothing has
    // loaded the library yet, for instance when it is run alone.
    if (loaded()) GTEST_SKIP() << "an earlier test in this process opened libcurl";
    PathServer server;
    WebClient client;
    for (int i = 0; i < 3; ++i) client.Poll(); // as the frame loop does from the first frame
    EXPECT_FALSE(loaded()) << "a client that fetched nothing loaded libcurl";
    WebResponse r = Fetch(client, server.Url("/ok"));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(loaded());
}

TEST(WebClient, WithoutLibcurlEveryRequestFailsAtTheNextPoll) {
    if (!CurlLibrary::kOpenedAtRunTime) GTEST_SKIP() << "libcurl is linked in this build";
    struct Case {
        const char* file;
        const char* logged; // in an error line, besides the file's name
    } cases[] = {
        {"libcurl-not-installed.so.4", "cannot open"},
        {"libc.so.6", "curl_easy_init"}, // a library, but not libcurl: its functions are missing
    };
    PathServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Starts each case with an empty log, so a line found below must come from this attempt to
        // open the library.
        Log::Clear();
        std::unique_ptr<const CurlLibrary> curl = CurlLibrary::Open(c.file);
        EXPECT_EQ(curl, nullptr);
        const auto named = [&](const std::string& line) {
            return line.find(c.file) != std::string::npos && line.find(c.logged) != std::string::npos;
        };
        EXPECT_TRUE(std::any_of(Log::Errors().begin(), Log::Errors().end(), named)) << testing::PrintToString(Log::Errors());

        // The pointer is null here. The client must still accept requests and report each failure
        // through its callback, which Fetch checks doesn't happen inside Get.
        WebClient client(curl.get());
        // Asks twice to show that the failure is repeated for later requests and not just reported
        // once.
        for (int i = 0; i < 2; ++i) {
            WebResponse r = Fetch(client, server.Url("/ok"));
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.body, "");
            EXPECT_NE(r.error, "");
        }
        EXPECT_EQ(client.Pending(), 0u);
    }
    std::this_thread::sleep_for(50ms); // a connection, had one been made, would have been accepted by now
    EXPECT_EQ(server.Connections(), 0);
    // The errors above were expected; left in the log, they would upset later tests in the process
    // that require it to be empty.
    Log::Clear();
}

} // namespace
} // namespace eng
