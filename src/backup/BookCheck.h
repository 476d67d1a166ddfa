#pragma once

#include "backup/BookRef.h"
#include "ledger/BalanceCheck.h"

#include <QString>
#include <QStringList>
#include <map>

// The rules of veza-admin check (BalanceCheck) run on a book that is not the program's own: a
// restored copy being verified, the phone a backup was written back to, or the rows a phone
// backup read.
struct BookCheckResult
{
    bool ran = false; // false: the rules could not be run (see summary)
    bool consistent = false;
    QString summary;
    QStringList faults;                  // one Turkish line per fault
    std::map<QString, qint64> tableRows; // rows the rules read from each table they read
};

// Firebird: BalanceCheck on a connection of the calling thread's own (ThreadDb), so a worker
// thread may call it while the window keeps its connection. Phone: BalanceCheck through
// requests to that phone, whichever book the program has open. Throws DbError when the book
// cannot be read.
BookCheckResult verifyBook(const BookRef &book);

// BalanceCheck on what `source` gives.
BookCheckResult checkBook(BalanceCheck::Source &source);
