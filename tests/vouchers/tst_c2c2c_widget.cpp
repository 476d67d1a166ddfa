/*
 * Tests the currency conversion panel TfC2C2C as a widget, with a Turkish display locale set
 * before every case. Each case builds an Owner: a window with an amount field and the panel side
 * by side. Amount edits reach the panel through calcBL, and the panel's callback counts
 * notifications. The cases check captions and label buddies, which rows show for each currency
 * pair, and how typed rates recompute the displayed results. They also check how the manual-result
 * checkbox moves enablement and focus and fills the difference line, how clear buttons and amount
 * edits drop manual mode, and how a stored meta text is shown again.
 */
#include "MessageRecorder.h"
#include "TestMain.h"
#include "data/Money.h"
#include "shell/MoneyEdit.h"
#include "vouchers/TfC2C2C.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Sends each character as its own key click carrying its text, so letters keyClicks cannot type
// still arrive. Every character is a separate edit, so textEdited fires once per character.
void type(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Dereferences the parse result unchecked, so pass only literals that parse, such as "1.7682".
Money m(const char *sql)
{
    return *Money::parseSql(QString::fromLatin1(sql));
}

// A voucher-like owner: its own amount field on the left, the panel on the right, notified
// through the callback, with the amount handed over on every change as the vouchers do.
struct Owner
{
    // The layout and the two widgets become children of this window, so they are destroyed with
    // the Owner.
    QWidget window;
    QLineEdit *amount = nullptr;
    TfC2C2C *panel = nullptr;
    // Counts callback calls; cases reset it to zero just before the step whose notifications they
    // count.
    int notified = 0;

    Owner(const QString &from, const QString &to)
    {
        auto *layout = new QHBoxLayout(&window);
        amount = new QLineEdit;
        panel = new TfC2C2C;
        layout->addWidget(amount);
        layout->addWidget(panel);
        panel->setFromPB(from);
        panel->setYerelPB(u"TL"_s);
        panel->setToPB(to);
        panel->setTitle();
        panel->setCallBack([this](QObject *) { ++notified; });
        panel->setEvents();
        // Only user edits emit textEdited, not setText. Text that does not parse hands over a zero
        // Money. In Turkish format "1.000" parses as 1000.
        QObject::connect(amount, &QLineEdit::textEdited, amount, [this](const QString &text) {
            panel->calcBL(Money::parseLocale(text, displayLocale()).value_or(Money()));
        });
    }

    // Cases must check this result, because the focus and visibility checks need a shown, active
    // window.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

class TestC2C2CWidget : public QObject
{
    Q_OBJECT

private slots:
    // init runs before each case, so amounts display as "1.000,00" and rates as "1,7682" in every
    // case.
    void init() { setDisplayLocale(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void captionsAndAccessibility()
    {
        TfC2C2C panel;
        QCOMPARE(panel.cxLabel11->text(), u"DÖVİZ ÇEVRİM DETAYI"_s);
        QVERIFY(panel.cxLabel11->font().bold());
        // Each caption label is paired with the field it must name as its buddy, matched to
        // captions by the same index.
        const std::pair<QLabel *, QWidget *> rows[] = {{panel.lbTutar, panel.edTutar},
                                                       {panel.lbFromKur, panel.edFromKur},
                                                       {panel.lbYpbSonuc, panel.edYpbSonuc},
                                                       {panel.lbToKur, panel.edToKur},
                                                       {panel.lbSonuc, panel.edSonuc}};
        const QStringList captions{u"Tutar :"_s, u"Kur  * :"_s, u"Sonuç :"_s, u"Kur  / :"_s, u"Sonuç :"_s};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(rows[i].first->text(), captions[i]);
            QCOMPARE(rows[i].first->buddy(), rows[i].second);
        }
        QCOMPARE(panel.edManual->text(), u"İşlem sonucunu kendim gireceğim"_s);
        for (QToolButton *b : {panel.btFromKurCl, panel.btToKurCl}) {
            QCOMPARE(b->text(), u"X"_s);
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        }
        QVERIFY(panel.edTutar->isReadOnly());
        QVERIFY(panel.edYpbSonuc->isReadOnly());
        QVERIFY(panel.lbFark->text().isEmpty());
        QVERIFY(panel.lbFark->wordWrap());
        QVERIFY(panel.lbFark->font().bold());
        QCOMPARE(panel.lbFark->palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x00));
    }

    void rowsPerMethod_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Each position is the row's letter when that row is shown and '-' when hidden. USD to EUR
        // needs both rates and the local result between them; TL to TL or USD to USD needs none.
        QTest::addColumn<QString>("rows"); // first rate, intermediate, second rate
        QTest::newRow("0") << u"TL"_s << u"TL"_s << u"---"_s;
        QTest::newRow("0 same foreign") << u"USD"_s << u"USD"_s << u"---"_s;
        QTest::newRow("1") << u"USD"_s << u"TL"_s << u"F--"_s;
        QTest::newRow("2") << u"TL"_s << u"EUR"_s << u"--T"_s;
        QTest::newRow("3") << u"USD"_s << u"EUR"_s << u"FYT"_s;
    }
    void rowsPerMethod()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, rows);
        Owner o(from, to);
        QVERIFY(o.show());
        TfC2C2C *p = o.panel;
        // Returns false as soon as one widget's visibility differs from shown; isVisible is only
        // true once the window is shown.
        const auto all = [](std::initializer_list<QWidget *> ws, bool shown) {
            for (QWidget *w : ws)
                if (w->isVisible() != shown)
                    return false;
            return true;
        };
        QVERIFY(all({p->lbFromKur, p->edFromKur, p->btFromKurCl}, rows[0] == u'F'));
        QVERIFY(all({p->lbYpbSonuc, p->edYpbSonuc, p->lbYerelPB}, rows[1] == u'Y'));
        QVERIFY(all({p->lbToKur, p->edToKur, p->btToKurCl}, rows[2] == u'T'));
        QVERIFY(
            all({p->lbTutar, p->edTutar, p->lbFromPB, p->lbSonuc, p->edSonuc, p->lbToPB, p->edManual}, true));
        QCOMPARE(p->lblFromTo->text(), from + u" -> "_s + to);
        QCOMPARE(p->lbFromPB->text(), from);
        QCOMPARE(p->lbToPB->text(), to);
        QCOMPARE(p->lbYerelPB->text(), u"TL"_s);
    }

    void typedRatesRecomputeWithDisplayFormats()
    {
        Owner o(u"USD"_s, u"EUR"_s);
        QVERIFY(o.show());
        TfC2C2C *p = o.panel;
        o.amount->setFocus();
        type(o.amount, u"1.000"_s);
        QCOMPARE(p->edTutar->text(), u"1.000,00"_s);
        p->edFromKur->setFocus();
        type(p->edFromKur, u"1,7682"_s);
        QCOMPARE(p->FromKur(), m("1.7682")); // read while still typing
        // 1000 × 1.7682 = 1768.20, displayed as "1.768,20".
        QCOMPARE(p->edYpbSonuc->text(), u"1.768,20"_s);
        QVERIFY(p->edSonuc->text().isEmpty()); // no second rate yet: 0 shows empty
        o.notified = 0;
        p->edToKur->setFocus();
        QCOMPARE(p->edFromKur->text(), u"1,7682"_s);
        type(p->edToKur, u"2,2615"_s);
        // 1768.20 ÷ 2.2615 = 781.8704…, displayed as "781,87".
        QCOMPARE(p->edSonuc->text(), u"781,87"_s);
        QCOMPARE(p->Sonuc(), m("781.87"));
        QCOMPARE(o.notified, 5); // one per keystroke that changed the rate ("2," still reads 2)
        // The description uses point decimals and no trailing zeros, whatever the display locale.
        QCOMPARE(p->getAck(), u"1000 USD x 1.7682 / 2.2615"_s);
    }

    void manualModeEnablesOnlyTheResult()
    {
        Owner o(u"USD"_s, u"EUR"_s);
        QVERIFY(o.show());
        TfC2C2C *p = o.panel;
        QVERIFY(p->edFromKur->isEnabled());
        QVERIFY(p->edToKur->isEnabled());
        QVERIFY(!p->edSonuc->isEnabled());
        // Clicks 5 pixels in from the left edge at mid height to toggle the checkbox as a user
        // would.
        QTest::mouseClick(p->edManual, Qt::LeftButton, {}, QPoint(5, p->edManual->height() / 2));
        QVERIFY(p->edManual->isChecked());
        QVERIFY(!p->edFromKur->isEnabled());
        QVERIFY(!p->edToKur->isEnabled());
        QVERIFY(p->edSonuc->isEnabled());
        QVERIFY(p->edSonuc->hasFocus());
    }

    void untickingRestoresResultAndMovesFocus_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("computed");
        // Rates 1.7682 and 2.2615 with amount 100 are used. USD to TL uses only the first rate:
        // 176.82, so a typed 180 is 3.18 too much. TL to EUR uses only the second: 100 ÷ 2.2615 =
        // 44.218… gives 44,21, so 0,10 is 44.11 short.
        QTest::newRow("first rate") << u"USD"_s << u"TL"_s << u"180,00"_s
                                    << u"3,18 TL fazla girdiniz; \r\nHesaplanan : 176,82 TL"_s << u"176,82"_s;
        QTest::newRow("second rate") << u"TL"_s << u"EUR"_s << u"0,10"_s
                                     << u"-44,11 EUR eksik girdiniz; \r\nHesaplanan : 44,21 EUR"_s
                                     << u"44,21"_s;
    }
    void untickingRestoresResultAndMovesFocus()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, typed);
        QFETCH(QString, line);
        QFETCH(QString, computed);
        Owner o(from, to);
        QVERIFY(o.show());
        TfC2C2C *p = o.panel;
        // Sets both rates through the logic instead of typing; the method then decides which rate
        // calcBL uses.
        p->logic().editFromKur(m("1.7682"));
        p->logic().editToKur(m("2.2615"));
        p->calcBL(m("100"));
        QCOMPARE(p->edSonuc->text(), computed);

        p->edManual->click();
        QVERIFY(p->edSonuc->hasFocus());
        p->edSonuc->selectAll();
        o.notified = 0;
        type(p->edSonuc, typed);
        QCOMPARE(p->lbFark->text(), line);
        QVERIFY(o.notified > 0);

        o.notified = 0;
        p->edManual->click();
        QVERIFY(!p->edManual->isChecked());
        QCOMPARE(p->edSonuc->text(), computed);
        QVERIFY(!p->edSonuc->isEnabled());
        QVERIFY(p->lbFark->text().isEmpty());
        // The owner hears of the restored result, so what it shows is what it saves.
        QCOMPARE(o.notified, 1);
        // Focus goes back to the rate field the method uses. YerelYabanci has only the second rate
        // row, and the other one-rate case has only the first.
        QVERIFY((p->logic().FMethod == CevrimYontemi::YerelYabanci ? p->edToKur : p->edFromKur)->hasFocus());
    }

    void typingTheComputedValueEmptiesTheLine()
    {
        Owner o(u"USD"_s, u"TL"_s);
        QVERIFY(o.show());
        TfC2C2C *p = o.panel;
        p->logic().editFromKur(m("1.7682"));
        p->calcBL(m("100"));
        p->edManual->click();
        p->edSonuc->selectAll();
        type(p->edSonuc, u"180"_s);
        QVERIFY(!p->lbFark->text().isEmpty());
        p->edSonuc->selectAll();
        // Typing exactly the computed 176,82 counts as no difference, so the line empties.
        type(p->edSonuc, u"176,82"_s);
        QVERIFY(p->lbFark->text().isEmpty());
    }

    void amountChangeUnticksWithoutMovingFocus()
    {
        Owner o(u"USD"_s, u"TL"_s);
        QVERIFY(o.show());
        TfC2C2C *p = o.panel;
        p->logic().editFromKur(m("1.7682"));
        o.amount->setFocus();
        type(o.amount, u"100"_s);
        p->edManual->click();
        p->edSonuc->selectAll();
        type(p->edSonuc, u"5"_s);
        QVERIFY(!p->lbFark->text().isEmpty());

        o.amount->setFocus();
        o.notified = 0;
        // Typing "0" after "100" makes 1000, and 1000 × 1.7682 = 1768.20. The amount change drops
        // manual mode, restores the computed result and notifies once, while focus stays in the
        // amount field.
        type(o.amount, u"0"_s); // 1000
        QVERIFY(o.amount->hasFocus());
        QVERIFY(!p->edManual->isChecked());
        QVERIFY(!p->edSonuc->isEnabled());
        QVERIFY(p->edFromKur->isEnabled());
        QCOMPARE(p->edSonuc->text(), u"1.768,20"_s);
        QVERIFY(p->lbFark->text().isEmpty());
        QCOMPARE(o.notified, 1);
    }

    void clearButtonsEmptyTheRate_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("second");
        QTest::newRow("first rate") << u"USD"_s << u"TL"_s << false;
        QTest::newRow("second rate") << u"TL"_s << u"EUR"_s << true;
    }
    void clearButtonsEmptyTheRate()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, second);
        Owner o(from, to);
        QVERIFY(o.show());
        TfC2C2C *p = o.panel;
        // The method has only one rate row, so the case picks that field and its clear button.
        MoneyEdit *rate = second ? p->edToKur : p->edFromKur;
        QToolButton *clear = second ? p->btToKurCl : p->btFromKurCl;
        p->calcBL(m("1000"));
        rate->setFocus();
        type(rate, u"2,2615"_s);
        QVERIFY(!p->Sonuc().isZero());
        // Focus is moved away first; the check below then shows that the NoFocus clear button
        // itself puts focus back into the rate field.
        o.amount->setFocus();
        o.notified = 0;
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(rate->text().isEmpty());
        QCOMPARE(p->Sonuc(), Money());
        QVERIFY(p->edSonuc->text().isEmpty());
        QVERIFY(rate->hasFocus());
        QCOMPARE(o.notified, 1);
    }

    void loadShowsStoredState()
    {
        // Empty currencies, so every value the panel shows afterwards comes from the loaded text.
        Owner o{QString(), QString()};
        QVERIFY(o.show());
        TfC2C2C *p = o.panel;
        QVERIFY(p->LoadFromMeta(uR"({"f":"USD","t":"TL","y":"TL","k":"100","fk":"1.7682","ys":"0",)"
                                uR"("tk":"0","s":"180","mr":"true","v":"1","m":"1"})"_s));
        QCOMPARE(p->lblFromTo->text(), u"USD -> TL"_s);
        QCOMPARE(p->edTutar->text(), u"100,00"_s);
        QCOMPARE(p->edFromKur->text(), u"1,7682"_s);
        QCOMPARE(p->edSonuc->text(), u"180,00"_s);
        QVERIFY(p->edManual->isChecked());
        QVERIFY(p->edSonuc->isEnabled());
        QVERIFY(!p->edFromKur->isEnabled());
        // The stored manual result 180 against the recomputed 176,82 yields the same difference
        // line that typing it produces.
        QCOMPARE(p->lbFark->text(), u"3,18 TL fazla girdiniz; \r\nHesaplanan : 176,82 TL"_s);
    }
};

VEZA_TEST_MAIN(TestC2C2CWidget)
#include "tst_c2c2c_widget.moc"
