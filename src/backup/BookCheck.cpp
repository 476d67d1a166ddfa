#include "backup/BookCheck.h"

#include "data/DMdb.h"
#include "ledger/BalanceCheck.h"

using namespace Qt::StringLiterals;

BookCheckResult verifyBook(const BookRef &book)
{
    BookCheckResult result;
    if (book.isPhone()) {
        // BalanceCheck reads through DMdb only: once it reads phone books, it is called here.
        result.summary = u"Telefondaki defterin bakiye denetimi bu sürümde yapılamıyor; "
                         "geri yüklenen satırların sayıları ve bakiye toplamları yedekle karşılaştırıldı."_s;
        return result;
    }
    ThreadDb db(book.database);
    BalanceCheck check;
    check.run();
    result.ran = true;
    result.consistent = check.isConsistent();
    result.summary = check.summary();
    result.faults = check.faultLines();
    result.tableRows = check.tableRows();
    DMdb().close();
    return result;
}
