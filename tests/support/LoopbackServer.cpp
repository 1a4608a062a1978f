/*
 * Serves HTTP on loopback with one accepting thread and one worker thread per connection. The
 * constructor binds and listens before it starts AcceptLoop; each accepted socket goes to Serve,
 * which reads up to the end of the request head, wraps the socket in an Exchange and calls the
 * handler. Handlers can therefore run at the same time and must guard what they share. Socket
 * waits are cut into 20 ms polls that look at m_stop, which is how the destructor gets the threads
 * to end.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace eng::test {

namespace {

// Returns a bound socket that does not listen yet and that the caller must close. Port 0 lets the
// kernel choose a free port, and getsockname reads back which one it was.
int ListenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

const char* Reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// send may take only part of the data: if 4 of 10 bytes go out, the view shrinks to the other 6
// and the loop waits again. Empty data succeeds without touching the socket.
bool LoopbackServer::Exchange::Send(std::string_view data) {
    while (!data.empty()) {
        if (!m_server.Wait(m_fd, POLLOUT)) return false;
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and could end
        // the whole test process.
        ssize_t n = ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool LoopbackServer::Exchange::Answer(int status, std::string_view body, std::string_view extraHeaders) {
    // The last "\r\n" is the blank line that ends the head, so extraHeaders must not bring its
    // own.
    const std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                             "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
                             std::string(extraHeaders) + "\r\n";
    return Send(head) && Send(body);
}

void LoopbackServer::Exchange::ReadUntilClosed() {
    char buf[256];
    while (m_server.Wait(m_fd, POLLIN) && ::recv(m_fd, buf, sizeof buf, 0) > 0) {}
}

LoopbackServer::LoopbackServer(Handler handler) : m_handler(std::move(handler)) {
    // m_port is set before any thread starts and is not written again, so it needs no lock.
    m_listen = ListenOnLoopback(m_port);
    ::listen(m_listen, 16);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

// The order matters: once the acceptor has ended, m_workers can no longer grow, and each worker
// can be joined. A handler that loops without checking Stopping() would hold this up forever.
LoopbackServer::~LoopbackServer() {
    m_stop = true;
    m_acceptor.join();
    std::lock_guard lock(m_mutex);
    for (auto& t : m_workers) t.join();
    ::close(m_listen);
}

std::string LoopbackServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::string LoopbackServer::RefusingUrl(std::string_view path) {
    int port = 0;
    ::close(ListenOnLoopback(port));
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

void LoopbackServer::AcceptLoop() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Counted before a byte is read, so a connection that never sends a request still shows
        // here but not in m_requests.
        ++m_connections;
        std::lock_guard lock(m_mutex);
        m_workers.emplace_back([this, fd] {
            Serve(fd);
            ::close(fd);
        });
    }
}

// True also when poll reports an error or hang-up; the recv or send that follows then finds out
// which.
bool LoopbackServer::Wait(int fd, short events) const {
    while (!m_stop) {
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, 20);
        if (n > 0) return true;
        if (n < 0) return false;
    }
    return false;
}

void LoopbackServer::Serve(int fd) {
    std::string request;
    // The head may arrive in pieces, so reading goes on until its closing blank line.
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!Wait(fd, POLLIN)) return;
        char buf[4096];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, static_cast<std::size_t>(n));
        if (request[0] < 'A' || request[0] > 'Z') return; // not HTTP
    }
    ++m_requests;
    // For "GET /ok HTTP/1.1" start is 4 and the next space is at 7, so three characters, "/ok",
    // are taken.
    const std::size_t start = request.find(' ') + 1;
    Exchange exchange(*this, fd, request.substr(start, request.find(' ', start) - start));
    m_handler(exchange);
}

} // namespace eng::test
