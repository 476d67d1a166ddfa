#pragma once

// Internal to the Firebird classes: pulls in the client library's interface header.
#include "data/DbError.h"

#include <firebird/Interface.h>

// An engine status owned for one call sequence. Calls never throw through the library;
// check() turns a failure into DbError.
class FbStatus
{
public:
    FbStatus();
    ~FbStatus();
    FbStatus(const FbStatus &) = delete;
    FbStatus &operator=(const FbStatus &) = delete;

    Firebird::CheckStatusWrapper *get() { return &m_wrapper; }

    bool failed() const;
    long gdsCode() const;             // first error code, 0 when none
    bool hasCode(long gdsCode) const; // anywhere in the error vector
    void clear() { m_wrapper.init(); }
    // Throws DbError with the engine's text and codes when the last call failed.
    void check();
    DbError error() const;

private:
    // A Turkish sentence for the failures a user can meet and act on; empty for the others.
    QString turkishLead() const;

    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Network and shutdown failures after which the attachment is gone.
bool isConnectionLost(long gdsCode);
