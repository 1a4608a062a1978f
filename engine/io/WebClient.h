#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/io/WebRequest.h"

namespace eng {

/// HTTP GET requests that never block the frame: transfers run on libcurl's multi interface and move
/// on only inside Poll, which the frame loop calls once per frame. Every request ends with exactly one
/// call of its callback (unless cancelled), always from a later Poll on the main thread, never from Get
/// itself, and errors are reported there (ok = false), never thrown. See WebRequest for what is fetched.
/// Main thread only.
class WebClient {
public:
    /// Identifies a request; never 0.
    using RequestId = std::uint64_t;

    WebClient();
    /// Drops unfinished requests without calling their callbacks.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    /// The process-wide client, polled by the frame loop.
    static WebClient& Main();

    /// Starts fetching `url`; the whole request (connecting, redirects, answer) must end within
    /// `timeoutSeconds` (more than 0). The callback runs inside a later Poll with the outcome. A refused
    /// address (not http or https, malformed) makes no connection and is reported at the next Poll.
    RequestId Get(std::string_view url, double timeoutSeconds, WebRequest::Callback callback);
    /// Moves every transfer on without waiting and runs the callbacks of those that ended, in order of
    /// their ids. Callbacks may start or cancel requests; new ones are first moved on by the next Poll.
    void Poll();
    /// Drops a request whose callback has not run yet (its owner is going away). False if unknown or done.
    bool Cancel(RequestId id);
    /// The number of requests whose callbacks have not run yet.
    std::size_t Pending() const;

private:
    void* m_multi = nullptr;
    RequestId m_nextId = 1;
    bool m_polling = false;
    std::map<RequestId, std::unique_ptr<WebRequest>> m_running; // inside the multi handle
    std::vector<std::unique_ptr<WebRequest>> m_refused;         // ended in Get, reported by Poll
    std::vector<std::unique_ptr<WebRequest>> m_delivering;      // ended, callbacks being run
};

} // namespace eng
