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
/// libcurl is set up at the first Get, not before: a run that fetches nothing never loads it. Without
/// libcurl (not installed, see CurlLibrary) every request fails at the next Poll. Main thread only.
class WebClient {
public:
    /// Identifies a request; never 0.
    using RequestId = std::uint64_t;

    /// A client on the process's libcurl (CurlLibrary::Shared, opened at the first Get).
    WebClient();
    /// A client on the libcurl functions of `curl`, which must outlive the client; null stands for a
    /// libcurl that could not be opened. Desktop only (the browser's client takes no libcurl).
    explicit WebClient(const CurlLibrary* curl);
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
    /// Sets up libcurl and the multi handle at the first request; false when there is no libcurl.
    bool Start();

    const CurlLibrary* m_curl = nullptr;
    bool m_sharedCurl = false; // m_curl is the process's, taken at the first request
    bool m_started = false;    // Start has run
    bool m_globalInit = false; // libcurl's global set-up succeeded (undone by the destructor)
    void* m_multi = nullptr;
    RequestId m_nextId = 1;
    bool m_polling = false;
    std::map<RequestId, std::unique_ptr<WebRequest>> m_running; // inside the multi handle
    std::vector<std::unique_ptr<WebRequest>> m_refused;         // ended in Get, reported by Poll
    std::vector<std::unique_ptr<WebRequest>> m_delivering;      // ended, callbacks being run
};

} // namespace eng
