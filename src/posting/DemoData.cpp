/*
 * Writes a year of sample accounts and operations into a book, either a new one or, in append
 * mode, one that already holds usable accounts. run checks the options, then goes through the
 * currency checks, reading or writing the cards, a table of daily USD and EUR rates, and the
 * operations themselves, turning any DbError into a shown message. Random choices come from one
 * seeded splitmix64 state through next, below, between and chance, so one seed with calls in the
 * same order gives the same data. m_bakiye follows each cash box's and bank account's balance in
 * units as operations are posted, so that payments are drawn from accounts that can cover them.
 */
#include "posting/DemoData.h"

#include "codes/IslemKodlari.h"
#include "data/DM.h"
#include "data/DbError.h"
#include "data/Messages.h"
#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmDbInfo.h"
#include "ledger/TOdmKasaIslem.h"
#include "ledger/TOdmKasaKartlar.h"
#include "ledger/TOdmParaBirimKartlar.h"
#include "posting/IslemKaydi.h"
#include "posting/WriteUnit.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Person accounts are named as first name, a space and surname.
const QStringList kSoyadlar{u"Yılmaz"_s,  u"Öztürk"_s, u"Çelik"_s,    u"Şahin"_s,    u"Doğan"_s,
                            u"Güneş"_s,   u"Ünal"_s,   u"Kılıç"_s,    u"Aydın"_s,    u"Özdemir"_s,
                            u"Çınar"_s,   u"Şimşek"_s, u"Güler"_s,    u"Türkoğlu"_s, u"Uğurlu"_s,
                            u"Işık"_s,    u"Gökçe"_s,  u"Karaağaç"_s, u"Erdoğdu"_s,  u"Sözer"_s,
                            u"Bozkurt"_s, u"Ilgaz"_s,  u"Akgül"_s,    u"Çağlar"_s};
const QStringList kAdlar{u"Ayşe"_s,     u"Fatma"_s,  u"Mehmet"_s, u"Mustafa"_s, u"Hüseyin"_s, u"Şükrü"_s,
                         u"Gülşen"_s,   u"Özlem"_s,  u"Çağrı"_s,  u"İbrahim"_s, u"Ümit"_s,    u"Ilgın"_s,
                         u"Süleyman"_s, u"Gökhan"_s, u"Büşra"_s,  u"Ömer"_s,    u"Şeyma"_s,   u"Tuğçe"_s,
                         u"İsmail"_s,   u"Gülay"_s,  u"Oğuz"_s,   u"Nihal"_s,   u"Cem"_s,     u"Düriye"_s};
// Company names are built from a name, a sector and a company type, in that order.
const QStringList kFirmaAdlari{u"Yıldız"_s,   u"Karadeniz"_s, u"Akdeniz"_s, u"Ege"_s,     u"Boğaziçi"_s,
                               u"Çağlayan"_s, u"Gökçe"_s,     u"Işıklar"_s, u"Şimşek"_s,  u"Türkoğlu"_s,
                               u"Uğurlu"_s,   u"Çınar"_s,     u"Ilgaz"_s,   u"Ömür"_s,    u"Güneydoğu"_s,
                               u"Özgür"_s,    u"Dörtyol"_s,   u"Çamlıca"_s, u"Erciyes"_s, u"Söğüt"_s};
const QStringList kSektorler{
    u"Gıda"_s,        u"İnşaat"_s,     u"Tekstil"_s,          u"Mobilya"_s,           u"Otomotiv"_s,
    u"Kırtasiye"_s,   u"Elektrik"_s,   u"Yapı Malzemeleri"_s, u"Tarım Ürünleri"_s,    u"Lojistik"_s,
    u"Bilişim"_s,     u"Kuyumculuk"_s, u"Ambalaj"_s,          u"Temizlik Ürünleri"_s, u"Hırdavat"_s,
    u"Süt Ürünleri"_s};
const QStringList kSirketTurleri{u"Ltd. Şti."_s, u"A.Ş."_s, u"Tic. Ltd. Şti."_s, u"San. ve Tic. A.Ş."_s};
// Month names indexed by month number minus one, as islemYaz uses them.
const QStringList kAylar{u"Ocak"_s,   u"Şubat"_s,   u"Mart"_s,  u"Nisan"_s, u"Mayıs"_s, u"Haziran"_s,
                         u"Temmuz"_s, u"Ağustos"_s, u"Eylül"_s, u"Ekim"_s,  u"Kasım"_s, u"Aralık"_s};

