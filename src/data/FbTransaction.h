#pragma once

namespace Firebird {
class ITransaction;
}
class FbConnection;

// One transaction on an attachment: write, read committed with record versions, no wait
// on locks (a conflict is an error at once rather than a frozen screen). A Snapshot one reads
// the database as it stood when it started, however long it runs (figures that must agree
// with each other, read in several statements).
class FbTransaction
{
public:
    enum class Kind { ReadCommitted, Snapshot };
    explicit FbTransaction(FbConnection &connection,
                           Kind kind = Kind::ReadCommitted); // starts it; throws DbError
    ~FbTransaction();                                        // rolls back if still active; never throws
    FbTransaction(const FbTransaction &) = delete;
    FbTransaction &operator=(const FbTransaction &) = delete;

    bool isActive() const { return m_handle != nullptr; }
    // The retaining forms keep the transaction open; the others end it.
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    // Forgets the handle without a call to the engine (the attachment is gone).
    void abandon();

    Firebird::ITransaction *handle() const { return m_handle; }
    FbConnection &connection() const { return m_connection; }

private:
    FbConnection &m_connection;
    Firebird::ITransaction *m_handle = nullptr;
};
