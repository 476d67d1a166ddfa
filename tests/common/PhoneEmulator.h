#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

// Runs the built veza-phone on free loopback ports in a temporary folder for one test, or,
// when VEZA_TEST_PHONE=host:port is set, uses the phone server found there (SMS on port+1),
// starts nothing, and empties and re-seeds its book through the protocol, so that each case
// starts from a new book either way. The process is killed when the object goes.
// VEZA_TEST_PHONE_WRITES=empty starts every emulator answering writes with two empty lines.
class PhoneEmulator
{
public:
    struct Options
    {
        QString fault = {};    // value of --fault; empty: none
        QString version = {};  // value of --version; empty: the emulator's default
        int faultAfter = 0;    // SQL connections served normally before the fault applies
        int idleTimeoutMs = 0; // 0: the emulator's default
        QString dataDir = {};  // empty: a temporary folder of this object
        QString smsFault = {}; // value of --sms-fault: the SMS port's fault, for the whole run
        // value of --write-answer ("ok", "empty"); empty: VEZA_TEST_PHONE_WRITES when set, which
        // runs a whole test program against a phone that answers writes with two empty lines
        QString writeAnswer = {};
    };

    // What one raw connection brought: the greeting bytes, the answer bytes, and whether the
    // server closed the connection (rather than our wait running out).
    struct Exchange
    {
        bool connected = false;
        QByteArray greeting;
        QByteArray answer;
        bool closedByServer = false;
    };

    struct Sms
    {
        QString zaman;
        QString recipient;
        QString message;
    };

    PhoneEmulator();
    explicit PhoneEmulator(const Options &options);
    ~PhoneEmulator();
    PhoneEmulator(const PhoneEmulator &) = delete;
    PhoneEmulator &operator=(const PhoneEmulator &) = delete;

    bool isReady() const { return m_ready; }
    QString errorString() const { return m_error; }
    bool isExternal() const { return m_external; }
    bool canInjectFaults() const { return !m_external; }

    QString host() const { return m_host; }
    quint16 sqlPort() const { return m_sqlPort; }
    quint16 smsPort() const { return m_smsPort; }
    QString dataDir() const { return m_dataDir; }
    QString databasePath() const;

    // The SMS the phone was asked to send, oldest first.
    QList<Sms> outbox() const;

    // Switches the SQL port's fault while running ("none", "garbage", "delay:MS", …); the next
    // `after` SQL connections are still served normally.
    bool setFault(const QString &fault, int after = 0);

    // SQL requests the emulator answered since it started; -1 for an outside phone server.
    int sqlRequests() const;

    // One request on the SQL port (or the given port): greeting, command + LF, answer.
    Exchange request(const QByteArray &command, quint16 port = 0) const;
    static Exchange request(const QString &host, quint16 port, const QByteArray &command,
                            int timeoutMs = 15000);

    // Lines the process printed since it started (the "listening" line first). Waits up to
    // timeoutMs for a line that starts with `prefix` when one is given.
    QStringList outputLines(const QString &waitForPrefix = QString(), int timeoutMs = 5000);

    // SIGTERM, then waits; the exit code, or -1 when it crashed or did not stop.
    int stop();

private:
    void start(const Options &options);
    bool reseedExternal();
    void readOutput();

    std::unique_ptr<QTemporaryDir> m_tempDir;
    QProcess m_process;
    QString m_host = u"127.0.0.1"_s;
    QString m_dataDir;
    QString m_error;
    QStringList m_lines;
    QByteArray m_partial;
    quint16 m_sqlPort = 0;
    quint16 m_smsPort = 0;
    bool m_ready = false;
    bool m_external = false;
};
