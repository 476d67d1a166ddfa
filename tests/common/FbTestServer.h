#pragma once

#include "TestSupport.h"
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A private Firebird server on a free loopback port for one test program (scripts/fb-server
// run): its own folder, own security database with the user plok/plok, and it dies with the
// test process. When it cannot run here (not root, server not installed) isRunning() is false
// and skipReason() says why.
class FbTestServer
{
public:
    FbTestServer();
    ~FbTestServer(); // stop()
    FbTestServer(const FbTestServer &) = delete;
    FbTestServer &operator=(const FbTestServer &) = delete;

    bool isRunning() const;
    QString skipReason() const { return m_reason; }
    quint16 port() const { return m_port; }
    // A folder the server may create databases in.
    QString dataFolder() const;
    // "127.0.0.1/<port>:<dataFolder>/<fileName>"
    QString databasePath(const QString &fileName) const;
    // SIGTERM, then SIGKILL if the server has not ended after a short wait.
    void stop();
    // The server's own process id (fault tests kill it), 0 when it is not running.
    qint64 processId() const { return m_process.processId(); }
    // Runs the server again on the same port and folder, keeping its databases.
    bool restart();

private:
    bool start();
    bool run(); // the server process on m_port and m_dir
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_reason;
};

// Waits until the connection DMdb() uses is the only one of the database user on its server: a
// connection cut under the program (a TcpRelay's) is noticed by the server only after a moment,
// and until then its open transaction holds the rows it wrote. False when it did not happen
// within `timeoutMs`.
bool waitUntilAloneOnServer(int timeoutMs = 20000);

#define VEZA_REQUIRE_FB_SERVER(server)                                                                       \
    do {                                                                                                     \
        if (!(server).isRunning())                                                                           \
            VEZA_SKIP(qPrintable((server).skipReason()));                                                    \
    } while (false)
