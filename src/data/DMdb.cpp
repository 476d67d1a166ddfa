#include "data/DMdb.h"

#include "data/DM.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"
#include "data/Waiting.h"

#include <QLocale>
#include <QScopeGuard>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kUnitFailed =
    u"İşlem geri alındı; bu işlemin kayıtları saklanmadı. Lütfen işlemi yeniden başlatınız."_s;

const QString kWaitServer = u"Veritabanı sunucusunun cevabı bekleniyor…"_s;
const QString kWaitConnect = u"Veritabanı sunucusuna bağlanılıyor…"_s;
const QString kWaitCommit = u"Kayıt veritabanı sunucusunda tamamlanıyor…"_s;

// A server that answers takes a cancel within a moment.
constexpr std::chrono::milliseconds kAbortAfterCancel{3000};

// An attachment being made to a server. Nothing can interrupt the engine while it connects, and
// a machine that takes the connection without ever answering holds it until the engine's own time
// limit: the attempt runs on a thread of its own, which the caller may leave ("İptal", or the time
// limit of the settings). Left, it ends by itself at the engine's limit and closes what it made.
struct ConnectAttempt
{
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    bool cancelled = false;
    bool left = false;
    std::unique_ptr<FbConnection> db;
    std::exception_ptr error;
};

// The attempts still under way; the program waits for them when it ends, so that none is inside
// the client library while the library is unloaded.
class OpenAttempts
{
public:
    ~OpenAttempts()
    {
        std::unique_lock lock(m_mutex);
        m_none.wait_for(lock, std::chrono::seconds(30), [this] { return m_count == 0; });
    }
    void begin()
    {
        const std::lock_guard lock(m_mutex);
        ++m_count;
    }
    void end()
    {
        const std::lock_guard lock(m_mutex);
        --m_count;
        m_none.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_none;
    int m_count = 0;
};

OpenAttempts &openAttempts()
{
    static OpenAttempts attempts;
    return attempts;
}

// limitMs: how long the caller waits; 0 for the setting's limit.
std::unique_ptr<FbConnection> attachToServer(const QString &name, const QString &user,
                                             const QString &password, int limitMs)
{
    if (limitMs <= 0)
        limitMs = VezaSettings::dbConnectTimeoutMs();
    auto attempt = std::make_shared<ConnectAttempt>();
    OpenAttempts &open = openAttempts();
    open.begin();
    std::thread([attempt, &open, name, user, password, limitMs] {
        auto db = std::make_unique<FbConnection>();
        // The engine's limit a second after ours: ours tells the user, the engine's frees the thread.
        db->setConnectTimeout((limitMs + 999) / 1000 + 1);
        std::exception_ptr error;
        try {
            db->attach(name, user, password);
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(attempt->mutex);
            attempt->finished = true;
            if (!attempt->left) {
                attempt->db = std::move(db);
                attempt->error = error;
            }
            attempt->changed.notify_all();
        }
        db.reset(); // a connection made after the caller left is closed unused
        open.end();
    }).detach();

    WaitJob job(kWaitConnect);
    job.setCancelHook([attempt] {
        const std::lock_guard lock(attempt->mutex);
        attempt->cancelled = true;
        attempt->changed.notify_all();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    waiting::run(job, [attempt, deadline] {
        std::unique_lock lock(attempt->mutex);
        attempt->changed.wait_until(lock, deadline, [&] { return attempt->finished || attempt->cancelled; });
    });
    std::unique_lock lock(attempt->mutex);
    if (!attempt->finished) {
        attempt->left = true;
        if (attempt->cancelled)
            throw WaitCancelled(u"Sunucuya bağlanma iptal edildi; hiçbir şey yapılmadı."_s);
        throw DbError(
            u"Veritabanı sunucusu %1 saniye içinde cevap vermedi; bağlanılamadı: %2\n"
            "Sunucunun çalıştığını, adresi ve portu (veza.ini, [Database] ServerPort) kontrol edin. "
            "Bekleme süresi veza.ini'de [Database] ConnectTimeoutMs ile değiştirilebilir."_s.arg(
                QLocale(QLocale::Turkish).toString(limitMs / 1000.0, 'g', 3), name));
    }
    if (attempt->error)
        std::rethrow_exception(attempt->error);
    return std::move(attempt->db);
}

} // namespace

namespace {
thread_local TDMdb *t_threadDb = nullptr;
}

TDMdb &DMdb()
{
    if (t_threadDb)
        return *t_threadDb;
    static TDMdb db;
    return db;
}

ThreadDb::ThreadDb(const QString &database) : m_db(std::make_unique<TDMdb>()), m_previous(t_threadDb)
{
    m_db->setDatabaseName(database);
    t_threadDb = m_db.get();
}

ThreadDb::~ThreadDb()
{
    t_threadDb = m_previous;
    m_db.reset(); // closes quietly
}

TDMdb::TDMdb() = default;

TDMdb::~TDMdb()
{
    try {
        close();
    } catch (...) {
    }
    dropConnection();
}

void TDMdb::setDatabaseName(const QString &name)
{
    close();
    m_name = name;
    m_onServer = FbConnection::isServerName(name);
}

namespace {

// While a call waits on the server, the window goes on handling events; one of them must not
// start a second call on the same attachment from this thread.
class ServerCall
{
public:
    explicit ServerCall(bool &busy) : m_busy(busy)
    {
        if (m_busy)
            throw DbError(u"Önceki veritabanı isteği sürüyor; lütfen bitmesini bekleyiniz."_s);
        m_busy = true;
    }
    ~ServerCall() { m_busy = false; }
    ServerCall(const ServerCall &) = delete;
    ServerCall &operator=(const ServerCall &) = delete;

private:
    bool &m_busy;
};

} // namespace

template <class F> auto TDMdb::onServer(const QString &caption, ServerWait wait, F &&f)
{
    if (!m_onServer)
        return f();
    const ServerCall call(m_inCall);
    using R = decltype(f());
    WaitJob job(caption);
    job.setCanCancel(wait != ServerWait::Fixed);
    FbConnection *db = m_db.get();
    // Whether the call has ended, for a late abort: set once the worker is done with `db`.
    struct Ended
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool ended = false;
    };
    const auto ended = std::make_shared<Ended>();
    const auto markEnded = qScopeGuard([ended] {
        {
            const std::lock_guard lock(ended->mutex);
            ended->ended = true;
        }
        ended->cv.notify_all();
    });
    // Closes the connection under the call unless it has ended by then.
    const auto abortAfter = [db, ended](std::chrono::milliseconds after) {
        std::thread([db, ended, after] {
            std::unique_lock lock(ended->mutex);
            if (!ended->cv.wait_for(lock, after, [&] { return ended->ended; }))
                db->abortOperation();
        }).detach();
    };
    if (wait == ServerWait::Statement && db) {
        job.setCancelHook([db, abortAfter] {
            db->cancelOperation();
            // A server that stopped answering without closing the connection (frozen, or cut off
            // without a reset) never reads the cancel: the connection is then closed under the call,
            // which ends it as a lost connection (the server rolls back what it had not committed).
            abortAfter(kAbortAfterCancel);
        });
    } else if (wait == ServerWait::Commit && db) {
        // A commit cancelled half way would leave nothing better known than a closed connection.
        job.setCancelHook([db, abortAfter] { abortAfter(std::chrono::milliseconds(0)); });
        abortAfter(std::chrono::milliseconds(VezaSettings::commitTimeoutMs()));
    }
    std::optional<std::conditional_t<std::is_void_v<R>, int, R>> result;
    waiting::run(job, [&] {
        if constexpr (std::is_void_v<R>) {
            f();
            result.emplace(0);
        } else {
            result.emplace(f());
        }
    });
    // A call that ended before its cancel reached the server stands: the server drops a cancel
    // that finds nothing under way.
    if constexpr (!std::is_void_v<R>)
        return std::move(*result);
}

QString TDMdb::databaseName() const
{
    return m_name;
}

bool TDMdb::isConnected() const
{
    return m_db && m_db->isAttached();
}

void TDMdb::close()
{
    if (m_depth > 0)
        m_unitFailed = true; // whatever the open unit wrote is rolled back below
    if (!m_db)
        return;
    try {
        if (m_tr && m_tr->isActive() && !m_db->isLost()) {
            if (m_depth > 0)
                m_tr->rollback();
            else
                m_tr->commit(); // only reads can be pending here
        }
    } catch (const DbError &) {
        // The connection is being dropped anyway; the engine rolls back what was not committed.
    }
    dropConnection();
}

void TDMdb::dropConnection()
{
    if (m_tr)
        m_tr->abandon();
    m_tr.reset();
    m_db.reset(); // detaches (or releases a lost attachment) without throwing
}

void TDMdb::ensureConnected()
{
    if (m_db && m_db->isLost())
        dropConnection();
    if (m_db && m_tr && m_tr->isActive())
        return;
    if (m_name.isEmpty())
        throw DbError(u"Veritabanı seçilmedi."_s);
    if (!m_db) {
        auto db = std::make_unique<FbConnection>();
        db->setConnectTimeout(m_connectTimeout);
        const QString user = VezaSettings::dbUser();
        const QString password = VezaSettings::dbPassword();
        if (m_onServer) {
            const ServerCall call(m_inCall);
            db = attachToServer(m_name, user, password, m_connectTimeout * 1000);
        } else {
            db->attach(m_name, user, password);
        }
        m_db = std::move(db);
    }
    try {
        m_tr =
            onServer(kWaitConnect, ServerWait::Fixed, [&] { return std::make_unique<FbTransaction>(*m_db); });
    } catch (const DbError &) {
        afterError();
        throw;
    }
}

void TDMdb::afterError()
{
    if (!m_db)
        return;
    if (m_db->isLost() || !m_db->ping()) {
        dropConnection();
        if (m_depth > 0)
            m_unitFailed = true; // the server rolled the unit back with the connection
    }
}

void TDMdb::select(const QString &sql, ResultSet &out)
{
    ensureConnected();
    try {
        onServer(kWaitServer, ServerWait::Statement, [&] { m_db->select(*m_tr, sql, out); });
    } catch (const DbError &) {
        afterError();
        throw;
    }
}

qint64 TDMdb::execute(const QString &sql)
{
    if (m_depth > 0 && m_unitFailed)
        throw DbError(kUnitFailed);
    ensureConnected();
    qint64 n = 0;
    try {
        n = onServer(kWaitServer, ServerWait::Statement, [&] { return m_db->execute(*m_tr, sql); });
    } catch (const DbError &) {
        afterError();
        throw;
    }
    if (m_depth == 0) {
        try {
            onServer(kWaitCommit, ServerWait::Commit, [&] { m_tr->commitRetaining(); });
        } catch (const DbError &e) {
            const bool lost = m_db->isLost();
            afterError();
            if (lost)
                throw CommitCutOff(e.gdsCode());
            throw;
        }
    }
    return n;
}

qint64 TDMdb::nextId()
{
    ResultSet rs;
    select(u"SELECT GEN_ID(IDG, 1) ID FROM RDB$DATABASE"_s, rs);
    if (rs.eof())
        throw DbError(u"IDG üreteci değer vermedi."_s);
    return rs.integer(0, 0);
}

void TDMdb::beginUnit()
{
    if (m_depth == 0)
        m_unitFailed = false;
    ++m_depth;
}

void TDMdb::commitUnit()
{
    if (m_depth == 0)
        return;
    --m_depth;
    if (m_unitFailed) {
        if (m_depth == 0)
            m_unitFailed = false;
        throw DbError(kUnitFailed);
    }
    if (m_depth > 0)
        return;
    if (m_db && m_tr && m_tr->isActive()) {
        if (const std::function<void()> hook = std::exchange(m_beforeCommit, {}))
            hook();
        try {
            onServer(kWaitCommit, ServerWait::Commit, [&] { m_tr->commitRetaining(); });
        } catch (const DbError &e) {
            // The server may have committed before the connection went: only the book can tell.
            if (m_db->isLost()) {
                afterError();
                throw CommitCutOff(e.gdsCode());
            }
            // A failed commit leaves the work uncommitted: roll it back so that the next
            // write does not carry it along.
            try {
                onServer(kWaitServer, ServerWait::Fixed, [&] { m_tr->rollbackRetaining(); });
            } catch (const DbError &) {
            }
            afterError();
            throw;
        }
    }
}

void TDMdb::rollbackUnit()
{
    if (m_depth == 0)
        return;
    --m_depth;
    m_unitFailed = m_depth > 0;
    if (m_db && m_tr && m_tr->isActive()) {
        try {
            onServer(kWaitServer, ServerWait::Fixed, [&] { m_tr->rollbackRetaining(); });
        } catch (const DbError &) {
            afterError();
            throw;
        }
    }
}

bool TDMdb::inUnit() const
{
    return m_depth > 0;
}

FbConnection &TDMdb::connection()
{
    ensureConnected();
    return *m_db;
}

FbTransaction &TDMdb::transaction()
{
    ensureConnected();
    return *m_tr;
}

FbUnit::FbUnit()
{
    DMdb().beginUnit();
}

FbUnit::~FbUnit()
{
    if (m_done)
        return;
    try {
        DMdb().rollbackUnit();
    } catch (...) {
        // Never from a destructor: the connection drops the work anyway when it ends.
    }
}

void FbUnit::commit()
{
    if (m_done)
        return;
    m_done = true;
    DMdb().commitUnit();
}
