#pragma once

#include <QtGlobal>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

// A TCP relay on loopback between the program and a server (a Firebird test server), that can
// stop forwarding at a chosen moment as a network cut without a reset does: the connections stay
// open, bytes go nowhere. Runs on a thread of its own, so the program under test may block.
class TcpRelay
{
public:
    explicit TcpRelay(quint16 targetPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    bool isListening() const { return m_listen >= 0; }
    quint16 port() const { return m_port; }

    enum class Cut {
        DropRequest, // the request never reaches the server, nothing more goes either way
        DropAnswer,  // the request reaches the server, nothing it sends back arrives
    };
    // The cut falls on the next bytes a client sends, on whichever connection.
    void cutAtNextRequest(Cut cut);
    // A server that no longer takes connections: a new one is closed as soon as it is made.
    void refuseNewConnections(bool refuse);
    // Connections the relay has closed because one side went away.
    int closedConnections() const { return m_closed; }

private:
    void run();

    quint16 m_target;
    quint16 m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_closed{0};
    std::mutex m_mutex;
    std::optional<Cut> m_armed;
    bool m_refuse = false;
    std::thread m_thread;
};
