/*
 * Qt Test program that drives the current-account, cash and bank card editors through their
 * widgets and checks the result both on screen and in the stored cards. Most slots build a Desk,
 * seed cards through the ledger classes, then open an editor in one of two ways: by docking it and
 * calling doLoad with an id and a ScreenMode, or through ActCari. The editor is then driven with
 * typed keys, actions and button clicks. Replies to questions are queued on the MessageRecorder
 * before the step that asks, and errors, questions and statuses are read back from it afterwards.
 * Closing and saving delete screens later, so slots flush DeferredDelete events before counting
 * the stack.
 */
#include "AccountsTestSupport.h"
#include "FbTestServer.h"
#include "PhoneEmulator.h"
#include "TestMain.h"
#include "accounts/ActCari.h"
#include "accounts/TfBankaKart.h"
#include "accounts/TfCariKart.h"
#include "accounts/TfCariKartlar.h"
#include "accounts/TfKasaKart.h"
#include "codes/IslemKodlari.h"
#include "data/CreateScript.h"
#include "data/DMdb.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "ledger/TOdmKasaKartlar.h"
#include "ledger/TOdmParaBirimKartlar.h"
#include "shell/MoneyEdit.h"
#include "vouchers/TfFis.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// QTest runs these slots in declaration order, and each slot ending in _data supplies the rows for
// the slot of the same name without that suffix.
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
    void bankOperationsFromEditor_data();
    void bankOperationsFromEditor();
    void closingUnchangedDoesNotRefresh();
    void unsavedChangesAsk_data();
    void unsavedChangesAsk();
    void noQuestionWithoutChanges();
    void viewModeIsReadOnly();
    void typedWorkSurvivesAnOperation();
    void codeTypedBeforeAnOperationStays();
    void unreadCardIsNotOverwritten();
    void fieldsTakeTheirColumnsLength();
    void storedOverLongValueIsNotCut();
    void currencyOnlyDefined();
    void changedAtAnotherDesk_data();
    void changedAtAnotherDesk();
    void changedAtAnotherDeskOnThePhone();
    void movedMeanwhileKeepsCodeAndCurrency_data();
    void movedMeanwhileKeepsCodeAndCurrency();
};

namespace {

// Builds an editor from a row's kind string. Any value other than "cari" or "kasa" gives a bank
// card editor. Callers dock the editor before loading it.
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
    // One row per editor: its kind, the caption expected in Add mode, and whether the right-hand
    // button panel shows. The panel is hidden for the current account and shown for cash and bank.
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
    // An id of -1 with ScreenMode::Add opens an empty card, as the caption and the empty balance
    // below confirm.
    e->doLoad(-1, ScreenMode::Add, {});
    QCOMPARE(e->caption(), title);
    QVERIFY(d.ws->GetFormList().endsWith(title));
    // The default currency is the local one, which Desk sets to TL in DM().YPB before the
    // workspace exists.
    QCOMPARE(e->edPB->currentText(), u"TL"_s);
    QCOMPARE(e->edBakiye->text(), QString());
    QVERIFY(!e->btSave->isHidden());
    QCOMPARE(!e->pnlButtons->isHidden(), rightButtons);
    QCOMPARE(e->focusWidget(), e->edKod);
    // Only the cash card has a sequence field, and a new cash card presets it to 99.
    if (auto *k = qobject_cast<TfKasaKart *>(e))
        QCOMPARE(k->edSiraNo->text(), u"99"_s);
}

