/*
 * Copies the page out under the lock and waits out its delay afterwards, so a slow answer never
 * holds up Serve.
 */
#include "ScheduleServer.h"

#include <thread>

ScheduleServer::ScheduleServer() : m_server([this](eng::test::LoopbackServer::Exchange& e) { Answer(e); }) {}

void ScheduleServer::Serve(const std::string& path, Page page) {
    std::lock_guard lock(m_mutex);
    m_pages[path] = std::move(page);
}

void ScheduleServer::Answer(eng::test::LoopbackServer::Exchange& exchange) {
    Page page{404, "no such page"};
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_pages.find(exchange.Path()); it != m_pages.end()) page = it->second;
    }
    const auto until = std::chrono::steady_clock::now() + page.delay;
    // Sleeps in slices of 5 ms, so that stopping the server cuts a long delay short.
    while (!m_server.Stopping() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    exchange.Answer(page.status, page.body, "Content-Type: application/xml\r\n");
}
