/*
 * Opens and ends one Firebird attachment and runs SQL text on it through a cache of prepared
 * statements. open() builds the attach parameters and turns the engine's common failures into
 * Turkish messages; select() and execute() encode the text, ask statement() for a prepared
 * statement and run it in the caller's transaction. statement() first tries to lift literals into
 * parameters so texts differing only in their values share one statement, then falls back to a
 * statement of the text itself. The cache is a most-recent-first list indexed by a hash map; a
 * failed run, DDL or detach removes entries, and m_lost marks an attachment whose server went
 * away.
 */
#include "data/FbConnection.h"

#include "data/FbClient.h"
#include "data/FbCodec.h"
#include "data/FbStatement.h"
#include "data/FbStatus.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"
#include "data/SqlShape.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <iberror.h>

using namespace Qt::StringLiterals;

using namespace Firebird;

namespace {

// Only queries, the three writes and SELECT FOR UPDATE are kept; DDL, transaction control and
// anything else is prepared for one run and dropped.
bool cacheable(unsigned type)
{
    switch (type) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    case isc_info_sql_stmt_select_for_upd:
        return true;
    default:
        return false;
    }
}

} // namespace

FbConnection::FbConnection() = default;

FbConnection::~FbConnection()
{
    detach();
}

void FbConnection::attach(const QString &database, const QString &user, const QString &password,
                          ForcedWrites forcedWrites)
{
    open(database, user, password, false, forcedWrites);
}

void FbConnection::create(const QString &database, const QString &user, const QString &password,
                          ForcedWrites forcedWrites)
{
    open(database, user, password, true, forcedWrites);
}

void FbConnection::open(const QString &database, const QString &user, const QString &password, bool create,
                        ForcedWrites forcedWrites)
{
    // Detaching first means a second open on the same object never leaves the earlier attachment
    // or its cached statements behind.
    detach();
    FbStatus st;
    IXpbBuilder *dpb = FbClient::util()->getXpbBuilder(st.get(), IXpbBuilder::DPB, nullptr, 0);
    st.check();
    // File name, user and password travel as UTF-8: the file system's names are UTF-8.
    dpb->insertTag(st.get(), isc_dpb_utf8_filename);
    dpb->insertString(st.get(), isc_dpb_user_name, user.toUtf8().constData());
    dpb->insertString(st.get(), isc_dpb_password, password.toUtf8().constData());
    dpb->insertString(st.get(), isc_dpb_lc_ctype, "WIN1254");
    if (create) {
        dpb->insertInt(st.get(), isc_dpb_page_size, 4096);
        dpb->insertString(st.get(), isc_dpb_set_db_charset, "WIN1254");
        dpb->insertInt(st.get(), isc_dpb_sql_dialect, 3);
    }
    if (forcedWrites != ForcedWrites::Keep)
        dpb->insertInt(st.get(), isc_dpb_force_write, forcedWrites == ForcedWrites::On ? 1 : 0);
    // Only names that isServerName() takes for a server get the time-out.
    if (m_connectTimeout > 0 && isServerName(database))
        dpb->insertInt(st.get(), isc_dpb_connect_timeout, m_connectTimeout);
    // Each builder call records its failure in st, so one check here skips the attach after any
    // failed insert while dispose() below still runs.
    if (!st.failed()) {
        const QByteArray name = database.toUtf8();
        IProvider *provider = FbClient::provider();
        m_handle = create
                       ? provider->createDatabase(st.get(), name.constData(), dpb->getBufferLength(st.get()),
                                                  dpb->getBuffer(st.get()))
                       : provider->attachDatabase(st.get(), name.constData(), dpb->getBufferLength(st.get()),
                                                  dpb->getBuffer(st.get()));
    }
    dpb->dispose();
    if (st.failed()) {
        // isAttached() must report false after any failed open.
        m_handle = nullptr;
        const DbError e = st.error();
        if (st.hasCode(isc_already_opened))
            throw DbError(
                u"Veritabanı başka bir program tarafından kullanılıyor: %1\n%2"_s.arg(database, e.message()),
                e.sqlCode(), e.gdsCode(), e.sqlState());
        // The user is named so the settings can be checked; the password never is.
        if (st.hasCode(isc_login))
            throw DbError(
                u"Veritabanına bağlanılamadı: kullanıcı adı ya da şifre yanlış "
                "(veza.ini, [Database] User ve Password). Kullanıcı: %1\n%2"_s.arg(user, e.message()),
                e.sqlCode(), e.gdsCode(), e.sqlState());
        // What the engine tells of a file it cannot take as a database is in English and
        // names no cause a user can act on.
        const auto withLead = [&](const QString &lead) {
            return DbError(lead.arg(QDir::toNativeSeparators(database)) + u'\n' + e.message(), e.sqlCode(),
                           e.gdsCode(), e.sqlState());
        };
        // The file checks apply only when attaching; a failed create throws the engine's own text
        // and codes at the end.
        if (!create && st.hasCode(isc_io_open_err))
            throw withLead(u"Veritabanı dosyası bulunamadı ya da açılamadı: %1"_s);
        if (!create && (st.hasCode(isc_bad_db_format) || st.hasCode(isc_io_error)))
            throw withLead(u"Dosya bir veritabanı değil ya da bozuk; açılamadı: %1"_s);
        if (st.hasCode(isc_wrong_ods))
            throw withLead(u"Veritabanı dosyası bu programın Firebird sürümüne uymuyor; açılamadı: %1"_s);
        throw e;
    }
    m_database = database;
    m_lost = false;
}

