#pragma once

#include "data/DbError.h"

#include <functional>

// A step of a posting that did not go through (the phone link failed, a row was not written).
// The user has already been told why when `shown` is true.
class StepFailed : public DbError
{
public:
    explicit StepFailed(const QString &message, bool shown) : DbError(message), m_shown(shown) {}
    bool shown() const { return m_shown; }

private:
    bool m_shown;
};

// Makes one operation all or nothing. On Firebird it is one transaction, committed by commit()
// and rolled back otherwise; on the phone, which has no transactions, the steps stop at the
// first failure (StepFailed) and the failure is reported.
class WriteUnit
{
public:
    WriteUnit();
    ~WriteUnit();
    WriteUnit(const WriteUnit &) = delete;
    WriteUnit &operator=(const WriteUnit &) = delete;
    void commit();

private:
    bool m_db = false;
    bool m_done = false;
};

// Runs `steps` as one unit. A lock conflict with another desktop rolls back and tries again
// a few times; any other failure rolls back, is shown to the user, and gives false.
bool runUnit(const std::function<void()> &steps);

class TdsHelper;
// Throws StepFailed when `ok` is false; `shown` tells whether the user was already told why.
void requireStep(bool ok, const QString &message, bool shown);
// Throws StepFailed when the model's last request did not go through.
void requireOk(const TdsHelper &model, const QString &message);
