/*
 * Relays TCP bytes on loopback between clients and one target port, on a thread of its own that
 * polls the listening socket, a wake-up pipe and both sockets of each pair. Tests steer the relay
 * from their own thread only through fields under m_mutex, which the relay reads when it accepts a
 * connection and when a client sends bytes. RelayedServerBook creates a database on a test server
 * and points DMdb at the relay, and its destructor undoes this.
 */
#include "TcpRelay.h"

#include "FbTestServer.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Each drop flag, once set, silences its direction until the pair closes.
struct Pair
{
    int client = -1;
    int server = -1;
    bool dropFromClient = false;
    bool dropFromServer = false;
};

// Loops because send may take only part of the data; MSG_NOSIGNAL turns a vanished peer into an
// error instead of SIGPIPE.
bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TcpRelay::TcpRelay(quint16 targetPort) : m_target(targetPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port 0 lets the system pick a free port, which getsockname reads back into m_port.
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // On any failure m_listen stays -1, no thread starts, isListening is false and the destructor
    // does nothing.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0 || ::pipe(m_wake) != 0) {
        ::close(fd);
        return;
    }
    m_port = ntohs(a.sin_port);
    m_listen = fd;
    m_thread = std::thread([this] { run(); });
}

TcpRelay::~TcpRelay()
{
    if (m_listen < 0)
        return;
    m_stop = true;
    // The byte wakes poll at once instead of after its 500 ms timeout; the join comes before the
    // closes because the thread still polls these sockets.
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
    m_thread.join();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void TcpRelay::cutAtNextRequest(Cut cut)
{
    const std::lock_guard lock(m_mutex);
    m_armed = cut;
}

void TcpRelay::setNewConnections(NewConnections mode)
{
    const std::lock_guard lock(m_mutex);
    m_new = mode;
}

void TcpRelay::run()
{
    std::vector<Pair> pairs;
    std::vector<int> held; // read by nobody until the relay ends
    char buffer[65536];
    const auto closePair = [&](size_t i) {
        ::close(pairs[i].client);
        ::close(pairs[i].server);
        pairs.erase(pairs.begin() + std::ptrdiff_t(i));
        ++m_closed;
    };
    while (!m_stop) {
        // Slot 0 is the listener and slot 1 the wake pipe; the pairs present now follow as client
        // then server, so pair i reads slots 2 + 2i and 3 + 2i.
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (const Pair &p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        if (::poll(fds.data(), nfds_t(fds.size()), 500) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client >= 0) {
                NewConnections mode = NewConnections::Forward;
                {
                    const std::lock_guard lock(m_mutex);
                    // The mode is read once per accepted connection, so a change affects only
                    // later connections.
                    mode = m_new;
                }
                if (mode == NewConnections::Hold) {
                    // Held sockets are never read, so the client sees an open but silent
                    // connection until the relay ends.
                    held.push_back(client);
                } else {
                    const int server = mode == NewConnections::Refuse ? -1 : connectTo(m_target);
                    if (server < 0)
                        ::close(client);
                    else
                        pairs.push_back({client, server});
                }
            }
        }
        // Back to front: a closed pair leaves the ones before it where they were.
        for (size_t i = pairs.size(); i-- > 0;) {
            const pollfd &c = fds[2 + 2 * i];
            const pollfd &s = fds[3 + 2 * i];
            Pair &p = pairs[i];
            if (c.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(p.client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    closePair(i);
                    continue;
                }
                {
                    const std::lock_guard lock(m_mutex);
                    // Only the first client bytes after arming, on any pair, take the cut.
                    // DropRequest withholds these bytes and silences both directions; DropAnswer
                    // forwards them and silences only the replies.
                    if (m_armed) {
                        if (*m_armed == Cut::DropRequest)
                            p.dropFromClient = true;
                        p.dropFromServer = true;
                        m_armed.reset();
                    }
                }
                // Dropped data is still read, so both connections stay open while the bytes go
                // nowhere.
                if (!p.dropFromClient && !writeAll(p.server, buffer, n)) {
                    closePair(i);
                    continue;
                }
            }
            if (s.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(p.server, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    closePair(i);
                    continue;
                }
                if (!p.dropFromServer && !writeAll(p.client, buffer, n)) {
                    closePair(i);
                    continue;
                }
            }
        }
    }
    for (const Pair &p : pairs) {
        ::close(p.client);
        ::close(p.server);
    }
    for (const int fd : held)
        ::close(fd);
}

RelayedServerBook::RelayedServerBook(FbTestServer &server, const QString &file)
    : m_oldHome(qgetenv("VEZA_HOME"))
{
    // If the folder cannot be made, nothing else happens and isReady stays false.
    if (!m_home.isValid())
        return;
    qputenv("VEZA_HOME", m_home.path().toLocal8Bit());
    createDatabase(server.databasePath(file), VezaSettings::dbUser(), VezaSettings::dbPassword());
    m_relay = std::make_unique<TcpRelay>(server.port());
    DM().DbType = Backend::Firebird;
    DMdb().setDatabaseName(
        QStringLiteral("127.0.0.1/%1:%2/%3").arg(m_relay->port()).arg(server.dataFolder(), file));
}

RelayedServerBook::~RelayedServerBook()
{
    // The relay goes first so that its thread and sockets end before DMdb is closed.
    m_relay.reset();
    DMdb().setBeforeCommit({});
    DMdb().close();
    DMdb().setDatabaseName(QString());
    qputenv("VEZA_HOME", m_oldHome);
}
