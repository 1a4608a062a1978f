/*
 * Carries one GET transfer from an address to a WebResponse using libcurl's easy interface.
 * Prepare checks the address and time-out and configures a handle, Write collects the body while
 * the client drives the transfer, and Finish turns the result code into the final response.
 * libcurl holds raw pointers to the request and its error buffer, so the object must stay at one
 * address until its handle is freed.
 */
#include "engine/io/WebRequest.h"

#include <cmath>
#include <memory>

#include "engine/io/CurlLibrary.h"

namespace eng {
namespace {

static_assert(CURL_ERROR_SIZE <= 256, "WebRequest::m_errorBuffer is too small");

// One day is 86,400,000 ms, which still fits a 32-bit long, the type CURLOPT_TIMEOUT_MS takes.
constexpr double kMaxTimeoutSeconds = 24 * 60 * 60;

// The deleters carry the library pointer because libcurl's functions are reached through it.
// unique_ptr skips them when it holds null.
struct UrlDeleter {
    const CurlLibrary* curl;
    void operator()(CURLU* url) const { curl->url_cleanup(url); }
};
struct CurlStringDeleter {
    const CurlLibrary* curl;
    void operator()(char* text) const { curl->free(text); }
};
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

// Parses the address with libcurl's own URL parser (the one the transfer will use, so the check and the
// fetch cannot disagree) and accepts only http and https. Gives the normalised address, or an error.
bool CheckUrl(const CurlLibrary& curl, const std::string& url, std::string& normalised, std::string& error) {
    std::unique_ptr<CURLU, UrlDeleter> handle(curl.url(), UrlDeleter{&curl});
    if (!handle) {
        error = "out of memory";
        return false;
    }
    // A scheme is required (no guessing), spaces and control characters are refused. Any scheme parses,
    // so that every one but http and https is refused below with the same reason.
    CURLUcode rc = curl.url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) {
        error = std::string("malformed address: ") + curl.url_strerror(rc);
        return false;
    }
    char* part = nullptr;
    rc = curl.url_get(handle.get(), CURLUPART_SCHEME, &part, 0);
    CurlString scheme(part, CurlStringDeleter{&curl});
    if (rc != CURLUE_OK || !scheme) {
        error = "malformed address: no scheme";
        return false;
    }
    std::string schemeText = scheme.get();
    if (schemeText != "http" && schemeText != "https") {
        error = "refused address: only http and https are fetched, not " + schemeText;
        return false;
    }
    // The scheme string already belongs to `scheme`. Without this reset, a failed call could leave
    // the old pointer in place and it would be freed twice.
    part = nullptr;
    rc = curl.url_get(handle.get(), CURLUPART_URL, &part, 0);
    CurlString full(part, CurlStringDeleter{&curl});
    if (rc != CURLUE_OK || !full) {
        error = std::string("malformed address: ") + curl.url_strerror(rc);
        return false;
    }
    normalised = full.get();
    return true;
}

} // namespace

WebRequest::WebRequest(std::uint64_t id, std::string url, double timeoutSeconds, Callback callback, const CurlLibrary* curl)
    : m_id(id), m_url(std::move(url)), m_timeoutSeconds(timeoutSeconds), m_callback(std::move(callback)), m_curl(curl) {}

WebRequest::~WebRequest() {
    if (m_easy) m_curl->easy_cleanup(m_easy);
}

bool WebRequest::Prepare() {
    if (!m_curl) {
        m_response.error = "web transfers are unavailable";
        return false;
    }
    // The address could come from outside (a downloaded list), so it is checked before anything else.
    if (m_url.find('\0') != std::string::npos) {
        // url_set reads a C string, so it would see and judge only the part before the NUL.
        m_response.error = "malformed address: NUL byte";
        return false;
    }
    if (!CheckUrl(*m_curl, m_url, m_checkedUrl, m_response.error)) return false;
    // Zero would mean "no time-out" to libcurl: a request that may never end.
    if (!(m_timeoutSeconds > 0) || !std::isfinite(m_timeoutSeconds)) {
        // The test is written as a negated comparison so that NaN, for which every ordering test
        // is false, is refused along with zero and negative values.
        m_response.error = "invalid time-out (must be more than 0 seconds)";
        return false;
    }
    double timeout = std::fmin(m_timeoutSeconds, kMaxTimeoutSeconds);

    CURL* easy = m_curl->easy_init();
    if (!easy) {
        m_response.error = "cannot start a transfer";
        return false;
    }
    // Stored before the options are set, so the destructor frees the handle even if one of them
    // fails.
    m_easy = easy;
    // The chain stops at the first option that fails, and the request is then refused. The
    // time-out is rounded up so that a tiny one does not become 0: 0.0004 s gives 1 ms, 2.5 s
    // gives 2500 ms. MAXFILESIZE_LARGE can stop an answer early when its size is announced; Write
    // enforces the limit on the bytes that really arrive. PRIVATE lets WebClient::Poll get from a
    // finished handle back to this request.
    bool ok = m_curl->easy_setopt(easy, CURLOPT_URL, m_checkedUrl.c_str()) == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(timeout * 1000))) == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes)) == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::Write) == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_PRIVATE, this) == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer) == CURLE_OK &&
              m_curl->easy_setopt(easy, CURLOPT_USERAGENT, "little-helpers") == CURLE_OK;
    if (!ok) {
        m_response.error = "cannot set up the transfer";
        return false;
    }
    return true;
}

// Called by libcurl for each piece of the body, with `self` from CURLOPT_WRITEDATA. The stored
// body never exceeds the limit, so the subtraction cannot wrap. With 1,048,000 bytes held, 576
// more fit and a piece of 577 ends the transfer.
std::size_t WebRequest::Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    std::size_t bytes = size * count;
    if (bytes > kMaxBodyBytes - request->m_response.body.size()) {
        request->m_tooLarge = true;
        return CURL_WRITEFUNC_ERROR; // stops the transfer now
    }
    request->m_response.body.append(data, bytes);
    return bytes;
}

void WebRequest::Finish(int curlResult) {
    auto result = static_cast<CURLcode>(curlResult);
    long status = 0;
    if (m_easy) m_curl->easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    m_response.status = status;
    // Size comes first: when Write stops a transfer, libcurl reports only a general write error,
    // and m_tooLarge keeps the real reason.
    if (m_tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        m_response.ok = false;
        m_response.body.clear();
        m_response.error = "answer larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    } else if (result != CURLE_OK) {
        m_response.ok = false;
        m_response.body.clear();
        m_response.error = m_curl->easy_strerror(result);
        // The buffer stays empty when libcurl has no detail to add to the general message.
        if (m_errorBuffer[0]) m_response.error += std::string(": ") + m_errorBuffer;
    } else if (status >= 400) {
        m_response.ok = false;
        m_response.error = "HTTP status " + std::to_string(status);
    } else {
        m_response.ok = true;
        m_response.error.clear();
    }
}

} // namespace eng
