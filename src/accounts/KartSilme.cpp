#include "accounts/KartSilme.h"

#include "data/DbError.h"
#include "data/Messages.h"
#include "ledger/TOdmKartlar.h"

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
        try {
            model.deleteById(model.Id());
        } catch (const DbError &) {
            // The list shows what the book holds now, whatever the deletion did.
            if (ACallBack)
                ACallBack(nullptr);
            throw;
        }
    }
    if (ACallBack)
        ACallBack(nullptr);
}
