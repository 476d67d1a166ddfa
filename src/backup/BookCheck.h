#pragma once

#include "backup/BookRef.h"

#include <QString>
#include <QStringList>
#include <map>

// The rules of veza-admin check (BalanceCheck) run on a book that is not the program's own: a
// restored copy being verified, or the phone a backup was written back to.
struct BookCheckResult
{
    bool ran = false; // false: the rules could not be run on this kind of book (see summary)
    bool consistent = false;
    QString summary;
    QStringList faults;                  // one Turkish line per fault
    std::map<QString, qint64> tableRows; // rows the rules read from each table they read
};

// Firebird: BalanceCheck on a connection of the calling thread's own (ThreadDb), so a worker
// thread may call it while the window keeps its connection.
// Phone: not yet — BalanceCheck reads through DMdb only. Returns ran = false with a message;
// once BalanceCheck reads phone books, this is the one place to call it from.
BookCheckResult verifyBook(const BookRef &book);
