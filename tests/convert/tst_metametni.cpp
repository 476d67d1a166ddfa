/*
 * Tests the meta text that stores a conversion's JSON together with a save token under the member
 * "kimlik". metaMetniYaz adds or replaces that member, and metaMetniOku splits a text back into
 * the conversion text and the token. A value counts as a token only if jetonBicimi accepts its
 * form. yeniJeton makes new tokens, and jetonDeseni builds the search pattern for one.
 * kayitliCevrimiYukle feeds only the conversion part into a C2C2CLogic panel.
 */
#include "MessageRecorder.h"
#include "TestMain.h"
#include "convert/C2C2CLogic.h"
#include "convert/KayitliCevrim.h"
#include "convert/MetaMetni.h"
#include "data/DM.h"
#include "data/Money.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The same saved conversion of 100 USD to TL at 1.7682 as the panel tests use.
const QString kCevrim =
    uR"({"f":"USD","t":"TL","y":"TL","k":"100","fk":"1.7682","ys":"0","tk":"0","s":"176.82","mr":"false","v":"1","m":"1"})"_s;
// Two distinct values of token form, used as the new token and the older token it replaces.
const QString kJeton = u"0123456789abcdef0123456789abcdef"_s;
const QString kOther = u"fedcba9876543210fedcba9876543210"_s;

} // namespace

// The meta text's save token: its stored form, and the conversion beside it.
class TestMetaMetni : public QObject
{
    Q_OBJECT

private slots:
    // Stored data: the member's name and form never change.
    void storedForm_data()
    {
        QTest::addColumn<QString>("cevrim");
        QTest::addColumn<QString>("jeton");
        QTest::addColumn<QString>("stored");
        // With no conversion, only blanks or an empty object, the stored text is the token member
        // alone.
        QTest::newRow("no conversion") << QString() << kJeton << uR"({"kimlik":"%1"})"_s.arg(kJeton);
        QTest::newRow("blank conversion") << u"  "_s << kJeton << uR"({"kimlik":"%1"})"_s.arg(kJeton);
        QTest::newRow("empty object") << u"{}"_s << kJeton << uR"({"kimlik":"%1"})"_s.arg(kJeton);
        // The token is appended as the last member of the conversion object.
        QTest::newRow("conversion") << kCevrim << kJeton
                                    << kCevrim.chopped(1) + uR"(,"kimlik":"%1"})"_s.arg(kJeton);
        // An existing "kimlik" is overwritten, not duplicated.
        QTest::newRow("older token replaced")
            << kCevrim.chopped(1) + uR"(,"kimlik":"%1"})"_s.arg(kOther) << kJeton
            << kCevrim.chopped(1) + uR"(,"kimlik":"%1"})"_s.arg(kJeton);
        // Any "kimlik" value is replaced in its own place, even one that is not of token form.
        QTest::newRow("member of that name not a token")
            << uR"({"f":"USD","kimlik":"x"})"_s << kJeton << uR"({"f":"USD","kimlik":"%1"})"_s.arg(kJeton);
        // Nothing can be added to a text that is no object: it stays as it is, for its readers to report.
        QTest::newRow("damaged conversion") << uR"({"f":"USD","t")"_s << kJeton << uR"({"f":"USD","t")"_s;
        // An empty token adds nothing, and the conversion is stored unchanged.
        QTest::newRow("no token") << kCevrim << QString() << kCevrim;
    }
    void storedForm()
    {
        QFETCH(QString, cevrim);
        QFETCH(QString, jeton);
        QFETCH(QString, stored);
        QCOMPARE(metaMetniYaz(cevrim, jeton), stored);
    }

