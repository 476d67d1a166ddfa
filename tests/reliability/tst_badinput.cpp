#include "../accounts/AccountsTestSupport.h"
#include "BadInput.h"
#include "PhoneEmulator.h"
#include "TempDb.h"
#include "TestSupport.h"
#include "accounts/TfBankaKart.h"
#include "accounts/TfCariKart.h"
#include "accounts/TfCariKartlar.h"
#include "accounts/TfKasaKart.h"
#include "accounts/TfMainMenu.h"
#include "codes/IslemKodlari.h"
#include "data/DMdb.h"
#include "data/K.h"
#include "data/ResultSet.h"
#include "ledger/TOdmCariIslem.h"
#include "shell/IpAddressEdit.h"
#include "shell/MoneyEdit.h"
#include "shell/ResultSetModel.h"
#include "shell/TfDbInfo.h"
#include "tools/OptionalDateEdit.h"
#include "tools/TfExcelImport.h"
#include "tools/TfSmsSend.h"
#include "vouchers/TfCariTahsilat.h"
#include "vouchers/VoucherOpener.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

// Every entry point that takes text from a user or a file, run through the one table of awkward
// input: what is stored is exactly what was typed, or the user is told why in Turkish and nothing
// is stored; no statement changes shape and nothing crashes.
namespace {

// Every card as "table id code|name", for checking that the other rows stay as they were.
QStringList allCards()
{
    QStringList out;
    for (const char *t : {"carkart", "kaskart", "bankart"}) {
        const QString table = QString::fromLatin1(t);
        const QString kod = table.left(3) + u"kod"_s;
        ResultSet rs;
        DMdb().select(u"select id, %1, adi from %2 order by id"_s.arg(kod, table), rs);
        for (int r = 0; r < rs.rowCount(); ++r)
            out << table + u' ' + rs.text(r, 0) + u' ' + rs.text(r, 1) + u'|' + rs.text(r, 2);
    }
    return out;
}

QString onlyTurkish(const QStringList &errors)
{
    for (const QString &e : errors) {
        if (!looksTurkish(e))
            return e;
    }
    return {};
}

// Types into a field as a user does: character by character; long or unprintable text arrives
// as a paste.
void enter(QLineEdit *w, const QString &text)
{
    w->setFocus(Qt::OtherFocusReason);
    w->selectAll();
    bool printable = text.size() <= 100;
    for (const QChar ch : text)
        printable = printable && ch.isPrint() && !ch.isSurrogate();
    if (!printable) {
        w->insert(text);
        return;
    }
    if (text.isEmpty())
        QTest::keyClick(w, Qt::Key_Delete);
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

bool writeXlsx(const QString &path, const QString &kod, const QString &ack, double tutar)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sayfa1");
    worksheet_write_string(sheet, 1, 0, "HESAP KODU", nullptr);
    worksheet_write_string(sheet, 2, 0, kod.toUtf8().constData(), nullptr);
    worksheet_write_string(sheet, 2, 2, ack.toUtf8().constData(), nullptr);
    worksheet_write_number(sheet, 2, 3, tutar, nullptr);
    return workbook_close(book) == LXW_NO_ERROR;
}

// Rows that still show a fault of the program, skipped with the fault named until it is fixed.
const char *knownFault()
{
    static const QHash<QString, const char *> known{};
    const QString key = QString::fromLatin1(QTest::currentTestFunction()) + u'/' +
                        QString::fromLatin1(QTest::currentDataTag());
    return known.value(key, nullptr);
}

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void cardEditor_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("inCode"); // the text goes into the code field, else the name field
        QTest::addColumn<QString>("text");
        for (const char *kind : {"cari", "kasa", "banka"}) {
            for (bool inCode : {true, false}) {
                for (const BadInput &c : badInputs()) {
                    const QByteArray name =
                        QByteArray(kind) + (inCode ? " code: " : " name: ") + QByteArray(c.name);
                    QTest::newRow(name.constData()) << QString::fromLatin1(kind) << inCode << c.text;
                }
            }
        }
    }
    void cardEditor()
    {
        QFETCH(QString, kind);
        QFETCH(bool, inCode);
        QFETCH(QString, text);
        Desk d;
        QVERIFY(d.ready());
        addCari(u"C1"_s, u"Bir"_s);
        const QStringList before = allCards();
        TfHesapKart *e = kind == u"cari"_s   ? static_cast<TfHesapKart *>(new TfCariKart)
                         : kind == u"kasa"_s ? static_cast<TfHesapKart *>(new TfKasaKart)
                                             : static_cast<TfHesapKart *>(new TfBankaKart);
        d.ws->Dock(e);
        e->doLoad(-1, ScreenMode::Add, {});
        // The fields take at most what their columns hold (15 and 60 characters); the rest of
        // a longer text never gets in.
        const QString kod = (inCode ? text : u"YENİ"_s).left(15);
        const QString adi = (inCode ? u"Deneme"_s : text).left(60);
        enter(e->edKod, inCode ? text : u"YENİ"_s);
        enter(e->edAdi, inCode ? u"Deneme"_s : text);
        QCOMPARE(e->edKod->text(), kod);
        QCOMPARE(e->edAdi->text(), adi);
        QPointer<TfHesapKart> guard(e);
        e->acSaveExecute();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const bool storable = fitsColumn(kod, 15) && fitsColumn(adi, 60) && !kod.isEmpty();
        QStringList after = allCards();
        if (storable) {
            QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'|')));
            QVERIFY(guard.isNull());
            QCOMPARE(after.size(), before.size() + 1);
            for (const QString &line : before)
                after.removeOne(line);
            QCOMPARE(after.size(), 1);
            QVERIFY2(after.first().endsWith(u' ' + kod + u'|' + adi), qPrintable(after.first()));
            return;
        } else {
            QCOMPARE(d.rec.errors.size(), 1);
            QVERIFY2(onlyTurkish(d.rec.errors).isEmpty(), qPrintable(d.rec.errors.first()));
            QVERIFY(!guard.isNull()); // still open with what was typed
            QCOMPARE(e->edKod->text(), kod);
            QCOMPARE(e->edAdi->text(), adi);
        }
        QCOMPARE(after, before);
    }

    void voucherDescription_data() { addBadInputRows(); }
    void voucherDescription()
    {
        QFETCH(QString, text);
        Desk d;
        QVERIFY(d.ready());
        const qint64 c1 = addCari(u"C1"_s, u"Ali"_s);
        QVERIFY(newVoucher(c1, IslemKodu::CariTahsilat, {}));
        auto *v = d.top<TfCariTahsilat>();
        QVERIFY(v);
        enter(v->edTutar, u"100"_s);
        enter(v->edAck, text);
        // The field takes what the book can hold: the cash box's row gets "Ali - " before it.
        const QString kept = text.left(128 - 6);
        QCOMPARE(v->edAck->text(), kept);
        v->acSaveExecute();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        checkVoucher(d, kept, fitsColumn(u"Ali - "_s + kept, 128), Money::fromWhole(100));
    }

    void voucherAmount_data() { addBadInputRows(nullptr, true); }
    void voucherAmount()
    {
        QFETCH(QString, text);
        if (const char *why = knownFault())
            VEZA_SKIP(why);
        QFETCH(QString, amount);
        Desk d;
        QVERIFY(d.ready());
        const qint64 c1 = addCari(u"C1"_s, u"Ali"_s);
        QVERIFY(newVoucher(c1, IslemKodu::CariTahsilat, {}));
        auto *v = d.top<TfCariTahsilat>();
        QVERIFY(v);
        enter(v->edAck, u"tutar denemesi"_s);
        // The amount is typed last and saved with F2 while the cursor is still in it.
        enter(v->edTutar, text);
        QTest::keyClick(v->edTutar, Qt::Key_F2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        checkVoucher(d, u"tutar denemesi"_s, !amount.isEmpty(), Money::parseSql(amount).value_or(Money()));
        // Messages of a field left behind land while this row's recorder still listens.
        if (d.top<TfCariTahsilat>())
            d.top<TfCariTahsilat>()->edAck->setFocus();
        QCoreApplication::processEvents();
    }

    void listSearch_data() { addBadInputRows(); }
    void listSearch()
    {
        QFETCH(QString, text);
        Desk d;
        QVERIFY(d.ready());
        const QStringList names{u"Ayşe %50 Pazar"_s, u"Kaya_Ltd"_s, u"O'Brayn \"Çarşı\" Ltd"_s,
                                u"Okan abcd"_s, QString(60, u'Ş')};
        for (int i = 0; i < names.size(); ++i)
            addCari(u"K%1"_s.arg(i), names.at(i));
        const QStringList before = allCards();
        auto *list = new TfCariKartlar;
        d.ws->Dock(list);
        enter(list->edFind, text);
        list->findChild<QPushButton *>(u"btFind"_s)->click();
        QCOMPARE(allCards(), before);
        if (!fitsColumn(text, 10000)) {
            QCOMPARE(d.rec.errors.size(), 1);
            QVERIFY2(onlyTurkish(d.rec.errors).isEmpty(), qPrintable(d.rec.errors.first()));
            return;
        }
        QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'|')));
        // "%" and "_" stay LIKE wildcards inside the quoted pattern; the names are chosen so that
        // the cases find what a plain, case-insensitive contains would.
        QStringList expected;
        for (const QString &n : names) {
            if (n.contains(text, Qt::CaseInsensitive))
                expected << n;
        }
        QStringList shown;
        for (int r = 0; r < list->gridModel->rowCount(); ++r)
            shown << list->gridModel->index(r, 1).data().toString();
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
    }

    void ownerName_data() { addBadInputRows(); }
    void ownerName()
    {
        QFETCH(QString, text);
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        MessageRecorder rec;
        TfWorkspace ws;
        ws.show();
        ws.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ws));
        ws.btYerel->click();
        QVERIFY(ws.mainMenu());
        QTest::mouseDClick(ws.mainMenu()->hdrLbl, Qt::LeftButton);
        auto *info = qobject_cast<TfDbInfo *>(ws.topScreen());
        QVERIFY(info);
        QPointer<TfDbInfo> guard(info);
        enter(info->edAdi, text);
        // The name field holds at most its column's 60 characters.
        const QString kept = text.left(60);
        QCOMPARE(info->edAdi->text(), kept);
        info->btSave->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ResultSet rs;
        DMdb().select(u"select adi from dbinfo"_s, rs);
        QCOMPARE(rs.rowCount(), 1);
        if (fitsColumn(kept, 60)) {
            QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
            QCOMPARE(rs.text(0, 0), kept);
        } else {
            QVERIFY(!rec.errors.isEmpty());
            QVERIFY2(onlyTurkish(rec.errors).isEmpty(), qPrintable(rec.errors.join(u'|')));
            QCOMPARE(rs.text(0, 0), u"Buraya Adınızı Yazın"_s);
            QVERIFY(!guard.isNull());
        }
    }

    void smsMessage_data() { addBadInputRows(); }
    void smsMessage()
    {
        QFETCH(QString, text);
        if (const char *why = knownFault())
            VEZA_SKIP(why);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("VEZA_HOME");
        qputenv("VEZA_HOME", QFile::encodeName(home.path()));
        auto restore = qScopeGuard([&] { qputenv("VEZA_HOME", oldHome); });
        PhoneEmulator phone;
        if (!phone.isReady())
            VEZA_SKIP(qPrintable(phone.errorString()));
        {
            QSettings s(settingsPath(), QSettings::IniFormat);
            s.setValue(u"Phone/SmsPort"_s, phone.smsPort());
        }
        MessageRecorder rec;
        TfSmsSend w;
        w.edAck->setText(u"05321234567"_s);
        w.setMsg(text);
        w.edSMSSrvIP->setAddress(*IpAddressEdit::parse(phone.host()));
        w.show();
        QTest::mouseClick(w.btSendSMS, Qt::LeftButton);
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QTRY_COMPARE(phone.outbox().size(), 1);
        QCOMPARE(phone.outbox().first().recipient, u"05321234567"_s);
        QCOMPARE(phone.outbox().first().message, w.message());
        // The request to the phone is one line: a line break of the text goes as a blank.
        QString sent = text;
        sent.replace(u"\r\n"_s, u" "_s);
        QCOMPARE(w.message(), sent);
    }

    void spreadsheetCell_data() { addBadInputRows(); }
    void spreadsheetCell()
    {
        QFETCH(QString, text);
        if (const char *why = knownFault())
            VEZA_SKIP(why);
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.xlsx"_s);
        QVERIFY(writeXlsx(path, u"C1"_s, text, 25.5));
        addCari(u"C1"_s, u"Ali"_s);
        const QStringList before = allCards();
        MessageRecorder rec;
        TfExcelImport w;
        w.show();
        w.JvFilenameEdit1->setText(path);
        w.Button1Click();
        QCOMPARE(w.qTmp().rowCount(), 1);
        w.edTarih->setValue(QDate(2013, 1, 5));
        w.Button2Click();
        TOdmCariIslem islem;
        islem.GetAll();
        // A cell the database cannot hold as it is: refused with a message, nothing transferred.
        if (!fitsColumn(text, 128)) {
            QVERIFY(!rec.errors.isEmpty());
            QVERIFY2(onlyTurkish(rec.errors).isEmpty(), qPrintable(rec.errors.join(u'|')));
            QCOMPARE(islem.RecordCount(), 0);
            QCOMPARE(allCards(), before);
            return;
        }
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(islem.RecordCount(), 1);
        QCOMPARE(islem.Ack(), text);
        QCOMPARE(islem.Tutar(), Money::parseSql(u"25.5"_s).value());
    }

    void phoneAnswer_data() { addBadInputRows(); }
    void phoneAnswer()
    {
        QFETCH(QString, text);
        if (const char *why = knownFault())
            VEZA_SKIP(why);
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        MessageRecorder rec;
        // Stored on the phone's side as it is, then read back through the link and the JSON answer.
        be.exec(u"insert into carkart (carkod, adi, bakiye, pb) values ('P1', "_s + quoteSql(text) +
                u", '0', 'TL')"_s);
        be.exec(u"insert into carkart (carkod, adi, bakiye, pb) values ('P2', 'Komşu', '0', 'TL')"_s);
        TOdmCariKartlar m;
        QVERIFY(m.GetByKod(u"P1"_s));
        QCOMPARE(m.Adi(), text);
        m.GetAll();
        QCOMPARE(m.RecordCount(), 2);
        QVERIFY(m.GetByKod(u"P2"_s));
        QCOMPARE(m.Adi(), u"Komşu"_s);
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    }

private:
    // After saving a collection of C1 from the TL box: stored with the given description and
    // amount, or refused with a Turkish message and nothing written.
    void checkVoucher(Desk &d, const QString &ack, bool storable, Money amount)
    {
        TOdmCariIslem islem;
        islem.GetAll();
        TOdmCariKartlar cari;
        QVERIFY(cari.GetByKod(u"C1"_s));
        if (!storable) {
            QVERIFY(!d.rec.errors.isEmpty());
            QVERIFY2(onlyTurkish(d.rec.errors).isEmpty(), qPrintable(d.rec.errors.join(u'|')));
            QCOMPARE(islem.RecordCount(), 0);
            QVERIFY(cari.Bakiye().isZero());
            QVERIFY(d.top<TfCariTahsilat>());
            return;
        }
        QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'|')));
        QCOMPARE(islem.RecordCount(), 1);
        QCOMPARE(islem.Ack(), ack);
        QCOMPARE(islem.Tutar(), amount);
        QCOMPARE(cari.Bakiye(), -amount);
        TOdmCariKartHrk hrk;
        hrk.GetAll(u"C1"_s);
        QCOMPARE(hrk.RecordCount(), 1);
        QCOMPARE(hrk.Alck(), amount);
    }
};

VEZA_TEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
