#include "ScheduleServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

namespace {

int ListenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("bind failed");
    port = ntohs(addr.sin_port);
    return fd;
}

const char* Reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

ScheduleServer::ScheduleServer() {
    m_listen = ListenOnLoopback(m_port);
    ::listen(m_listen, 16);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

ScheduleServer::~ScheduleServer() {
    m_stop = true;
    m_acceptor.join();
    std::lock_guard lock(m_mutex);
    for (auto& t : m_workers) t.join();
    ::close(m_listen);
}

void ScheduleServer::Serve(const std::string& path, Page page) {
    std::lock_guard lock(m_mutex);
    m_pages[path] = std::move(page);
}

std::string ScheduleServer::Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

std::string ScheduleServer::RefusingUrl(const std::string& path) {
    int port = 0;
    ::close(ListenOnLoopback(port));
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void ScheduleServer::AcceptLoop() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(m_mutex);
        m_workers.emplace_back([this, fd] {
            Handle(fd);
            ::close(fd);
        });
    }
}

void ScheduleServer::Handle(int fd) {
    auto wait = [&](short events) {
        while (!m_stop) {
            pollfd p{fd, events, 0};
            int n = ::poll(&p, 1, 20);
            if (n > 0) return true;
            if (n < 0) return false;
        }
        return false;
    };
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!wait(POLLIN)) return;
        char buf[4096];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
        // Not HTTP (a TLS hello, say): hang up, as a plain HTTP server would.
        if (request[0] < 'A' || request[0] > 'Z') return;
    }
    ++m_requests;
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Page page{404, "no such page"};
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_pages.find(path); it != m_pages.end()) page = it->second;
    }
    const auto until = std::chrono::steady_clock::now() + page.delay;
    while (!m_stop && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string answer = "HTTP/1.1 " + std::to_string(page.status) + " " + Reason(page.status) +
                         "\r\nContent-Type: application/xml\r\nContent-Length: " + std::to_string(page.body.size()) +
                         "\r\nConnection: close\r\n\r\n" + page.body;
    std::string_view rest = answer;
    while (!rest.empty()) {
        if (!wait(POLLOUT)) return;
        ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        rest.remove_prefix(static_cast<size_t>(n));
    }
}
