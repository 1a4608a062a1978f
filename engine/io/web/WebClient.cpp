/*
 * Delivers the outcomes of transfers that the browser runs on its own. Get starts a request and
 * keeps it in m_running, or puts it in m_refused if Prepare fails; Poll collects the finished and
 * refused ones in m_delivering and runs their callbacks by ascending id. The libcurl members of
 * the class are not used here.
 */
#include "engine/io/WebClient.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace eng {

// The browser runs the transfers itself (emscripten's fetch, see web/WebRequest.cpp) and ends them
// between frames; Poll hands on those that ended, in order of their ids, as the desktop client does.
WebClient::WebClient() = default;

WebClient::~WebClient() {
    m_running.clear();
    m_refused.clear();
    m_delivering.clear();
}

WebClient& WebClient::Main() {
    static WebClient client;
    return client;
}

WebClient::RequestId WebClient::Get(std::string_view url, double timeoutSeconds, WebRequest::Callback callback) {
    RequestId id = m_nextId++;
    auto request = std::make_unique<WebRequest>(id, std::string(url), timeoutSeconds, std::move(callback));
    // Prepare also starts the fetch, so there is no separate step that hands the request over.
    if (request->Prepare()) {
        m_running.emplace(id, std::move(request));
        return id;
    }
    Log::Warning("web: request " + std::to_string(id) + " refused: " + request->Response().error);
    m_refused.push_back(std::move(request));
    return id;
}

void WebClient::Poll() {
    if (m_polling) return; // a callback polling again would deliver out of order
    m_polling = true;
    // After a callback throws, the requests not yet delivered go back to m_refused for the next
    // Poll. After a normal run the slots are all empty and only the flag changes.
    struct Guard {
        WebClient& client;
        ~Guard() {
            for (auto& request : client.m_delivering)
                if (request) client.m_refused.push_back(std::move(request));
            client.m_delivering.clear();
            client.m_polling = false;
        }
    } guard{*this};

    m_delivering = std::move(m_refused);
    m_refused.clear();
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (it->second->Finished()) {
            // A finished request stays in m_running until this point, so Cancel can still drop it
            // between its end and the next Poll.
            m_delivering.push_back(std::move(it->second));
            it = m_running.erase(it);
        } else ++it;
    }
    // Map order alone is not enough, because the refused requests come first in the list: refused
    // 4 with finished 2 and 6 must become 2, 4, 6.
    std::sort(m_delivering.begin(), m_delivering.end(), [](const auto& a, const auto& b) { return a->Id() < b->Id(); });

    for (std::size_t i = 0; i < m_delivering.size(); ++i) {
        if (!m_delivering[i]) continue;
        // The request leaves its slot and is destroyed before its callback runs, so the callback
        // works only with values it owns.
        std::unique_ptr<WebRequest> request = std::move(m_delivering[i]);
        WebRequest::Callback callback = request->TakeCallback();
        WebResponse response = std::move(request->Response());
        request.reset();
        if (callback) callback(std::move(response));
    }
}

bool WebClient::Cancel(RequestId id) {
    if (auto it = m_running.find(id); it != m_running.end()) {
        m_running.erase(it); // closes the browser's transfer
        return true;
    }
    auto refused = std::find_if(m_refused.begin(), m_refused.end(), [id](const auto& request) { return request->Id() == id; });
    if (refused != m_refused.end()) {
        m_refused.erase(refused);
        return true;
    }
    for (auto& request : m_delivering) {
        if (request && request->Id() == id) {
            // The slot is emptied, not erased, because Poll may be walking this list by index.
            request.reset();
            return true;
        }
    }
    return false;
}

std::size_t WebClient::Pending() const {
    // Inside a callback, the request being delivered is no longer counted, but those still waiting
    // behind it are.
    std::size_t count = m_running.size() + m_refused.size();
    for (const auto& request : m_delivering)
        if (request) ++count;
    return count;
}

} // namespace eng
