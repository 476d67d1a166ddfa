#include "ledger/CurrencyRules.h"

#include "data/DM.h"
#include "data/K.h"
#include "ledger/TOdmHrkCount.h"
#include "ledger/TOdmParaBirimKartlar.h"
#include "posting/WriteUnit.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

const QLocale &turkish()
{
    static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    return tr;
}

int countWhere(const QString &table, const QString &where)
{
    TOdmHrkCount count;
    return count.GetCountWhere(table, where);
}

// The code as the conversion text writes it inside a JSON string, made safe for LIKE with "!"
// as escape character (both back-ends know ESCAPE).
QString likeCode(const QString &code)
{
    QString json;
    for (const QChar c : code) {
        if (c == u'"' || c == u'\\')
            json += u'\\';
        json += c;
    }
    QString out;
    for (const QChar c : json) {
        if (c == u'!' || c == u'%' || c == u'_')
            out += u'!';
        out += c;
    }
    return out;
}

// Operations whose conversion text names the code as its from, to or local currency; the text
// is written without blanks, a blank after the colon is allowed for texts of other writers.
int operationsNaming(const QString &table, const QString &code)
{
    QStringList tests;
    const QString c = likeCode(code);
    for (const char *key : {"f", "t", "y"}) {
        for (const char *gap : {"", " "}) {
            tests << u"meta like "_s +
                         quoteSql(u"%\""_s + QLatin1String(key) + u"\":"_s + QLatin1String(gap) + u'"' + c +
                                  u"\"%"_s) +
                         u" escape '!'"_s;
        }
    }
    return countWhere(table, u"("_s + tests.join(u" or "_s) + u')');
}

CurrencyRow currentRow(TOdmParaBirimKartlar &pb)
{
    return CurrencyRow{pb.Id(), pb.ParaBirimi(), pb.Adi(), int(pb.Sira()), pb.Yerel()};
}

} // namespace

QString CurrencyUsage::describe() const
{
    QStringList parts;
    auto add = [&](int n, const QString &what) {
        if (n > 0)
            parts << QString::number(n) + u' ' + what;
    };
    add(cari, u"cari hesap kartı"_s);
    add(kasa, u"kasa kartı"_s);
    add(banka, u"banka hesabı kartı"_s);
    add(varlik, u"varlık kartı"_s);
    add(stok, u"stok kartı"_s);
    add(kur, u"günlük kur"_s);
    add(islem, u"işlemin döviz çevrim bilgisi"_s);
    return parts.join(u", "_s);
}

QString CurrencyRules::upperCode(const QString &text)
{
    // ISO codes are ASCII: "inr" must meet the bulletin's INR, not become a second currency "İNR".
    QString out;
    for (const QChar c : text)
        out += c.unicode() < 0x80 ? QString(c.toUpper()) : turkish().toUpper(QString(c));
    return out;
}

QString CurrencyRules::normalizeCode(const QString &typed)
{
    return upperCode(typed.trimmed());
}

QString CurrencyRules::checkCode(const QString &code)
{
    if (code.isEmpty())
        return u"Para birimi kodu boş olamaz."_s;
    if (code.size() > 15)
        return u"Para birimi kodu en çok 15 karakter olabilir (%1 karakter yazıldı)."_s.arg(code.size());
    for (const QChar c : code) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_' && c != u'.')
            return u"Para birimi kodunda yalnızca harf, rakam ve - _ . bulunabilir: \"%1\""_s.arg(c);
    }
    return {};
}

QList<CurrencyRow> CurrencyRules::all()
{
    TOdmParaBirimKartlar pb;
    pb.GetAll();
    QList<CurrencyRow> out;
    for (pb.First(); pb.NotEof(); pb.Next())
        out << currentRow(pb);
    return out;
}

CurrencyUsage CurrencyRules::usage(const QString &code)
{
    CurrencyUsage u;
    TOdmHrkCount count;
    u.cari = count.GetHrkCount(u"carkart"_s, u"pb"_s, code);
    u.kasa = count.GetHrkCount(u"kaskart"_s, u"pb"_s, code);
    u.banka = count.GetHrkCount(u"bankart"_s, u"pb"_s, code);
    u.varlik = count.GetHrkCount(u"varlik"_s, u"pb"_s, code);
    u.stok = count.GetHrkCount(u"stkkart"_s, u"pb"_s, code);
    u.kur = count.GetHrkCount(u"doviz"_s, u"pb"_s, code);
    for (const QString &t : {u"carislem"_s, u"kasislem"_s, u"banislem"_s})
        u.islem += operationsNaming(t, code);
    return u;
}

bool CurrencyRules::bookHasOperations()
{
    for (const QString &t :
         {u"carislem"_s, u"kasislem"_s, u"banislem"_s, u"carhrk"_s, u"kashrk"_s, u"banhrk"_s}) {
        if (countWhere(t, u"1 = 1"_s) > 0)
            return true;
    }
    return false;
}

int CurrencyRules::nextOrder()
{
    int last = 0;
    for (const CurrencyRow &r : all())
        last = std::max(last, r.sira);
    return std::min(last + 1, 32767);
}