void TestEditors::viewMode()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Müşteri"_s);
    // KartGoster opens the card in view mode, with an "İncele" caption, no save button and the
    // right-hand panel shown.
    ActCari::KartGoster(id, {});
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    QCOMPARE(e->caption(), u"Cari Hesap İncele"_s);
    QVERIFY(e->btSave->isHidden());
    QVERIFY(!e->pnlButtons->isHidden());
    // setText goes around whatever stops typing in view mode. So the stored name, not the field,
    // proves that F2 saved nothing and left the editor on top.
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
    // The 42.5 debit is added to C1's balance by addCariHrk. That movement is what locks the code
    // and currency below.
    addCariHrk(u"C1"_s, u"2013-01-05 10:00:00"_s, "42.5", "0", u"borç"_s);
    int called = 0;
    // The callback is counted to prove that a successful save reports back to the opener exactly
    // once.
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
    // The closed editor leaves the stack only when its deferred deletion runs, so the stack is
    // counted after this flush.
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
    // Four of the five rows must fail or pass on the code check alone. An empty code is refused.
    // Adding a card with C1 is refused, and so is changing C2 to C1. Keeping C2's own code is no
    // conflict. Three blanks are taken as a real code, so they are not treated as empty.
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
    // Rows marked existing edit C2 in Change mode; the others add a new card.
    e->doLoad(existing ? c2 : -1, existing ? ScreenMode::Change : ScreenMode::Add, {});
    e->edKod->setText(code);
    e->edAdi->setText(u"Ad"_s);
    e->acSave->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each row expects at most one error message.
    QCOMPARE(d.rec.errors, error.isEmpty() ? QStringList{} : QStringList{error});
    // A refused save leaves the editor open; a good one closes it.
    QCOMPARE(d.stackSize(), error.isEmpty() ? 0 : 1);
    if (code.isEmpty())
        QCOMPARE(e->focusWidget(), e->edKod);
    TOdmCariKartlar m;
    m.GetAll();
    // The setup stores C1 and C2, so there are 2 cards. Only a successful add makes 3, including
    // the all-blank code, which GetByKod then finds as typed.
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
    // Fills `all` with every defined currency code. The editor's combo must list exactly these, in
    // the same order.
    addItemsOnSpinner2ParaBirim(&all);
    auto *e = new TfCariKart;
    d.ws->Dock(e);
    e->doLoad(id, ScreenMode::View, {});
    // Three repeated callbacks must not append the currencies again. The log proves all three ran,
    // and the stored USD stays selected.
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
    // With a single card in the list, selecting opens the editor on that card, as the FId check
    // shows.
    list->acSelect->trigger();
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    QCOMPARE(e->FId, id);
    // Starting an operation from the editor is expected to open a voucher. The recorder's errors
    // are printed if it does not.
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

    // The list refreshes only when the editor above it closes. After that, its model reports the
    // same -250.
    d.back();
    QCOMPARE(d.ws->topScreen(), list);
    QCOMPARE(d.logCount(u"cari kartlar callback executed"_s), 1);
    QCOMPARE(list->model()->Bakiye(), -money("250"));
}

void TestEditors::bankOperationsFromEditor_data()
{
    // The button index counts among the editor's right-hand buttons. Each row tag doubles as that
    // button's expected caption, checked against currentDataTag below.
    QTest::addColumn<int>("button"); // among the right-hand buttons
    QTest::addColumn<int>("code");
    QTest::newRow("Yatırılan") << 1 << IslemKodu::BankaYatan;
    QTest::newRow("Çekilen") << 2 << IslemKodu::BankaCekilen;
    QTest::newRow("Virman") << 3 << IslemKodu::BankaVirman;
}

