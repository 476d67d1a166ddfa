/*
 * Qt Test cases for the cari, kasa and banka statement screens. They cover the reminder text built
 * from a statement ResultSet, headings per kind, automatic ticking of debits against a balance,
 * and select all or none. They also cover deleting and editing an operation from the statement
 * with balance checks, PDF and XLSX output, date ranges with a carried "Devir" row, and reloads.
 * Statements are opened through ActCari, ActKasa or ActBanka::Extre and fetched with d.top. Some
 * tests pass an opener callback and count its calls, to check the opener hears of a change only
 * when the statement closes. The helpers read the statement's ResultSet by field name, build
 * posting arguments and read a kasa balance.
 */
#include "AccountsTestSupport.h"
#include "PhoneEmulator.h"
#include "PostingSupport.h"
#include "TestSupport.h"
#include "accounts/ActBanka.h"
#include "accounts/ActCari.h"
#include "accounts/ActKasa.h"
#include "accounts/ExtreGridModel.h"
#include "accounts/GridFooter.h"
#include "accounts/Hatirlatma.h"
#include "accounts/TfCariExtre.h"
#include "codes/IslemKodlari.h"
#include "data/ResultSet.h"
#include "ledger/TOdmBankaKartHrk.h"
#include "ledger/TOdmHrk.h"
#include "sheets/SpreadsheetReader.h"
#include "shell/MoneyEdit.h"
#include "tools/OptionalDateEdit.h"
#include "vouchers/TfFis.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A statement list as the movement model builds it, newest first:
// 01.03 "Fatura 3" debit 100, 10.02 "Ödeme" credit 40, 01.02 "Fatura 2" debit 80,
// 15.01 "Fatura 1" debit 30.
ResultSet sampleList(const QList<int> &ticked)
{
    // Field order fixes the column numbers used below: SELECTED 0, TS 1, KALAN 2, ISLEMTURU 3,
    // xSIRA 4, ID 5, ACK 6, BORC 7, ALCK 8. ISLEMTURU and xSIRA are left unset.
    ResultSet rs;
    rs.addField(u"SELECTED"_s, FieldType::Integer);
    rs.addField(u"TS"_s, FieldType::DateTime);
    rs.addField(u"KALAN"_s, FieldType::Money);
    rs.addField(u"ISLEMTURU"_s, FieldType::Text);
    rs.addField(u"xSIRA"_s, FieldType::Integer);
    rs.addField(u"ID"_s, FieldType::Integer);
    rs.addField(u"ACK"_s, FieldType::Text);
    rs.addField(u"BORC"_s, FieldType::Money);
    rs.addField(u"ALCK"_s, FieldType::Money);
    struct R
    {
        QDate date;
        const char *ack;
        const char *borc, *alck, *kalan;
    };
    // KALAN runs from the oldest row: 30, then 30 + 80 = 110, 110 − 40 = 70 and 70 + 100 = 170.
    const R rows[] = {{QDate(2013, 3, 1), "Fatura 3", "100", "0", "170"},
                      {QDate(2013, 2, 10), "Ödeme", "0", "40", "70"},
                      {QDate(2013, 2, 1), "Fatura 2", "80", "0", "110"},
                      {QDate(2013, 1, 15), "Fatura 1", "30", "0", "30"}};
    for (const R &r : rows) {
        const int i = rs.appendRow();
        rs.setDateTime(i, 1, QDateTime(r.date, QTime(10, 0)));
        rs.setMoney(i, 2, money(r.kalan));
        // Each row's ID is its index plus one, so row 0, the newest, has ID 1.
        rs.setInteger(i, 5, i + 1);
        rs.setText(i, 6, QString::fromUtf8(r.ack));
        rs.setMoney(i, 7, money(r.borc));
        rs.setMoney(i, 8, money(r.alck));
        // ticked holds row indices, where 0 is the newest row. Unticked rows keep SELECTED at its
        // unset value.
        if (ticked.contains(i))
            rs.setInteger(i, 0, 1);
    }
    rs.setOpen(true);
    return rs;
}

// Returns each row's SELECTED value in ResultSet order, newest first as the statement lists them.
QList<int> ticks(TfExtre *e)
{
    QList<int> out;
    const ResultSet *l = e->gridModel->list();
    const int f = l->indexOf(u"SELECTED"_s);
    for (int r = 0; r < l->rowCount(); ++r)
        out << int(l->integer(r, f));
    return out;
}

qint64 field(TfExtre *e, int row, const QString &name)
{
    const ResultSet *l = e->gridModel->list();
    return l->integer(row, l->indexOf(name));
}

// Returns the first row whose SRCMDL equals the given operation code, or -1 when no row has it.
int rowOf(TfExtre *e, int srcmdl)
{
    for (int r = 0; r < e->gridModel->rowCount(); ++r) {
        if (field(e, r, u"SRCMDL"_s) == srcmdl)
            return r;
    }
    return -1;
}

// Amount and result get the same value, and the account code doubles as its name. The callers pass
// a kasa code as khk for collections and leave it empty for debits.
PostingArgs args(const char *tutar, const QString &kod, const QString &khk, int kht, const QString &ack)
{
    PostingArgs a;
    a.ATutar = money(tutar);
    a.ASonuc = money(tutar);
    a.ACarKod = kod;
    a.ACarAd = kod;
    a.AAck = ack;
    a.edKhk = khk;
    a.edKht = kht;
    return a;
}

