#include "convert/KayitliCevrim.h"

#include "convert/C2C2CLogic.h"
#include "convert/MetaMetni.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

KayitliCevrim kayitliCevrimiYukle(C2C2CLogic &panel, const QString &stored)
{
    KayitliCevrim out;
    // The save token alone is an operation written without a panel.
    const QString meta = metaMetniOku(stored).cevrim;
    const bool bos = meta.trimmed().isEmpty();
    bool nesne = false;
    if (!bos) {
        // Parsed into a named value, as the panel does.
        const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(meta.toStdString(), nullptr, false);
        nesne = !doc.is_discarded() && doc.is_object();
    }
    // Anything that is not an object starts the panel empty, as an empty text does.
    if (!panel.LoadFromMeta(nesne ? meta : QString())) {
        // "v" or "m" unreadable: what came before them was read and stays.
        out.uyari = panel.errorString();
    }
    if (!bos && !nesne) {
        out.okundu = false;
        out.uyari = u"Bu işlemin döviz çevrim bilgisi okunamadı (kayıtlı metin bozuk); kurlar boş "
                    "gösteriliyor, yerel para birimi ayarlardan alındı. Kurları kontrol edip işlemi "
                    "yeniden kaydedin."_s;
    } else if (bos) {
        out.okundu = false;
    }
    if (panel.YerelPB().isEmpty())
        panel.setYerelPBFromSettings();
    return out;
}
