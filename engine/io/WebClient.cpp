/*
 * Runs HTTP GET transfers on one libcurl multi handle and hands back their outcomes. Get files a
 * request in m_running once the multi handle has taken it, or in m_refused with an error; Poll
 * gathers the refused and the ended ones in m_delivering, sorts them by id and runs their
 * callbacks. Transfers advance only while Poll runs, and nothing here locks, so all calls belong
 * on one thread.
 */
#include "engine/io/WebClient.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/CurlLibrary.h"

namespace eng {

WebClient::WebClient() : m_sharedCurl(true) {}

// m_sharedCurl stays false, so Start keeps this pointer, even a null one, instead of taking the
// shared library.
WebClient::WebClient(const CurlLibrary* curl) : m_curl(curl) {}

bool WebClient::Start() {
    // The first outcome stands: a failed set-up is not tried again, and later calls only report
    // whether the multi handle exists.
    if (m_started) return m_multi != nullptr;
    m_started = true;
    if (m_sharedCurl) m_curl = CurlLibrary::Shared();
    if (!m_curl) {
        Log::Error("web: libcurl is unavailable; every request will fail");
        return false;
    }
    // Reference counted by libcurl; the first call sets up its TLS library.
    m_globalInit = m_curl->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    m_multi = m_curl->multi_init();
    if (!m_multi) Log::Error("web: cannot create the transfer handle; every request will fail");
    return m_multi != nullptr;
}

WebClient::~WebClient() {
    // An easy handle must leave the multi handle before it is freed. So the handles are detached
    // first, clearing the lists then frees them, and the multi handle and libcurl's global state
    // go last.
    for (auto& [id, request] : m_running)
        if (m_multi && request->Handle()) m_curl->multi_remove_handle(m_multi, request->Handle());
    m_running.clear();
    m_refused.clear();
    m_delivering.clear();
    if (m_multi) m_curl->multi_cleanup(m_multi);
    if (m_globalInit) m_curl->global_cleanup();
}

WebClient& WebClient::Main() {
    static WebClient client;
    return client;
}

WebClient::RequestId WebClient::Get(std::string_view url, double timeoutSeconds, WebRequest::Callback callback) {
    RequestId id = m_nextId++;
    // Start comes before the request is built because it may set m_curl, which the request keeps.
    const bool started = Start();
    auto request = std::make_unique<WebRequest>(id, std::string(url), timeoutSeconds, std::move(callback), m_curl);
    if (!started) {
        request->Response().error = "web transfers are unavailable";
    } else if (request->Prepare()) {
        CURLMcode rc = m_curl->multi_add_handle(m_multi, request->Handle());
        if (rc == CURLM_OK) {
            m_running.emplace(id, std::move(request));
            return id;
        }
        request->Response().error = m_curl->multi_strerror(rc);
    }
    Log::Warning("web: request " + std::to_string(id) + " refused: " + request->Response().error);
    m_refused.push_back(std::move(request));
    return id;
}

void WebClient::Poll() {
    if (m_polling) return; // a callback polling again would deliver out of order
    m_polling = true;
    // If a callback throws, the requests not yet delivered wait for the next Poll.
    struct Guard {
        WebClient& client;
        ~Guard() {
            for (auto& request : client.m_delivering)
                if (request) client.m_refused.push_back(std::move(request));
            client.m_delivering.clear();
            client.m_polling = false;
        }
    } guard{*this};

    // Taking the whole list leaves m_refused free for requests refused inside a callback; those
    // wait for the next Poll.
    m_delivering = std::move(m_refused);
    m_refused.clear();
    if (m_multi && !m_running.empty()) {
        int running = 0;
        CURLMcode rc = m_curl->multi_perform(m_multi, &running);
        if (rc != CURLM_OK) Log::Error(std::string("web: ") + m_curl->multi_strerror(rc));
        int left = 0;
        while (CURLMsg* msg = m_curl->multi_info_read(m_multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            CURLcode result = msg->data.result;
            char* priv = nullptr;
            m_curl->easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
            // Removing the handle invalidates msg, which is why the handle and the result were
            // copied out above.
            m_curl->multi_remove_handle(m_multi, easy);
            auto* owner = reinterpret_cast<WebRequest*>(priv);
            if (!owner) continue;
            auto node = m_running.extract(owner->Id());
            if (node.empty()) continue;
            node.mapped()->Finish(result);
            m_delivering.push_back(std::move(node.mapped()));
        }
    }
    // If request 5 was refused and 7 and then 3 ended, the callbacks run in the order 3, 5, 7.
    std::sort(m_delivering.begin(), m_delivering.end(), [](const auto& a, const auto& b) { return a->Id() < b->Id(); });

    // Cancel may empty a slot while callbacks run; the list itself does not change size.
    for (std::size_t i = 0; i < m_delivering.size(); ++i) {
        if (!m_delivering[i]) continue;
        // The slot is empty before the callback runs, so a callback cancelling its own id gets
        // false, Pending no longer counts it, and Guard does not queue it again after a throw.
        std::unique_ptr<WebRequest> request = std::move(m_delivering[i]);
        WebRequest::Callback callback = request->TakeCallback();
        WebResponse response = std::move(request->Response());
        request.reset();
        if (callback) callback(std::move(response));
    }
}

bool WebClient::Cancel(RequestId id) {
    if (auto it = m_running.find(id); it != m_running.end()) {
        // Detach first: erasing destroys the request, and its destructor frees the handle.
        if (m_multi) m_curl->multi_remove_handle(m_multi, it->second->Handle());
        m_running.erase(it);
        return true;
    }
    auto refused = std::find_if(m_refused.begin(), m_refused.end(), [id](const auto& request) { return request->Id() == id; });
    if (refused != m_refused.end()) {
        m_refused.erase(refused);
        return true;
    }
    for (auto& request : m_delivering) {
        if (request && request->Id() == id) {
            request.reset();
            return true;
        }
    }
    return false;
}

std::size_t WebClient::Pending() const {
    std::size_t count = m_running.size() + m_refused.size();
    for (const auto& request : m_delivering)
        if (request) ++count;
    return count;
}

} // namespace eng
