/*
 * Runs BalanceCheck on a book or a row source and copies its outcome into a BookCheckResult,
 * always marked as ran.
 */
#include "backup/BookCheck.h"

#include "data/DMdb.h"

using namespace Qt::StringLiterals;

namespace {

BookCheckResult resultOf(const BalanceCheck &check)
{
    BookCheckResult result;
    result.ran = true;
    result.consistent = check.isConsistent();
    result.summary = check.summary();
    result.faults = check.faultLines();
    result.tableRows = check.tableRows();
    return result;
}

} // namespace

BookCheckResult checkBook(BalanceCheck::Source &source)
{
    BalanceCheck check(source);
    check.run();
    return resultOf(check);
}

BookCheckResult verifyBook(const BookRef &book)
{
    if (book.isPhone()) {
        const std::unique_ptr<BalanceCheck::Source> phone = BalanceCheck::phoneAt(book.host, book.port);
        return checkBook(*phone);
    }
    // The result is copied out before DMdb() is closed, so nothing read from the check outlives
    // the thread's connection.
    ThreadDb db(book.database);
    BalanceCheck check;
    check.run();
    BookCheckResult result = resultOf(check);
    DMdb().close();
    return result;
}
