#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

struct CurlLibrary;

/// The outcome of a web request, given to its callback.
struct WebResponse {
    bool ok = false;   ///< True for a complete answer with an HTTP status below 400.
    long status = 0;   ///< The HTTP status, or 0 when no answer came (refused, unreachable, time-out).
    std::string body;  ///< The answer's body (also kept for statuses of 400 and above; empty on errors).
    std::string error; ///< Why the request failed; empty when ok.
};

/// One HTTP GET transfer: checks its address, owns its libcurl handle and collects the answer.
/// Created and driven by WebClient; game code uses WebClient::Get.
///
/// Only http:// and https:// addresses are fetched (redirects too, at most kMaxRedirects); https
/// verifies the peer's certificate and host name; an answer longer than kMaxBodyBytes is an error and
/// its transfer is stopped as soon as it passes the limit.
class WebRequest {
public:
    /// Called once with the outcome, inside WebClient::Poll on the main thread.
    using Callback = std::function<void(WebResponse)>;
    /// The largest body accepted, in bytes (1 MiB).
    static constexpr std::size_t kMaxBodyBytes = 1024 * 1024;
    /// Redirects followed at most.
    static constexpr long kMaxRedirects = 5;

    /// A request for `url` that must finish within `timeoutSeconds` (more than 0, at most a day). On the
    /// desktop `curl` is the libcurl the transfer runs on (it must outlive the request; with none,
    /// Prepare refuses the request); the browser's transfers take none.
    WebRequest(std::uint64_t id, std::string url, double timeoutSeconds, Callback callback, const CurlLibrary* curl = nullptr);
    /// Frees the libcurl handle (the client removes it from its multi handle first).
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    /// Checks the address and prepares the transfer. False when the request is refused (bad address,
    /// scheme other than http or https, bad time-out); Response() then holds the reason and no
    /// connection is ever made.
    bool Prepare();
    /// The libcurl easy handle after a successful Prepare (for WebClient's multi handle), else null.
    void* Handle() const { return m_easy; }
    /// Completes the response from libcurl's result code for this transfer.
    void Finish(int curlResult);

    /// True once the transfer ended and Finish has run (set by the browser build's transfers, which end
    /// on their own between frames; the desktop's are reported by libcurl's multi handle instead).
    bool Finished() const { return m_finished; }

    /// The client's id of this request.
    std::uint64_t Id() const { return m_id; }
    /// The address as given.
    const std::string& Url() const { return m_url; }
    /// The outcome so far (final after Finish or a failed Prepare).
    WebResponse& Response() { return m_response; }
    /// The callback, moved out (the request no longer has one).
    Callback TakeCallback() { return std::move(m_callback); }

private:
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self);

    std::uint64_t m_id;
    std::string m_url;
    double m_timeoutSeconds;
    Callback m_callback;
    const CurlLibrary* m_curl;
    WebResponse m_response;
    void* m_easy = nullptr;
    bool m_tooLarge = false;
    bool m_finished = false;
    std::string m_checkedUrl;     // the address as libcurl's URL parser normalised it
    char m_errorBuffer[256] = {}; // libcurl's CURLOPT_ERRORBUFFER (CURL_ERROR_SIZE)
};

} // namespace eng