void FbConnection::detach()
{
    clearStatementCache();
    if (!m_handle)
        return;
    FbStatus st;
    // A successful detach frees the interface; after a lost link (no call to the server) or a
    // failed detach the object is only released on the client side.
    if (!m_lost)
        m_handle->detach(st.get());
    if (m_lost || st.failed())
        m_handle->release();
    m_handle = nullptr;
    m_lost = false;
}

bool FbConnection::dropDatabase()
{
    // Prepared statements belong to the attachment, so they go first; when the engine refuses, the
    // attachment stays but the cache is empty.
    clearStatementCache();
    if (!m_handle || m_lost)
        return false;
    FbStatus st;
    m_handle->dropDatabase(st.get());
    if (st.failed())
        return false;
    // A successful drop releases the attachment, as a detach does.
    m_handle = nullptr;
    return true;
}

bool FbConnection::ping()
{
    if (!m_handle || m_lost)
        return false;
    FbStatus st;
    m_handle->ping(st.get());
    // Once a ping fails, later ping, cancel and drop calls return at once and detach() only
    // releases.
    if (st.failed())
        m_lost = true;
    return !m_lost;
}

void FbConnection::cancelOperation()
{
    // m_handle is read once, so the check and the call use the same pointer while another thread
    // runs the statement; the status is ignored so this never throws.
    IAttachment *handle = m_handle;
    if (!handle || m_lost)
        return;
    FbStatus st;
    // fb_cancel_raise makes the running call fail with a cancellation error; abortOperation()
    // below uses fb_cancel_abort to close the connection instead.
    handle->cancelOperation(st.get(), fb_cancel_raise);
}

void FbConnection::abortOperation()
{
    IAttachment *handle = m_handle;
    if (!handle || m_lost)
        return;
    FbStatus st;
    handle->cancelOperation(st.get(), fb_cancel_abort);
}

bool FbConnection::isServerName(const QString &database)
{
    // A drive letter ("C:\…") is one character: a host name has two or more.
    static const QRegularExpression server(u"^[A-Za-z0-9._\\-]{2,}(/[0-9]+)?:"_s);
    // "srv:/data/book.fdb" and "srv/3050:/data/book.fdb" match; "C:\veza\book.fdb" does not,
    // because the host part needs two characters before the colon.
    return server.match(database).hasMatch();
}