// Gives a default Money when no kasa card has that code.
Money kasaBakiye(const QString &kod)
{
    TOdmKasaKartlar k;
    return k.GetByKod(kod) ? k.Bakiye() : Money();
}

} // namespace

class TestStatements : public QObject
{
    Q_OBJECT

private slots:
    void smsTexts_data();
    void smsTexts();
    void headingsPerKind_data();
    void headingsPerKind();
    void borclariSec_data();
    void borclariSec();
    void selectAllAndNone();
    void smsFromStatement();
    void deleteRestoresBalances();
    void deleteOnEmptyStatement();
    void changeRebuildsAndKeepsFocus();
    void printoutPdf();
    void exportXlsx();
    void dateRangeCarriesBalance_data();
    void dateRangeCarriesBalance();
    void monthFromTheChoice();
    void devirIsNoOperation();
    void reloadKeepsTicks();
    void reminderOfAPastRange_data();
    void reminderOfAPastRange();
    void cardUnreadAtOpeningReadOnF5();
};

void TestStatements::smsTexts_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<bool>("onceki");
    QTest::addColumn<QString>("expected");
    const QString head = u"Sayın mükellefimiz, Son ödemesi "_s;
    // Rows 0 and 2 are ticked and listed oldest first. With the previous balance the total is the
    // latest KALAN, 170; without it the total is the ticked debits, 80 + 100 = 180.
    QTest::newRow("two debits with previous balance")
        << QList<int>{0, 2} << true
        << head + u"01.02.2013 tarihli Fatura 2 80,00 TL; 01.03.2013 tarihli Fatura 3 100,00 TL; "
                  u" Önceki bakiye ile birlikte TOPLAM: 170,00 TL dir."_s;
    QTest::newRow("two debits without previous balance")
        << QList<int>{0, 2} << false
        << head + u"01.02.2013 tarihli Fatura 2 80,00 TL; 01.03.2013 tarihli Fatura 3 100,00 TL; "
                  u" TOPLAM: 180,00 TL dir."_s;
    // With nothing ticked, the total is the balance 170 or plain 0, depending on the flag.
    QTest::newRow("nothing ticked, previous balance on")
        << QList<int>{} << true << head + u" Önceki bakiye ile birlikte TOPLAM: 170,00 TL dir."_s;
    QTest::newRow("nothing ticked, previous balance off")
        << QList<int>{} << false << head + u" TOPLAM: 0,00 TL dir."_s;
    // A ticked credit row is listed with a 0,00 debit amount.
    QTest::newRow("ticked credit adds a zero debit")
        << QList<int>{1} << false << head + u"10.02.2013 tarihli Ödeme 0,00 TL;  TOPLAM: 0,00 TL dir."_s;
    // With every row ticked the "Önceki bakiye" phrase is dropped even though the flag is on. The
    // total is the sum of the debits, 30 + 80 + 0 + 100 = 210, not the balance 170. The expected
    // strings pin the exact spacing, including two spaces before TOPLAM.
    QTest::newRow("all ticked leaves no previous balance")
        << QList<int>{0, 1, 2, 3} << true
        << head +
               u"15.01.2013 tarihli Fatura 1 30,00 TL; 01.02.2013 tarihli Fatura 2 80,00 TL; "
               u"10.02.2013 tarihli Ödeme 0,00 TL; 01.03.2013 tarihli Fatura 3 100,00 TL;  TOPLAM: 210,00 TL dir."_s;
}

void TestStatements::smsTexts()
{
    QFETCH(QList<int>, ticked);
    QFETCH(bool, onceki);
    QFETCH(QString, expected);
    const ResultSet list = sampleList(ticked);
    // extreMesaji works on the ResultSet alone, so no desk is needed.
    QCOMPARE(Hatirlatma::extreMesaji(list, u"TL"_s, onceki), expected);
}

void TestStatements::headingsPerKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<bool>("ticks");
    QTest::newRow("cari") << u"cari"_s << u"Cari Hesap Extresi"_s
                          << QStringList{u"ID"_s,   u"TARİH"_s,  u"İŞLEM TÜRÜ"_s, u"AÇIKLAMA"_s,
                                         u"BORÇ"_s, u"ALACAK"_s, u"KALAN"_s,      u"S"_s}
                          << true;
    // Only the cari statement has the S tick column and the edSMSeb box; kasa and banka show their
    // own money headings.
    QTest::newRow("kasa") << u"kasa"_s << u"Kasa Defteri"_s
                          << QStringList{u"ID"_s,     u"TARİH"_s,  u"İŞLEMTÜRÜ"_s, u"AÇIKLAMA"_s,
                                         u"ALINAN"_s, u"ÖDENEN"_s, u"KALAN"_s}
                          << false;
    QTest::newRow("banka") << u"banka"_s << u"Banka Hesap Hareketleri"_s
                           << QStringList{u"ID"_s,    u"TARİH"_s,   u"İŞLEMTÜRÜ"_s, u"AÇIKLAMA"_s,
                                          u"YATAN"_s, u"ÇEKİLEN"_s, u"KALAN"_s}
                           << false;
}

