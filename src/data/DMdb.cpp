#include "data/DMdb.h"

#include "data/DM.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"

using namespace Qt::StringLiterals;

namespace {

const QString kUnitFailed =
    u"İşlem geri alındı; bu işlemin kayıtları saklanmadı. Lütfen işlemi yeniden başlatınız."_s;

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
        db->attach(m_name, VezaSettings::dbUser(), VezaSettings::dbPassword());
        m_db = std::move(db);
    }
    try {
        m_tr = std::make_unique<FbTransaction>(*m_db);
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
        m_db->select(*m_tr, sql, out);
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
    try {
        const qint64 n = m_db->execute(*m_tr, sql);
        if (m_depth == 0)
            m_tr->commitRetaining();
        return n;
    } catch (const DbError &) {
        afterError();
        throw;
    }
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
        try {
            m_tr->commitRetaining();
        } catch (const DbError &) {
            // A failed commit leaves the work uncommitted: roll it back so that the next
            // write does not carry it along.
            try {
                if (!m_db->isLost())
                    m_tr->rollbackRetaining();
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
            m_tr->rollbackRetaining();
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