namespace {

QString checkOrder(int sira)
{
    if (sira < 1 || sira > 32767)
        return u"Sıra No 1 ile 32767 arasında bir tam sayı olmalı."_s;
    return {};
}

QString checkName(const QString &ack)
{
    if (ack.trimmed().isEmpty())
        return u"Para birimi adı boş olamaz."_s;
    if (ack.size() > 128)
        return u"Para birimi adı en çok 128 karakter olabilir."_s;
    return {};
}

// Another currency with the same code in Turkish upper case (a code stored in lower case by an
// older program counts too).
std::optional<CurrencyRow> sameCode(const QList<CurrencyRow> &rows, const QString &code, qint64 exceptId)
{
    for (const CurrencyRow &r : rows) {
        if (r.id != exceptId && CurrencyRules::normalizeCode(r.kod) == code)
            return r;
    }
    return std::nullopt;
}

int localCount(const QList<CurrencyRow> &rows)
{
    int n = 0;
    for (const CurrencyRow &r : rows)
        n += r.yerel ? 1 : 0;
    return n;
}

QString localChangeRefused()
{
    return u"Kayıtlı işlemler varken yerel para birimi değiştirilemez: işlemler eski yerel para birimiyle "
           "çevrildi."_s;
}

} // namespace

QString CurrencyRules::add(const QString &kodTyped, const QString &ack, int sira, bool yerel, qint64 *newId)
{
    const QString kod = normalizeCode(kodTyped);
    for (const QString &why : {checkCode(kod), checkName(ack), checkOrder(sira)}) {
        if (!why.isEmpty())
            return why;
    }
    const QList<CurrencyRow> rows = all();
    if (sameCode(rows, kod, 0))
        return u"%1 kodlu bir para birimi zaten var."_s.arg(kod);
    // With exactly one local already, a second may become local only in a book without operations.
    if (yerel && localCount(rows) == 1 && bookHasOperations())
        return localChangeRefused();
    TOdmParaBirimKartlar pb;
    const qint64 id = pb.KayitEkle(kod, ack.trimmed(), sira);
    if (newId)
        *newId = id;
    if (yerel)
        pb.setLocal(id);
    refreshLocal();
    return {};
}

// Renaming and deleting check and act in one unit with the currency locked (lockById): a card
// another desk saves in it meanwhile either waits and then finds the currency gone, or holds the
// change off until it is saved and is then counted as a use.
QString CurrencyRules::change(qint64 id, const QString &kodTyped, const QString &ack, int sira, bool yerel)
{
    QString refusal;
    runUnitOrThrow([&] {
        refusal.clear();
        TOdmParaBirimKartlar pb;
        if (!pb.lockById(id)) {
            refusal = u"Para birimi bulunamadı; başka bir kullanıcı silmiş olabilir."_s;
            return;
        }
        const CurrencyRow old = currentRow(pb);
        const QList<CurrencyRow> rows = all();
        QString kod = normalizeCode(kodTyped);
        // The code as it stands (an older program may have stored it in lower case) is kept as it
        // is: what refers to it refers to those letters.
        const bool sameAsStored = kod == normalizeCode(old.kod);
        if (sameAsStored)
            kod = old.kod;
        for (const QString &why :
             {sameAsStored ? QString() : checkCode(kod), checkName(ack), checkOrder(sira)}) {
            if (!why.isEmpty()) {
                refusal = why;
                return;
            }
        }
        if (sameCode(rows, normalizeCode(kod), id)) {
            refusal = u"%1 kodlu bir para birimi zaten var."_s.arg(normalizeCode(kod));
            return;
        }
        if (kod != old.kod) {
            const CurrencyUsage u = usage(old.kod);
            if (u.any()) {
                refusal = u"%1 kullanımda, kodu değiştirilemez: %2."_s.arg(old.kod, u.describe());
                return;
            }
        }
        if (old.yerel && !yerel) {
            refusal = u"Her zaman bir yerel para birimi olmalı: yerel yapmak istediğiniz para birimini seçip "
                      "\"Yerel para birimi\" kutusunu işaretleyin."_s;
            return;
        }
        const bool becomesLocal = yerel && (!old.yerel || localCount(rows) != 1);
        // A book with no local currency, or with several, may be put right whatever it holds.
        if (becomesLocal && localCount(rows) == 1 && bookHasOperations()) {
            refusal = localChangeRefused();
            return;
        }
        pb.KayitDuzelt(id, kod, ack.trimmed(), sira);
        if (becomesLocal)
            pb.setLocal(id);
    });
    if (refusal.isEmpty())
        refreshLocal();
    return refusal;
}

QString CurrencyRules::remove(qint64 id)
{
    QString refusal;
    runUnitOrThrow([&] {
        refusal.clear();
        TOdmParaBirimKartlar pb;
        if (!pb.lockById(id)) {
            refusal = u"Para birimi bulunamadı; başka bir kullanıcı silmiş olabilir."_s;
            return;
        }
        const CurrencyRow row = currentRow(pb);
        if (row.yerel) {
            refusal = u"%1 yerel para birimi, silinemez."_s.arg(row.kod);
            return;
        }
        const CurrencyUsage u = usage(row.kod);
        if (u.any()) {
            refusal = u"%1 kullanımda, silinemez: %2."_s.arg(row.kod, u.describe());
            return;
        }
        pb.deleteById(id);
    });
    if (refusal.isEmpty())
        refreshLocal();
    return refusal;
}

void CurrencyRules::refreshLocal()
{
    TOdmParaBirimKartlar pb;
    pb.GetYPB();
    if (pb.isOpen() && pb.RecordCount() == 1) {
        pb.First();
        DM().YPB = pb.ParaBirimi();
    }
}
