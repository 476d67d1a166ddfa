#include "ConsistencyCheck.h"

#include "codes/IslemKodlari.h"
#include "data/DMdb.h"
#include "data/ResultSet.h"
#include "ledger/BalanceCheck.h"
#include "posting/YarimIslemler.h"

using namespace Qt::StringLiterals;

QStringList consistencyFaults()
{
    BalanceCheck check;
    check.run();
    QStringList faults = check.faultLines();
    // The check above matches a movement to its record in any operation table; a test also
    // wants each record in the table of its own module.
    struct Table
    {
        const char *name;
        IslemModulu modul;
    };
    for (const Table t : {Table{"carislem", IslemModulu::Cari}, Table{"kasislem", IslemModulu::Kasa},
                          Table{"banislem", IslemModulu::Banka}}) {
        ResultSet rs;
        DMdb().select(u"select id, ikod from %1"_s.arg(QString::fromLatin1(t.name)), rs);
        for (int r = 0; r < rs.rowCount(); ++r) {
            if (islemModulu(int(rs.integer(r, 1))) != t.modul)
                faults << u"%1 %2: işlem kodu %3 bu tabloya ait değil"_s.arg(QString::fromLatin1(t.name),
                                                                             rs.text(r, 0), rs.text(r, 1));
        }
    }
    return faults;
}

QString wholeBookFaults()
{
    BalanceCheck check;
    check.run();
    QStringList faults = check.faultLines();
    for (const YarimIslem &y : yarimIslemleriBul())
        faults << u"yarım: "_s + y.tarif();
    return faults.join(u'\n');
}