void TestStatements::headingsPerKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, headings);
    QFETCH(bool, ticks);
    Desk d;
    QVERIFY(d.ready());
    TOdmBankaKartlar b;
    const qint64 bankId = b.KayitEkle(u"B1"_s, u"Banka"_s, u"TL"_s, u"123"_s);
    TOdmKasaKartlar k;
    // The kasa card with code TL must already exist on the desk; its id opens the kasa statement.
    QVERIFY(k.GetByKod(u"TL"_s));
    const qint64 cariId = addCari(u"C1"_s, u"Cari"_s);
    if (kind == u"cari"_s)
        ActCari::Extre(cariId, {});
    else if (kind == u"kasa"_s)
        ActKasa::Extre(k.Id(), {});
    else
        ActBanka::Extre(bankId, {});
    auto *e = d.top<TfExtre>();
    QVERIFY(e);
    QCOMPARE(e->caption(), caption);
    QStringList h;
    for (int c = 0; c < e->gridModel->columnCount(); ++c)
        h << e->gridModel->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(h, headings);
    // The ID column is in the model but hidden in the grid.
    QVERIFY(e->grid->isColumnHidden(TfExtre::ColId));
    QCOMPARE(e->edSMSeb != nullptr, ticks);
    // With no movements, the count cell shows 0.
    QCOMPARE(e->footer->text(TfExtre::ColTs), u"İŞLEM SAYISI: 0"_s);
}

void TestStatements::borclariSec_data()
{
    // Movement strings are "d:amount" or "c:amount". The amount after the colon is used for the
    // debit or the credit, and the whole string becomes the description.
    QTest::addColumn<QStringList>("movements"); // oldest first: "d:amount" debit, "c:amount" credit
    QTest::addColumn<bool>("tickAllFirst");
    QTest::addColumn<QList<int>>("expected"); // newest first
    QTest::addColumn<int>("focus");
    // Balance 150: the 100 fits, the 80 does not, and the 30 stays unticked after it.
    QTest::newRow("150 with 100, 80, 30")
        << QStringList{u"d:30"_s, u"d:80"_s, u"c:60"_s, u"d:100"_s} << false << QList<int>{1, 0, 0, 0} << 0;
    // Debits of 20 and 30 make a balance of 50, so both are ticked.
    QTest::newRow("every debit fits") << QStringList{u"d:20"_s, u"d:30"_s} << false << QList<int>{1, 1} << 1;
    // Select all ticks both rows first. Debit 50 and credit 50 leave a balance of 0, so the debit
    // loses its tick while the credit keeps it.
    QTest::newRow("balance 0 ticks nothing, credits keep theirs")
        << QStringList{u"d:50"_s, u"c:50"_s} << true << QList<int>{1, 0} << 1;
    // A debit of 10 and a credit of 50 leave −40, so nothing is ticked.
    QTest::newRow("negative balance") << QStringList{u"d:10"_s, u"c:50"_s} << false << QList<int>{0, 0} << 0;
}

void TestStatements::borclariSec()
{
    QFETCH(QStringList, movements);
    QFETCH(bool, tickAllFirst);
    QFETCH(QList<int>, expected);
    QFETCH(int, focus);
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Cari"_s);
    int hour = 8;
    for (const QString &m : movements) {
        const QByteArray amount = m.mid(2).toLatin1();
        const bool debit = m.startsWith(u'd');
        // Each movement is one hour later than the one before, from 08, so the order on the
        // statement is fixed.
        addCariHrk(u"C1"_s, u"2013-01-05 %1:00:00"_s.arg(hour++, 2, 10, QChar(u'0')),
                   debit ? amount.constData() : "0", debit ? "0" : amount.constData(), m);
    }
    ActCari::Extre(id, {});
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    if (tickAllFirst)
        e->acSelectAll->trigger();
    e->btBorclariSec->click();
    QCOMPARE(ticks(e), expected);
    QCOMPARE(e->focusedRow(), focus);
}

