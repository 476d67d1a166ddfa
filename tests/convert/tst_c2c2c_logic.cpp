/*
 * Tests the logic behind a panel that converts an amount between two currency codes, with a local
 * code between them. The logic picks a method from the codes: 0 for no conversion, 1 for foreign
 * to local, 2 for local to foreign, 3 through local. It then computes an intermediate and a
 * result, and decides which rate and result controls are enabled or shown. Each test builds a
 * Panel, which writes the codes, sets the title and then installs a callback counting every
 * notification to the owner. The tests check the arithmetic, the controls, hand-entered results
 * with their difference line, the notifications, the acknowledgement text, and how meta JSON text
 * is saved and loaded.
 */
#include "MessageRecorder.h"
#include "TestMain.h"
#include "convert/C2C2CLogic.h"
#include "data/DM.h"
#include "data/Money.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shorthand for a Money literal given in invariant SQL form, such as m("1.7682"); the parsed value
// is dereferenced, and every call here passes text that parses.
Money m(const char *sql)
{
    return *Money::parseSql(QString::fromLatin1(sql));
}

// A panel prepared as a voucher leaves it: codes written, title set, owner listening.
struct Panel
{
    // Fields are declared before the constructor body runs, so the logic and the counters exist
    // when the callback captures this.
    C2C2CLogic logic;
    // Counts callback calls; tests reset it to 0 after setup so that only the step under test is
    // counted.
    int notified = 0;
    // Senders in call order; notifications() expects nullptr for changes made through the edit
    // methods.
    QList<QObject *> senders;

    // Codes are written before setTitle, so the title and method read them (detectMethod expects
    // "from -> to"); the callback is set before setEvents, which comes last.
    Panel(const QString &from, const QString &local, const QString &to)
    {
        logic.setFromPB(from);
        logic.setYerelPB(local);
        logic.setToPB(to);
        logic.setTitle();
        logic.setCallBack([this](QObject *sender) {
            ++notified;
            senders << sender;
        });
        logic.setEvents();
    }
};

// Saved form of 100 USD at 1.7682 to TL: k amount, fk first rate, ys intermediate, tk second rate,
// s result 176.82, mr manual flag, v version, m method 1; every value is written as a string.
const QString kExample =
    uR"({"f":"USD","t":"TL","y":"TL","k":"100","fk":"1.7682","ys":"0","tk":"0","s":"176.82","mr":"false","v":"1","m":"1"})"_s;

} // namespace

