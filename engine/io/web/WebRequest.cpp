#include "engine/io/WebRequest.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include <emscripten.h>
#include <emscripten/fetch.h>

namespace eng {
namespace {

constexpr double kMaxTimeoutSeconds = 24 * 60 * 60;

// Transfers by id: the browser's callbacks find their request here, so a request cancelled (and
// destroyed) before its transfer ended is simply not found.
std::map<std::uint64_t, WebRequest*>& Live() {
    static std::map<std::uint64_t, WebRequest*> live;
    return live;
}

// The browser's own URL parser, which the fetch uses too: only http and https, given back normalised.
// (EM_ASM text passes through the C preprocessor: no === and no regular expressions; clang-format
// would break it up.)
bool CheckUrl(const std::string& url, std::string& normalised, std::string& error) {
    // clang-format off
    char* text = reinterpret_cast<char*>(EM_ASM_INT({
        let answer;
        try {
            const u = new URL(UTF8ToString($0));
            const scheme = u.protocol.slice(0, -1);
            answer = (scheme == "http" || scheme == "https") ? "ok " + u.href : "scheme " + scheme;
        } catch (e) {
            answer = "malformed";
        }
        const size = lengthBytesUTF8(answer) + 1;
        const out = _malloc(size);
        stringToUTF8(answer, out, size);
        return out;
    }, url.c_str()));
    // clang-format on
    const std::string answer = text ? text : "malformed";
    std::free(text);
    if (answer.rfind("ok ", 0) == 0) {
        normalised = answer.substr(3);
        return true;
    }
    if (answer.rfind("scheme ", 0) == 0) error = "refused address: only http and https are fetched, not " + answer.substr(7);
    else error = "malformed address";
    return false;
}

WebRequest* Find(emscripten_fetch_t* fetch) {
    auto it = Live().find(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(fetch->userData)));
    return it == Live().end() ? nullptr : it->second;
}

void Ended(emscripten_fetch_t* fetch, bool ok) {
    if (WebRequest* request = Find(fetch)) request->Finish(ok ? 0 : 1);
}

void Progress(emscripten_fetch_t* fetch) {
    if (WebRequest* request = Find(fetch))
        if (fetch->totalBytes > WebRequest::kMaxBodyBytes || fetch->dataOffset + fetch->numBytes > WebRequest::kMaxBodyBytes)
            request->Finish(2);
}

} // namespace

WebRequest::WebRequest(std::uint64_t id, std::string url, double timeoutSeconds, Callback callback, const CurlLibrary* curl)
    : m_id(id), m_url(std::move(url)), m_timeoutSeconds(timeoutSeconds), m_callback(std::move(callback)), m_curl(curl) {}

WebRequest::~WebRequest() {
    Live().erase(m_id);
    if (m_easy) emscripten_fetch_close(static_cast<emscripten_fetch_t*>(m_easy));
}

bool WebRequest::Prepare() {
    // The address could come from outside (a downloaded list), so it is checked before anything else.
    if (m_url.find('\0') != std::string::npos) {
        m_response.error = "malformed address: NUL byte";
        return false;
    }
    if (!CheckUrl(m_url, m_checkedUrl, m_response.error)) return false;
    if (!(m_timeoutSeconds > 0) || !std::isfinite(m_timeoutSeconds)) {
        m_response.error = "invalid time-out (must be more than 0 seconds)";
        return false;
    }
    const double timeout = std::fmin(m_timeoutSeconds, kMaxTimeoutSeconds);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::ceil(timeout * 1000));
    attr.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_id));
    attr.onsuccess = [](emscripten_fetch_t* f) { Ended(f, true); };
    attr.onerror = [](emscripten_fetch_t* f) { Ended(f, false); };
    attr.onprogress = Progress;
    Live()[m_id] = this;
    m_easy = emscripten_fetch(&attr, m_checkedUrl.c_str());
    if (!m_easy) {
        Live().erase(m_id);
        m_response.error = "cannot start a transfer";
        return false;
    }
    return true;
}

// 0: the transfer ended with an answer; 1: it failed (no answer, a time-out, refused by the browser);
// 2: the answer grew past kMaxBodyBytes. Only the first call counts.
void WebRequest::Finish(int result) {
    if (m_finished) return;
    m_finished = true;
    auto* fetch = static_cast<emscripten_fetch_t*>(m_easy);
    const long status = fetch ? static_cast<long>(fetch->status) : 0;
    m_response.status = status;
    m_response.body.clear();
    if (result == 2 || (fetch && fetch->numBytes > kMaxBodyBytes)) {
        m_response.ok = false;
        m_response.error = "answer larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    } else if (status >= 400) {
        // The browser reports these through onerror, with the answer.
        if (fetch->data) m_response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        m_response.ok = false;
        m_response.error = "HTTP status " + std::to_string(status);
    } else if (result != 0 || status == 0) {
        m_response.ok = false;
        m_response.status = 0;
        m_response.error = fetch && fetch->statusText[0] ? fetch->statusText : "no answer";
    } else {
        if (fetch->data) m_response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        m_response.ok = true;
        m_response.error.clear();
    }
}

std::size_t WebRequest::Write(char*, std::size_t, std::size_t, void*) { return 0; }

} // namespace eng
