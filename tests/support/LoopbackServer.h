#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace eng::test {

/// A small HTTP/1.1 server on 127.0.0.1 (a free port) for tests of code that fetches: one thread per
/// connection, each request handed to the test's handler. A connection that does not start like HTTP
/// (a TLS hello, say) is hung up on, as a plain HTTP server would. Counts connections and requests, so a
/// test can show that a refused request never reached it.
class LoopbackServer {
public:
    /// One request, as the handler sees it; valid during the handler's call.
    class Exchange {
    public:
        /// The request's path, e.g. "/ok".
        const std::string& Path() const { return m_path; }
        /// Sends a whole answer: status line, Content-Length, "Connection: close", extraHeaders (each
        /// ending in "\r\n"), then body. False when the client went away.
        bool Answer(int status, std::string_view body, std::string_view extraHeaders = {});
        /// Sends raw bytes. False when the client went away.
        bool Send(std::string_view data);
        /// Reads and drops whatever comes until the client closes (or the server stops).
        void ReadUntilClosed();

    private:
        friend class LoopbackServer;
        Exchange(LoopbackServer& server, int fd, std::string path) : m_server(server), m_fd(fd), m_path(std::move(path)) {}
        LoopbackServer& m_server;
        int m_fd;
        std::string m_path;
    };
    using Handler = std::function<void(Exchange&)>;

    /// Starts listening at once; handler runs on the connection's thread.
    explicit LoopbackServer(Handler handler);
    /// Stops accepting, and waits for every connection's thread.
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return m_port; }
    /// "http://127.0.0.1:PORT" + path.
    std::string Url(std::string_view path) const;
    /// Connections accepted so far.
    int Connections() const { return m_connections; }
    /// HTTP requests received so far (any path).
    int Requests() const { return m_requests; }
    /// True once the server is stopping: long handlers should end.
    bool Stopping() const { return m_stop; }

    /// An address on loopback where nobody listens (a connection is refused).
    static std::string RefusingUrl(std::string_view path);

private:
    void AcceptLoop();
    void Serve(int fd);
    /// Waits for the socket to be readable (or writable) while the server runs.
    bool Wait(int fd, short events) const;

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_requests{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_workers;
};

} // namespace eng::test
