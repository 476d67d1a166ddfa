#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <list>
#include <memory>
#include <unordered_map>

namespace Firebird {
class IAttachment;
}
class FbStatement;
class FbTransaction;
class ResultSet;

struct TimingHash
{
    size_t operator()(const QByteArray &b) const { return qHash(b); }
};

// One attachment to a database. A plain path opens the file with the embedded engine;
// "host:path" and "host/port:path" go to a server. The client character set is always
// WIN1254. Every call but the destructor and detach() throws DbError.
class FbConnection
{
public:
    FbConnection();
    ~FbConnection(); // detaches; never throws
    FbConnection(const FbConnection &) = delete;
    FbConnection &operator=(const FbConnection &) = delete;

    // Forced writes (each page write reaches the disk before the call returns) are a setting
    // of the database; an attachment may switch them.
    enum class ForcedWrites { Keep, Off, On };

    void attach(const QString &database, const QString &user, const QString &password,
                ForcedWrites forcedWrites = ForcedWrites::Keep);
    // Creates a new database (page size 4096, default character set WIN1254, dialect 3) and
    // stays attached to it. An existing file is never overwritten: the engine refuses.
    void create(const QString &database, const QString &user, const QString &password,
                ForcedWrites forcedWrites = ForcedWrites::Keep);
    // Ends the attachment. Transactions on it must be finished (or abandoned) first.
    void detach();
    // Deletes the attached database (the file, or the database on its server) and ends the
    // attachment; false, still attached, when the engine refused. Transactions must be finished
    // and nothing else may be attached. Never throws.
    bool dropDatabase();

    // How long attaching to a server may wait for it to answer, in seconds; 0: the engine's own
    // limit (three minutes). For the next attach.
    void setConnectTimeout(int seconds) { m_connectTimeout = seconds; }

    bool isAttached() const { return m_handle != nullptr; }
    // True once a call failed because the server or the network went away.
    bool isLost() const { return m_lost; }
    // Asks the engine whether the attachment still works.
    bool ping();
    // Makes the call under way on this attachment (on another thread) fail with "cancelled".
    // Safe to call from any thread while the attachment exists; never throws.
    void cancelOperation();
    // Closes the connection under the call under way (on another thread), which then fails as a
    // lost connection; for a server that no longer reads the connection at all. Any thread; never
    // throws.
    void abortOperation();
    // "host:path" and "host/port:path" name a database on a server; anything else is a file.
    static bool isServerName(const QString &database);
    const QString &databaseName() const { return m_database; }

    // Replaces out's fields and rows with the statement's result; out is open and on the
    // first row. On error out keeps what it had.
    void select(FbTransaction &transaction, const QString &sql, ResultSet &out);
    // Runs any statement; returns the rows an INSERT, UPDATE or DELETE changed. The type
    // (isc_info_sql_stmt_…) is stored in *statementType when given.
    qint64 execute(FbTransaction &transaction, const QString &sql, unsigned *statementType = nullptr);

    // Prepared statements of queries and writes are kept, the least recently used dropped first,
    // up to this many. A text's literals are lifted into parameters where that cannot change
    // its meaning (SqlShape.h), so texts that differ only in their values share one prepared
    // statement; the text itself is what the log shows. Limit 0 prepares every text afresh,
    // literals in place. A reconnect or any DDL empties the cache.
    void setStatementCacheLimit(int limit);
    int cachedStatements() const { return int(m_cache.size()); }
    void clearStatementCache();
    // Runs that went through a shared (lifted) statement; for tests and benchmarks.
    qint64 liftedRuns() const { return m_liftedRuns; }
    // Statements prepared so far on this attachment.
    qint64 prepares() const { return m_prepares; }
    // Where the time goes, per statement shape (or text, when nothing was lifted): for benchmarks.
    struct Timing
    {
        qint64 runs = 0;
        qint64 nanoseconds = 0; // preparing and binding included
    };
    void setTiming(bool on);
    const std::unordered_map<QByteArray, Timing, TimingHash> *timings() const { return m_timings.get(); }

    Firebird::IAttachment *handle() const { return m_handle; }
    // Called by the transaction and statement classes after a failed engine call.
    void noteFailure(long gdsCode);

private:
    struct Hash
    {
        size_t operator()(const QByteArray &b) const { return qHash(b); }
    };
    void open(const QString &database, const QString &user, const QString &password, bool create,
              ForcedWrites forcedWrites);
    struct Entry
    {
        QByteArray key;
        std::unique_ptr<FbStatement> statement; // null: the shape is run with its literals instead
    };
    using Lru = std::list<Entry>;
    // The prepared statement to run sql with: a lifted shape bound to the text's literals, a
    // cached statement of the text, or one prepared afresh (in owned). key is what to drop from
    // the cache when the run fails.
    FbStatement &statement(FbTransaction &transaction, const QByteArray &sql,
                           std::unique_ptr<FbStatement> &owned, QByteArray &key);
    Entry *cached(const QByteArray &key);
    Entry &remember(QByteArray key, std::unique_ptr<FbStatement> statement);
    std::unique_ptr<FbStatement> prepare(FbTransaction &transaction, const QByteArray &sql);
    void forget(const QByteArray &key);

    Firebird::IAttachment *m_handle = nullptr;
    QString m_database;
    bool m_lost = false;
    int m_connectTimeout = 0;
    int m_cacheLimit = 64;
    Lru m_lru; // most recently used first
    std::unordered_map<QByteArray, Lru::iterator, Hash> m_cache;
    std::unique_ptr<std::unordered_map<QByteArray, Timing, TimingHash>> m_timings;
    void noteTime(const QByteArray &key, const QByteArray &sql, qint64 ns);
    qint64 m_liftedRuns = 0;
    qint64 m_prepares = 0;
};
