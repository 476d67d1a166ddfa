// reset-password: takes the login password off a book whose password was forgotten.
#include "app/AdminCommands.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "ledger/TOdmDbInfo.h"

#include <cstdio>

using namespace Qt::StringLiterals;

// Nothing sends a forgotten password anywhere: whoever may open the book itself (its file, the
// server's database user of veza.ini, or the phone that allowed the connection) may also take
// the password off. The owner sets a new one in "Tanım Bilgileri ve Şifre" afterwards.
int adminResetPassword(const QStringList &args)
{
    const QString usage = u"Kullanım: veza-admin reset-password YOL\n"
                          u"YOL: dosya, sunucu/port:yol ya da phone:makine:port"_s;
    if (args.size() != 1 || args.first().startsWith(u"--"_s)) {
        ShowError(usage);
        return 2;
    }
    if (!selectBook(args.first()))
        return 1;
    TOdmDbInfo dbi;
    dbi.GetAll();
    if (!dbi.First() || dbi.RecordCount() < 1) {
        ShowError(u"Defterde tanım bilgileri satırı yok; kaldırılacak bir şifre de yok."_s);
        DMdb().close();
        return 1;
    }
    int changed = 0;
    for (dbi.First(); dbi.NotEof(); dbi.Next()) {
        const bool had = dbi.PassReq() || !dbi.Password().isEmpty();
        const qint64 id = dbi.Id();
        TOdmDbInfo row;
        if (!row.GetById(id))
            continue;
        row.First();
        // Everything else of the owner row stays as it is.
        if (!row.KayitDuzelt(id, row.Adi(), row.Eposta(), row.Telefon(), QString(), false)) {
            ShowError(u"Tanım bilgileri değiştirilemedi; şifre kaldırılmadı."_s);
            DMdb().close();
            return 1;
        }
        changed += had ? 1 : 0;
    }
    DMdb().close();
    std::fprintf(stdout, "%s\n",
                 (changed > 0
                      ? u"Giriş şifresi kaldırıldı: %1\nProgram artık şifre sormadan açılır; yeni bir "
                        "şifreyi Ayarlar → Tanım Bilgileri ve Şifre'den belirleyin."_s
                      : u"Bu defterde giriş şifresi yoktu: %1"_s)
                     .arg(args.first())
                     .toUtf8()
                     .constData());
    return 0;
}