void TestStatements::selectAllAndNone()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Cari"_s);
    addCariHrk(u"C1"_s, u"2013-01-05 08:00:00"_s, "10", "0", u"a"_s);
    addCariHrk(u"C1"_s, u"2013-01-05 09:00:00"_s, "0", "4", u"b"_s);
    addCariHrk(u"C1"_s, u"2013-01-05 10:00:00"_s, "7", "0", u"c"_s);
    ActCari::Extre(id, {});
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    // The tester checks the model's signals and data while the test ticks and rebuilds it.
    QAbstractItemModelTester tester(e->gridModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(ticks(e), (QList<int>{0, 0, 0}));
    // The balance is 10 − 4 + 7 = 13; the footer shows debits of 17 and credits of 4.
    QCOMPARE(e->FBakiye, money("13"));
    QCOMPARE(e->footer->text(TfExtre::ColTs), u"İŞLEM SAYISI: 3"_s);
    QCOMPARE(e->footer->text(TfExtre::ColBorc), u"17,00"_s);
    QCOMPARE(e->footer->text(TfExtre::ColAlck), u"4,00"_s);
    QCOMPARE(e->footer->text(TfExtre::ColKalan), u"13,00"_s);
    QCOMPARE(e->focusedRow(), 0);
    e->acSelectAll->trigger();
    QCOMPARE(ticks(e), (QList<int>{1, 1, 1}));
    // After select all, the focus goes to the last row.
    QCOMPARE(e->focusedRow(), 2);
    QCOMPARE(e->gridModel->index(1, TfExtre::ColSelected).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    e->acDeselectAll->trigger();
    QCOMPARE(ticks(e), (QList<int>{0, 0, 0}));
    // The user ticks one box by hand; a rebuild clears it.
    QVERIFY(
        e->gridModel->setData(e->gridModel->index(1, TfExtre::ColSelected), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(ticks(e), (QList<int>{0, 1, 0}));
    // acFind rebuilds the statement and clears the hand-set tick, unlike F5 in reloadKeepsTicks.
    e->acFind->trigger();
    QCOMPARE(ticks(e), (QList<int>{0, 0, 0}));
}

void TestStatements::smsFromStatement()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Cari"_s, u"05001234567"_s);
    addCariHrk(u"C1"_s, u"2013-01-05 08:00:00"_s, "30", "0", u"eski"_s);
    addCariHrk(u"C1"_s, u"2013-02-06 09:00:00"_s, "45.5", "0", u"yeni"_s);
    QString phone, text;
    Hatirlatma::setPencere([&](const QString &t, const QString &m) {
        phone = t;
        text = m;
    });
    ActCari::Extre(id, {});
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    // The "Önceki bakiye" box starts checked.
    QVERIFY(e->edSMSeb->isChecked());
    // Ticks row 0, the newer 45,50 debit.
    e->gridModel->setData(e->gridModel->index(0, TfExtre::ColSelected), Qt::Checked, Qt::CheckStateRole);
    e->acSms->trigger();
    Hatirlatma::setPencere({});
    QCOMPARE(phone, u"05001234567"_s);
    // With the previous balance included, the total is the card's balance, 30 + 45,50 = 75,50.
    QCOMPARE(text, u"Sayın mükellefimiz, Son ödemesi 06.02.2013 tarihli yeni 45,50 TL;  Önceki bakiye ile "
                   u"birlikte TOPLAM: 75,50 TL dir."_s);
}

void TestStatements::deleteRestoresBalances()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Cari"_s);
    const Money kasaOnce = kasaBakiye(u"TL"_s);
    // save returns the new operation's id; the collection goes into kasa TL and raises its balance
    // by 100.
    QVERIFY(save(IslemKodu::Borclandir, args("250", u"C1"_s, {}, 0, u"fatura"_s)) > 0);
    QVERIFY(save(IslemKodu::CariTahsilat, args("100", u"C1"_s, u"TL"_s, 0, u"tahsilat"_s)) > 0);
    QCOMPARE(kasaBakiye(u"TL"_s), kasaOnce + money("100"));
    int opener = 0;
    // The opener callback counts how often the statement notifies the screen that opened it.
    ActCari::Extre(id, [&](QObject *) { ++opener; });
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    // The balance is 250 − 100 = 150.
    QCOMPARE(e->FBakiye, money("150"));
    // The collection's row is found by its operation code rather than by position.
    const int row = rowOf(e, IslemKodu::CariTahsilat);
    QVERIFY(row >= 0);
    e->grid->setCurrentIndex(e->gridModel->index(row, TfExtre::ColTs));
    d.rec.answers.push_back(true);
    e->acDelete->trigger();
    QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'\n')));
    QCOMPARE(d.rec.questions, QStringList{u"Bu hesabı silmek istediğinizden emin misiniz?"_s});
    QCOMPARE(e->gridModel->rowCount(), 1);
    // Deleting the collection leaves only the 250 debit, both on the statement and on the card.
    // The kasa returns to its balance before the collection.
    QCOMPARE(e->FBakiye, money("250"));
    QCOMPARE(d.logCount(u"cari extre callback executed"_s), 1);
    TOdmCariKartlar k;
    QVERIFY(k.GetById(id));
    QCOMPARE(k.Bakiye(), money("250"));
    QCOMPARE(kasaBakiye(u"TL"_s), kasaOnce);
    // The opener is not notified while the statement stays open, only once when it closes.
    QCOMPARE(opener, 0);
    d.back();
    QCOMPARE(opener, 1);
}

void TestStatements::deleteOnEmptyStatement()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Cari"_s);
    int opener = 0;
    ActCari::Extre(id, [&](QObject *) { ++opener; });
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    d.rec.answers.push_back(true);
    e->acDelete->trigger();
    QCOMPARE(d.rec.questions, QStringList{u"Bu hesabı silmek istediğinizden emin misiniz?"_s});
    // The question comes first. With no row, the kind of operation to delete is unknown, so
    // nothing is deleted.
    QCOMPARE(d.rec.errors, QStringList{u"Silinecek işlem türü bilinmiyor"_s});
    d.back();
    // Nothing was changed, so the opener is not reloaded.
    QCOMPARE(opener, 0);
}

