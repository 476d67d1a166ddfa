#include "AccountsTestSupport.h"
#include "accounts/ActCari.h"
#include "accounts/TfBankaKart.h"
#include "accounts/TfCariKart.h"
#include "accounts/TfCariKartlar.h"
#include "accounts/TfKasaKart.h"
#include "ledger/TOdmParaBirimKartlar.h"
#include "shell/MoneyEdit.h"
#include "vouchers/TfFis.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestEditors : public QObject
{
    Q_OBJECT

private slots:
    void addPresets_data();
    void addPresets();
    void viewMode();
    void locksWithMovements();
    void codeChecks_data();
    void codeChecks();
    void currencyListedOnce();
    void collectionFromEditorReloads();
    void closingUnchangedDoesNotRefresh();
};

namespace {

TfHesapKart *makeEditor(const QString &kind)
{
    if (kind == u"cari"_s)
        return new TfCariKart;
    if (kind == u"kasa"_s)
        return new TfKasaKart;
    return new TfBankaKart;
}

} // namespace

void TestEditors::addPresets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("rightButtons");
    QTest::newRow("cari") << u"cari"_s << u"Cari Hesap Ekle"_s << false;
    QTest::newRow("kasa") << u"kasa"_s << u"Kasa Kartı Ekle"_s << true;
    QTest::newRow("banka") << u"banka"_s << u"Banka Hesabı Ekle"_s << true;
}

void TestEditors::addPresets()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(bool, rightButtons);
    Desk d;
    QVERIFY(d.ready());
    TfHesapKart *e = makeEditor(kind);
    d.ws->Dock(e);
    e->doLoad(-1, ScreenMode::Add, {});
    QCOMPARE(e->caption(), title);
    QVERIFY(d.ws->GetFormList().endsWith(title));
    QCOMPARE(e->edPB->currentText(), u"TL"_s);
    QCOMPARE(e->edBakiye->text(), QString());
    QVERIFY(!e->btSave->isHidden());
    QCOMPARE(!e->pnlButtons->isHidden(), rightButtons);
    QCOMPARE(e->focusWidget(), e->edKod);
    if (auto *k = qobject_cast<TfKasaKart *>(e))
        QCOMPARE(k->edSiraNo->text(), u"99"_s);
}

void TestEditors::viewMode()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Müşteri"_s);
    ActCari::KartGoster(id, {});
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    QCOMPARE(e->caption(), u"Cari Hesap İncele"_s);
    QVERIFY(e->btSave->isHidden());
    QVERIFY(!e->pnlButtons->isHidden());
    e->edAdi->setText(u"Değişti"_s);
    QTest::keyClick(e->edAdi, Qt::Key_F2);
    TOdmCariKartlar m;
    QVERIFY(m.GetById(id));
    QCOMPARE(m.Adi(), u"Müşteri"_s);
    QCOMPARE(d.ws->topScreen(), e);
}

void TestEditors::locksWithMovements()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Hareketli"_s);
    addCariHrk(u"C1"_s, u"2013-01-05 10:00:00"_s, "42.5", "0", u"borç"_s);
    int called = 0;
    ActCari::KartEdit(id, [&](QObject *) { ++called; });
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    QCOMPARE(e->caption(), u"Cari Hesap Değiştir"_s);
    QVERIFY(!e->edKod->isEnabled());
    QVERIFY(!e->edPB->isEnabled());
    QCOMPARE(e->focusWidget(), e->edAdi);
    QCOMPARE(e->edBakiye->money(), money("42.5"));
    QVERIFY(e->pnlButtons->isHidden());
    e->edAdi->setText(u"Yeni Ad"_s);
    QTest::keyClick(e->edAdi, Qt::Key_F2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(called, 1);
    QCOMPARE(d.stackSize(), 0);
    TOdmCariKartlar m;
    QVERIFY(m.GetById(id));
    QCOMPARE(m.Adi(), u"Yeni Ad"_s);
    QCOMPARE(m.Kodu(), u"C1"_s);
}

