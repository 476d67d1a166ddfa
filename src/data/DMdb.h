#pragma once

#include <QString>
#include <functional>
#include <memory>

class FbConnection;
class FbTransaction;
class ResultSet;

// The one connection and the one transaction through which all work on a Firebird
// database runs. Connecting is implicit: the first statement after setDatabaseName()
// attaches. Outside units every write commits by itself (commit-retaining); a unit makes
// several writes one transaction.
class TDMdb
{
public:
    TDMdb();
    ~TDMdb(); // closes quietly
    TDMdb(const TDMdb &) = delete;
    TDMdb &operator=(const TDMdb &) = delete;

    void setDatabaseName(const QString &name); // closes an open connection first
    QString databaseName() const;
    bool isConnected() const;
    void close(); // commit-retaining work is already committed; rolls back an open unit

    // Each of these connects on first use (user/password from VezaSettings::dbUser()/dbPassword(),
    // lc_ctype WIN1254) and starts the one transaction (read_committed, rec_version, nowait).
    void select(const QString &sql,
                ResultSet &out);        // replaces out's fields and rows; out open, on the first row
    qint64 execute(const QString &sql); // rows affected; commit-retaining afterwards unless a unit is open
    qint64 nextId();                    // "SELECT GEN_ID(IDG, 1) ID FROM RDB$DATABASE"

    // A unit makes several writes one: no commit-retaining inside; commitUnit() commits (retaining),
    // rollbackUnit() rolls back (retaining) everything since the unit began. Units nest by depth: only the
    // outermost commit commits; any rollback rolls back the whole outermost unit and marks inner ones failed.
    // A unit that was rolled back (by an inner unit, close() or a lost connection) refuses further writes,
    // and its commitUnit() throws DbError instead of reporting success.
    void beginUnit();
    void commitUnit();
    void rollbackUnit();
    bool inUnit() const;
    int unitDepth() const { return m_depth; }

    // How long connecting to a server may wait for its answer, in seconds; 0: the engine's own
    // limit. For the connections made from now on.
    void setConnectTimeout(int seconds) { m_connectTimeout = seconds; }
    int connectTimeout() const { return m_connectTimeout; }

    // Runs once, just before the next unit's commit is sent: where tests break the link to the
    // server (a failure switched on, as the phone emulator's faults are).
    void setBeforeCommit(std::function<void()> hook) { m_beforeCommit = std::move(hook); }

    // The connection in use (attached on demand); for tests and tools that need more.
    FbConnection &connection();
    FbTransaction &transaction();

    // A database on a server: every call may wait on the network, so each runs on a worker thread
    // while the caller waits through the message service (data/Waiting.h); "İptal" cancels the
    // statement under way, which then fails like any failed statement.
    bool isOnServer() const { return m_onServer; }

private:
    // How a call on a server may end early. A statement: "İptal" cancels it (the connection is
    // closed under it when the server does not take the cancel). A commit: it is never cancelled
    // half way, so "İptal", or no answer within the commit time-out, closes the connection under
    // it; the caller then learns that its outcome is not known (CommitCutOff).
    enum class ServerWait { Fixed, Statement, Commit };
    // Runs `f` as it is on a local file; on a server off the calling thread, ending as `wait` says.
    template <class F> auto onServer(const QString &caption, ServerWait wait, F &&f);
    void ensureConnected();
    // After an engine error: when the attachment is gone, drop it so the next call reconnects.
    void afterError();
    void dropConnection();

    QString m_name;
    std::unique_ptr<FbConnection> m_db;
    std::unique_ptr<FbTransaction> m_tr;
    int m_depth = 0;
    bool m_unitFailed = false;
    bool m_onServer = false;
    bool m_inCall = false; // a call is waiting on the server
    std::function<void()> m_beforeCommit;
    int m_connectTimeout = 0;
};

// The connection of the calling thread: the program's one, unless a ThreadDb is in force on
// this thread.
TDMdb &DMdb();

// Gives the calling thread a connection of its own for the guard's lifetime: DMdb() on this
// thread answers with it (set to `database`), every other thread keeps the program's. A
// worker that checks another book (a backup being verified) runs the same rules as the
// program without touching the connection the window uses. Not nested; closes on destruction.
class ThreadDb
{
public:
    explicit ThreadDb(const QString &database);
    ~ThreadDb();
    ThreadDb(const ThreadDb &) = delete;
    ThreadDb &operator=(const ThreadDb &) = delete;

private:
    std::unique_ptr<TDMdb> m_db;
    TDMdb *m_previous = nullptr;
};

// Scope guard: begins a unit, rolls it back in the destructor unless commit() was called. Never throws from
// the destructor.
class FbUnit
{
public:
    FbUnit();
    ~FbUnit();
    FbUnit(const FbUnit &) = delete;
    FbUnit &operator=(const FbUnit &) = delete;
    void commit();

private:
    bool m_done = false;
};