    // Reading undoes writing: a token of the right form is taken out, and the remaining members
    // are the conversion. A text without a valid token, damaged or not an object, comes back whole
    // as the conversion.
    void reading_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("cevrim");
        QTest::addColumn<QString>("jeton");
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("token alone") << uR"({"kimlik":"%1"})"_s.arg(kJeton) << QString() << kJeton;
        QTest::newRow("token alone, blanks")
            << uR"( { "kimlik" : "%1" } )"_s.arg(kJeton) << QString() << kJeton;
        QTest::newRow("conversion, then token")
            << kCevrim.chopped(1) + uR"(,"kimlik":"%1"})"_s.arg(kJeton) << kCevrim << kJeton;
        // When the token comes first, the conversion is rewritten from the remaining members in
        // their order.
        QTest::newRow("token, then conversion") << uR"({"kimlik":"%1","f":"USD","s":"1.5"})"_s.arg(kJeton)
                                                << uR"({"f":"USD","s":"1.5"})"_s << kJeton;
        QTest::newRow("conversion alone") << kCevrim << kCevrim << QString();
        QTest::newRow("damaged") << uR"({"f":"USD","t")"_s << uR"({"f":"USD","t")"_s << QString();
        QTest::newRow("not an object") << u"[1,2]"_s << u"[1,2]"_s << QString();
        // A value not of the token's form is no token: it never reaches a lookup's pattern.
        QTest::newRow("capitals") << uR"({"kimlik":"%1"})"_s.arg(kJeton.toUpper())
                                  << uR"({"kimlik":"%1"})"_s.arg(kJeton.toUpper()) << QString();
        QTest::newRow("pattern characters")
            << uR"({"kimlik":"%_%"})"_s << uR"({"kimlik":"%_%"})"_s << QString();
        // A numeric "kimlik" is not taken as a token, so it stays inside the conversion text.
        QTest::newRow("number") << uR"({"kimlik":12})"_s << uR"({"kimlik":12})"_s << QString();
    }
    void reading()
    {
        QFETCH(QString, meta);
        QFETCH(QString, cevrim);
        QFETCH(QString, jeton);
        const MetaMetni m = metaMetniOku(meta);
        QCOMPARE(m.cevrim, cevrim);
        QCOMPARE(m.jeton, jeton);
    }

    // 200 new tokens must all pass jetonBicimi and all differ. The pattern is the member as
    // written, "kimlik":"...", between % signs.
    void newTokens()
    {
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString j = yeniJeton();
            QVERIFY2(jetonBicimi(j), qPrintable(j));
            seen.insert(j);
        }
        QCOMPARE(seen.size(), 200);
        QCOMPARE(jetonDeseni(kJeton), uR"(%"kimlik":"%1"%)"_s.arg(kJeton));
    }

    // The voucher reopening an operation: the token alone is no conversion (the panel starts empty
    // and its owner recomputes, nothing is reported); beside a conversion it is passed over.
    void voucherReadsTheConversionOnly_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<bool>("okundu");
        QTest::addColumn<QString>("sonuc");
        QTest::addColumn<QString>("from");
        QTest::newRow("token alone") << uR"({"kimlik":"%1"})"_s.arg(kJeton) << false << u"0"_s << QString();
        QTest::newRow("conversion, then token")
            << kCevrim.chopped(1) + uR"(,"kimlik":"%1"})"_s.arg(kJeton) << true << u"176.82"_s << u"USD"_s;
        QTest::newRow("token, then conversion")
            << u'{' + uR"("kimlik":"%1",)"_s.arg(kJeton) + kCevrim.mid(1) << true << u"176.82"_s << u"USD"_s;
    }
    // DM is reset and the local code set to TL, so the panel's local code must come from settings
    // even when the text has none. The recorder takes any message the load might raise, and uyari
    // must stay empty in every row.
    void voucherReadsTheConversionOnly()
    {
        QFETCH(QString, meta);
        QFETCH(bool, okundu);
        QFETCH(QString, sonuc);
        QFETCH(QString, from);
        MessageRecorder rec;
        resetDM();
        DM().YPB = u"TL"_s;
        C2C2CLogic panel;
        const KayitliCevrim k = kayitliCevrimiYukle(panel, meta);
        QCOMPARE(k.okundu, okundu);
        QCOMPARE(k.uyari, QString());
        // A token alone leaves the result at zero and the source code empty; with a conversion the
        // values come from kCevrim.
        QCOMPARE(panel.Sonuc(), Money::parseSql(sonuc).value());
        QCOMPARE(panel.FromPB(), from);
        QCOMPARE(panel.YerelPB(), u"TL"_s);
    }
};

VEZA_TEST_GUILESS_MAIN(TestMetaMetni)
#include "tst_metametni.moc"
