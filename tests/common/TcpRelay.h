#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <atomic>
#include <memory>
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
    // What becomes of a connection made from now on.
    enum class NewConnections {
        Forward, // to the server, as at first
        Refuse,  // closed as soon as it is made: a server that is gone
        Hold,    // kept open, nothing forwarded: a server that takes connections and never answers
    };
    void setNewConnections(NewConnections mode);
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
    NewConnections m_new = NewConnections::Forward;
    std::thread m_thread;
};

class FbTestServer;

// A new book on a test server that the program reaches through a relay, with a program folder
// (VEZA_HOME) of its own; the connection points at it until the end of the scope, when the relay
// goes first and then the connection and the folder are put back.
class RelayedServerBook
{
public:
    RelayedServerBook(FbTestServer &server, const QString &file);
    ~RelayedServerBook();
    RelayedServerBook(const RelayedServerBook &) = delete;
    RelayedServerBook &operator=(const RelayedServerBook &) = delete;

    bool isReady() const { return m_home.isValid() && m_relay && m_relay->isListening(); }
    TcpRelay &relay() { return *m_relay; }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    std::unique_ptr<TcpRelay> m_relay;
};