// The bank account's card starts its operations as the bank list's buttons do.
void TestEditors::bankOperationsFromEditor()
{
    QFETCH(int, button);
    QFETCH(int, code);
    Desk d;
    QVERIFY(d.ready());
    TOdmBankaKartlar b;
    const qint64 id = b.KayitEkle(u"B1"_s, u"Ziraat"_s, u"TL"_s, u"TR01"_s);
    QVERIFY(id > 0);
    auto *e = new TfBankaKart;
    d.ws->Dock(e);
    e->doLoad(id, ScreenMode::View, {});
    QPushButton *bt = e->rightButtons.at(button);
    QCOMPARE(bt->text(), QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(bt->isEnabled());
    bt->click();
    auto *fis = d.top<TfFis>();
    QVERIFY2(fis, qPrintable(d.rec.errors.join(u'|')));
    // The voucher must open with the row's operation code and with the bank card's code already
    // filled in as its account.
    QCOMPARE(fis->FIkod, code);
    QCOMPARE(fis->edCarKod->text(), u"B1"_s);
    QVERIFY(d.rec.errors.isEmpty());
}

void TestEditors::closingUnchangedDoesNotRefresh()
{
    Desk d;
    QVERIFY(d.ready());
    addCari(u"C1"_s, u"Bir"_s);
    auto *list = new TfCariKartlar;
    d.ws->Dock(list);
    // acEdit opens the editor on the list's card. Closing it without a save must leave the list's
    // callback uncalled.
    list->acEdit->trigger();
    QVERIFY(d.top<TfCariKart>());
    d.back();
    QCOMPARE(d.ws->topScreen(), list);
    QCOMPARE(d.logCount(u"cari kartlar callback executed"_s), 0);
}

// Esc on an editor with a typed change asks; Evet saves, Hayır discards, İptal stays.
void TestEditors::unsavedChangesAsk_data()
{
    // Answer values travel as int through the data table and are cast back to Answer in the test.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Evet saves") << int(Answer::Yes) << true << u"Yeni Ad"_s;
    QTest::newRow("Hayır discards") << int(Answer::No) << true << u"Eski Ad"_s;
    QTest::newRow("İptal stays") << int(Answer::Cancel) << false << u"Eski Ad"_s;
}

void TestEditors::unsavedChangesAsk()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Eski Ad"_s);
    int called = 0;
    ActCari::KartEdit(id, [&](QObject *) { ++called; });
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    // Clearing first makes the typed text replace the stored name, so hasChanges turns true.
    e->edAdi->clear();
    typeInto(e->edAdi, u"Yeni Ad"_s);
    QVERIFY(e->hasChanges());
    // A three-way Evet/Hayır/İptal reply is queued on choices, not answers, and before the Esc
    // that asks for it.
    d.rec.choices.push_back(Answer(answer));
    QTest::keyClick(e->edAdi, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(d.rec.questions, QStringList{u"Değişiklikler kaydedilsin mi?"_s});
    QCOMPARE(d.stackSize(), closed ? 0 : 1);
    // Only Evet saves, so only Evet reaches the opener's callback. Hayır and İptal both leave the
    // stored name as it was.
    QCOMPARE(called, Answer(answer) == Answer::Yes ? 1 : 0);
    TOdmCariKartlar m;
    QVERIFY(m.GetById(id));
    QCOMPARE(m.Adi(), stored);
    if (!closed)
        QCOMPARE(e->edAdi->text(), u"Yeni Ad"_s); // the typed work is still there
}

void TestEditors::noQuestionWithoutChanges()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Ad"_s);
    ActCari::KartEdit(id, {});
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    // Typed and typed back: nothing changed.
    typeInto(e->edAdi, u"x"_s);
    // hasChanges must be false after the text is put back. So changes are judged by the values,
    // not by whether typing happened.
    e->edAdi->setText(u"Ad"_s);
    QVERIFY(!e->hasChanges());
    e->btClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(d.rec.questions.isEmpty());
    QCOMPARE(d.stackSize(), 0);

    // A new card with nothing typed closes without a question too.
    ActCari::KartEkle({});
    QVERIFY(d.top<TfCariKart>());
    // A new card with nothing typed is an Add-mode editor with no changes, so closing it must not
    // ask either.
    d.top<TfCariKart>()->btClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(d.rec.questions.isEmpty());
    QCOMPARE(d.stackSize(), 0);
}