void TestEditors::codeChecks_data()
{
    QTest::addColumn<bool>("existing"); // change the card C2 instead of adding one
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << false << QString() << u"Hesap Kodu boş olamaz."_s;
    QTest::newRow("new with a used code")
        << false << u"C1"_s << u"Bu kod daha önce kayıt yapılmış. Farklı bir kod ile kayıt yapın."_s;
    QTest::newRow("changed to another card's code")
        << true << u"C1"_s << u"Bu kod başka bir hesap için kullanılmış. Farklı bir kod ile kayıt yapın."_s;
    QTest::newRow("unchanged code is no conflict") << true << u"C2"_s << QString();
    QTest::newRow("blanks are a code") << false << u"   "_s << QString();
}

void TestEditors::codeChecks()
{
    QFETCH(bool, existing);
    QFETCH(QString, code);
    QFETCH(QString, error);
    Desk d;
    QVERIFY(d.ready());
    addCari(u"C1"_s, u"Bir"_s);
    const qint64 c2 = addCari(u"C2"_s, u"İki"_s);
    auto *e = new TfCariKart;
    d.ws->Dock(e);
    e->doLoad(existing ? c2 : -1, existing ? ScreenMode::Change : ScreenMode::Add, {});
    e->edKod->setText(code);
    e->edAdi->setText(u"Ad"_s);
    e->acSave->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(d.rec.errors, error.isEmpty() ? QStringList{} : QStringList{error});
    // A refused save leaves the editor open; a good one closes it.
    QCOMPARE(d.stackSize(), error.isEmpty() ? 0 : 1);
    if (code.isEmpty())
        QCOMPARE(e->focusWidget(), e->edKod);
    TOdmCariKartlar m;
    m.GetAll();
    QCOMPARE(m.RecordCount(), (!existing && error.isEmpty()) ? 3 : 2);
    if (!existing && error.isEmpty())
        QVERIFY(m.GetByKod(code));
}

void TestEditors::currencyListedOnce()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Bir"_s, {}, u"USD"_s);
    QStringList all;
    addItemsOnSpinner2ParaBirim(&all);
    auto *e = new TfCariKart;
    d.ws->Dock(e);
    e->doLoad(id, ScreenMode::View, {});
    for (int i = 0; i < 3; ++i)
        e->KartCallBack(nullptr);
    QStringList listed;
    for (int i = 0; i < e->edPB->count(); ++i)
        listed << e->edPB->itemText(i);
    QCOMPARE(listed, all);
    QCOMPARE(e->edPB->currentText(), u"USD"_s);
    QCOMPARE(d.logCount(u"cari kart callback executed"_s), 3);
    QVERIFY(e->FCallBackReq);
}

void TestEditors::collectionFromEditorReloads()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Tahsilatlı"_s);
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    list->acSelect->trigger();
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    QCOMPARE(e->FId, id);
    e->rightButtons.at(1)->click(); // "Tahsilat"
    auto *fis = d.top<TfFis>();
    QVERIFY2(fis, qPrintable(d.rec.errors.join(u'\n')));
    typeInto(fis->edTutar, u"250"_s);
    fis->acSaveExecute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'\n')));
    QCOMPARE(d.ws->topScreen(), e);
    // A collection is a credit on the current account.
    QCOMPARE(e->edBakiye->money(), -money("250"));
    QCOMPARE(d.logCount(u"cari kart callback executed"_s), 1);
    QCOMPARE(d.logCount(u"cari kartlar callback executed"_s), 0);

    d.back();
    QCOMPARE(d.ws->topScreen(), list);
    QCOMPARE(d.logCount(u"cari kartlar callback executed"_s), 1);
    QCOMPARE(list->model()->Bakiye(), -money("250"));
}

void TestEditors::closingUnchangedDoesNotRefresh()
{
    Desk d;
    QVERIFY(d.ready());
    addCari(u"C1"_s, u"Bir"_s);
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    list->acEdit->trigger();
    QVERIFY(d.top<TfCariKart>());
    d.back();
    QCOMPARE(d.ws->topScreen(), list);
    QCOMPARE(d.logCount(u"cari kartlar callback executed"_s), 0);
}

QTEST_MAIN(TestEditors)
#include "tst_editors.moc"
