#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace Firebird {
class IService;
}

// One attachment to a Firebird service manager: the embedded engine's own (host empty: the
// engine in this process does the work) or a server's ("host" or "host/port"). The engine's
// backup travels to this side as a stream and a restore reads its stream from this side, so a
// server book's backup ends on the desktop that asked for it and no file is left on the
// server. Every call throws DbError; `cancel`, when given, is looked at between the pieces
// (at least once a second) and ends the work with BackupCancelled.
class FbService
{
public:
    FbService();
    ~FbService(); // detaches; never throws
    FbService(const FbService &) = delete;
    FbService &operator=(const FbService &) = delete;

    void attach(const QString &host, const QString &user, const QString &password);
    void detach();
    bool isAttached() const { return m_handle != nullptr; }

    using Sink = std::function<void(const char *data, qsizetype size)>;
    // Fills buffer with up to size bytes; returns how many, 0 at the end of the stream.
    using Source = std::function<qsizetype(char *buffer, qsizetype size)>;

    // The engine's backup (gbak format) of `database` (the path as the service sees it) into
    // sink, piece by piece, until the stream ends. The engine reads one snapshot of the book
    // while others keep working in it.
    void backup(const QString &database, const Sink &sink, const std::atomic<bool> *cancel = nullptr);
    // The engine's backup of `database` into `file`, a path the engine writes (for the embedded
    // engine a path on this computer, a named pipe too); returns when the engine has finished.
    void backupToFile(const QString &database, const QString &file,
                      const std::atomic<bool> *cancel = nullptr);
    // Creates `database` from a backup stream that source gives; an existing database is never
    // replaced (the engine refuses).
    void restore(const QString &database, const Source &source, const std::atomic<bool> *cancel = nullptr);
    // The engine's full validation without repairs; throws DbError when it finds a fault. The
    // database must be in nobody else's use.
    void validate(const QString &database);

    // "service_mgr" or "host[/port]:service_mgr".
    static QString managerName(const QString &host);

    // The way a program ends once it is done (its files closed, its connections ended): after an
    // action of the embedded engine's service manager the engine keeps a thread running for a
    // moment, and the engine library's clean-up at exit crashes under it (Firebird 3.0.11, in
    // gbak and fbsvcmgr as well). Such a process ends without the libraries' clean-up;
    // otherwise `code` is returned for main() to return.
    static int finishProcess(int code);

private:
    void start(const QByteArray &spb);
    // One query: send and receive items, the answer into m_answer.
    void query(const QByteArray &send, const QByteArray &receive);
    void dropHandle();
    void waitUntilEnded();
    // (restore only) A restore given up half-way: its input is ended so that the engine stops
    // and lets go of the database it was making, before the caller removes that.
    void endAbandonedRestore(QByteArray receive, qsizetype wanted);
    // Reads the service's output lines (into `lines`) until it has finished.
    void waitForLines(const std::atomic<bool> *cancel, QStringList *lines);
    // Asks for `item` (the backup's stream or the engine's lines) until the service has nothing
    // more to say, giving each piece to `text`.
    void pump(char item, const std::atomic<bool> *cancel, const Sink &text);
    // Reads the last answer: text items go to `text`, the size of input the engine asks for
    // (restore only) into *wanted. True while the service has more to say.
    bool readAnswer(const Sink &text, qsizetype *wanted) const;

    Firebird::IService *m_handle = nullptr;
    bool m_embedded = false;
    QByteArray m_answer;
};

// The user stopped the work; whatever it had begun has been removed.
class BackupCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};