void TestEditors::viewModeIsReadOnly()
{
    Desk d;
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Müşteri"_s);
    ActCari::KartGoster(id, {});
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    // All four text fields must be read-only, so the key clicks below cannot alter the name.
    for (QLineEdit *f : {e->edKod, e->edAdi, e->edEposta, e->edTelefon})
        QVERIFY2(f->isReadOnly(), qPrintable(f->objectName()));
    QVERIFY(!e->edPB->isEnabled());
    // Typing does nothing, and leaving asks nothing.
    e->edAdi->setFocus();
    QTest::keyClicks(e->edAdi, u"abc"_s);
    QCOMPARE(e->edAdi->text(), u"Müşteri"_s);
    QVERIFY(!e->hasChanges());
    // The right-hand buttons still open the statement and the operations.
    QVERIFY(e->rightButtons.first()->isEnabled());
    QTest::keyClick(e->edAdi, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(d.rec.questions.isEmpty());
    QCOMPARE(d.stackSize(), 0);
}

// A collection started from a cash card being changed does not throw away what was typed.
void TestEditors::typedWorkSurvivesAnOperation()
{
    Desk d;
    QVERIFY(d.ready());
    TOdmKasaKartlar k;
    // A fresh back-end already holds a cash card with code TL, so it is used here instead of a new
    // one.
    QVERIFY(k.GetByKod(u"TL"_s));
    const qint64 id = k.Id();
    auto *e = new TfKasaKart;
    d.ws->Dock(e);
    e->doLoad(id, ScreenMode::Change, {});
    e->edAdi->clear();
    typeInto(e->edAdi, u"Merkez Kasa"_s);
    // This is a collection on a cash card in Change mode, with the new name typed but not saved.
    e->rightButtons.at(1)->click(); // "Tahsilat"
    auto *fis = d.top<TfFis>();
    QVERIFY2(fis, qPrintable(d.rec.errors.join(u'\n')));
    typeInto(fis->edTutar, u"75"_s);
    fis->acSaveExecute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'\n')));
    QCOMPARE(d.ws->topScreen(), e);
    QCOMPARE(e->edAdi->text(), u"Merkez Kasa"_s);
    // A collection adds to cash, so the balance is +75, unlike the -250 on the current account
    // above. The balance is reloaded while the typed name survives and still counts as a change.
    QCOMPARE(e->edBakiye->money(), money("75"));
    QVERIFY(e->hasChanges());
    // Saving now stores the typed name together with the balance that the operation produced.
    e->acSaveExecute();
    QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'\n')));
    QVERIFY(k.GetById(id));
    QCOMPARE(k.Adi(), u"Merkez Kasa"_s);
    QCOMPARE(k.Bakiye(), money("75"));
}

// A code typed over a card without movements, then an operation started from the editor: the
// operation names the stored code, and the card keeps it.
void TestEditors::codeTypedBeforeAnOperationStays()
{
    Desk d;
    QVERIFY(d.ready());
    TOdmKasaKartlar k;
    // A new cash card K1 with sequence 5 and no movements, so its code field starts enabled, as
    // the next check shows.
    const qint64 id = k.KayitEkle(u"K1"_s, u"Kasa"_s, u"TL"_s, u"5"_s);
    auto *e = new TfKasaKart;
    d.ws->Dock(e);
    e->doLoad(id, ScreenMode::Change, {});
    QVERIFY(e->edKod->isEnabled());
    // The K2 code is typed but never saved. The operation started next must not post under it.
    e->edKod->setText(u"K2"_s);
    e->edAdi->setText(u"Merkez"_s);
    e->rightButtons.at(1)->click(); // "Tahsilat"
    auto *fis = d.top<TfFis>();
    QVERIFY2(fis, qPrintable(d.rec.errors.join(u'\n')));
    typeInto(fis->edTutar, u"75"_s);
    fis->acSaveExecute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(d.ws->topScreen(), e);
    // The posted movement now ties the card, so the code locks and goes back to the stored K1. The
    // later save keeps K1 with one movement.
    QVERIFY(!e->edKod->isEnabled());
    QCOMPARE(e->edKod->text(), u"K1"_s);
    e->acSaveExecute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'\n')));
    QVERIFY(k.GetById(id));
    QCOMPARE(k.Kodu(), u"K1"_s);
    QCOMPARE(k.Adi(), u"Merkez"_s);
    QCOMPARE(k.Bakiye(), money("75"));
    QCOMPARE(k.GetHrkCount(), 1);
}