void TestStatements::changeRebuildsAndKeepsFocus()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Cari"_s);
    const qint64 op = save(IslemKodu::CariTahsilat, args("100", u"C1"_s, u"TL"_s, 0, u"tahsilat"_s));
    QVERIFY(op > 0);
    // The later 500 debit makes the balance 500 − 100 = 400 and puts the collection on the second
    // row.
    addCariHrk(u"C1"_s, u"2014-01-01 10:00:00"_s, "500", "0", u"yeni borç"_s);
    int opener = 0;
    ActCari::Extre(id, [&](QObject *) { ++opener; });
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    // The collection is the older movement, the second row.
    QCOMPARE(rowOf(e, IslemKodu::CariTahsilat), 1);
    // Everything is ticked before the edit, so the rebuild after saving is seen to clear the
    // ticks.
    e->acSelectAll->trigger();
    e->grid->setCurrentIndex(e->gridModel->index(1, TfExtre::ColTs));
    e->acEdit->trigger();
    auto *fis = d.top<TfFis>();
    QVERIFY2(fis, qPrintable(d.rec.errors.join(u'\n')));
    QCOMPARE(fis->FId, op);
    // The amount's text is selected first so the typed 120 replaces it instead of adding to it.
    fis->edTutar->selectAll();
    typeInto(fis->edTutar, u"120"_s);
    fis->acSaveExecute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'\n')));
    QCOMPARE(d.ws->topScreen(), e);
    QCOMPARE(d.logCount(u"cari extre callback executed"_s), 1);
    QCOMPARE(ticks(e), (QList<int>{0, 0}));
    // The edited collection makes the balance 500 − 120 = 380. Focus stays on row 1, which still
    // holds the same operation.
    QCOMPARE(e->FBakiye, money("380"));
    QCOMPARE(e->focusedRow(), 1);
    QCOMPARE(field(e, 1, u"SRCID"_s), op);
    d.back();
    QCOMPARE(opener, 1);
}

void TestStatements::printoutPdf()
{
    // The PDF is checked through the external pdftotext tool, so without it the test is skipped.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        VEZA_SKIP("pdftotext (poppler-utils) is not installed");
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Uzun Extre"_s, u"0212"_s);
    // 130 movements: three pages.
    for (int i = 1; i <= 130; ++i) {
        // Amounts are i × 10 + 0,25 with two decimals. Every third movement (i % 3 == 0) is a
        // credit and the rest are debits, one hour apart.
        const QByteArray amount = QByteArray::number(i * 10 + 0.25, 'f', 2);
        const QDateTime t = QDateTime(QDate(2013, 1, 1), QTime(0, 0)).addSecs(i * 3600);
        addCariHrk(u"C1"_s, t.toString(u"yyyy-MM-dd HH:mm:ss"_s), i % 3 ? amount.constData() : "0",
                   i % 3 ? "0" : amount.constData(), u"Hareket %1"_s.arg(i, 3, 10, QChar(u'0')));
    }
    ActCari::Extre(id, {});
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    const ExtreReport report = e->report();
    QCOMPARE(report.pageCount(), 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"extre.pdf"_s);
    QVERIFY(report.writePdf(pdf));
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    QVERIFY(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The title and the column heading must appear once on each of the three pages.
    QCOMPARE(text.count(u"CARİ HESAP EXTRESİ (TL)"_s), 3);
    QCOMPARE(text.count(u"İŞLEM ZAMANI"_s), 3);
    for (const QString &s : {u"Sayfa: 1/3"_s, u"Sayfa: 2/3"_s, u"Sayfa: 3/3"_s,
                             u"VEZA - Genel Kayıt Sistemi"_s, u"TOPLAM :"_s, u"Uzun Extre"_s})
        QVERIFY2(text.contains(s), qPrintable(s));

    // Newest first, each line with the grid's balance after it.
    const QStringList lines = text.split(u'\n');
    int lastLine = -1;
    const ResultSet *list = e->gridModel->list();
    for (int r = 0; r < list->rowCount(); ++r) {
        const QString ack = list->text(r, list->indexOf(u"ACK"_s));
        int at = -1;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains(ack)) {
                at = i;
                break;
            }
        }
        // Each grid row's text must come after the previous row's, so the printout keeps the
        // grid's newest-first order.
        QVERIFY2(at > lastLine, qPrintable(ack));
        const QString kalan = ExtreReport::tutar(list->money(r, list->indexOf(u"KALAN"_s)));
        // Every printed line ends with that row's running balance, formatted by
        // ExtreReport::tutar.
        QVERIFY2(lines.at(at).trimmed().endsWith(kalan), qPrintable(lines.at(at) + u" / "_s + kalan));
        lastLine = at;
    }
    QVERIFY(text.indexOf(u"Hareket 130"_s) < text.indexOf(u"Hareket 001"_s));
}

