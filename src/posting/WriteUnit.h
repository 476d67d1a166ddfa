#pragma once

#include "data/DbError.h"

#include <functional>

// A step of a posting that did not go through (a row was not written, a card not changed).
class StepFailed : public DbError
{
public:
    using DbError::DbError;
};

// Makes one operation all or nothing. On Firebird it is one transaction, committed by commit()
// and rolled back otherwise; on the phone, which has no transactions, the steps stop at the
// first failure and every step is written so that doing the unit again completes it.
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

// What a caller that knows what its unit writes (an operation's save token) answers when the
// unit's commit on a server was cut off (CommitCutOff): runUnit asks the book on a new connection
// whether the work is there, and tells the user which it is.
struct CommitCheck
{
    // True when the unit's work is in the book; throws DbError when the book cannot be asked.
    std::function<bool()> isInBook;
    // Follows the message when the work is not there, or when that could not be told: what the
    // user does next.
    QString notSavedHint;
    QString unknownHint;
    enum class Result { None, Saved, NotSaved, Unknown };
    Result result = Result::None; // set by runUnit when the commit was cut off
};

// Runs `steps` as one unit. A lock conflict with another desktop rolls back and tries again
// a few times; any other failure rolls back, is shown to the user, and gives false. On the phone,
// where nothing is rolled back, `phoneHint` (what doing it again completes) follows the message.
// A commit cut off on a server is answered through `check` when given: true when the book has the
// work (the user is told so), false otherwise.
// Inside another unit it is part of that one: a failure goes on to the enclosing unit, which decides.
bool runUnit(const std::function<void()> &steps, const QString &phoneHint = {}, CommitCheck *check = nullptr);

// The same unit, retried the same way, for work that answers its caller rather than the user: a
// failure is thrown instead of shown (a lock conflict that outlasts the retries with the message
// runUnit would show).
void runUnitOrThrow(const std::function<void()> &steps);

// Throws StepFailed with `message` when `ok` is false.
void requireStep(bool ok, const QString &message);