// The card could not be read when the editor opened (the phone did not answer): what is typed
// into the empty fields is not written over the stored card.
void TestEditors::unreadCardIsNotOverwritten()
{
    Desk d(TestBackend::Phone);
    if (!d.backend.isReady())
        VEZA_SKIP(qPrintable(d.backend.errorString()));
    QVERIFY(d.ready());
    PhoneEmulator *phone = d.backend.phone();
    if (!phone->canInjectFaults())
        VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
    const qint64 id = addCari(u"C1"_s, u"Kayıtlı"_s, u"05551112233"_s);
    // The in-line note says the currencies come through and the card does not. The fault is
    // cleared right after opening, so only the load is hit.
    QVERIFY(phone->setFault(u"garbage"_s, 1)); // the currencies come, the card not
    ActCari::KartEdit(id, {});
    QVERIFY(phone->setFault(u"none"_s));
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    // The failed read gives one error and leaves the fields empty, which is why the stored phone
    // number is missing from edTelefon.
    QCOMPARE(d.rec.errors.size(), 1);
    QVERIFY(e->edTelefon->text().isEmpty());
    e->edKod->setText(u"C1"_s);
    e->edAdi->setText(u"Yeni Ad"_s);
    // The save is refused with a second error and the editor stays open. The stored name and phone
    // are left untouched.
    e->acSaveExecute();
    QCOMPARE(d.rec.errors.size(), 2);
    QCOMPARE(d.stackSize(), 1);
    TOdmCariKartlar m;
    QVERIFY(m.GetById(id));
    QCOMPARE(m.Adi(), u"Kayıtlı"_s);
    QCOMPARE(m.Telefon(), u"05551112233"_s);
}

void TestEditors::fieldsTakeTheirColumnsLength()
{
    Desk d;
    QVERIFY(d.ready());
    auto *e = new TfCariKart;
    d.ws->Dock(e);
    e->doLoad(-1, ScreenMode::Add, {});
    // Each limit follows its column length: 15 for the code, 60 for the name, 80 for email and 30
    // for phone. The code's tooltip states its limit.
    QCOMPARE(e->edKod->maxLength(), 15);
    QCOMPARE(e->edAdi->maxLength(), 60);
    QCOMPARE(e->edEposta->maxLength(), 80);
    QCOMPARE(e->edTelefon->maxLength(), 30);
    QCOMPARE(e->edKod->toolTip(), u"En fazla 15 karakter"_s);
    // Typing 18 characters keeps the first 15, and a status message explains the cut.
    typeInto(e->edKod, u"ŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞ"_s); // 18 typed, 15 taken
    QCOMPARE(e->edKod->text(), QString(15, u'Ş'));
    QVERIFY(!d.rec.statuses.isEmpty());
    QCOMPARE(d.rec.statuses.last(), u"Cari Hesap Kodu en fazla 15 karakter olabilir."_s);
    auto *b = new TfBankaKart;
    d.ws->Dock(b);
    b->doLoad(-1, ScreenMode::Add, {});
    QCOMPARE(b->edHsNo->maxLength(), 128);
}