void TestStatements::exportXlsx()
{
    Desk d;
    QVERIFY(d.ready());
    TOdmBankaKartlar b;
    const qint64 id = b.KayitEkle(u"B1"_s, u"Vadesiz"_s, u"USD"_s, u"TR12 3456"_s);
    {
        TOdmBankaKartHrk h;
        // Two movements for B1: a deposit of 1234,56 and a later withdrawal of 34,5.
        h.KayitEkle(66049, 1, u"2013-01-05 08:00:00"_s, u"B1"_s, u"yatan"_s, money("1234.56"), Money());
        h.KayitEkle(66050, 2, u"2013-01-06 08:00:00"_s, u"B1"_s, u"çekilen"_s, Money(), money("34.5"));
    }
    ActBanka::Extre(id, {});
    auto *e = d.top<TfExtre>();
    QVERIFY(e);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"extre.xlsx"_s);
    QVERIFY(e->report().writeXlsx(path));
    QString error;
    auto sheet = SpreadsheetReader::openFile(path, &error);
    QVERIFY2(sheet, qPrintable(error));
    // Cells are addressed by row and column as the reader numbers them. The title is on row 1, the
    // account number on row 4 and the column headings on row 6.
    QCOMPARE(sheet->text(1, 1), u"BANKA HESAP HAREKETLERİ (USD)"_s);
    QCOMPARE(sheet->text(4, 1), u"HS.NO."_s);
    QCOMPARE(sheet->text(4, 2), u"TR12 3456"_s);
    const int head = 6;
    QCOMPARE(sheet->text(head, 1), u"İŞLEM ZAMANI"_s);
    QCOMPARE(sheet->text(head, 3), u"ALINAN"_s);
    QCOMPARE(sheet->text(head, 4), u"ÖDENEN"_s);
    // Newest first; amounts are numbers.
    QCOMPARE(sheet->text(head + 1, 1), u"2013-01-06 08:00:00"_s);
    QCOMPARE(sheet->text(head + 1, 2), u"çekilen"_s);
    QCOMPARE(sheet->cellType(head + 1, 4), CellType::Number);
    // decimalText gives the number without grouping or trailing zeros, so 34,50 reads as 34.5.
    QCOMPARE(sheet->decimalText(head + 1, 4), u"34.5"_s);
    // The running balance is 1234.56 − 34.5 = 1200.06.
    QCOMPARE(sheet->decimalText(head + 1, 5), u"1200.06"_s);
    QCOMPARE(sheet->decimalText(head + 2, 3), u"1234.56"_s);
    QCOMPARE(sheet->decimalText(head + 2, 5), u"1234.56"_s);
    // The totals row follows the two movements.
    QCOMPARE(sheet->text(head + 3, 2), u"TOPLAM :"_s);
    QCOMPARE(sheet->decimalText(head + 3, 3), u"1234.56"_s);
    QCOMPARE(sheet->decimalText(head + 3, 4), u"34.5"_s);
    QCOMPARE(sheet->decimalText(head + 3, 5), u"1200.06"_s);
}

// A range shows its days; what came before is the first row, "Devir", and KALAN runs on as in
// the whole statement.
void TestStatements::dateRangeCarriesBalance_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("rows"); // newest first: "ISLEMTURU|ACK|BORC|ALCK|KALAN"
    QTest::addColumn<QString>("balance");
    const QString devir = u"Devir|01.02.2013 öncesinden devir|"_s;
    // February carries 30 + 80 = 110 as one Devir debit, then 110 − 40 = 70 and 70 + 20 = 90. The
    // 23:59:59 movement on the last January day is carried, and the one at midnight after February
    // is left out.
    QTest::newRow("February") << QDate(2013, 2, 1) << QDate(2013, 2, 28)
                              << QStringList{u"Borçlandır|Fatura 2b|20|0|90"_s, u"Borçlandır|Ödeme|0|40|70"_s,
                                             devir + u"110|0|110"_s}
                              << u"90"_s;
    // With no end, the range runs to the card's balance of 90 + 100 = 190.
    QTest::newRow("from February on, the card's balance at the end")
        << QDate(2013, 2, 1) << QDate()
        << QStringList{u"Borçlandır|Fatura 3|100|0|190"_s, u"Borçlandır|Fatura 2b|20|0|90"_s,
                       u"Borçlandır|Ödeme|0|40|70"_s, devir + u"110|0|110"_s}
        << u"190"_s;
    // With no start there is nothing to carry, and January ends on 30 + 80 = 110.
    QTest::newRow("up to January, nothing carried")
        << QDate() << QDate(2013, 1, 31)
        << QStringList{u"Borçlandır|Fatura 2|80|0|110"_s, u"Borçlandır|Fatura 1|30|0|30"_s} << u"110"_s;
    // An empty month shows only the Devir row, carrying the full 190.
    QTest::newRow("a month with nothing in it")
        << QDate(2013, 5, 1) << QDate(2013, 5, 31)
        << QStringList{u"Devir|01.05.2013 öncesinden devir|190|0|190"_s} << u"190"_s;
}

