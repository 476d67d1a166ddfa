/*
 * Owns one Firebird transaction on the connection's attachment. The constructor builds a
 * transaction parameter block for the chosen kind and starts it, and commit, rollback or the
 * destructor end it. m_handle is null once the transaction has ended, which makes rollback and the
 * destructor do nothing and makes commit and the retaining calls throw. Engine failures go to the
 * connection before being thrown.
 */
#include "data/FbTransaction.h"

#include "data/FbClient.h"
#include "data/FbConnection.h"
#include "data/FbStatus.h"

using namespace Qt::StringLiterals;

using namespace Firebird;

FbTransaction::FbTransaction(FbConnection &connection, Kind kind) : m_connection(connection)
{
    if (!connection.handle())
        throw DbError(u"Veritabanı bağlantısı açık değil."_s);
    FbStatus st;
    IXpbBuilder *tpb = FbClient::util()->getXpbBuilder(st.get(), IXpbBuilder::TPB, nullptr, 0);
    st.check();
    // Snapshot reads one stable view and cannot write; the other kind writes and sees each
    // committed record version. Both use nowait, so a lock conflict fails at once instead of
    // waiting.
    if (kind == Kind::Snapshot) {
        tpb->insertTag(st.get(), isc_tpb_read);
        tpb->insertTag(st.get(), isc_tpb_concurrency);
    } else {
        tpb->insertTag(st.get(), isc_tpb_write);
        tpb->insertTag(st.get(), isc_tpb_read_committed);
        tpb->insertTag(st.get(), isc_tpb_rec_version);
    }
    tpb->insertTag(st.get(), isc_tpb_nowait);
    // The transaction starts only if every tag went in, and the block is disposed either way.
    if (!st.failed())
        m_handle = connection.handle()->startTransaction(st.get(), tpb->getBufferLength(st.get()),
                                                         tpb->getBuffer(st.get()));
    tpb->dispose();
    if (st.failed()) {
        m_handle = nullptr;
        connection.noteFailure(st.gdsCode());
        st.check();
    }
}

FbTransaction::~FbTransaction()
{
    if (!m_handle)
        return;
    FbStatus st;
    // An open transaction is rolled back on destruction; if that fails, release drops the
    // interface instead.
    m_handle->rollback(st.get());
    if (st.failed())
        m_handle->release();
    m_handle = nullptr;
}

void FbTransaction::commit()
{
    if (!m_handle)
        throw DbError(u"İşlem (transaction) açık değil."_s);
    FbStatus st;
    m_handle->commit(st.get());
    // On failure the handle is kept, so the transaction can still be rolled back, at the latest by
    // the destructor.
    if (st.failed()) {
        m_connection.noteFailure(st.gdsCode());
        st.check();
    }
    m_handle = nullptr; // a successful commit releases the interface
}

void FbTransaction::commitRetaining()
{
    if (!m_handle)
        throw DbError(u"İşlem (transaction) açık değil."_s);
    FbStatus st;
    // Commits while keeping the same handle and the transaction open.
    m_handle->commitRetaining(st.get());
    if (st.failed()) {
        m_connection.noteFailure(st.gdsCode());
        st.check();
    }
}

void FbTransaction::rollback()
{
    if (!m_handle)
        return;
    FbStatus st;
    m_handle->rollback(st.get());
    // On failure the handle is released and cleared before throwing, so the destructor does not
    // try again.
    if (st.failed()) {
        m_connection.noteFailure(st.gdsCode());
        m_handle->release();
        m_handle = nullptr;
        st.check();
    }
    m_handle = nullptr;
}

void FbTransaction::rollbackRetaining()
{
    if (!m_handle)
        throw DbError(u"İşlem (transaction) açık değil."_s);
    FbStatus st;
    m_handle->rollbackRetaining(st.get());
    if (st.failed()) {
        m_connection.noteFailure(st.gdsCode());
        st.check();
    }
}

void FbTransaction::abandon()
{
    // Drops the interface without asking the engine to roll back.
    if (m_handle)
        m_handle->release();
    m_handle = nullptr;
}