// A name longer than the column, written by another program on the phone, is shown whole and
// cannot be saved as it is: it is never cut without a word, and never sent to the book.
void TestEditors::storedOverLongValueIsNotCut()
{
    Desk d(TestBackend::Phone);
    if (!d.backend.isReady())
        VEZA_SKIP(qPrintable(d.backend.errorString()));
    QVERIFY(d.ready());
    const QString longName = QString(70, u'Ç');
    // The 70-character name is written straight into the phone's table, past the editor's limit of
    // 60.
    d.backend.exec(u"INSERT INTO carkart (carkod, adi, pb, bakiye) VALUES ('UZUN', '"_s + longName +
                   u"', 'TL', 0)"_s);
    TOdmCariKartlar m;
    QVERIFY(m.GetByKod(u"UZUN"_s));
    const qint64 id = m.Id();
    ActCari::KartEdit(id, {});
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    // The editor must show all 70 characters, so the 60 limit must not have cut the loaded text.
    QCOMPARE(e->edAdi->text(), longName);
    e->edTelefon->setText(u"0532"_s);
    // The save is refused with an error naming both 60 and 70. The phone number typed alongside is
    // not stored either.
    e->acSaveExecute();
    QCOMPARE(d.rec.errors.size(), 1);
    QVERIFY2(d.rec.errors.first().startsWith(u"Ad en fazla 60 karakter olabilir; yazılan 70 karakter."_s),
             qPrintable(d.rec.errors.first()));
    QCOMPARE(d.stackSize(), 1);
    QVERIFY(m.GetById(id));
    QCOMPARE(m.Telefon(), QString());
    // Cut down by the user, it saves.
    e->edAdi->setFocus();
    // The cursor goes to the end, and 20 backspaces leave 50 characters, which fits the 60 limit.
    e->edAdi->setCursorPosition(70);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(e->edAdi, Qt::Key_Backspace);
    QCOMPARE(e->edAdi->maxLength(), 60);
    e->acSaveExecute();
    // The error count staying at 1 means the second save succeeded, and it stores the 50-character
    // name.
    QCOMPARE(d.rec.errors.size(), 1);
    QVERIFY(m.GetById(id));
    QCOMPARE(m.Adi(), QString(50, u'Ç'));
}

void TestEditors::currencyOnlyDefined()
{
    Desk d;
    QVERIFY(d.ready());
    QStringList all;
    addItemsOnSpinner2ParaBirim(&all);
    auto *e = new TfCariKart;
    d.ws->Dock(e);
    e->doLoad(-1, ScreenMode::Add, {});
    // A non-editable combo means the currency can only be picked from the defined list, never
    // typed.
    QVERIFY(!e->edPB->isEditable());
    QStringList listed;
    for (int i = 0; i < e->edPB->count(); ++i)
        listed << e->edPB->itemText(i);
    QCOMPARE(listed, all);
    // A card whose currency row is gone (removed by an older program) still shows its code, but
    // it cannot be chosen anew.
    TOdmParaBirimKartlar pb;
    // Defines DEM with sequence 9 long enough to store a card with it, then deletes the definition
    // so the card names a missing currency.
    const qint64 dem = pb.KayitEkle(u"DEM"_s, u"MARK"_s, 9);
    const qint64 id = addCari(u"C9"_s, u"Eski"_s, {}, u"DEM"_s);
    QVERIFY(pb.deleteById(dem));
    e->doLoad(id, ScreenMode::Change, {});
    // The missing code is still shown, even though the combo list does not contain it.
    QCOMPARE(e->edPB->currentText(), u"DEM"_s);
    e->acSaveExecute();
    QCOMPARE(d.rec.errors, QStringList{u"Para birimi tanımlı değil: \"DEM\". Listedeki para birimlerinden "
                                       "birini seçin."_s});
    // Picking a defined currency clears the refusal, so the next save succeeds with no new error.
    e->edPB->setCurrentIndex(e->edPB->findText(u"TL"_s));
    e->acSaveExecute();
    QCOMPARE(d.rec.errors.size(), 1);
    TOdmCariKartlar m;
    QVERIFY(m.GetById(id));
    QCOMPARE(m.ParaBirimi(), u"TL"_s);
}