void TestStatements::dateRangeCarriesBalance()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, rows);
    QFETCH(QString, balance);
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Aylık"_s);
    addCariHrk(u"C1"_s, u"2013-01-15 10:00:00"_s, "30", "0", u"Fatura 1"_s);
    addCariHrk(u"C1"_s, u"2013-01-31 23:59:59"_s, "80", "0", u"Fatura 2"_s);
    addCariHrk(u"C1"_s, u"2013-02-10 09:00:00"_s, "0", "40", u"Ödeme"_s);
    addCariHrk(u"C1"_s, u"2013-02-28 18:00:00"_s, "20", "0", u"Fatura 2b"_s);
    addCariHrk(u"C1"_s, u"2013-03-01 00:00:00"_s, "100", "0", u"Fatura 3"_s);
    ActCari::Extre(id, {});
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    QCOMPARE(e->FBakiye, money("190")); // all by default
    // An invalid QDate from the data stands for an open end and is passed as nullopt.
    e->setRange(from.isValid() ? std::optional<QDate>(from) : std::nullopt,
                to.isValid() ? std::optional<QDate>(to) : std::nullopt);
    QStringList got;
    const ResultSet *l = e->gridModel->list();
    for (int r = 0; r < l->rowCount(); ++r)
        got << QStringList{l->text(r, l->indexOf(u"ISLEMTURU"_s)), l->text(r, l->indexOf(u"ACK"_s)),
                           l->money(r, l->indexOf(u"BORC"_s)).toSql(),
                           l->money(r, l->indexOf(u"ALCK"_s)).toSql(),
                           l->money(r, l->indexOf(u"KALAN"_s)).toSql()}
                   .join(u'|');
    QCOMPARE(got, rows);
    // FBakiye and the footer follow the balance at the end of the range, not the card's total.
    QCOMPARE(e->FBakiye, money(balance.toLatin1().constData()));
    QCOMPARE(e->footer->text(TfExtre::ColKalan), ExtreReport::tutar(money(balance.toLatin1().constData())));
    QCOMPARE(e->footer->text(TfExtre::ColTs), u"İŞLEM SAYISI: "_s + QString::number(rows.size()));
    // The printout says which days it shows and ends on the same balance.
    const ExtreReport report = e->report();
    QCOMPARE(report.kartSatirlari.last().first, u"DÖNEM"_s);
    // The carried amount counts among the debits, so debits minus credits equal the range's
    // closing balance.
    QCOMPARE(report.toplamBorc() - report.toplamAlck(), money(balance.toLatin1().constData()));
    // The card's own balance is untouched by the choice of days.
    TOdmCariKartlar k;
    QVERIFY(k.GetById(id));
    QCOMPARE(k.Bakiye(), money("190"));
}

// "Dönem :" → "Bu Ay" shows this month, with the months before carried.
void TestStatements::monthFromTheChoice()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Bu Ay"_s);
    const QDate today = QDate::currentDate();
    // Three days before the first of this month always falls in the previous month.
    const QDate lastMonth = QDate(today.year(), today.month(), 1).addDays(-3);
    addCariHrk(u"C1"_s, lastMonth.toString(u"yyyy-MM-dd"_s) + u" 10:00:00"_s, "50", "0", u"geçen ay"_s);
    addCariHrk(u"C1"_s, today.toString(u"yyyy-MM-dd"_s) + u" 00:00:01"_s, "0", "20", u"bu ay"_s);
    ActCari::Extre(id, {});
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    QCOMPARE(e->edDonem->currentText(), u"Tümü"_s);
    QVERIFY(e->edBaslangic->isEmpty());
    e->edDonem->setCurrentIndex(e->edDonem->findText(u"Bu Ay"_s));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's choice
    // would.
    emit e->edDonem->activated(e->edDonem->currentIndex());
    QCOMPARE(e->rangeFrom(), std::optional<QDate>(QDate(today.year(), today.month(), 1)));
    QCOMPARE(e->edBaslangic->value(), e->rangeFrom());
    QCOMPARE(e->gridModel->rowCount(), 2);
    QCOMPARE(e->gridModel->index(1, TfExtre::ColIslem).data().toString(), u"Devir"_s);
    QCOMPARE(e->gridModel->index(1, TfExtre::ColKalan).data().toString(), u"50,00"_s);
    // The previous month carries 50 as Devir, and this month's credit of 20 leaves 30.
    QCOMPARE(e->gridModel->index(0, TfExtre::ColKalan).data().toString(), u"30,00"_s);
    // Typed dates make it a range of one's own.
    e->edBaslangic->setValue(lastMonth);
    // Finishing the edit of a start date switches the choice to "Tarih Aralığı". From the previous
    // month on, both movements show and nothing is carried.
    emit e->edBaslangic->editingFinished();
    QCOMPARE(e->edDonem->currentText(), u"Tarih Aralığı"_s);
    QCOMPARE(e->gridModel->rowCount(), 2);
    QCOMPARE(e->gridModel->index(1, TfExtre::ColAck).data().toString(), u"geçen ay"_s);
    e->edDonem->setCurrentIndex(e->edDonem->findText(u"Tümü"_s));
    emit e->edDonem->activated(e->edDonem->currentIndex());
    // "Tümü" clears both ends of the range.
    QVERIFY(!e->rangeFrom() && !e->rangeTo());
    QCOMPARE(e->gridModel->rowCount(), 2);
}

// The carried row has no operation behind it: nothing opens or deletes it.
void TestStatements::devirIsNoOperation()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Devirli"_s);
    addCariHrk(u"C1"_s, u"2013-01-15 10:00:00"_s, "30", "0", u"eski"_s);
    addCariHrk(u"C1"_s, u"2013-02-15 10:00:00"_s, "5", "0", u"yeni"_s);
    ActCari::Extre(id, {});
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    // From February on, row 1 is the Devir row carrying the older 30.
    e->setRange(QDate(2013, 2, 1), std::nullopt);
    e->grid->setCurrentIndex(e->gridModel->index(1, TfExtre::ColTs));
    for (QAction *a : {e->acSelect, e->acEdit, e->acDelete}) {
        // The recorder is cleared before each action so each check sees only that action's
        // messages.
        d.rec.clear();
        a->trigger();
        QCOMPARE(d.rec.errors.size(), 1);
        QVERIFY2(d.rec.errors.first().startsWith(u"Devir satırı bir işlem değil"_s),
                 qPrintable(a->objectName()));
        QVERIFY(d.rec.questions.isEmpty());
        QCOMPARE(d.ws->topScreen(), e);
    }
}

