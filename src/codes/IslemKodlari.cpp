/*
 * Finds an operation code's row in kIslemTanimlari by linear search. The accessors built on it
 * give IslemModulu::Yok, or "****", for a code with no row.
 */
#include "codes/IslemKodlari.h"

#include <algorithm>

using namespace Qt::StringLiterals;

const IslemTanimi *islemTanimi(int code)
{
    const auto it = std::find_if(kIslemTanimlari.begin(), kIslemTanimlari.end(),
                                 [code](const IslemTanimi &t) { return t.kod == code; });
    // The pointer points into the constexpr table, so it stays valid for the whole program.
    return it == kIslemTanimlari.end() ? nullptr : &*it;
}

IslemModulu islemModulu(int code)
{
    const IslemTanimi *t = islemTanimi(code);
    return t ? t->modul : IslemModulu::Yok;
}

QString IslemTuruAdi(int code)
{
    const IslemTanimi *t = islemTanimi(code);
    return t ? t->adi() : u"****"_s;
}

QString islemBaslikKelimesi(int code)
{
    const IslemTanimi *t = islemTanimi(code);
    return t ? t->baslikKelimesi() : u"****"_s;
}