// Two desks on one server: the card changed at the other desk since this one opened it is not
// overwritten; the save says so and offers the stored card.
void TestEditors::changedAtAnotherDesk_data()
{
    // reload answers the conflict question. Evet loads the stored card; Hayır keeps the typed
    // values.
    QTest::addColumn<bool>("reload");
    QTest::newRow("reload") << true;
    QTest::newRow("keep mine, then save over") << false;
}

void TestEditors::changedAtAnotherDesk()
{
    QFETCH(bool, reload);
    FbTestServer server;
    // This slot needs a real Firebird server, so it builds its own database and settings instead
    // of using a Desk.
    VEZA_REQUIRE_FB_SERVER(server);
    const QString path = server.databasePath(u"desks.fdb"_s);
    createDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
    MessageRecorder rec;
    DM().DbType = Backend::Firebird;
    DMdb().setDatabaseName(path);
    DM().YPB = u"TL"_s;
    // The card is written to the new database through the DM settings set just above.
    const qint64 id = addCari(u"C1"_s, u"İlk Ad"_s);
    {
        // The workspace lives inside this block, so its screens are gone before the database is
        // closed at the end.
        TfWorkspace ws;
        ws.showPageArea();
        ws.show();
        ActCari::KartEdit(id, {});
        auto *e = qobject_cast<TfCariKart *>(ws.topScreen());
        QVERIFY(e);
        e->edAdi->setText(u"Bu Masanın Adı"_s);

        // The other desk: its own connection, its own commit.
        FbConnection other;
        // A second connection to the same file commits its change to the name and phone before
        // this desk saves.
        other.attach(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
        {
            FbTransaction tr(other);
            other.execute(tr,
                          u"UPDATE carkart SET adi = 'Öteki Masanın Adı', telefon = '0555' WHERE id = "_s +
                              QString::number(id));
            tr.commit();
        }
        // A posting at the other desk moves only the balance: no conflict by itself.
        rec.answers.push_back(reload);
        e->acSaveExecute();
        // The save must ask exactly once, leave the editor on top, and keep the other desk's name
        // in the book.
        QCOMPARE(rec.questions.size(), 1);
        QVERIFY2(rec.questions.first().startsWith(u"Bu kayıt siz açtıktan sonra başka bir bilgisayarda "
                                                  "değiştirilmiş; değişiklikleriniz kaydedilmedi."_s),
                 qPrintable(rec.questions.first()));
        QCOMPARE(ws.topScreen(), e);
        TOdmCariKartlar m;
        QVERIFY(m.GetById(id));
        QCOMPARE(m.Adi(), u"Öteki Masanın Adı"_s);
        if (reload) {
            QCOMPARE(e->edAdi->text(), u"Öteki Masanın Adı"_s);
            QCOMPARE(e->edTelefon->text(), u"0555"_s);
        } else {
            QCOMPARE(e->edAdi->text(), u"Bu Masanın Adı"_s);
            // Seen and kept: the next save writes over it, and nothing more is asked.
            e->acSaveExecute();
            QCOMPARE(rec.questions.size(), 1);
            QVERIFY(m.GetById(id));
            QCOMPARE(m.Adi(), u"Bu Masanın Adı"_s);
        }
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'\n')));
        other.detach();
    }
    DMdb().close();
}

// The phone has no locks, but what was loaded is still compared with what is stored.
void TestEditors::changedAtAnotherDeskOnThePhone()
{
    Desk d(TestBackend::Phone);
    if (!d.backend.isReady())
        VEZA_SKIP(qPrintable(d.backend.errorString()));
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"İlk Ad"_s);
    ActCari::KartEdit(id, {});
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    e->edAdi->setText(u"Bu Masa"_s);
    // The phone's table keys rows by _id. This change happens after the editor loaded the card, so
    // the save finds a conflict.
    d.backend.exec(u"UPDATE carkart SET adi = 'Telefondaki Ad' WHERE _id = "_s + QString::number(id));
    // Evet reloads, so the editor then shows the phone's name, and that name remains stored.
    d.rec.answers.push_back(true);
    e->acSaveExecute();
    QCOMPARE(d.rec.questions.size(), 1);
    QCOMPARE(e->edAdi->text(), u"Telefondaki Ad"_s);
    TOdmCariKartlar m;
    QVERIFY(m.GetById(id));
    QCOMPARE(m.Adi(), u"Telefondaki Ad"_s);
    // A balance moved by a posting is no change of the card.
    m.BakiyeDuzelt(id, money("12"));
    e->edTelefon->setText(u"0212"_s);
    e->acSaveExecute();
    QCOMPARE(d.rec.questions.size(), 1);
    QVERIFY(m.GetById(id));
    QCOMPARE(m.Telefon(), u"0212"_s);
    QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'|')));
}