// The e-mail part of a name: Turkish letters folded to their plain forms, spaces and dots removed.
QString slug(const QString &text)
{
    static const QString from = u"çğıöşüÇĞİÖŞÜI"_s;
    static const QString to = u"cgiosucgiosui"_s;
    // Each letter of from is replaced by the letter at the same position in to, then lowered and
    // kept only if it is a-z or 0-9: "Türkoğlu" gives "turkoglu", "Işık" gives "isik" and "Ltd."
    // gives "ltd".
    QString out;
    for (QChar ch : text) {
        const qsizetype at = from.indexOf(ch);
        if (at >= 0)
            ch = to.at(at);
        ch = ch.toLower();
        if ((ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9'))
            out += ch;
    }
    return out;
}

// A Turkish IBAN with a correct check number (ISO 13616: mod 97 of the rearranged digits).
QString iban(const QString &bankCode, const QString &account)
{
    const QString bban = bankCode + u'0' + account;        // 5 + 1 + 16 digits
    const QString rearranged = bban + u"2927"_s + u"00"_s; // T = 29, R = 27
    // The remainder is reduced mod 97 one digit at a time, so it never leaves int range; the check
    // digits are 98 minus it, zero-padded, so a remainder of 95 gives "03".
    int rest = 0;
    for (QChar ch : rearranged)
        rest = (rest * 10 + ch.digitValue()) % 97;
    const QString check = u"%1"_s.arg(98 - rest, 2, 10, QChar(u'0'));
    QString text = u"TR"_s + check + bban;
    // Each insert lengthens the text by one, so the next space goes five further on; the 26
    // characters come out as six groups of four and a last group of two.
    for (qsizetype i = 4; i < text.size(); i += 5)
        text.insert(i, u' ');
    return text;
}

} // namespace

// The generator state starts at the seed, so a given seed replays the same draws.
DemoData::DemoData(const Options &options) : m_options(options)
{
    m_state = options.seed;
}

// splitmix64: small, fast, and the same on every compiler and library.
quint64 DemoData::next()
{
    // The state advances by a fixed step on each call, so a draw depends only on the seed and on
    // how many draws came before it.
    quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int DemoData::below(int n)
{
    // Returns 0 to n-1; for n of 0 or 1 it returns 0 without advancing the state, so such a call
    // does not shift later draws.
    return n <= 1 ? 0 : int(next() % quint64(n));
}

int DemoData::between(int lo, int hi)
{
    // Both ends are included: between(-450, 450) is -450 plus below(901).
    return lo + below(hi - lo + 1);
}

bool DemoData::chance(int percent)
{
    // chance(65) succeeds when below(100) gives 0 to 64, that is 65 of the 100 possible draws.
    return below(100) < percent;
}

bool DemoData::run()
{
    // The counts, the tracked balances and the account lists start empty on every run.
    m_counts.clear();
    m_bakiye.clear();
    m_cariler.clear();
    m_kasalar.clear();
    m_bankalar.clear();
    // The limits are checked before anything is read; at least two current accounts are needed for
    // the transfers between them.
    if (m_options.customers < 2 || m_options.customers > 9999) {
        ShowError(u"Cari hesap sayısı 2 ile 9999 arasında olmalı."_s);
        return false;
    }
    if (m_options.operations < 0) {
        ShowError(u"İşlem sayısı negatif olamaz."_s);
        return false;
    }
    try {
        // Append mode reuses the book's accounts and only adds operations; otherwise the book must
        // be empty and the cards are written first. Both paths build the rate table before any
        // operation needs it.
        if (m_options.append) {
            if (!paraBirimleriVar() || !kartlariOku())
                return false;
            kurlariHazirla();
            return islemleriYaz();
        }
        if (!bosMu())
            return false;
        kurlariHazirla();
        return kartlariYaz() && islemleriYaz();
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
}

// The local currency, the dollar and the euro, which the sample operations are written in.
bool DemoData::paraBirimleriVar()
{
    TOdmParaBirimKartlar pb;
    pb.GetYPB();
    // Exactly one currency must be flagged local; its code becomes m_yerel, which replaces "TL" in
    // the bank definitions and is the local side of every conversion.
    if (pb.RecordCount() != 1) {
        ShowError(u"Veritabanında tek bir yerel para birimi tanımlı olmalı; örnek veri yazılmadı."_s);
        return false;
    }
    pb.First();
    m_yerel = pb.ParaBirimi();
    QStringList codes;
    addItemsOnSpinner2ParaBirim(&codes);
    // USD and EUR are the only currencies given rates in kurlariHazirla, and the local code must
    // also be in the full list.
    for (const QString &needed : {u"USD"_s, u"EUR"_s, m_yerel}) {
        if (!codes.contains(needed)) {
            ShowError(u"Veritabanında %1 para birimi yok; örnek veri yazılmadı."_s.arg(needed));
            return false;
        }
    }
    return true;
}

// Sample data goes only into a new book: mixed into a real one it would spoil its balances.
bool DemoData::bosMu()
{
    // The currency check comes first, so even an empty book needs its local currency, USD and EUR.
    // Current-account and bank cards and the three operation tables must be empty; cash-box cards
    // are not counted.
    if (!paraBirimleriVar())
        return false;
    TOdmCariKartlar cari;
    cari.GetAll();
    TOdmBankaKartlar banka;
    banka.GetAll();
    TOdmCariIslem ci;
    ci.GetAll();
    TOdmKasaIslem ki;
    ki.GetAll();
    TOdmBankaIslem bi;
    bi.GetAll();
    if (cari.RecordCount() + banka.RecordCount() + ci.RecordCount() + ki.RecordCount() + bi.RecordCount() >
        0) {
        ShowError(u"Veritabanında kayıtlı hesaplar ya da işlemler var. Örnek veri yalnızca yeni "
                  u"oluşturulmuş bir veritabanına yazılır."_s);
        return false;
    }
    return true;
}

// The accounts of the book, for further operations on them: those in the currencies that have
// a rate here, and each cash box's and bank account's balance so that payments find money.
bool DemoData::kartlariOku()
{
    // Only accounts in the local currency, USD or EUR are used, because rate() knows no others.
    const auto usable = [&](const QString &pb) { return pb == m_yerel || pb == u"USD"_s || pb == u"EUR"_s; };
    TOdmCariKartlar cari;
    cari.GetAll();
    for (bool ok = cari.First(); ok && cari.NotEof(); ok = cari.Next())
        if (usable(cari.ParaBirimi()))
            m_cariler << Hesap{cari.Kodu(), cari.Adi(), cari.ParaBirimi()};
    TOdmKasaKartlar kasa;
    kasa.GetAll();
    for (bool ok = kasa.First(); ok && kasa.NotEof(); ok = kasa.Next()) {
        if (usable(kasa.ParaBirimi())) {
            m_kasalar << Hesap{kasa.Kodu(), kasa.Adi(), kasa.ParaBirimi()};
            // Cash-box and bank balances are taken from the cards in units, so that cikis starts
            // from what the book holds; current accounts need no tracked balance.
            m_bakiye[kasa.Kodu()] = kasa.Bakiye().units();
        }
    }
    TOdmBankaKartlar banka;
    banka.GetAll();
    for (bool ok = banka.First(); ok && banka.NotEof(); ok = banka.Next()) {
        if (usable(banka.ParaBirimi())) {
            m_bankalar << Hesap{banka.Kodu(), banka.Adi(), banka.ParaBirimi()};
            m_bakiye[banka.Kodu()] = banka.Bakiye().units();
        }
    }
    // The first code in each list order is kept as the counter-account that single-line cash and
    // bank vouchers carry.
    QStringList first;
    addItemsOnSpinner2Kasa(&first);
    m_ilkKasa = first.value(0);
    first.clear();
    addItemsOnSpinner2Banka(&first);
    m_ilkBanka = first.value(0);
    // Transfers between current accounts need two of them; the cash and bank operations need at
    // least one account of each kind.
    if (m_cariler.size() < 2 || m_kasalar.isEmpty() || m_bankalar.isEmpty() || m_ilkKasa.isEmpty() ||
        m_ilkBanka.isEmpty()) {
        ShowError(u"Örnek işlem eklemek için veritabanında %1, USD ya da EUR cinsinden en az iki cari "
                  u"hesap, bir kasa ve bir banka hesabı olmalı; örnek veri yazılmadı."_s.arg(m_yerel));
        return false;
    }
    return true;
}

// Draws up to 50 names and keeps the first one not yet used. If all 50 clash, the last draw gets
// the count of used names plus one as a suffix. Every returned name is recorded, so later calls
// avoid it too.
QString DemoData::uniqueName(const std::function<QString()> &make)
{
    QString name;
    for (int attempt = 0; attempt < 50; ++attempt) {
        name = make();
        if (!m_usedNames.contains(name))
            break;
    }
    // After many clashes (a very large book) a number keeps names apart.
    if (m_usedNames.contains(name))
        name += u" (%1)"_s.arg(m_usedNames.size() + 1);
    m_usedNames << name;
    return name;
}

bool DemoData::kartlariYaz()
{
    // All card writes run inside one runUnit call, whose result becomes the return value.
    return runUnit([&] {
        // The owner's name becomes the window title; a name the owner chose is kept.
        TOdmDbInfo dbi;
        // Only the placeholder owner name is replaced; the password and its requirement are
        // written back as they were read.
        if (dbi.GetById(1) && dbi.Adi() == u"Buraya Adınızı Yazın"_s) {
            requireStep(dbi.KayitDuzelt(1, u"Örnek Ticaret Ltd. Şti."_s, u"info@ornek-ticaret.example.com"_s,
                                        u"02164567890"_s, dbi.Password(), dbi.PassReq()),
                        u"Sahip bilgisi yazılamadı."_s);
        }

        TOdmKasaKartlar kasa;
        // One cash box in the local currency, with order number 2, is added to whatever cash boxes
        // the book already has.
        requireStep(kasa.KayitEkle(u"ŞUBE"_s, u"Şube Kasası"_s, m_yerel, u"2"_s) > 0,
                    u"Kasa kartı eklenemedi."_s);

        struct BankaTanimi
        {
            const char16_t *kod, *adi, *pb, *banka;
        };
        // Four bank accounts: "TL" stands for the local currency and is replaced by m_yerel, and
        // the bank field feeds iban().
        const BankaTanimi bankalar[] = {
            {u"BNK-TL1", u"Anadolu Bankası Kadıköy Şb.", u"TL", u"00099"},
            {u"BNK-TL2", u"Ege Katılım Bankası Çarşı Şb.", u"TL", u"00206"},
            {u"BNK-USD", u"Anadolu Bankası Döviz Hesabı", u"USD", u"00099"},
            {u"BNK-EUR", u"Marmara Bankası Euro Hesabı", u"EUR", u"00134"},
        };
        TOdmBankaKartlar banka;
        for (const BankaTanimi &b : bankalar) {
            QString account;
            // Sixteen random digits form the account part of the BBAN.
            for (int i = 0; i < 16; ++i)
                account += QChar(u'0' + below(10));
            const QString pb = QString::fromUtf16(b.pb) == u"TL"_s ? m_yerel : QString::fromUtf16(b.pb);
            requireStep(banka.KayitEkle(QString::fromUtf16(b.kod), QString::fromUtf16(b.adi), pb,
                                        iban(QString::fromUtf16(b.banka), account)) > 0,
                        u"Banka kartı eklenemedi."_s);
        }

        TOdmCariKartlar cari;
        int alici = 0, satici = 0;
        for (int i = 0; i < m_options.customers; ++i) {
            // About 65% of the accounts are companies; the rest are persons.
            const bool sirket = chance(65);
            const QString adi = uniqueName([&] {
                // One draw per statement: the order of operands of + is not fixed by the language.
                if (sirket) {
                    QString name = pick(kFirmaAdlari) + u' ';
                    name += pick(kSektorler) + u' ';
                    return name + pick(kSirketTurleri);
                }
                const QString ad = pick(kAdlar);
                return ad + u' ' + pick(kSoyadlar);
            });
            // Customers under 120, suppliers under 320, as in the uniform chart of accounts.
            const bool saticiMi = chance(30);
            // Each kind has its own counter, padded to at least three digits: the third supplier
            // is "320.003" and the thousandth customer "120.1000".
            const QString kod = saticiMi ? u"320.%1"_s.arg(++satici, 3, 10, QChar(u'0'))
                                         : u"120.%1"_s.arg(++alici, 3, 10, QChar(u'0'));
            // The second and third accounts are fixed to USD and EUR, so both currencies always
            // have a current account. The rest are 10% EUR, 18% USD and 72% local, and r is drawn
            // only for them and serves both tests.
            QString pb = m_yerel;
            if (i == 1)
                pb = u"USD"_s;
            else if (i == 2)
                pb = u"EUR"_s;
            else if (const int r = below(100); r >= 90)
                pb = u"EUR"_s;
            else if (r >= 72)
                pb = u"USD"_s;
            static const int operators[] = {530, 532, 533, 535, 536, 537, 539, 541, 542,
                                            544, 505, 506, 507, 551, 552, 553, 555};
            // A leading 0, a prefix from the table and seven digits padded with zeros.
            const QString telefon = u"0%1%2"_s.arg(operators[below(int(std::size(operators)))])
                                        .arg(between(0, 9999999), 7, 10, QChar(u'0'));
            QString eposta;
            // About 70% get an e-mail built from the first two words of the name: info@ plus both
            // words for a company, first.last for a person.
            if (chance(70)) {
                const QStringList words = adi.split(u' ');
                eposta = sirket ? u"info@%1%2.example.com"_s.arg(slug(words.value(0)), slug(words.value(1)))
                                : u"%1.%2@example.com"_s.arg(slug(words.value(0)), slug(words.value(1)));
            }
            requireStep(cari.KayitEkle(kod, adi, eposta, telefon, pb) > 0, u"Cari kart eklenemedi."_s);
            // The new account joins the list used by the operations at once, without being read
            // back.
            m_cariler << Hesap{kod, adi, pb};
        }

        // The cards are read back after writing, so the lists hold every cash box and bank account
        // of the book; all bank accounts are taken, and cash boxes only in the three rated
        // currencies.
        kasa.GetAll();
        for (bool ok = kasa.First(); ok && kasa.NotEof(); ok = kasa.Next()) {
            // Gold has no rate of the day here; it is left out of the sample operations.
            if (kasa.ParaBirimi() == m_yerel || kasa.ParaBirimi() == u"USD"_s ||
                kasa.ParaBirimi() == u"EUR"_s)
                m_kasalar << Hesap{kasa.Kodu(), kasa.Adi(), kasa.ParaBirimi()};
        }
        banka.GetAll();
        for (bool ok = banka.First(); ok && banka.NotEof(); ok = banka.Next())
            m_bankalar << Hesap{banka.Kodu(), banka.Adi(), banka.ParaBirimi()};
        QStringList first;
        addItemsOnSpinner2Kasa(&first);
        m_ilkKasa = first.value(0);
        first.clear();
        addItemsOnSpinner2Banka(&first);
        m_ilkBanka = first.value(0);
        requireStep(!m_kasalar.isEmpty() && !m_bankalar.isEmpty() && !m_ilkKasa.isEmpty() &&
                        !m_ilkBanka.isEmpty(),
                    u"Kasa ve banka kartları okunamadı."_s);
    });
}

// Rates of the year: the dollar climbs from about 30 to about 35 lira with daily wobbles; the
// euro follows it at 1.06 to 1.11 dollars.
void DemoData::kurlariHazirla()
{
    // One rate per day of the year, in units, with index 0 for the first day. The dollar starts at
    // 296000 to 299999, moves by -310 to +590 each day and is held between 290000 and 355000.
    const int days = QDate(kYear, 12, 31).dayOfYear();
    m_usd.clear();
    m_eur.clear();
    qint64 usd = 296000 + below(4000);
    qint64 ratio = 10800; // euro in dollars, 1/10000
    for (int d = 0; d < days; ++d) {
        usd += 140 + between(-450, 450);
        usd = std::clamp<qint64>(usd, 290000, 355000);
        // The euro ratio moves by at most 25 a day within 10600 to 11100: with the dollar at
        // 300000 and the ratio at 10800, the euro is 300000 * 10800 / 10000 = 324000.
        ratio = std::clamp<qint64>(ratio + between(-25, 25), 10600, 11100);
        m_usd << usd;
        m_eur << usd * ratio / 10000;
    }
}

Money DemoData::rate(const QString &pb, const QDate &date) const
{
    // The day of the year picks the entry, clamped to the table, so a later date uses the last
    // day.
    const int d = std::clamp(date.dayOfYear() - 1, 0, int(m_usd.size()) - 1);
    if (m_usd.isEmpty())
        return Money();
    if (pb == u"USD"_s)
        return Money::fromUnits(m_usd.at(d));
    if (pb == u"EUR"_s)
        return Money::fromUnits(m_eur.at(d));
    // Any other currency, the local one included, has no rate and gets an empty Money.
    return Money();
}

// An amount between the bounds (whole units of the local currency; a tenth of them for a foreign
// one), small amounts more often than large ones; mostly whole.
Money DemoData::tutar(const QString &pb, int loWhole, int hiWhole)
{
    // Foreign bounds are a tenth of the local ones, with a floor of 5 and a span of at least one:
    // 200 to 60000 becomes 20 to 6000.
    if (pb != m_yerel) {
        loWhole = std::max(5, loWhole / 10);
        hiWhole = std::max(loWhole + 1, hiWhole / 10);
    }
    const qint64 span = qint64(hiWhole - loWhole);
    const qint64 a = next() % 1000, b = next() % 1000;
    // The product of two draws from 0 to 999 favours small parts of the span. For 200 to 60000, a
    // = 400 and b = 300 give 59800 * 120000 / 1000000 = 7176, so whole is 7376, and the rounding
    // to fifties (60% of the time) makes it 7350.
    qint64 whole = loWhole + span * a * b / 1000000;
    if (whole >= 1000 && chance(60))
        whole = whole / 50 * 50;
    // A quarter of the amounts get 0 to 99 cents, each cent being 100 units in the value built
    // below.
    qint64 cents = 0;
    if (chance(25))
        cents = below(100);
    return Money::fromUnits(whole * Money::Scale + cents * 100);
}

QString DemoData::belgeNo(const QString &prefix)
{
    // Each call advances the shared counter: with prefix "SF" and m_belge at 41, it returns "SF",
    // kYear, "/" and "000042".
    return u"%1%2/%3"_s.arg(prefix).arg(kYear).arg(++m_belge, 6, 10, QChar(u'0'));
}

PanelCevrimi DemoData::cevir(const QString &from, const QString &to, Money amount, const QDate &date)
{
    // The local side gets an empty rate; when both sides share a currency, panelCevrimi gets no
    // rates at all.
    const Money fromRate = from == m_yerel ? Money() : rate(from, date);
    const Money toRate = to == m_yerel ? Money() : rate(to, date);
    if (from == to)
        return panelCevrimi(from, to, m_yerel, amount, Money(), Money());
    return panelCevrimi(from, to, m_yerel, amount, fromRate, toRate);
}

DemoData::Hesap DemoData::karsiKasaVeyaBanka(bool banka, const QString &preferPb)
{
    // Three times out of four, an account in the preferred currency is sought; when none has it,
    // or on the other draws, any account of the list is taken.
    const QList<Hesap> &all = banka ? m_bankalar : m_kasalar;
    if (chance(75)) {
        QList<Hesap> same;
        for (const Hesap &h : all)
            if (h.pb == preferPb)
                same << h;
        if (!same.isEmpty())
            return pick(same);
    }
    return pick(all);
}

bool DemoData::islemleriYaz()
{
    const int total = m_options.operations;
    // Every code at least once, the rest by its share; then shuffled.
    QList<int> codes;
    // One of each defined code comes first while total allows, so with fewer operations than
    // definitions only the first definitions appear.
    for (const IslemTanimi &t : kIslemTanimlari) {
        if (codes.size() < total)
            codes << t.kod;
    }
    // Each further code is drawn by its ornekPayi out of 100: r walks down the shares until it
    // falls inside one. A draw past the sum of the shares adds nothing, and the loop draws again.
    while (codes.size() < total) {
        int r = below(100);
        for (const IslemTanimi &t : kIslemTanimlari) {
            if (r < t.ornekPayi) {
                codes << t.kod;
                break;
            }
            r -= t.ornekPayi;
        }
    }
    // A Fisher–Yates shuffle spreads the one-of-each block through the year.
    for (qsizetype i = codes.size() - 1; i > 0; --i)
        codes.swapItemsAt(i, below(int(i + 1)));

    // Working days and hours, in the order they happened.
    QList<QPair<QDate, QTime>> moments;
    const QDate start(kYear, 1, 2);
    const int days = start.daysTo(QDate(kYear, 12, 31)) + 1;
    // Dates run from the second day of kYear to its last, with Sundays redrawn, at a second
    // between 08:30 and 18:30. Sorting makes the i-th operation fall at the i-th moment while the
    // codes stay shuffled.
    while (moments.size() < total) {
        const QDate d = start.addDays(below(days));
        if (d.dayOfWeek() == 7)
            continue;
        const int seconds = between(8 * 3600 + 30 * 60, 18 * 3600 + 30 * 60);
        moments << qMakePair(d, QTime(0, 0).addSecs(seconds));
    }
    std::sort(moments.begin(), moments.end());

    // The first failed operation stops the run; the counts and the progress callback cover only
    // the operations written before it.
    for (int i = 0; i < total; ++i) {
        if (!islemYaz(codes.at(i), moments.at(i).first, moments.at(i).second))
            return false;
        ++m_counts[codes.at(i)];
        if (m_progress)
            m_progress(i + 1, total);
    }
    return true;
}

// A collection from or payment to a current account through a cash box or bank account.
void DemoData::yazCariTahsilat(IslemKaydi &k, bool giris, const QString &ay)
{
    PostingArgs &a = k.posting;
    const QDate &date = k.tarih;
    const Hesap &cari = pick(m_cariler);
    const bool banka = chance(45);
    // A collection puts the amount into the cash box or bank account in its own currency. A
    // payment goes through cikis, which may switch karsi to another account that can pay; either
    // way the amount is then converted to the current account's currency for ASonuc.
    Hesap karsi = karsiKasaVeyaBanka(banka, cari.pb);
    if (giris)
        a.ATutar = tutar(karsi.pb, 200, 60000);
    else
        a.ATutar = cikis(karsi, banka ? m_bankalar : m_kasalar, 200, 60000);
    const PanelCevrimi c = cevir(karsi.pb, cari.pb, a.ATutar, date);
    a.ASonuc = c.sonuc;
    a.ACarKod = cari.kod;
    a.ACarAd = cari.adi;
    // Both text lists are built on every call, so belgeNo advances the counter even when another
    // text is picked.
    const QStringList tahsilat{u"Fatura tahsilatı"_s, u"Açık hesap tahsilatı"_s,
                               u"%1 ayı cari hesap tahsilatı"_s.arg(ay),
                               banka ? u"Gelen havale/EFT"_s : u"Elden tahsilat"_s,
                               u"%1 nolu fatura tahsilatı"_s.arg(belgeNo(u"A"_s))};
    const QStringList odeme{u"Mal alımı ödemesi"_s, u"Fatura ödemesi"_s, u"Avans ödemesi"_s,
                            u"%1 ayı hizmet bedeli ödemesi"_s.arg(ay),
                            banka ? u"Giden havale/EFT"_s : u"Elden ödeme"_s};
    a.AAck = aciklama(pick(giris ? tahsilat : odeme), c);
    a.edKhk = karsi.kod;
    a.edKht = banka ? KarsiHesapTuru::Banka : KarsiHesapTuru::Kasa;
    k.kht = a.edKht;
    k.meta = c.meta;
}

// A debit or credit note on a current account.
void DemoData::yazCariNot(IslemKaydi &k, bool borc, const QString &ay)
{
    PostingArgs &a = k.posting;
    const Hesap &cari = pick(m_cariler);
    // A note has no counter-account or conversion: the amount is in the account's currency, and
    // the type is set to cash.
    a.ATutar = tutar(cari.pb, 150, 80000);
    a.ACarKod = cari.kod;
    a.ACarAd = cari.adi;
    // Building both lists calls belgeNo three times per note, whichever text is picked.
    const QStringList borcMetinleri{u"Satış faturası %1"_s.arg(belgeNo(u"SF"_s)),
                                    u"%1 ayı hizmet bedeli"_s.arg(ay), u"Nakliye bedeli"_s, u"Vade farkı"_s,
                                    u"Satış faturası %1"_s.arg(belgeNo(u"SF"_s))};
    const QStringList alacakMetinleri{u"Alış faturası %1"_s.arg(belgeNo(u"AF"_s)), u"Satış iadesi"_s,
                                      u"Fiyat farkı"_s, u"%1 ayı kira bedeli"_s.arg(ay)};
    a.AAck = pick(borc ? borcMetinleri : alacakMetinleri);
    a.edKht = KarsiHesapTuru::Kasa;
    k.kht = a.edKht;
}

// A transfer between two current accounts, converted when their currencies differ.
void DemoData::yazCariVirman(IslemKaydi &k)
{
    PostingArgs &a = k.posting;
    const QDate &date = k.tarih;
    // Two different indexes: to is drawn from one fewer and moved past from, so with five
    // accounts, from 2 and a draw of 2 give to 3.
    const int from = below(int(m_cariler.size()));
    int to = below(int(m_cariler.size()) - 1);
    if (to >= from)
        ++to;
    const Hesap &kaynak = m_cariler.at(from);
    const Hesap &hedef = m_cariler.at(to);
    a.ATutar = tutar(kaynak.pb, 100, 25000);
    const PanelCevrimi c = cevir(kaynak.pb, hedef.pb, a.ATutar, date);
    a.ASonuc = c.sonuc;
    a.ACarKod = kaynak.kod;
    a.ACarAd = kaynak.adi;
    a.AAck = aciklama(
        pick(QStringList{u"Cari hesaplar arası virman"_s, u"Borç devri"_s, u"Mahsup: %1"_s.arg(hedef.adi)}),
        c);
    a.edKhk = hedef.kod;
    a.edKht = KarsiHesapTuru::Virman;
    k.kht = a.edKht;
    k.meta = c.meta;
}

// Money into or out of one cash box or bank account.
void DemoData::yazHesapIslemi(IslemKaydi &k, bool giris, bool banka, const QString &ay)
{
    PostingArgs &a = k.posting;
    const QDate &date = k.tarih;
    // Prefers a local-currency account; the amount is in that account's own currency and converted
    // to itself, so no rate is used.
    Hesap h = karsiKasaVeyaBanka(banka, m_yerel);
    a.ATutar = giris ? tutar(h.pb, 100, 30000) : cikis(h, banka ? m_bankalar : m_kasalar, 50, 12000);
    const PanelCevrimi c = cevir(h.pb, h.pb, a.ATutar, date);
    a.ASonuc = c.sonuc;
    a.ACarKod = h.kod;
    a.ACarAd = h.adi;
    QStringList texts;
    if (!banka && giris)
        texts = {u"Peşin satış"_s, u"Perakende satış hasılatı"_s, u"Ortak sermaye girişi"_s,
                 u"Hurda satışı"_s};
    else if (!banka)
        texts = {u"Kırtasiye gideri"_s, u"Elektrik faturası"_s, u"Personel yemek gideri"_s,
                 u"Kargo ücreti"_s,     u"Yakıt gideri"_s,      u"Çay, su, temizlik malzemesi"_s};
    else if (giris)
        texts = {u"Nakit yatırma"_s, u"Gelen havale"_s, u"Mevduat faizi"_s, u"POS tahsilatı"_s};
    else
        texts = {u"Nakit çekim"_s,         u"Banka masrafı"_s,
                 u"Kredi kartı ödemesi"_s, u"%1 ayı işyeri kirası"_s.arg(ay),
                 u"SGK prim ödemesi"_s,    u"Vergi ödemesi"_s};
    a.AAck = pick(texts);
    // The voucher keeps the first code of its list as the record's counter-account and posts
    // with type 0; only the record says 21.
    a.edKhk = banka ? m_ilkBanka : m_ilkKasa;
    a.edKht = 0;
    k.kht = KarsiHesapTuru::Virman;
    k.meta = c.meta;
}

// A transfer between two cash boxes or two bank accounts, converted when their currencies differ.
void DemoData::yazAktarim(IslemKaydi &k, bool banka)
{
    PostingArgs &a = k.posting;
    const QDate &date = k.tarih;
    const QList<Hesap> &all = banka ? m_bankalar : m_kasalar;
    // The source is drawn first and may be replaced inside cikis; the target is redrawn up to ten
    // times while it equals the source, so with a single account both stay the same.
    Hesap kaynak = pick(all);
    a.ATutar = cikis(kaynak, all, 100, 20000);
    Hesap hedef = pick(all);
    for (int attempt = 0; attempt < 10 && hedef.kod == kaynak.kod; ++attempt)
        hedef = pick(all);
    const PanelCevrimi c = cevir(kaynak.pb, hedef.pb, a.ATutar, date);
    a.ASonuc = c.sonuc;
    a.ACarKod = kaynak.kod;
    a.ACarAd = kaynak.adi;
    QString text;
    // The text follows the direction: the same currency is a plain transfer, from the local
    // currency it buys the target's, and otherwise it sells the source's.
    if (kaynak.pb == hedef.pb)
        text = banka ? u"Hesaplar arası virman"_s : u"Kasalar arası nakit aktarımı"_s;
    else if (kaynak.pb == m_yerel)
        text = u"Döviz alımı (%1)"_s.arg(hedef.pb);
    else
        text = u"Döviz bozdurma (%1)"_s.arg(kaynak.pb);
    a.AAck = aciklama(text, c);
    a.edKhk = hedef.kod;
    a.edKht = KarsiHesapTuru::Virman;
    k.kht = a.edKht;
    k.meta = c.meta;
}

QString DemoData::aciklama(const QString &typed, const PanelCevrimi &c)
{
    // A user who leaves the description empty saves the panel's own text.
    return !c.ack.isEmpty() && chance(30) ? c.ack : typed;
}

bool DemoData::islemYaz(int code, const QDate &date, const QTime &time)
{
    IslemKaydi k;
    k.tarih = date;
    k.saat = time;
    PostingArgs &a = k.posting;
    a.IKod = code;
    // The month name used in the description texts.
    const QString ay = kAylar.at(date.month() - 1);

    const IslemTanimi *t = islemTanimi(code);
    if (!t) {
        ShowError(u"Bilinmeyen işlem kodu: %1"_s.arg(code));
        return false;
    }
    // Money comes in (a collection, a debit note, a deposit) on the own account's debit side for
    // cash and bank, on its credit side for a current account.
    const bool giris = t->modul == IslemModulu::Cari ? t->taraf == Taraf::Alacak : t->taraf == Taraf::Borc;
    const bool cari = t->modul == IslemModulu::Cari;
    const bool banka = t->modul == IslemModulu::Banka;
    // The working kind picks the writer; each fills k.posting and k.kht, and the converting
    // writers also fill k.meta.
    switch (t->isleyis) {
    case Isleyis::KarsiHesapli:
        yazCariTahsilat(k, giris, ay);
        break;
    case Isleyis::TekSatir:
        if (cari)
            yazCariNot(k, t->taraf == Taraf::Borc, ay);
        else
            yazHesapIslemi(k, giris, banka, ay);
        break;
    case Isleyis::Virman:
        if (cari)
            yazCariVirman(k);
        else
            yazAktarim(k, banka);
        break;
    }
    // An unsaved record stops the run; the balance follow-up below runs only after a save.
    if (islemKaydet(k) <= 0)
        return false;
    // What the posting did to the cash boxes and bank accounts, so that later payments find money.
    switch (t->isleyis) {
    case Isleyis::KarsiHesapli:
        // For a counter-account operation, the cash box or bank account is edKhk, and its balance
        // moves by the amount typed in its own currency.
        m_bakiye[a.edKhk] += giris ? a.ATutar.units() : -a.ATutar.units();
        break;
    case Isleyis::TekSatir:
        if (t->modul != IslemModulu::Cari)
            m_bakiye[a.ACarKod] += giris ? a.ATutar.units() : -a.ATutar.units();
        break;
    case Isleyis::Virman:
        // A transfer between cash boxes or banks takes ATutar from the source and adds the
        // converted ASonuc to the target; current-account transfers and notes move no cash or bank
        // balance.
        if (t->modul != IslemModulu::Cari) {
            m_bakiye[a.ACarKod] -= a.ATutar.units();
            m_bakiye[a.edKhk] += a.ASonuc.units();
        }
        break;
    }
    return true;
}

// An amount paid out of `h`: when `h` cannot cover it, another account of the list that can is
// taken, or else the richest one pays half of what it holds. Only a book with no money anywhere
// yet goes below zero.
Money DemoData::cikis(Hesap &h, const QList<Hesap> &all, int loWhole, int hiWhole)
{
    // When h cannot cover the amount, the list is tried from a random start, each account with a
    // fresh amount in its own currency. If none covers its own, the account worth most pays half
    // its balance. For example, a cash box holding 5000 units with 7000 drawn moves on to the
    // others.
    Money amount = tutar(h.pb, loWhole, hiWhole);
    if (m_bakiye.value(h.kod) >= amount.units())
        return amount;
    const int start = below(int(all.size()));
    for (int i = 0; i < all.size(); ++i) {
        const Hesap &other = all.at((start + i) % all.size());
        const Money otherAmount = tutar(other.pb, loWhole, hiWhole);
        if (m_bakiye.value(other.kod) >= otherAmount.units()) {
            h = other;
            return otherAmount;
        }
    }
    // Compared in the local currency at a rough rate: only the order matters here.
    const auto worth = [&](const Hesap &x) {
        const qint64 units = m_bakiye.value(x.kod);
        return x.pb == m_yerel ? units
                               : units / 10000 * std::max<qint64>(rate(x.pb, QDate(kYear, 6, 1)).units(), 1);
    };
    const Hesap *richest = &all.first();
    for (const Hesap &x : all)
        if (worth(x) > worth(*richest))
            richest = &x;
    // Half the balance, rounded down to whole currency units; below one whole unit, h pays the
    // amount first drawn.
    const qint64 half = m_bakiye.value(richest->kod) / 2 / Money::Scale * Money::Scale;
    if (half >= Money::Scale) {
        h = *richest;
        return Money::fromUnits(half);
    }
    return amount;
}
