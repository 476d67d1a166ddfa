#include "MessageRecorder.h"
#include "TempDb.h"
#include "TestSupport.h"
#include "accounts/ExtreGridModel.h"
#include "accounts/TfCariExtre.h"
#include "accounts/TfRaporlar.h"
#include "data/DMdb.h"
#include "data/K.h"
#include "data/ResultSet.h"
#include "ledger/TOdmCariKartlar.h"
#include "posting/IslemKaydi.h"
#include "print/MakbuzReport.h"
#include "print/ReportRenderer.h"
#include "print/TableReport.h"
#include "report/TurkishWords.h"
#include "shell/MenuCommands.h"
#include "tools/ReportPreview.h"
#include "tools/TfRapor.h"
#include "tools/ToolCommands.h"
#include "vouchers/TfCariTahsilat.h"

#include <QProcess>
#include <QStandardPaths>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The report screens behind the reports menu: each button opens its screen, the conditions
// start on this month and reach the report, "Görüntüle" fills the preview, the files are
// written from the prepared pages, and every field's caption is its buddy.
class TestReportScreens : public QObject
{
    Q_OBJECT

    TempDb m_db;

    static qint64 post(int code, const QString &kod, qint64 whole, const QDate &day, const QString &khk = {})
    {
        return postAmount(code, kod, Money::fromWhole(whole), Money::fromWhole(whole), day, khk);
    }
    static qint64 postAmount(int code, const QString &kod, Money tutar, Money sonuc, const QDate &day,
                             const QString &khk)
    {
        IslemKaydi k;
        k.posting.IKod = code;
        k.posting.ATutar = tutar;
        k.posting.ASonuc = sonuc;
        k.posting.AAck = u"fatura 12"_s;
        k.posting.ACarKod = kod;
        k.posting.edKhk = khk;
        k.tarih = day;
        k.saat = QTime(9, 0);
        return islemKaydet(k);
    }

