#pragma once
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// A small HTTP/1.1 server on 127.0.0.1 (a free port) for the ad-schedule tests: one thread per
/// connection, answering the pages set with Serve (404 for others). Counts the requests it received,
/// so a test can show that none was made.
class ScheduleServer {
public:
    struct Page {
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};  ///< wait this long before answering
    };

    ScheduleServer();
    ~ScheduleServer();
    ScheduleServer(const ScheduleServer&) = delete;
    ScheduleServer& operator=(const ScheduleServer&) = delete;

    /// Answers GET path with page from now on.
    void Serve(const std::string& path, Page page);
    /// "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;
    /// Requests received so far (any path).
    int Requests() const { return m_requests; }

    /// An address on loopback where nobody listens (a connection is refused).
    static std::string RefusingUrl(const std::string& path);

private:
    void AcceptLoop();
    void Handle(int fd);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::map<std::string, Page> m_pages;
    std::vector<std::thread> m_workers;
};
