#pragma once

// A TCP proxy between a test's workstations and a PostgreSQL server, which
// fails the connection around a COMMIT when the test asks for it: the ways a
// network or a server lets a workstation down at the worst moment.
//
//   FaultProxy proxy(server.host, server.port);   // the server: a host, or a
//                                                 // socket folder ("/...")
//   ASSERT_TRUE(proxy.start(&error));             // listens on 127.0.0.1
//   db::ConnectionSettings s = proxy.through(server);  // host and port of the proxy
//   proxy.arm(FaultProxy::Fault::DropAnswerAndReset, /*refuseMs=*/2000);
//   ... the next COMMIT any workstation sends meets the fault ...
//   proxy.faultsDone();                           // how many faults have fired
//
// Faults (each armed one fires once, on the first COMMIT sent after arm()):
//   CloseAfterAnswer    the COMMIT and its answer go through; `closeDelayMs`
//                       (half a second unless told) later the proxy closes
//                       that workstation's connection, and then refuses new
//                       connections for `refuseMs`.
//   DropAnswerAndReset  the COMMIT reaches the server; its answer is dropped
//                       and the workstation's connection reset, new
//                       connections refused for `refuseMs` after that.
//   HoldAnswer          the COMMIT reaches the server; its answer and all
//                       that follows on that connection is held back and
//                       never sent (a silent network), until the workstation
//                       gives up and closes it.
// refuse(ms) refuses new connections from now on for `ms` (a server that
// does not answer: the connect is refused, not left hanging); resetAll()
// resets every open connection now.
//
// Only the plain protocol is understood: a server that turns SSL on is
// forwarded blind and never meets a fault. The proxy runs on a thread of its
// own with plain sockets (no event loop needed) and stops with the object.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/Connection.h"

namespace erp::test {

class FaultProxy {
  public:
    enum class Fault { None, CloseAfterAnswer, DropAnswerAndReset, HoldAnswer };

    FaultProxy(const QString& targetHost, int targetPort)
        : targetHost_(targetHost.toStdString()), targetPort_(targetPort > 0 ? targetPort : 5432) {}
    ~FaultProxy() { stop(); }
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    // Listens on 127.0.0.1 (a port the system picks) and starts forwarding.
    bool start(QString* error = nullptr) {
        if (!listenOn(0)) {
            if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (::pipe(wake_) != 0) return false;
        thread_ = std::thread([this] { loop(); });
        return true;
    }
    void stop() {
        if (!thread_.joinable()) return;
        stopping_ = true;
        poke();
        thread_.join();
        ::close(wake_[0]);
        ::close(wake_[1]);
    }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    // `server`'s settings with the proxy's address in place of the server's.
    db::ConnectionSettings through(db::ConnectionSettings server) const {
        server.host = host();
        server.port = port_;
        return server;
    }

    void arm(Fault fault, int refuseMs = 0, int closeDelayMs = 500) {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = fault;
        armedRefuseMs_ = refuseMs;
        armedCloseDelayMs_ = closeDelayMs;
    }
    int faultsDone() const { return faultsDone_; }
    // How many COMMITs the workstations have sent through the proxy.
    int commitsSeen() const { return commitsSeen_; }
    void refuse(int ms) {
        std::lock_guard<std::mutex> lock(mutex_);
        refuseUntil_ = Clock::now() + std::chrono::milliseconds(ms);
        refuseNow_ = true;
        poke();
    }
    void resetAll() {
        resetAll_ = true;
        poke();
    }

  private:
    using Clock = std::chrono::steady_clock;

    struct Link {
        int client = -1;
        int server = -1;
        std::string fromClient, fromServer;  // bytes not yet a whole message
        bool clientStarted = false;          // the startup message went by
        bool serverTyped = false;            // the server's answers are typed messages
        int untypedAnswers = 0;              // one-byte answers to SSL/GSS requests
        bool blind = false;                  // encrypted: forwarded as it comes
        bool commitSent = false;             // a COMMIT awaits its answer
        Fault fault = Fault::None;           // what this link's COMMIT meets
        int refuseMs = 0, closeDelayMs = 0;
        bool holding = false;
        bool closeScheduled = false;
        Clock::time_point closeAt;
        bool dead = false;
    };

    void poke() {
        if (wake_[1] >= 0) {
            const char c = 0;
            (void)!::write(wake_[1], &c, 1);
        }
    }

    bool listenOn(int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return false;
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(uint16_t(port));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd, 64) != 0) {
            ::close(fd);
            return false;
        }
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listener_ = fd;
        return true;
    }