    static QString pdfText(const Report &report, const QString &path)
    {
        QString error;
        if (!ReportRenderer::writePdf(report, path, &error))
            return error;
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static TfRapor *openedScreen()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<TfRapor *>(top); s && s->isVisible())
                return s;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_db.isValid(), qPrintable(m_db.errorString()));
        setDisplayLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Ayşe Çınar"_s, {}, {}, u"TL"_s) > 0);
        QVERIFY(cari.KayitEkle(u"C2"_s, u"Öz Gıda"_s, {}, {}, u"TL"_s) > 0);
        const QDate today = QDate::currentDate();
        QVERIFY(post(IslemKodu::Borclandir, u"C1"_s, 100, today.addDays(-31)) > 0);
        QVERIFY(post(IslemKodu::CariTahsilat, u"C1"_s, 40, today, u"TL"_s) > 0);
        QVERIFY(post(IslemKodu::Alacaklandir, u"C2"_s, 70, today) > 0);
        registerToolCommands();
    }
    void cleanupTestCase() { MenuCommands::clear(); }

    void buttonOpensScreen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("caption");
        QTest::newRow("extre") << "btCariExtre"
                               << "cari-hesap-extreleri"
                               << "Cari Hesap Extreleri";
        QTest::newRow("liste") << "btCariListe"
                               << "cari-hesaplar-listesi"
                               << "Cari Hesaplar Listesi";
        QTest::newRow("tahsilat") << "btTahsilatOdeme"
                                  << "tahsilat-odeme-raporlari"
                                  << "Tahsilat / Ödeme Raporları";
        QTest::newRow("kasa durum") << "btKasaDurum"
                                    << "kasa-durumlari"
                                    << "Kasa Durumları";
        QTest::newRow("kasa liste") << "btKasaListe"
                                    << "kasa-listeleri"
                                    << "Kasa Listeleri";
        QTest::newRow("genel") << "btGenelDurum"
                               << "genel-durum"
                               << "Genel Durum Raporu";
        QTest::newRow("yaşlandırma") << "btCariHesaplar"
                                     << "cari-yaslandirma"
                                     << "Cari Hesaplar Yaşlandırma";
        QTest::newRow("banka") << "btBankaHesap"
                               << "banka-hesaplari"
                               << "Banka Hesapları";
    }
    void buttonOpensScreen()
    {
        QFETCH(QString, button);
        QFETCH(QString, report);
        QFETCH(QString, caption);
        MessageRecorder rec;
        TfRaporlar menu;
        menu.show();
        auto *b = menu.findChild<QPushButton *>(button);
        QVERIFY(b && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        TfRapor *s = openedScreen();
        QVERIFY(s);
        QCOMPARE(s->reportName(), report);
        QCOMPARE(s->caption(), caption);
        // Every field has its caption as buddy; the dates start on this month.
        for (QWidget *field : s->findChildren<QWidget *>()) {
            if (!qobject_cast<QDateEdit *>(field) && !qobject_cast<QComboBox *>(field) &&
                !qobject_cast<QLineEdit *>(field))
                continue;
            if (!field->isVisible() || qobject_cast<QComboBox *>(field->parentWidget()) ||
                qobject_cast<QDateEdit *>(field->parentWidget()))
                continue;
            bool hasBuddy = false;
            for (QLabel *l : s->findChildren<QLabel *>())
                hasBuddy |= l->buddy() == field;
            QVERIFY2(hasBuddy, qPrintable(field->objectName()));
        }
        if (s->edTarih2)
            QCOMPARE(s->edTarih2->date(), QDate::currentDate());
        QCOMPARE(s->kosullar().to, QDate::currentDate());

        QTemporaryDir dir;
        QVERIFY(!s->saveTo(dir.filePath(u"x.pdf"_s)));
        QCOMPARE(rec.errors, QStringList{TfRapor::nothingPreparedText()});
        rec.clear();
        QTest::mouseClick(s->btView, Qt::LeftButton);
        QVERIFY(rec.errors.isEmpty());
        QVERIFY(s->frxPreview->pageCount() >= 1);
        const auto prepared = std::dynamic_pointer_cast<const TableReport>(s->preparedReport());
        QVERIFY(prepared);
        QCOMPARE(prepared->table().name, report);
        QVERIFY(s->saveTo(dir.filePath(u"r.pdf"_s)));
        QVERIFY(s->saveTo(dir.filePath(u"r.xlsx"_s)));
        QVERIFY(s->saveTo(dir.filePath(u"r.png"_s)));
        QVERIFY(QFileInfo(dir.filePath(u"r.pdf"_s)).size() > 0);
        QVERIFY(rec.errors.isEmpty());
        s->close();
    }

    // The conditions reach the report: aging of payables, the list's filters.
    void conditionsReachReport()
    {
        MessageRecorder rec;
        TfRapor aging(u"cari-yaslandirma"_s);
        aging.btViewClick();
        auto t = std::dynamic_pointer_cast<const TableReport>(aging.preparedReport());
        QCOMPARE(t->table().rowCount(), 1);
        QCOMPARE(t->table().sections.at(0).rows.at(0).cells.at(0), ReportValue(u"C1"_s));
        QCOMPARE(t->table().sections.at(0).rows.at(0).cells.at(4),
                 ReportValue(Money::fromWhole(60))); // 31-60
        aging.chk1->setChecked(true);
        aging.btViewClick();
        t = std::dynamic_pointer_cast<const TableReport>(aging.preparedReport());
        QCOMPARE(t->table().rowCount(), 1);
        QCOMPARE(t->table().sections.at(0).rows.at(0).cells.at(0), ReportValue(u"C2"_s));

        TfRapor list(u"cari-hesaplar-listesi"_s);
        list.cbSecim->setCurrentIndex(2); // only creditors
        list.btViewClick();
        t = std::dynamic_pointer_cast<const TableReport>(list.preparedReport());
        QCOMPARE(t->table().rowCount(), 1);
        list.cbSecim->setCurrentIndex(0);
        list.edMetin->setText(u"AYŞE"_s);
        list.btViewClick();
        t = std::dynamic_pointer_cast<const TableReport>(list.preparedReport());
        QCOMPARE(t->table().rowCount(), 1);

        TfRapor range(u"tahsilat-odeme-raporlari"_s);
        range.edTarih1->setDate(QDate::currentDate().addDays(1));
        range.btViewClick();
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY(!range.preparedReport());
    }

    // "Makbuz Yazdır" on a saved collection: the amount in figures and in Turkish words, the
    // cash box, the conversion when the box holds another currency; nothing before saving.
    void receipt_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("tutar");
        QTest::addColumn<QString>("sonuc");
        QTest::addColumn<QString>("words");
        QTest::newRow("TL") << "TL"
                            << "176.82"
                            << "176.82"
                            << "yüz yetmiş altı TL seksen iki kuruş";
        QTest::newRow("USD box") << "USD"
                                 << "10"
                                 << "300"
                                 << "";
    }
    void receipt()
    {
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            VEZA_SKIP("pdftotext (poppler-utils) is not installed");
        QFETCH(QString, box);
        QFETCH(QString, tutar);
        QFETCH(QString, sonuc);
        QFETCH(QString, words);
        MessageRecorder rec;
        TfCariTahsilat fresh;
        QVERIFY(!fresh.makbuzReport());
        QCOMPARE(rec.errors, QStringList{TfCariTahsilat::notSavedText()});
        rec.clear();

        // An account of its own, so the other cases keep their figures.
        const QString hesap = u"M"_s + box;
        TOdmCariKartlar cari0;
        QVERIFY(cari0.KayitEkle(hesap, u"Makbuz Müşterisi"_s, {}, {}, u"TL"_s) > 0);
        const qint64 id = postAmount(IslemKodu::CariTahsilat, hesap, *Money::parseSql(tutar),
                                     *Money::parseSql(sonuc), QDate(2025, 3, 4), box);
        QVERIFY(id > 0);
        TfCariTahsilat v;
        QVERIFY(v.doLoad(IslemKodu::CariTahsilat, id, ScreenMode::View, 0, {}));
        QCOMPARE(v.btMakbuz->text(), u"Makbuz Yazdır"_s);
        const std::unique_ptr<MakbuzReport> r = v.makbuzReport();
        QVERIFY(r);
        // The figures as the movement rows hold them.
        ResultSet cari, kasa;
        DMdb().select(u"select alck from carhrk where srcid = %1"_s.arg(id), cari);
        DMdb().select(u"select borc from kashrk where srcid = %1"_s.arg(id), kasa);
        const Money own = cari.money(0, 0);
        QTemporaryDir dir;
        const QString text = pdfText(*r, dir.filePath(u"makbuz.pdf"_s));
        const QLocale tr(QLocale::Turkish, QLocale::Turkey);
        QStringList parts{u"TAHSİLAT MAKBUZU"_s,     hesap + u" - Makbuz Müşterisi"_s,
                          aPara(own, tr) + u" TL"_s, u"Kasa "_s + box,
                          u"04.03.2025"_s,           u"fatura 12"_s,
                          u"Teslim Alan"_s};
        if (!words.isEmpty())
            parts << words;
        if (box != u"TL")
            parts << aPara(kasa.money(0, 0), tr) + u" USD = "_s + aPara(own, tr) + u" TL"_s;
        for (const QString &part : parts)
            QVERIFY2(text.contains(part), qPrintable(part + u"\n"_s + text));
        QVERIFY(text.simplified().contains(TurkishWords::amount(own).simplified()));
        QVERIFY(rec.errors.isEmpty());
    }

    // The statement's "Makbuz Yazdır" prints the receipt of a collection row and refuses others.
    void receiptFromStatement()
    {
        MessageRecorder rec;
        ResultSet card;
        DMdb().select(u"select id from carkart where carkod = 'C1'"_s, card);
        TfCariExtre e;
        e.doLoad(card.integer(0, 0), {});
        QVERIFY(e.acMakbuz);
        QCOMPARE(e.acMakbuz->text(), u"Makbuz Yazdır"_s);
        const ResultSet *l = e.gridModel->list();
        int tahsilat = -1, borc = -1;
        for (int r = 0; r < e.gridModel->rowCount(); ++r) {
            const qint64 code = l->integer(r, l->indexOf(u"SRCMDL"_s));
            if (code == IslemKodu::CariTahsilat)
                tahsilat = r;
            else if (code == IslemKodu::Borclandir)
                borc = r;
        }
        QVERIFY(tahsilat >= 0 && borc >= 0);
        e.grid->setCurrentIndex(e.gridModel->index(borc, TfExtre::ColTs));
        QVERIFY(!e.focusedReceipt());
        QCOMPARE(rec.errors, QStringList{TfExtre::noReceiptText()});
        rec.clear();
        e.grid->setCurrentIndex(e.gridModel->index(tahsilat, TfExtre::ColTs));
        const std::unique_ptr<MakbuzReport> r = e.focusedReceipt();
        QVERIFY(r);
        const auto lines = r->satirlar();
        QCOMPARE(lines.at(1).second, u"C1 - Ayşe Çınar"_s);
        QCOMPARE(lines.at(3).second, u"kırk TL"_s);
        QVERIFY(rec.errors.isEmpty());
    }
};

QTEST_MAIN(TestReportScreens)
#include "tst_reportscreens.moc"