class TestC2C2CLogic : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test: the Turkish locale gives the comma decimals expected in fark() and
    // getAck(), and resetDM() undoes settings such as DM().YPB written by an earlier test.
    void init()
    {
        setDisplayLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        resetDM();
    }

    // Rows are given as text and parsed with SqlParaOf; results are compared in SQL form, so
    // 221.90 is written "221.9". The local code is always TL, and method is the expected FMethod.
    void arithmetic_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("fromRate");
        QTest::addColumn<QString>("toRate");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("intermediate");
        QTest::addColumn<int>("method");
        // Local currency TL throughout.
        QTest::newRow("foreign to local")
            << u"USD"_s << u"TL"_s << u"100"_s << u"1.7682"_s << u"0"_s << u"176.82"_s << u"0"_s << 1;
        // 125.5 x 1.7682 = 221.9091, cut to 221.90 rather than rounded.
        QTest::newRow("cut, not rounded")
            << u"USD"_s << u"TL"_s << u"125.5"_s << u"1.7682"_s << u"0"_s << u"221.9"_s << u"0"_s << 1;
        // 1000 / 2.2615 = 442.184..., cut to 442.18.
        QTest::newRow("local to foreign")
            << u"TL"_s << u"EUR"_s << u"1000"_s << u"0"_s << u"2.2615"_s << u"442.18"_s << u"0"_s << 2;
        // 100 x 1.7682 = 176.82 local, then 176.82 / 2.2615 = 78.187..., cut to 78.18.
        QTest::newRow("through local") << u"USD"_s << u"EUR"_s << u"100"_s << u"1.7682"_s << u"2.2615"_s
                                       << u"78.18"_s << u"176.82"_s << 3;
        // 1 / 7.6926 = 0.1299950... rounds to 0.1300 at four decimals and is then cut to 0.13;
        // cutting it straight would give 0.12.
        QTest::newRow("rounded to four decimals first")
            << u"TL"_s << u"EUR"_s << u"1"_s << u"0"_s << u"7.6926"_s << u"0.13"_s << u"0"_s << 2;
        // The sign carries through: -100 x 1.7682 = -176.82.
        QTest::newRow("negative amount")
            << u"USD"_s << u"TL"_s << u"-100"_s << u"1.7682"_s << u"0"_s << u"-176.82"_s << u"0"_s << 1;
        // With method 0 the amount is only cut to cents: 123.4567 becomes 123.45, not 123.46.
        QTest::newRow("no conversion keeps two decimals")
            << u"TL"_s << u"TL"_s << u"123.4567"_s << u"0"_s << u"0"_s << u"123.45"_s << u"0"_s << 0;
        // Equal codes mean method 0, so both rates are ignored even when set.
        QTest::newRow("same foreign on both sides")
            << u"USD"_s << u"USD"_s << u"50.25"_s << u"1.7682"_s << u"2.2615"_s << u"50.25"_s << u"0"_s << 0;
        // 0.0199 x 0.5 = 0.00995: rounded to 0.0100 before the cut, so one cent, not zero.
        QTest::newRow("tie rounds before the cut")
            << u"USD"_s << u"TL"_s << u"0.0199"_s << u"0.5"_s << u"0"_s << u"0.01"_s << u"0"_s << 1;
        // -0.00995 has its tie go to the even -0.0100; rounding half up would give -0.0099 and 0.
        QTest::newRow("negative tie goes to even")
            << u"USD"_s << u"TL"_s << u"-0.0199"_s << u"0.5"_s << u"0"_s << u"-0.01"_s << u"0"_s << 1;
        // 39.99 / 200 is 0.19995 exactly: a tie, rounded to the even 0.2000 before the cut.
        QTest::newRow("exact tie of a quotient")
            << u"TL"_s << u"EUR"_s << u"39.99"_s << u"0"_s << u"200"_s << u"0.2"_s << u"0"_s << 2;
        // 0.0999 x 1.5 / 3 = 0.04995 exactly, a tie going to 0.0500; the local amount is 0.14985 cut.
        QTest::newRow("exact tie through local")
            << u"USD"_s << u"EUR"_s << u"0.0999"_s << u"1.5"_s << u"3"_s << u"0.05"_s << u"0.14"_s << 3;
        // A zero second rate in method 2 gives a result of 0 rather than a division by zero.
        QTest::newRow("empty second rate")
            << u"TL"_s << u"EUR"_s << u"1000"_s << u"0"_s << u"0"_s << u"0"_s << u"0"_s << 2;
        // In method 3 the intermediate 176.82 is still kept when the zero second rate leaves the
        // result at 0.
        QTest::newRow("empty second rate keeps local amount")
            << u"USD"_s << u"EUR"_s << u"100"_s << u"1.7682"_s << u"0"_s << u"0"_s << u"176.82"_s << 3;
        // A zero first rate gives 0.
        QTest::newRow("empty first rate")
            << u"USD"_s << u"TL"_s << u"100"_s << u"0"_s << u"0"_s << u"0"_s << u"0"_s << 1;
        // 125.5 x 1.7682 = 221.9091; the intermediate shows 221.9, and dividing by 1 gives the
        // same result.
        QTest::newRow("local amount cut to cents")
            << u"USD"_s << u"EUR"_s << u"125.5"_s << u"1.7682"_s << u"1"_s << u"221.9"_s << u"221.9"_s << 3;
        // A product beyond the money type is no result rather than a wrapped number.
        QTest::newRow("too large") << u"USD"_s << u"TL"_s << u"900000000000000"_s << u"900000000000000"_s
                                   << u"0"_s << u"0"_s << u"0"_s << 1;
    }
    // The rates are edited before calcBL so the amount is computed with both of them. calcResult,
    // given the same three values, must agree with the panel's own result.
    void arithmetic()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, amount);
        QFETCH(QString, fromRate);
        QFETCH(QString, toRate);
        QFETCH(QString, result);
        QFETCH(QString, intermediate);
        QFETCH(int, method);

        Panel p(from, u"TL"_s, to);
        p.logic.editFromKur(SqlParaOf(fromRate));
        p.logic.editToKur(SqlParaOf(toRate));
        p.logic.calcBL(SqlParaOf(amount));
        QCOMPARE(int(p.logic.FMethod), method);
        QCOMPARE(ParaText(p.logic.Sonuc()), result);
        QCOMPARE(ParaText(p.logic.YpbSonuc()), intermediate);
        QCOMPARE(ParaText(p.logic.calcResult(SqlParaOf(amount), SqlParaOf(fromRate), SqlParaOf(toRate))),
                 result);
    }

    // The method follows from which code equals the local one. The comparison is case-sensitive
    // ("usd" against "USD" gives 3), and a null local code makes both sides foreign.
    void detectMethod_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("method");
        QTest::newRow("all local") << u"TL"_s << u"TL"_s << u"TL"_s << 0;
        QTest::newRow("foreign to local") << u"USD"_s << u"TL"_s << u"TL"_s << 1;
        QTest::newRow("local to foreign") << u"TL"_s << u"TL"_s << u"EUR"_s << 2;
        QTest::newRow("foreign to foreign") << u"USD"_s << u"TL"_s << u"EUR"_s << 3;
        QTest::newRow("same foreign") << u"USD"_s << u"TL"_s << u"USD"_s << 0;
        QTest::newRow("case counts") << u"usd"_s << u"TL"_s << u"USD"_s << 3;
        QTest::newRow("no local code") << u"USD"_s << QString() << u"TL"_s << 3;
    }
    // The same Panel setup also fixes the title as from + " -> " + to.
    void detectMethod()
    {
        QFETCH(QString, from);
        QFETCH(QString, local);
        QFETCH(QString, to);
        QFETCH(int, method);
        Panel p(from, local, to);
        QCOMPARE(int(p.logic.FMethod), method);
        QCOMPARE(p.logic.title(), from + u" -> "_s + to);
    }

    // The state string encodes three enabled flags (E or -) and three shown flags (S or -). Manual
    // mode disables both rates and enables the result, even with method 0, and leaves what is
    // shown as it was.
    void controls_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("manual");
        // enabled: first rate, second rate, result; shown: first rate, intermediate, second rate
        QTest::addColumn<QString>("state");
        QTest::newRow("0 auto") << u"TL"_s << u"TL"_s << false << u"--- ---"_s;
        QTest::newRow("1 auto") << u"USD"_s << u"TL"_s << false << u"E-- S--"_s;
        QTest::newRow("2 auto") << u"TL"_s << u"EUR"_s << false << u"-E- --S"_s;
        QTest::newRow("3 auto") << u"USD"_s << u"EUR"_s << false << u"EE- SSS"_s;
        QTest::newRow("1 manual") << u"USD"_s << u"TL"_s << true << u"--E S--"_s;
        QTest::newRow("3 manual") << u"USD"_s << u"EUR"_s << true << u"--E SSS"_s;
        QTest::newRow("0 manual") << u"TL"_s << u"TL"_s << true << u"--E ---"_s;
    }
    // setManual comes after construction, so each row checks the control state of a panel that
    // already has its method.
    void controls()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, manual);
        QFETCH(QString, state);
        Panel p(from, u"TL"_s, to);
        p.logic.setManual(manual);
        const auto e = [](bool b) { return b ? u'E' : u'-'; };
        const auto s = [](bool b) { return b ? u'S' : u'-'; };
        // Builds the six flags in the order of the state column, with a space between the enabled
        // group and the shown group.
        const QString got = QString(e(p.logic.fromKurEnabled())) + e(p.logic.toKurEnabled()) +
                            e(p.logic.sonucEnabled()) + u' ' + s(p.logic.fromKurRowVisible()) +
                            s(p.logic.ypbRowVisible()) + s(p.logic.toKurRowVisible());
        QCOMPARE(got, state);
    }

    // The line reports typed minus computed in the display locale: 180 - 176.82 = 3,18 "fazla"
    // (more), 170 - 176.82 = -6,82 "eksik" (less), and an equal value gives no line.
    void difference_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        QTest::newRow("more") << u"180"_s << u"3,18 TL fazla girdiniz; \r\nHesaplanan : 176,82 TL"_s;
        QTest::newRow("less") << u"170"_s << u"-6,82 TL eksik girdiniz; \r\nHesaplanan : 176,82 TL"_s;
        QTest::newRow("equal") << u"176.82"_s << QString();
    }
    // Manual mode is turned on after calcBL, and fark() is still empty until a value is typed.
    void difference()
    {
        QFETCH(QString, typed);
        QFETCH(QString, line);
        Panel p(u"USD"_s, u"TL"_s, u"TL"_s);
        p.logic.editFromKur(m("1.7682"));
        p.logic.calcBL(m("100"));
        p.logic.setManual(true);
        QVERIFY(p.logic.fark().isEmpty());
        // Only editSonuc is counted from here on.
        p.notified = 0;
        p.logic.editSonuc(SqlParaOf(typed));
        QCOMPARE(p.logic.fark(), line);
        QCOMPARE(p.logic.Sonuc(), SqlParaOf(typed));
        QCOMPARE(p.notified, typed == u"176.82"_s ? 0 : 1); // the equal value is no change
    }

    // Outside manual mode, editSonuc neither notifies the owner nor produces a difference line.
    void resultChangesOutsideManualModeAreQuiet()
    {
        Panel p(u"USD"_s, u"TL"_s, u"TL"_s);
        p.logic.editFromKur(m("1.7682"));
        p.logic.calcBL(m("100"));
        p.notified = 0;
        p.logic.editSonuc(m("180"));
        QCOMPARE(p.notified, 0);
        QVERIFY(p.logic.fark().isEmpty());
    }

    // Each step is checked against the running count: rate edits, amount changes, the clear button
    // and manual-mode results each notify once. Turning manual mode on never notifies.
    void notifications()
    {
        Panel p(u"USD"_s, u"TL"_s, u"TL"_s);
        p.logic.editFromKur(m("1.7682"));
        QCOMPARE(p.notified, 1);
        p.logic.calcBL(m("100"));
        QCOMPARE(p.notified, 2);
        QCOMPARE(p.senders, (QList<QObject *>{nullptr, nullptr}));
        // The clear button empties the first rate, and with it the result computed from that rate.
        p.logic.btFromKurClClick();
        QCOMPARE(p.notified, 3);
        QCOMPARE(p.logic.FromKur(), Money());
        QCOMPARE(p.logic.Sonuc(), Money());
        p.logic.editFromKur(m("1.7682"));
        QCOMPARE(p.notified, 4);
        p.logic.setManual(true);
        QCOMPARE(p.notified, 4);
        p.logic.editSonuc(m("180"));
        QCOMPARE(p.notified, 5);
        // Leaving manual mode is no change the owner hears of.
        p.logic.setManual(false);
        QCOMPARE(p.notified, 5);
    }

    // A new amount ends manual mode. It recomputes 200 x 1.7682 = 353.64, drops the typed 180 and
    // its difference line, enables the rate and disables the result, without asking for focus.
    void amountChangeDiscardsHandEnteredResult()
    {
        Panel p(u"USD"_s, u"TL"_s, u"TL"_s);
        p.logic.editFromKur(m("1.7682"));
        p.logic.calcBL(m("100"));
        p.logic.setManual(true);
        p.logic.editSonuc(m("180"));
        QVERIFY(!p.logic.fark().isEmpty());
        QSignalSpy focus(&p.logic, &C2C2CLogic::focusRequested);
        p.logic.calcBL(m("200"));
        QVERIFY(!p.logic.manual());
        QCOMPARE(p.logic.Sonuc(), m("353.64"));
        QVERIFY(p.logic.fark().isEmpty());
        QVERIFY(p.logic.fromKurEnabled());
        QVERIFY(!p.logic.sonucEnabled());
        QCOMPARE(focus.count(), 0);
    }

    // The focus column is the field expected to get focus on unticking: FromKur for methods 1 and
    // 3, ToKur for method 2.
    void untickingRestoresResultWhenShown_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<C2C2CLogic::Field>("focus");
        QTest::newRow("first rate") << u"USD"_s << u"TL"_s << C2C2CLogic::Field::FromKur;
        QTest::newRow("second rate") << u"TL"_s << u"EUR"_s << C2C2CLogic::Field::ToKur;
        QTest::newRow("through local") << u"USD"_s << u"EUR"_s << C2C2CLogic::Field::FromKur;
    }
    // Both rates are set whatever the method, so each row computes only with the rates its method
    // uses.
    void untickingRestoresResultWhenShown()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(C2C2CLogic::Field, focus);
        Panel p(from, u"TL"_s, to);
        // With a probe that reports the panel as shown, ticking asks for focus on the result and
        // unticking asks for focus on a rate.
        p.logic.setVisibilityProbe([] { return true; });
        p.logic.editFromKur(m("1.7682"));
        p.logic.editToKur(m("2.2615"));
        p.logic.calcBL(m("100"));
        const Money computed = p.logic.Sonuc();
        QSignalSpy focusSpy(&p.logic, &C2C2CLogic::focusRequested);
        p.logic.setManual(true);
        QCOMPARE(focusSpy.takeFirst().at(0).value<C2C2CLogic::Field>(), C2C2CLogic::Field::Sonuc);
        p.logic.editSonuc(m("999"));
        QVERIFY(!p.logic.fark().isEmpty());
        p.notified = 0;
        p.logic.setManual(false);
        QCOMPARE(p.logic.Sonuc(), computed);
        QVERIFY(p.logic.fark().isEmpty());
        QCOMPARE(focusSpy.takeFirst().at(0).value<C2C2CLogic::Field>(), focus);
        // The owner hears of the restored result once, so it never shows the typed one.
        QCOMPARE(p.notified, 1);
        // Ticking again and unticking with nothing typed leaves the result as computed, so the
        // owner hears nothing.
        p.logic.setManual(true);
        p.notified = 0;
        p.logic.setManual(false); // nothing was typed: the result did not change
        QCOMPARE(p.notified, 0);
    }

    // Method 1 shows the rate in the Turkish display form "1,7682". Methods 2 and 3 write
    // invariant text with "." and use "/" for the division, and method 0 gives an empty text.
    void getAck_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("ack");
        QTest::newRow("1: rate as displayed") << u"USD"_s << u"TL"_s << u"100"_s << u"100 USD x 1,7682"_s;
        // 2.5 is written "2.5", in invariant form, while the rate beside it uses the display
        // comma.
        QTest::newRow("1: grouping of the display")
            << u"USD"_s << u"TL"_s << u"2.5"_s << u"2.5 USD x 1,7682"_s;
        QTest::newRow("2: invariant") << u"TL"_s << u"EUR"_s << u"1000"_s << u"1000 TL / 2.2615"_s;
        QTest::newRow("3: invariant") << u"USD"_s << u"EUR"_s << u"100"_s << u"100 USD x 1.7682 / 2.2615"_s;
        QTest::newRow("0: none") << u"TL"_s << u"TL"_s << u"100"_s << QString();
    }
    // Both rates are set in every row; each text includes only the rates its method uses.
    void getAck()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, amount);
        QFETCH(QString, ack);
        Panel p(from, u"TL"_s, to);
        p.logic.editFromKur(m("1.7682"));
        p.logic.editToKur(m("2.2615"));
        p.logic.calcBL(SqlParaOf(amount));
        QCOMPARE(p.logic.getAck(), ack);
    }

    // A first rate that was never set prints as nothing after "x ".
    void getAckShowsEmptyRateAsEmpty()
    {
        Panel p(u"USD"_s, u"TL"_s, u"TL"_s);
        p.logic.calcBL(m("100"));
        QCOMPARE(p.logic.getAck(), u"100 USD x "_s);
    }

    // The saved text must match kExample character for character, including member order and
    // string-typed numbers.
    void metaExample()
    {
        Panel p(u"USD"_s, u"TL"_s, u"TL"_s);
        p.logic.editFromKur(m("1.7682"));
        p.logic.calcBL(m("100"));
        QCOMPARE(p.logic.SaveToJSON(), kExample);
    }

    // -1234.5 x 1.7682 = -2182.8429 gives the intermediate -2182.84, and -2182.84 / 2.2615 =
    // -965.21 is the computed result. The hand-entered -970 is saved as s, and fark() reports -970
    // - (-965.21) = -4,79 "eksik".
    void roundTripOnFreshPanel()
    {
        Panel p(u"USD"_s, u"TL"_s, u"EUR"_s);
        p.logic.editFromKur(m("1.7682"));
        p.logic.editToKur(m("2.2615"));
        p.logic.calcBL(m("-1234.5"));
        p.logic.setManual(true);
        p.logic.editSonuc(m("-970"));
        const QString meta = p.logic.SaveToJSON();
        QCOMPARE(meta, uR"({"f":"USD","t":"EUR","y":"TL","k":"-1234.5","fk":"1.7682","ys":"-2182.84",)"
                       uR"("tk":"2.2615","s":"-970","mr":"true","v":"1","m":"3"})"_s);

        // A panel with no setup must rebuild the codes, values, manual state, version, method,
        // title and control state from the text alone, and save it back unchanged.
        C2C2CLogic fresh;
        QVERIFY(fresh.LoadFromMeta(meta));
        QCOMPARE(fresh.FromPB(), u"USD"_s);
        QCOMPARE(fresh.YerelPB(), u"TL"_s);
        QCOMPARE(fresh.ToPB(), u"EUR"_s);
        QCOMPARE(fresh.Tutar(), m("-1234.5"));
        QCOMPARE(fresh.FromKur(), m("1.7682"));
        QCOMPARE(fresh.ToKur(), m("2.2615"));
        QCOMPARE(fresh.YpbSonuc(), m("-2182.84"));
        QCOMPARE(fresh.Sonuc(), m("-970"));
        QVERIFY(fresh.manual());
        QCOMPARE(fresh.FVersion, 1);
        QCOMPARE(fresh.FMethod, CevrimYontemi::YabanciYabanci);
        QCOMPARE(fresh.title(), u"USD -> EUR"_s);
        QVERIFY(fresh.sonucEnabled());
        QVERIFY(!fresh.fromKurEnabled());
        QCOMPARE(fresh.fark(), u"-4,79 EUR eksik girdiniz; \r\nHesaplanan : -965,21 EUR"_s);
        QCOMPARE(fresh.SaveToJSON(), meta);
    }

    // The stored "m" is not trusted: the method is derived again from USD to TL, the rows follow
    // it, and saving writes "m":"1" again.
    void storedMethodIsRederived()
    {
        QString meta = kExample;
        meta.replace(uR"("m":"1")"_s, uR"("m":"2")"_s);
        C2C2CLogic fresh;
        QVERIFY(fresh.LoadFromMeta(meta));
        QCOMPARE(fresh.FMethod, CevrimYontemi::YabanciYerel);
        QVERIFY(fresh.fromKurRowVisible());
        QVERIFY(!fresh.toKurRowVisible());
        QCOMPARE(fresh.SaveToJSON(), kExample);
    }

    // The third row keeps only the first 40 characters of kExample, which leaves an unfinished
    // object.
    void loadOfTextThatIsNoJson_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::newRow("empty") << QString();
        QTest::newRow("garbage") << u"not json"_s;
        QTest::newRow("cut short") << kExample.left(40);
    }
    // Text that does not parse as JSON still loads successfully, and it resets the panel: codes
    // empty, every amount zero, manual off, version 0, method Yok and title " -> ".
    void loadOfTextThatIsNoJson()
    {
        QFETCH(QString, meta);
        Panel p(u"USD"_s, u"TL"_s, u"TL"_s);
        p.logic.editFromKur(m("1.7682"));
        p.logic.calcBL(m("100"));
        p.logic.setManual(true);
        QVERIFY(p.logic.LoadFromMeta(meta));
        QCOMPARE(p.logic.FromPB(), QString());
        QCOMPARE(p.logic.YerelPB(), QString());
        QCOMPARE(p.logic.ToPB(), QString());
        for (auto f : {C2C2CLogic::Field::Tutar, C2C2CLogic::Field::FromKur, C2C2CLogic::Field::YpbSonuc,
                       C2C2CLogic::Field::ToKur, C2C2CLogic::Field::Sonuc})
            QCOMPARE(p.logic.value(f), Money());
        QVERIFY(!p.logic.manual());
        QCOMPARE(p.logic.FVersion, 0);
        QCOMPARE(p.logic.FMethod, CevrimYontemi::Yok);
        QCOMPARE(p.logic.title(), u" -> "_s);
    }

    // Only a JSON true or the exact string "true" turns manual mode on; "True", 1 and a missing
    // member all leave it off.
    void manualFlagForms_data()
    {
        QTest::addColumn<QString>("mr");
        QTest::addColumn<bool>("on");
        QTest::newRow("literal true") << u"true"_s << true;
        QTest::newRow("string true") << u"\"true\""_s << true;
        QTest::newRow("literal false") << u"false"_s << false;
        QTest::newRow("other case") << u"\"True\""_s << false;
        QTest::newRow("one") << u"1"_s << false;
        QTest::newRow("missing") << QString() << false;
    }
    void manualFlagForms()
    {
        QFETCH(QString, mr);
        QFETCH(bool, on);
        // Built without "ys", "tk", "v" and "m", so the load works with those members absent.
        QString meta = uR"({"f":"USD","t":"TL","y":"TL","k":"100","fk":"1.7682","s":"180")"_s;
        if (!mr.isNull())
            meta += uR"(,"mr":)"_s + mr;
        meta += u'}';
        C2C2CLogic fresh;
        QVERIFY(fresh.LoadFromMeta(meta));
        QCOMPARE(fresh.manual(), on);
        QCOMPARE(fresh.Sonuc(), m("180"));
        QCOMPARE(fresh.sonucEnabled(), on);
        // The stored result stays either way; ticking the box brings the line that tells it differs.
        QCOMPARE(fresh.fark(), on ? u"3,18 TL fazla girdiniz; \r\nHesaplanan : 176,82 TL"_s : QString());
    }

    // A JSON number for k and m is accepted, as is the string "1" for v; "1,7682" and "abc" are
    // not invariant numbers and load as zero.
    void numbersInOtherForms()
    {
        C2C2CLogic fresh;
        QVERIFY(fresh.LoadFromMeta(
            uR"({"f":"USD","t":"TL","y":"TL","k":100,"fk":"1,7682","s":"abc","v":"1","m":1})"_s));
        QCOMPARE(fresh.Tutar(), m("100"));
        QCOMPARE(fresh.FromKur(), Money()); // a comma is not invariant text
        QCOMPARE(fresh.Sonuc(), Money());
        QCOMPARE(fresh.FVersion, 1);
    }

    // Valid JSON that is not an object makes the load fail with an error text, and the panel's
    // saved form stays the same as before.
    void nonObjectChangesNothing_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::newRow("array") << uR"(["USD","TL"])"_s;
        QTest::newRow("string") << uR"("USD")"_s;
        QTest::newRow("number") << u"12"_s;
    }
    void nonObjectChangesNothing()
    {
        QFETCH(QString, meta);
        Panel p(u"USD"_s, u"TL"_s, u"TL"_s);
        p.logic.editFromKur(m("1.7682"));
        p.logic.calcBL(m("100"));
        const QString before = p.logic.SaveToJSON();
        QVERIFY(!p.logic.LoadFromMeta(meta));
        QVERIFY(!p.logic.errorString().isEmpty());
        QCOMPARE(p.logic.SaveToJSON(), before);
    }

    // The panel starts as TL -> TL, so a title that was never refreshed is visible after the
    // failure.
    void badVersionEndsTheLoad()
    {
        Panel p(u"TL"_s, u"TL"_s, u"TL"_s);
        QString meta = kExample;
        meta.replace(uR"("v":"1")"_s, uR"("v":"bir")"_s);
        // A version that is not a number fails the load, and the error text quotes the bad value.
        QVERIFY(!p.logic.LoadFromMeta(meta));
        QVERIFY(p.logic.errorString().contains(u"bir"_s));
        // Loaded before the failure: codes, amounts, flag; not reached: the title.
        QCOMPARE(p.logic.FromPB(), u"USD"_s);
        QCOMPARE(p.logic.Sonuc(), m("176.82"));
        QCOMPARE(p.logic.title(), u"TL -> TL"_s);
    }

    // Setting the target code to USD, the same as the source, and recomputing gives method Yok.
    // The result then equals the amount and both rate rows are hidden, but the first rate is kept
    // and still saved as fk.
    void hiddenRatesAreKept()
    {
        Panel p(u"USD"_s, u"TL"_s, u"TL"_s);
        p.logic.editFromKur(m("1.7682"));
        p.logic.calcBL(m("100"));
        p.logic.setToPB(u"USD"_s);
        p.logic.setTitle();
        p.logic.calcBL(m("100"));
        QCOMPARE(p.logic.FMethod, CevrimYontemi::Yok);
        QCOMPARE(p.logic.Sonuc(), m("100"));
        QVERIFY(!p.logic.fromKurRowVisible());
        QVERIFY(!p.logic.toKurRowVisible());
        QCOMPARE(p.logic.FromKur(), m("1.7682"));
        QCOMPARE(p.logic.SaveToJSON(), uR"({"f":"USD","t":"USD","y":"TL","k":"100","fk":"1.7682","ys":"0",)"
                                       uR"("tk":"0","s":"100","mr":"false","v":"1","m":"0"})"_s);
    }

    void codesAreEscapedSoTheTextReadsBack_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("written");
        QTest::newRow("quote") << u"A\"B"_s << u"\"A\\\"B\""_s;
        QTest::newRow("turkish letters raw") << u"ŞĞİ₺"_s << u"\"ŞĞİ₺\""_s;
        QTest::newRow("backslash") << u"A\\B"_s << u"\"A\\\\B\""_s;
        QTest::newRow("control") << u"A\nB\u0001"_s << u"\"A\\nB\\u0001\""_s;
    }
    void codesAreEscapedSoTheTextReadsBack()
    {
        QFETCH(QString, code);
        QFETCH(QString, written);
        // Only the first code varies; the check covers the text written between "f": and ,"t".
        Panel p(code, u"TL"_s, u"TL"_s);
        const QString meta = p.logic.SaveToJSON();
        QVERIFY2(meta.startsWith(u"{\"f\":"_s + written + u",\"t\""_s), qPrintable(meta));
        C2C2CLogic fresh;
        QVERIFY(fresh.LoadFromMeta(meta));
        QCOMPARE(fresh.FromPB(), code);
    }

    // setYerelPBFromSettings copies the local code from the shared settings in DM().
    void localCodeFromSettings()
    {
        DM().YPB = u"TL"_s;
        C2C2CLogic logic;
        logic.setYerelPBFromSettings();
        QCOMPARE(logic.YerelPB(), u"TL"_s);
    }

    // A proposed rate computes like a typed one and stays marked until the user changes that
    // field; a loaded meta text and a cleared rate are never proposed; the meta text does not
    // tell proposed from typed.
    void proposedRates()
    {
        // EUR to USD with TL local is method 3, so both rates are proposed and used.
        Panel p(u"EUR"_s, u"TL"_s, u"USD"_s);
        QSignalSpy marks(&p.logic, &C2C2CLogic::proposalChanged);
        p.logic.calcBL(m("100"));
        p.logic.proposeRate(C2C2CLogic::Field::FromKur, m("49.9702"));
        p.logic.proposeRate(C2C2CLogic::Field::ToKur, m("42.7639"));
        // Each proposal that sets a value emits proposalChanged once.
        QCOMPARE(marks.size(), 2);
        QVERIFY(p.logic.isProposed(C2C2CLogic::Field::FromKur));
        QVERIFY(p.logic.isProposed(C2C2CLogic::Field::ToKur));
        QVERIFY(!p.logic.isProposed(C2C2CLogic::Field::Sonuc));
        // 100 x 49.9702 = 4997.02, and 4997.02 / 42.7639 = 116.85...
        QCOMPARE(p.logic.Sonuc(), m("116.85"));
        const QString meta = p.logic.SaveToJSON();

        // Another proposal keeps the mark; the same value typed again is no change.
        p.logic.proposeRate(C2C2CLogic::Field::FromKur, m("50"));
        QVERIFY(p.logic.isProposed(C2C2CLogic::Field::FromKur));
        p.logic.editFromKur(m("50"));
        QVERIFY(p.logic.isProposed(C2C2CLogic::Field::FromKur));
        p.logic.editFromKur(m("51"));
        QVERIFY(!p.logic.isProposed(C2C2CLogic::Field::FromKur));
        QVERIFY(p.logic.isProposed(C2C2CLogic::Field::ToKur));
        // The clear button on the second rate removes its mark as well as its value.
        p.logic.btToKurClClick();
        QVERIFY(!p.logic.isProposed(C2C2CLogic::Field::ToKur));

        // A proposal of nothing takes the rate back without a mark.
        p.logic.proposeRate(C2C2CLogic::Field::ToKur, m("42.7639"));
        p.logic.proposeRate(C2C2CLogic::Field::ToKur, Money());
        QCOMPARE(p.logic.ToKur(), Money());
        QVERIFY(!p.logic.isProposed(C2C2CLogic::Field::ToKur));

        p.logic.proposeRate(C2C2CLogic::Field::FromKur, m("1"));
        // Loading the text saved while both rates were proposed leaves no mark, yet gives back the
        // same values and the same saved form.
        QVERIFY(p.logic.LoadFromMeta(meta));
        QVERIFY(!p.logic.isProposed(C2C2CLogic::Field::FromKur));
        QCOMPARE(p.logic.FromKur(), m("49.9702"));
        QCOMPARE(p.logic.SaveToJSON(), meta);
    }

private:
    // The same parsing as m(), for rows that carry their numbers as QString.
    static Money SqlParaOf(const QString &text) { return *Money::parseSql(text); }
    // SQL form, as the expected strings are written: "221.9", "0" and "-176.82".
    static QString ParaText(Money value) { return value.toSql(); }
};

// Supplies main() for the test class; the .moc include after it is needed because the Q_OBJECT
// class is declared in this .cpp file.
VEZA_TEST_GUILESS_MAIN(TestC2C2CLogic)
#include "tst_c2c2c_logic.moc"