void FbConnection::noteFailure(long gdsCode)
{
    if (isConnectionLost(gdsCode))
        m_lost = true;
}

void FbConnection::setStatementCacheLimit(int limit)
{
    m_cacheLimit = limit < 0 ? 0 : limit;
    // Lowering the limit drops from the back of the list, the least recently used; from 12 entries
    // to a limit of 10 drops the 2 oldest, and a limit of 0 empties the cache.
    while (int(m_cache.size()) > m_cacheLimit) {
        m_cache.erase(m_lru.back().key);
        m_lru.pop_back();
    }
}

void FbConnection::clearStatementCache()
{
    m_cache.clear();
    m_lru.clear();
}

FbConnection::Entry *FbConnection::cached(const QByteArray &key)
{
    const auto it = m_cache.find(key);
    if (it == m_cache.end())
        return nullptr;
    // splice moves the entry to the front without invalidating the list iterator the map holds for
    // it.
    m_lru.splice(m_lru.begin(), m_lru, it->second);
    return &*it->second;
}

FbConnection::Entry &FbConnection::remember(QByteArray key, std::unique_ptr<FbStatement> statement)
{
    // Room is made before inserting, so the cache never exceeds m_cacheLimit; statement() only
    // calls this when the limit is above 0.
    while (!m_lru.empty() && int(m_cache.size()) >= m_cacheLimit) {
        m_cache.erase(m_lru.back().key);
        m_lru.pop_back();
    }
    m_lru.push_front({std::move(key), std::move(statement)});
    // The map's key is a copy of the entry's key; eviction and forget() must erase both together.
    m_cache.emplace(m_lru.front().key, m_lru.begin());
    return m_lru.front();
}

void FbConnection::forget(const QByteArray &key)
{
    if (const auto it = m_cache.find(key); it != m_cache.end()) {
        m_lru.erase(it->second);
        m_cache.erase(it);
    }
}

std::unique_ptr<FbStatement> FbConnection::prepare(FbTransaction &transaction, const QByteArray &sql)
{
    // Counted before preparing, so a prepare that throws is counted too.
    ++m_prepares;
    return std::make_unique<FbStatement>(*this, transaction, sql);
}

FbStatement &FbConnection::statement(FbTransaction &transaction, const QByteArray &sql,
                                     std::unique_ptr<FbStatement> &owned, QByteArray &key)
{
    if (!m_handle)
        throw DbError(u"Veritabanı bağlantısı açık değil."_s);
    key.clear();
    // With no cache each text is prepared afresh and owned by the caller; key stays empty, so a
    // failure forgets nothing.
    if (m_cacheLimit <= 0) {
        owned = prepare(transaction, sql);
        return *owned;
    }
    SqlShape shape;
    if (liftLiterals(sql, shape)) {
        // The 'S' and 'T' prefixes keep shape keys and text keys apart; the literal kinds are part
        // of the key, so a shape with literals of other kinds gets its own statement.
        QByteArray shapeKey = 'S' + shape.kinds + ':' + shape.sql;
        Entry *e = cached(shapeKey);
        if (!e) {
            std::unique_ptr<FbStatement> prepared;
            try {
                prepared = prepare(transaction, shape.sql);
            } catch (const DbError &) {
                // A shape the engine cannot type (a parameter on both sides, say): the text runs
                // with its literals, and its own errors are the ones the caller sees.
                if (m_lost)
                    throw;
            }
            // A shape of an uncacheable type, or whose parameter count differs from the lifted
            // literals, is remembered with a null statement, so later texts of that shape skip the
            // prepare and go straight to the text path.
            if (prepared && (!cacheable(prepared->type()) ||
                             prepared->parameterCount() != unsigned(shape.literals.size())))
                prepared.reset();
            e = &remember(shapeKey, std::move(prepared));
        }
        if (e->statement) {
            // Bound runs the shared statement; NeverFits drops it from the entry so the shape
            // always takes the text path from now on; DoesNotFit sends only this text there.
            switch (e->statement->bind(shape.literals)) {
            case FbStatement::Binding::Bound:
                ++m_liftedRuns;
                key = e->key;
                return *e->statement;
            case FbStatement::Binding::NeverFits:
                e->statement.reset();
                break;
            case FbStatement::Binding::DoesNotFit:
                break;
            }
        }
    }
    QByteArray textKey = 'T' + sql;
    if (Entry *e = cached(textKey); e && e->statement) {
        key = e->key;
        return *e->statement;
    }
    auto prepared = prepare(transaction, sql);
    // Uncacheable statements live in owned and are destroyed after the caller's run.
    if (!cacheable(prepared->type())) {
        owned = std::move(prepared);
        return *owned;
    }
    // emplace does not replace an existing key, so any earlier entry of this text is removed first
    // to keep map and list in step.
    forget(textKey);
    Entry &e = remember(std::move(textKey), std::move(prepared));
    key = e.key;
    return *e.statement;
}

