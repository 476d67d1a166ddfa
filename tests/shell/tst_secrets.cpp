#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "ShellTestSupport.h"
#include "TempDb.h"
#include "TestMain.h"
#include "accounts/TfMainMenu.h"
#include "data/ActivityLog.h"
#include "data/CreateScript.h"
#include "data/DbError.h"
#include "data/ResultSet.h"
#include "shell/IpAddressEdit.h"
#include "shell/TfDbInfo.h"
#include "shell/TfLogin.h"
#include "shell/TfWorkspace.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Everything the user or the activity log was told.
QString everythingSaid(const MessageRecorder &rec)
{
    return (rec.log + rec.errors + rec.infos + rec.statuses + rec.questions).join(u'\n');
}

// Files of the program folder but the database itself (which keeps the owner row by design)
// that hold the text in UTF-8 or WIN1254: a log file, the settings, anything else written there.
QStringList filesHolding(const QString &folder, const QString &text, const QString &database)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray win = QStringEncoder("windows-1254")(text);
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).canonicalFilePath() == QFileInfo(database).canonicalFilePath())
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        if (bytes.contains(utf8) || bytes.contains(win))
            found << path;
    }
    return found;
}

QString storedPassword()
{
    ResultSet rs;
    DMdb().select(u"select password from dbinfo where id = 1"_s, rs);
    return rs.text(0, 0);
}

} // namespace

// The login password and the database password never show in the activity log, a file or a
// message; the database password is the one of veza.ini.
class TestSecrets : public QObject
{
    Q_OBJECT

private slots:
    void passwordChangeIsNotLogged_data()
    {
        QTest::addColumn<QString>("pass1");
        QTest::addColumn<QString>("pass2");
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << u"Sır'Parola-7ğ"_s << u"Sır'Parola-7ğ"_s << true;
        QTest::newRow("too long, refused by the database")
            << u"ÇokUzunSırParola"_s << u"ÇokUzunSırParola"_s << false;
        QTest::newRow("two different") << u"Birinci-Gizli"_s << u"İkinci-Gizli"_s << false;
    }

    void passwordChangeIsNotLogged()
    {
        QFETCH(QString, pass1);
        QFETCH(QString, pass2);
        QFETCH(bool, saved);
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        // The program keeps its activity log in a file of the program folder too.
        QVERIFY(ActivityLog::setFile(ActivityLog::defaultFile()));
        const auto stopLog = qScopeGuard([] { ActivityLog::setFile(QString()); });
        MessageRecorder rec;
        TfWorkspace ws;
        QVERIFY(activate(&ws));
        ws.btYerel->click();
        QVERIFY(ws.mainMenu());
        QTest::mouseDClick(ws.mainMenu()->hdrLbl, Qt::LeftButton);
        auto *info = qobject_cast<TfDbInfo *>(ws.topScreen());
        QVERIFY(info);
        QPointer<TfDbInfo> guard(info);

        rec.clear();
        info->edPassReq->setChecked(true);
        info->cxCheckBox2->setChecked(true);
        info->edPass1->clear();
        typeText(info->edPass1, pass1);
        info->edPass2->clear();
        typeText(info->edPass2, pass2);
        info->btSave->click();

        if (saved) {
            QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
            QCOMPARE(storedPassword(), pass1);
            // The write itself was logged, with the value masked, in the window and in the file.
            const QString log = rec.log.join(u'\n');
            QVERIFY2(log.contains(u"'***'"_s), qPrintable(log));
            QFile file(ActivityLog::defaultFile());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().contains("'***'"));
        } else {
            QCOMPARE(rec.errors.size(), 1);
            QVERIFY(storedPassword().isEmpty());
        }
        const QString said = everythingSaid(rec);
        QVERIFY2(!said.contains(pass1) && !said.contains(pass2), qPrintable(said));
        DMdb().close();
        QCOMPARE(filesHolding(db.folder(), pass1, db.path()), QStringList());
        QCOMPARE(filesHolding(db.folder(), pass2, db.path()), QStringList());

        if (!saved)
            return;
        // Logging in with it: a wrong try and the right one leave no trace either.
        ws.mainMenu()->btClose->click();
        QVERIFY(ws.isChoosing());
        rec.clear();
        const QString wrong = u"Yanlış-Deneme-5"_s;
        bool wrongRefused = false;
        ModalAnswer answer([&](QWidget *modal) {
            auto *login = qobject_cast<TfLogin *>(modal);
            if (!login)
                return;
            login->edPass1->setText(wrong);
            login->btOk->click();
            wrongRefused = login->isVisible() && rec.errors == QStringList{u"Şifre yanlış."_s};
            login->edPass1->setText(pass1);
            login->btOk->click();
        });
        ws.btYerel->click();
        QVERIFY(answer.ran());
        QVERIFY(wrongRefused);
        QVERIFY(ws.mainMenu());
        const QString loginSaid = everythingSaid(rec);
        QVERIFY2(!loginSaid.contains(pass1) && !loginSaid.contains(wrong), qPrintable(loginSaid));
        ws.close();
    }

    void databasePasswordComesFromTheSettings()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        TempHome home;
        const QString remotePath = server.dataFolder() + u"/VEZAMOBIL.GDB"_s;
        try {
            createDatabase(server.databasePath(u"VEZAMOBIL.GDB"_s), u"plok"_s, u"plok"_s);
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.message()));
        }
        writeIni(u"Database/ServerPort"_s, server.port());
        writeIni(u"Database/RemotePath"_s, remotePath);
        const QString wrong = u"Yanlış-Şifre-4821"_s;
        writeIni(u"Database/Password"_s, wrong);

        QVERIFY(ActivityLog::setFile(ActivityLog::defaultFile()));
        const auto stopLog = qScopeGuard([] { ActivityLog::setFile(QString()); });
        MessageRecorder rec;
        TfWorkspace ws;
        ws.show();
        ws.JvIPAddress1->setText(u"127.0.0.1"_s);
        ws.btSunucu->click();
        QVERIFY(ws.isChoosing());
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY2(
            rec.errors.first().startsWith(u"Veritabanına bağlanılamadı: kullanıcı adı ya da şifre yanlış"_s),
            qPrintable(rec.errors.first()));
        QVERIFY(rec.errors.first().contains(u"Kullanıcı: plok"_s));
        const QString said = everythingSaid(rec);
        QVERIFY2(!said.contains(wrong), qPrintable(said));
        // Only veza.ini holds it: the log file has the failed attempt without it.
        QVERIFY(QFile::exists(ActivityLog::defaultFile()));
        QCOMPARE(filesHolding(home.folder(), wrong, QString()), QStringList{settingsPath()});

        // The right password in veza.ini is all it takes.
        writeIni(u"Database/Password"_s, u"plok"_s);
        rec.clear();
        ws.btSunucu->click();
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        QVERIFY(ws.mainMenu());
        ws.close();
    }
};

VEZA_TEST_MAIN(TestSecrets)
#include "tst_secrets.moc"
