#include "accounts/KartSilme.h"

#include "data/Messages.h"
#include "ledger/TOdmKartlar.h"

using namespace Qt::StringLiterals;

void KartSilme::calistir(TOdmKartlar &model, qint64 AId, const NotifyCallback &ACallBack)
{
    const bool found = model.GetById(AId);
    if (model.GetHrkCount() != 0) {
        ShowError(u"İşlem yapılan hesap silinemez"_s);
        return;
    }
    if (AskYesNo(u"Bu hesabı silmek istediğinizden emin misiniz?"_s) && found)
        model.deleteById(model.Id());
    if (ACallBack)
        ACallBack(nullptr);
}