void FbConnection::setTiming(bool on)
{
    if (!on)
        m_timings.reset();
    else if (!m_timings)
        m_timings = std::make_unique<std::unordered_map<QByteArray, Timing, TimingHash>>();
}

void FbConnection::noteTime(const QByteArray &key, const QByteArray &sql, qint64 ns)
{
    // Keyed by the cache key when there is one, otherwise by the encoded text; only runs that
    // succeeded are counted, since this follows the run.
    Timing &t = (*m_timings)[key.isEmpty() ? sql : key];
    ++t.runs;
    t.nanoseconds += ns;
}

void FbConnection::select(FbTransaction &transaction, const QString &sql, ResultSet &out)
{
    QElapsedTimer timer;
    if (m_timings)
        timer.start();
    // A character WIN1254 cannot hold throws DbError here, before anything is prepared.
    const QByteArray bytes = FbCodec::encode(sql);
    std::unique_ptr<FbStatement> owned;
    QByteArray key;
    FbStatement &stmt = statement(transaction, bytes, owned, key);
    try {
        stmt.select(transaction, out);
    } catch (...) {
        // A statement that failed may have gone stale (changed metadata): prepare it anew next time.
        if (!key.isEmpty())
            forget(key);
        throw;
    }
    if (m_timings)
        noteTime(key, bytes, timer.nsecsElapsed());
}

qint64 FbConnection::execute(FbTransaction &transaction, const QString &sql, unsigned *statementType)
{
    QElapsedTimer timer;
    if (m_timings)
        timer.start();
    const QByteArray bytes = FbCodec::encode(sql);
    std::unique_ptr<FbStatement> owned;
    QByteArray key;
    FbStatement &stmt = statement(transaction, bytes, owned, key);
    const unsigned type = stmt.type();
    if (statementType)
        *statementType = type;
    // The transaction object owns the engine's transaction: these two keep it open rather than
    // leaving the object holding an ended transaction.
    if (type == isc_info_sql_stmt_commit) {
        transaction.commitRetaining();
        return 0;
    }
    if (type == isc_info_sql_stmt_rollback) {
        transaction.rollbackRetaining();
        return 0;
    }
    // SET TRANSACTION would start a transaction the FbTransaction object does not own.
    if (type == isc_info_sql_stmt_start_trans)
        throw DbError(u"SET TRANSACTION burada kullanılamaz; işlem bağlantı tarafından yönetilir."_s);
    if (type == isc_info_sql_stmt_ddl) {
        // Changed metadata: statements prepared before may no longer describe the tables.
        clearStatementCache();
        return stmt.execute(transaction);
    }
    qint64 n = 0;
    try {
        n = stmt.execute(transaction);
    } catch (...) {
        if (!key.isEmpty())
            forget(key);
        throw;
    }
    if (m_timings)
        noteTime(key, bytes, timer.nsecsElapsed());
    return n;
}