// A range that ended before today still reminds of what is owed today: what was paid or owed
// after it counts as the rest of the balance does.
void TestStatements::reminderOfAPastRange_data()
{
    QTest::addColumn<QString>("later"); // "d:amount" debit or "c:amount" credit, in February
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("text");
    // The January range holds the 100 debit. A 100 credit afterwards brings today's balance to 0,
    // so the debit stays unticked and the total is 0,00.
    QTest::newRow("paid since") << u"c:100"_s << QList<int>{0}
                                << u"Sayın mükellefimiz, Son ödemesi  TOPLAM: 0,00 TL dir."_s;
    // A 50 debit afterwards brings today's balance to 150. The January 100 fits and is ticked, and
    // the text totals 150, not the range's closing 100.
    QTest::newRow("owed more since") << u"d:50"_s << QList<int>{1}
                                     << u"Sayın mükellefimiz, Son ödemesi 10.01.2013 tarihli Fatura Ocak "
                                        u"100,00 TL;  Önceki bakiye ile birlikte TOPLAM: 150,00 TL dir."_s;
}

void TestStatements::reminderOfAPastRange()
{
    QFETCH(QString, later);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, text);
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Cari"_s, u"05001234567"_s);
    addCariHrk(u"C1"_s, u"2013-01-10 10:00:00"_s, "100", "0", u"Fatura Ocak"_s);
    const QByteArray amount = later.mid(2).toLatin1();
    const bool debit = later.startsWith(u'd');
    addCariHrk(u"C1"_s, u"2013-02-05 10:00:00"_s, debit ? amount.constData() : "0",
               debit ? "0" : amount.constData(), u"Şubat"_s);
    QString sent;
    Hatirlatma::setPencere([&](const QString &, const QString &m) { sent = m; });
    ActCari::Extre(id, {});
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    // Nothing precedes the range, so there is no Devir row and the one January movement is row 0.
    e->setRange(QDate(2013, 1, 1), QDate(2013, 1, 31));
    e->btBorclariSec->click();
    e->acSms->trigger();
    Hatirlatma::setPencere({});
    QCOMPARE(ticks(e), ticked);
    QCOMPARE(sent, text);
}

// The card could not be read when the statement opened (the phone did not answer): F5 reads it
// and the movements once the phone answers again.
void TestStatements::cardUnreadAtOpeningReadOnF5()
{
    Desk d(TestBackend::Phone);
    if (!d.backend.isReady())
        VEZA_SKIP(qPrintable(d.backend.errorString()));
    QVERIFY(d.ready());
    PhoneEmulator *phone = d.backend.phone();
    // Faults can be injected only through the built-in emulator, so a case on an external server
    // is skipped.
    if (!phone->canInjectFaults())
        VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
    const qint64 id = addCari(u"C1"_s, u"Okunamayan"_s);
    addCariHrk(u"C1"_s, u"2013-01-05 10:00:00"_s, "30", "0", u"borç"_s);
    // The fault is on only while the statement opens and is cleared before the checks.
    QVERIFY(phone->setFault(u"garbage"_s));
    ActCari::Extre(id, {});
    QVERIFY(phone->setFault(u"none"_s));
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    // The failed read reports an error and leaves the statement empty.
    QVERIFY(!d.rec.errors.isEmpty());
    QCOMPARE(e->gridModel->rowCount(), 0);
    // reloadScreen reads both the card and its movements, so the header shows the card's name.
    e->reloadScreen();
    QCOMPARE(e->hdrLbl->text(), u"Okunamayan"_s);
    QCOMPARE(e->gridModel->rowCount(), 1);
    QCOMPARE(e->FBakiye, money("30"));
}

// F5 and coming back rebuild the statement, and the ticks the user set stay on their rows.
void TestStatements::reloadKeepsTicks()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Tikli"_s);
    addCariHrk(u"C1"_s, u"2013-01-05 08:00:00"_s, "10", "0", u"a"_s);
    addCariHrk(u"C1"_s, u"2013-01-05 09:00:00"_s, "7", "0", u"b"_s);
    ActCari::Extre(id, {});
    auto *e = d.top<TfCariExtre>();
    QVERIFY(e);
    // Ticks row 1, the older movement "a"; row 0 is "b".
    e->gridModel->setData(e->gridModel->index(1, TfExtre::ColSelected), Qt::Checked, Qt::CheckStateRole);
    // A newer movement written behind the statement's back moves "a" down to row 2.
    addCariHrk(u"C1"_s, u"2013-01-06 09:00:00"_s, "1", "0", u"another desk"_s);
    QTest::keyClick(e->grid, Qt::Key_F5);
    QCOMPARE(e->gridModel->rowCount(), 3);
    // The tick follows movement "a" to its new row instead of staying at position 1.
    QCOMPARE(ticks(e), (QList<int>{0, 0, 1}));
    // The balance is 10 + 7 + 1 = 18.
    QCOMPARE(e->FBakiye, money("18"));
}

// The moc include after this line is required because TestStatements, declared with Q_OBJECT,
// lives in this .cpp file.
VEZA_TEST_MAIN(TestStatements)
#include "tst_statements.moc"