// The code and currency were free when the card was opened; an operation posted since (at
// another desk) ties them: changing them would leave its movement on no card.
void TestEditors::movedMeanwhileKeepsCodeAndCurrency_data()
{
    QTest::addColumn<int>("kind");
    // The currency case runs only on the database; the phone case changes the code.
    QTest::addColumn<bool>("currency"); // the currency is changed instead of the code
    QTest::newRow("code, database") << int(TestBackend::Firebird) << false;
    QTest::newRow("currency, database") << int(TestBackend::Firebird) << true;
    QTest::newRow("code, phone") << int(TestBackend::Phone) << false;
}

void TestEditors::movedMeanwhileKeepsCodeAndCurrency()
{
    QFETCH(int, kind);
    QFETCH(bool, currency);
    Desk d{TestBackend::Kind(kind)};
    if (!d.backend.isReady())
        VEZA_SKIP(qPrintable(d.backend.errorString()));
    QVERIFY(d.ready());
    const qint64 id = addCari(u"C1"_s, u"Ad"_s);
    ActCari::KartEdit(id, {});
    auto *e = d.top<TfCariKart>();
    QVERIFY(e);
    // The card has no movements yet, so its code is still editable when the editor opens.
    QVERIFY(e->edKod->isEnabled());
    QStringList codes;
    addItemsOnSpinner2ParaBirim(&codes);
    // Removing TL leaves only currencies other than the card's own, so the change is a real one.
    codes.removeAll(u"TL"_s);
    QVERIFY(!codes.isEmpty());
    if (currency)
        e->edPB->setCurrentIndex(e->edPB->findText(codes.first()));
    else
        e->edKod->setText(u"C2"_s);
    e->edAdi->setText(u"Yeni Ad"_s);
    // The 75 debit is posted after the editor loaded the card, standing in for the other desk's
    // posting that ties the code and currency.
    addCariHrk(u"C1"_s, u"2024-03-01 10:00:00"_s, "75", "0", u"borç"_s);
    e->acSaveExecute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One error, the editor still open, and the stored code, currency and name all unchanged: the
    // whole save is refused.
    QCOMPARE(d.rec.errors.size(), 1);
    QCOMPARE(d.stackSize(), 1);
    TOdmCariKartlar m;
    QVERIFY(m.GetById(id));
    QCOMPARE(m.Kodu(), u"C1"_s);
    QCOMPARE(m.ParaBirimi(), u"TL"_s);
    QCOMPARE(m.Adi(), u"Ad"_s);
    // Both are locked back to what the movements name; the rest of the typed work saves.
    QVERIFY(!e->edKod->isEnabled());
    QVERIFY(!e->edPB->isEnabled());
    // Once both fields are locked back, the retry saves only the new name and closes the editor.
    e->acSaveExecute();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(d.rec.errors.size(), 1);
    QCOMPARE(d.stackSize(), 0);
    QVERIFY(m.GetById(id));
    QCOMPARE(m.Kodu(), u"C1"_s);
    QCOMPARE(m.ParaBirimi(), u"TL"_s);
    QCOMPARE(m.Adi(), u"Yeni Ad"_s);
}

VEZA_TEST_MAIN(TestEditors)
#include "tst_editors.moc"