    int connectServer() const {
        if (!targetHost_.empty() && targetHost_[0] == '/') {
            const std::string path = targetHost_ + "/.s.PGSQL." + std::to_string(targetPort_);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
            if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
                return fd;
            if (fd >= 0) ::close(fd);
            return -1;
        }
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string host = targetHost_.empty() ? "127.0.0.1" : targetHost_;
        if (::getaddrinfo(host.c_str(), std::to_string(targetPort_).c_str(), &hints, &found) != 0)
            return -1;
        int fd = -1;
        for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
            fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
            if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
                ::close(fd);
                fd = -1;
            }
        }
        ::freeaddrinfo(found);
        return fd;
    }

    static bool sendAll(int fd, const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }
    static quint32 bigEndian(const std::string& s, size_t at) {
        return (quint32(quint8(s[at])) << 24) | (quint32(quint8(s[at + 1])) << 16) |
               (quint32(quint8(s[at + 2])) << 8) | quint32(quint8(s[at + 3]));
    }
    static void reset(int fd) {
        const linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(fd);
    }
    void end(Link& l, bool hard) {
        if (l.dead) return;
        l.dead = true;
        if (hard)
            reset(l.client);
        else
            ::close(l.client);
        ::close(l.server);
    }
    void refuseFor(int ms) {
        if (ms <= 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        refuseUntil_ = Clock::now() + std::chrono::milliseconds(ms);
        refuseNow_ = true;
    }

    // Whole messages from the workstation, forwarded one by one; a COMMIT
    // among them takes the armed fault.
    void fromClient(Link& l) {
        for (;;) {
            std::string& b = l.fromClient;
            if (l.blind) {
                if (!b.empty() && !sendAll(l.server, b.data(), b.size())) return end(l, false);
                b.clear();
                return;
            }
            size_t size;
            if (!l.clientStarted) {
                if (b.size() < 8) return;
                size = bigEndian(b, 0);
                const quint32 code = bigEndian(b, 4);
                if (b.size() < size) return;
                if (code == 80877103u || code == 80877104u)
                    ++l.untypedAnswers;  // SSL or GSS asked for: one byte answers
                else
                    l.clientStarted = true;
            } else {
                if (b.size() < 5) return;
                size = bigEndian(b, 1) + 1;
                if (b.size() < size) return;
                const char type = b[0];
                if (type == 'Q' || type == 'P') {
                    std::string text = b.substr(5, size - 5);
                    if (type == 'P') text = text.substr(text.find('\0') + 1);  // past the name
                    size_t start = text.find_first_not_of(" \t\r\n");
                    if (start == std::string::npos) start = text.size();
                    std::string head = text.substr(start, 6);
                    for (char& c : head) c = char(std::toupper(static_cast<unsigned char>(c)));
                    if (head == "COMMIT") {
                        ++commitsSeen_;
                        std::lock_guard<std::mutex> lock(mutex_);
                        if (armed_ != Fault::None) {
                            l.fault = armed_;
                            l.refuseMs = armedRefuseMs_;
                            l.closeDelayMs = armedCloseDelayMs_;
                            armed_ = Fault::None;
                            l.commitSent = true;
                        }
                    }
                }
            }
            if (!sendAll(l.server, b.data(), size)) return end(l, false);
            b.erase(0, size);
        }
    }

    // Whole messages from the server, forwarded unless the link's fault
    // says otherwise; the COMMIT's answer ends with "ready for query".
    void fromServer(Link& l) {
        for (;;) {
            std::string& b = l.fromServer;
            if (b.empty()) return;
            size_t size;
            char type = 0;
            if (l.blind || (!l.serverTyped && l.untypedAnswers == 0 && !l.clientStarted)) {
                size = b.size();
            } else if (l.untypedAnswers > 0) {
                size = 1;
                --l.untypedAnswers;
                if (b[0] == 'S' || b[0] == 'G') l.blind = true;
            } else {
                l.serverTyped = true;
                if (b.size() < 5) return;
                size = bigEndian(b, 1) + 1;
                if (b.size() < size) return;
                type = b[0];
            }
            const bool answering = l.commitSent && l.fault != Fault::None;
            if (answering &&
                (l.fault == Fault::DropAnswerAndReset || l.fault == Fault::HoldAnswer)) {
                b.erase(0, size);  // dropped or held back: never sent
                if (l.fault == Fault::HoldAnswer) {
                    if (type == 'Z' && !l.holding) ++faultsDone_;
                    if (type == 'Z') l.holding = true;
                    continue;
                }
                if (type == 'Z') {
                    ++faultsDone_;
                    l.commitSent = false;
                    refuseFor(l.refuseMs);
                    return end(l, true);
                }
                continue;
            }
            if (!sendAll(l.client, b.data(), size)) return end(l, false);
            b.erase(0, size);
            if (answering && type == 'Z' && l.fault == Fault::CloseAfterAnswer) {
                ++faultsDone_;
                l.commitSent = false;
                l.closeScheduled = true;
                l.closeAt = Clock::now() + std::chrono::milliseconds(l.closeDelayMs);
            }
        }
    }

    void loop() {
        std::vector<std::unique_ptr<Link>> links;
        char chunk[65536];
        while (!stopping_) {
            const Clock::time_point now = Clock::now();
            if (resetAll_.exchange(false))
                for (auto& l : links) end(*l, true);
            for (auto& l : links) {
                if (l->closeScheduled && !l->dead && now >= l->closeAt) {
                    l->closeScheduled = false;
                    end(*l, false);
                    refuseFor(l->refuseMs);
                }
            }
            std::erase_if(links, [](const std::unique_ptr<Link>& l) { return l->dead; });
            {
                // Refused: nobody listens (a connect is refused at once).
                std::lock_guard<std::mutex> lock(mutex_);
                if (refuseNow_ && listener_ >= 0) {
                    ::close(listener_);
                    listener_ = -1;
                }
                refuseNow_ = false;
                if (listener_ < 0 && now >= refuseUntil_) listenOn(port_);
            }

            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
            if (listener_ >= 0) fds.push_back({listener_, POLLIN, 0});
            const size_t first = fds.size();
            for (auto& l : links) {
                fds.push_back({l->client, POLLIN, 0});
                fds.push_back({l->server, POLLIN, 0});
            }
            if (::poll(fds.data(), nfds_t(fds.size()), 20) <= 0) continue;
            if (fds[0].revents) (void)!::read(wake_[0], chunk, sizeof chunk);
            if (first == 2 && fds[1].revents & POLLIN) {
                const int client = ::accept(listener_, nullptr, nullptr);
                if (client >= 0) {
                    const int server = connectServer();
                    if (server < 0) {
                        reset(client);
                    } else {
                        auto l = std::make_unique<Link>();
                        l->client = client;
                        l->server = server;
                        links.push_back(std::move(l));
                    }
                }
            }
            for (size_t i = first, k = 0; i < fds.size(); i += 2, ++k) {
                Link& l = *links[k];
                if (l.dead) continue;
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::recv(l.client, chunk, sizeof chunk, 0);
                    if (n <= 0) {
                        end(l, false);
                        continue;
                    }
                    l.fromClient.append(chunk, size_t(n));
                    fromClient(l);
                }
                if (!l.dead && fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::recv(l.server, chunk, sizeof chunk, 0);
                    if (n <= 0) {
                        end(l, false);
                        continue;
                    }
                    l.fromServer.append(chunk, size_t(n));
                    fromServer(l);
                }
            }
        }
        for (auto& l : links) end(*l, false);
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
    }

    std::string targetHost_;
    int targetPort_;
    int port_ = 0;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> resetAll_{false};
    std::atomic<int> faultsDone_{0};
    std::atomic<int> commitsSeen_{0};
    std::mutex mutex_;
    Fault armed_ = Fault::None;
    int armedRefuseMs_ = 0;
    int armedCloseDelayMs_ = 500;
    bool refuseNow_ = false;
    Clock::time_point refuseUntil_{};
};

}  // namespace erp::test
