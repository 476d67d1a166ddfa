#include "accounts/KartSilme.h"

#include "data/DbError.h"
#include "data/Messages.h"
#include "ledger/TOdmKartlar.h"
#include "posting/WriteUnit.h"

using namespace Qt::StringLiterals;

void KartSilme::calistir(TOdmKartlar &model, qint64 AId, const NotifyCallback &ACallBack)
{
    const bool found = model.GetById(AId);
    int count = 0;
    try {
        count = model.GetHrkCount();
    } catch (const DbError &e) {
        // An account whose movements cannot be counted may have some: it stays.
        if (ACallBack)
            ACallBack(nullptr);
        throw DbError(u"Hesabın hareketleri sayılamadı; hesap silinmedi.\r\n"_s + e.message());
    }
    if (count != 0) {
        ShowError(u"İşlem yapılan hesap silinemez"_s);
        return;
    }
    if (AskYesNo(u"Bu hesabı silmek istediğinizden emin misiniz?"_s) && found) {
        // The question took the user's time: an operation posted meanwhile (at another desk) is
        // looked for again in the unit that deletes; one being posted right now holds the card,
        // and the unit waits for it. Whatever the deletion did, the list below reloads.
        bool moved = false;
        const bool done = runUnit([&] {
            moved = model.GetHrkCount() != 0;
            if (!moved)
                model.deleteById(model.Id());
        });
        if (done && moved)
            ShowError(u"İşlem yapılan hesap silinemez"_s);
    }
    if (ACallBack)
        ACallBack(nullptr);
}
