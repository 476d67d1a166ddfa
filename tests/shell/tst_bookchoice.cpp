#include "MessageRecorder.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"
#include "data/FbConnection.h"
#include "session/BookSession.h"
#include "shell/IpAddressEdit.h"
#include "shell/TfWorkspace.h"

#include <QCryptographicHash>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestBookChoice : public QObject
{
    Q_OBJECT

private slots:
    void unusableLocalBook_data();
    void unusableLocalBook();
    void handWrittenServerPath_data();
    void handWrittenServerPath();
};

void TestBookChoice::unusableLocalBook_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("lead");
    const QString notBook = u"Dosya bir veritabanı değil ya da bozuk; açılamadı: "_s;
    QTest::newRow("text file") << u"text"_s << notBook;
    QTest::newRow("empty file") << u"empty"_s << notBook;
    QTest::newRow("folder") << u"folder"_s << notBook;
    // The book on a drive that is not mounted now: the link is not a missing book.
    QTest::newRow("link to a missing drive")
        << u"link"_s << u"Veritabanı dosyası bulunamadı ya da açılamadı: "_s;
    QTest::newRow("book of an older engine")
        << u"older"_s << u"Veritabanı dosyası bu programın Firebird sürümüne uymuyor; açılamadı: "_s;
    QTest::newRow("database of another program")
        << u"foreign"_s << u"Seçilen veritabanı bir VEZA veritabanı değil (DBINFO tablosu yok): "_s;
}

void TestBookChoice::unusableLocalBook()
{
    QFETCH(QString, kind);
    QFETCH(QString, lead);
    TempHome home;
    const QString path = home.folder() + u"Data/VEZAMOBIL.GDB"_s;
    QDir().mkpath(home.folder() + u"Data"_s);
    if (kind == u"text"_s) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("bu bir defter degil\n").repeated(400));
    } else if (kind == u"empty"_s) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == u"foreign"_s || kind == u"older"_s) {
        FbConnection db;
        db.create(path, u"plok"_s, u"plok"_s);
        db.detach();
        if (kind == u"older"_s) {
            // The header's on-disk structure version (after the 16-byte page header and the
            // page size) set to 11, as an older engine wrote it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(18));
            QCOMPARE(f.read(2), QByteArray("\x0c\x80", 2));
            QVERIFY(f.seek(18));
            f.write(QByteArray("\x0b\x80", 2));
        }
    } else if (kind == u"link"_s) {
        QVERIFY(QFile::link(home.folder() + u"takili-olmayan-disk/VEZAMOBIL.GDB"_s, path));
    } else {
        QDir().mkpath(path);
    }
    // The engine writes to the header of a database it attaches, so only its size is compared.
    const auto fingerprint = [&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("folder");
        return kind == u"foreign"_s || kind == u"older"_s
                   ? QByteArray::number(f.size())
                   : QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    };
    const QByteArray before = fingerprint();
    MessageRecorder rec;
    rec.answers = {true}; // were a new book offered, it would be taken
    TfWorkspace ws;
    ws.btYerel->click();
    // Told once, in Turkish, with the file named; nothing offered to be made over it.
    QCOMPARE(rec.errors.size(), 1);
    QVERIFY2(rec.errors.first().startsWith(lead + path), qPrintable(rec.errors.first()));
    QVERIFY(rec.questions.isEmpty());
    QVERIFY(ws.isChoosing());
    QVERIFY(!ws.mainMenu());
    QCOMPARE(fingerprint(), before);
    QVERIFY(QFileInfo(path).exists() || QFileInfo(path).isSymLink());
}

void TestBookChoice::handWrittenServerPath_data()
{
    QTest::addColumn<QByteArray>("line"); // as typed into veza.ini
    QTest::addColumn<QString>("meant");
    const QString windows = u"D:\\Korent\\Veza\\Data\\VEZAMOBIL.GDB"_s;
    QTest::newRow("Windows path, single backslashes")
        << QByteArray(R"(RemotePath=D:\Korent\Veza\Data\VEZAMOBIL.GDB)") << windows;
    QTest::newRow("escaped backslashes")
        << QByteArray(R"(RemotePath=D:\\Korent\\Veza\\Data\\VEZAMOBIL.GDB)") << windows;
    QTest::newRow("quoted and escaped")
        << QByteArray(R"(RemotePath="D:\\Veri\\Şirket Defteri.GDB")") << u"D:\\Veri\\Şirket Defteri.GDB"_s;
    QTest::newRow("server path") << QByteArray("RemotePath = /var/lib/firebird/data/VEZAMOBIL.GDB")
                                 << u"/var/lib/firebird/data/VEZAMOBIL.GDB"_s;
}

void TestBookChoice::handWrittenServerPath()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, meant);
    TempHome home;
    {
        // As a text editor on Windows saves it.
        QFile ini(settingsPath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\r\n" + line + "\r\nUser=muhasebe\r\n\r\n[Backup]\r\nKeep=7\r\n");
    }
    MessageRecorder rec;
    DM().gServerIP = u"10.0.0.5"_s;
    QCOMPARE(BookSession::databasePath(), u"10.0.0.5:"_s + meant);
    {
        // Closing the window writes its own section into the same file.
        TfWorkspace ws;
        ws.show();
        ws.JvIPAddress1->setText(u"10.0.0.5"_s);
        ws.close();
    }
    QCOMPARE(BookSession::databasePath(), u"10.0.0.5:"_s + meant);
    QCOMPARE(VezaSettings::dbUser(), u"muhasebe"_s);
    const QSettings s(settingsPath(), QSettings::IniFormat);
    QCOMPARE(s.value(u"Database/RemotePath"_s).toString(), meant);
    QCOMPARE(s.value(u"Backup/Keep"_s).toInt(), 7);
    QCOMPARE(s.value(u"fWorkspace/JvIPAddress1"_s).toInt(), 167772165);
    QVERIFY(rec.errors.isEmpty());
}

VEZA_TEST_MAIN(TestBookChoice)
#include "tst_bookchoice.moc"
