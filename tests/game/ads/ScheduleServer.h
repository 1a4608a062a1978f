#pragma once
#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "support/LoopbackServer.h"

/// The loopback server of the ad-schedule tests: answers the pages set with Serve (404 for others), as
/// XML, each after its own delay.
class ScheduleServer {
public:
    struct Page {
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0}; ///< wait this long before answering
    };

    ScheduleServer();

    /// Answers GET path with page from now on.
    void Serve(const std::string& path, Page page);
    /// "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const { return m_server.Url(path); }
    /// Requests received so far (any path).
    int Requests() const { return m_server.Requests(); }

    /// An address on loopback where nobody listens (a connection is refused).
    static std::string RefusingUrl(const std::string& path) { return eng::test::LoopbackServer::RefusingUrl(path); }

private:
    void Answer(eng::test::LoopbackServer::Exchange& exchange);

    std::mutex m_mutex;
    std::map<std::string, Page> m_pages;
    eng::test::LoopbackServer m_server; // last: stopped first, while the pages still exist
};
