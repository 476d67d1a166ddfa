/*
 * Drives the start window through its choice buttons (local book, phone, server, demonstration
 * server) and checks what each path leaves behind. It looks at the recorded messages, the shared
 * DM() state (back-end type, server address and port, local currency, version read from the
 * phone), the database name and connection, and whether the main menu replaced the choice. Each
 * test first builds a TempHome or TempDb, so the workspace finds its ini and book in a throwaway
 * folder. A MessageRecorder made before the window collects errors, questions, statuses and the
 * activity log, and its answers list supplies the yes/no replies. PhoneEmulator and FbTestServer
 * give the phone and server connections, and writeIni points the workspace at their ports before
 * the connecting button is pressed.
 */
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "PhoneEmulator.h"
#include "ShellTestSupport.h"
#include "TempDb.h"
#include "TestSupport.h"
#include "accounts/TfMainMenu.h"
#include "data/CreateScript.h"
#include "data/DbError.h"
#include "data/ResultSet.h"
#include "data/TdsHelper.h"
#include "shell/IpAddressEdit.h"
#include "shell/ResultSetModel.h"
#include "shell/TfDbInfo.h"
#include "shell/TfLogin.h"
#include "shell/TfWorkspace.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Collects one column of the main menu's cash-box model as display text, top row first; tests
// compare whole columns, so row order and row count matter too, and a blank cell comes back as an
// empty string.
QStringList gridColumn(const TfMainMenu *menu, int column)
{
    QStringList out;
    const auto *m = menu->kasaModel;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

// Listening on port 0 lets the system pick a free loopback port; the server closes when it goes
// out of scope, so a later connection to the returned port finds no listener.
quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort(); // nobody listens once `s` is gone
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data fills the table that QFETCH reads
// in the slot of the same name, which then runs once per row.
class TestWorkspace : public QObject
{
    Q_OBJECT

private slots:
    void startsOnTheChoice();
    void databasePathRule_data();
    void databasePathRule();
    void placeholderAddressesSendNothing_data();
    void placeholderAddressesSendNothing();
    void localNoCreatesNothing();
    void localCreationBrokenOffLeavesNoBook();
    void localYesCreatesThenBackAndPhone();
    void phoneOfAnotherVersionIsRefused();
    void phoneNotAnswering();
    void phoneLostAtTheVersionCheck_data();
    void phoneLostAtTheVersionCheck();
    void loginWhenRequired_data();
    void loginWhenRequired();
    void localCurrencyOnlyWhenExactlyOne_data();
    void localCurrencyOnlyWhenExactlyOne();
    void serverOnLoopbackAndDemonstration();
    void settingsWrittenOnCloseReadOnOpen();
};

// A fresh window must open on the choice with a fixed size (minimum equals maximum, so it cannot
// be resized), the preset addresses in both fields and Firebird selected, while the shared server
// address and local currency are still empty.
void TestWorkspace::startsOnTheChoice()
{
    TempHome home;
    MessageRecorder rec;
    TfWorkspace ws;
    QVERIFY(ws.isChoosing());
    QCOMPARE(ws.windowTitle(), u"VEZA - Korent Yazılım Genel Kayıt Sistemi"_s);
    QCOMPARE(ws.size(), QSize(1000, 700));
    QCOMPARE(ws.minimumSize(), ws.maximumSize());
    QCOMPARE(ws.JvIPAddress2->text(), u"192.168.1.0"_s);
    QCOMPARE(ws.JvIPAddress1->text(), u"0.0.0.0"_s);
    QCOMPARE(ws.lblKlasor->text(), u"Klasör: "_s + home.folder());
    QCOMPARE(ws.lblVersion->text(), u"V:1.19c"_s);
    QCOMPARE(ws.statusPanel0->text(), u"VEZA V:1.19c"_s);
    QCOMPARE(ws.hdrLbl->text(), u"Ana Menü"_s);
    QCOMPARE(DM().DbType, Backend::Firebird);
    QVERIFY(DM().gServerIP.isEmpty() && DM().YPB.isEmpty());
}

void TestWorkspace::databasePathRule_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");     // veza.ini [Database] ServerPort
    QTest::addColumn<QString>("expected"); // "<home>" stands for the program folder
    QTest::newRow("this computer") << QString() << QString() << u"<home>Data/VEZAMOBIL.GDB"_s;
    QTest::newRow("another computer")
        << u"10.0.0.5"_s << QString() << u"10.0.0.5:D:\\Korent\\Veza\\Data\\VEZAMOBIL.GDB"_s;
    QTest::newRow("private port") << u"127.0.0.1"_s << u"3055"_s
                                  << u"127.0.0.1/3055:D:\\Korent\\Veza\\Data\\VEZAMOBIL.GDB"_s;
}

// Only selecting the back-end is tested here: the database name must follow the rule in the table,
// and no connection may be opened.
void TestWorkspace::databasePathRule()
{
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, expected);
    TempHome home;
    // The ini port is written only when the row gives one, so the other rows show the name without
    // a port part.
    if (!port.isEmpty())
        writeIni(u"Database/ServerPort"_s, port);
    // The expected names show that the server address is taken from the shared DM() state, so it
    // is set there before the window exists.
    DM().gServerIP = server;
    TfWorkspace ws;
    ws.SelectBackEnd(Backend::Firebird);
    // TempHome's folder differs from run to run, so the placeholder is replaced only now; "Data"
    // follows it directly, which means the folder string ends with a separator.
    expected.replace(u"<home>"_s, home.folder());
    QCOMPARE(DMdb().databaseName(), expected);
    QCOMPARE(DM().DbType, Backend::Firebird);
    QVERIFY(!DMdb().isConnected());
}

void TestWorkspace::placeholderAddressesSendNothing_data()
{
    QTest::addColumn<bool>("phone");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    const QString phoneMsg = u"Mobil cihazın IP adresini kontrol edin"_s;
    const QString serverMsg = u"Sunucunun IP adresini kontrol edin"_s;
    // A preset address, one with only three parts and an empty server field must each be refused
    // before any connection, with the message that belongs to the pressed button.
    QTest::newRow("phone preset") << true << u"192.168.1.0"_s << phoneMsg;
    QTest::newRow("phone incomplete") << true << u"127.0.0"_s << phoneMsg;
    QTest::newRow("server preset") << false << u"0.0.0.0"_s << serverMsg;
    QTest::newRow("server empty") << false << QString() << serverMsg;
}

void TestWorkspace::placeholderAddressesSendNothing()
{
    QFETCH(bool, phone);
    QFETCH(QString, address);
    QFETCH(QString, message);
    TempHome home;
    // The emulator is started and its port written so that a wrongly accepted address could
    // actually connect; the log and state checks below then show that nothing was sent.
    PhoneEmulator emu;
    QVERIFY2(emu.isReady(), qPrintable(emu.errorString()));
    writeIni(u"Phone/SqlPort"_s, emu.sqlPort());
    MessageRecorder rec;
    TfWorkspace ws;
    (phone ? ws.JvIPAddress2 : ws.JvIPAddress1)->setText(address);
    (phone ? ws.btTelefon : ws.btSunucu)->click();
    // Exactly one error, and it is the one for the pressed button, not the other button's.
    QCOMPARE(rec.errors, QStringList{message});
    // The log holds the shown error only: no statement was sent anywhere, nor started.
    QCOMPARE(rec.log.size(), 1);
    QVERIFY(rec.log.first().endsWith(u"HATA: "_s + message));
    // No status message was shown either.
    QVERIFY(rec.statuses.isEmpty());
    QVERIFY(DM().gServerIP.isEmpty());
    QVERIFY(DM().gAver.isEmpty()); // no greeting was ever read
    QVERIFY(ws.isChoosing());
}

// Answering no to the create question must leave the folder as it was: not even the Data directory
// is made, yet the local database name is already set.
void TestWorkspace::localNoCreatesNothing()
{
    TempHome home;
    MessageRecorder rec;
    rec.answers = {false};
    TfWorkspace ws;
    ws.btYerel->click();
    // The question is asked exactly once.
    QCOMPARE(rec.questions, QStringList{u"Veritabanı bulunamadı, yeni bir veritabanı oluşturulsun mu?"_s});
    QVERIFY(!QFileInfo::exists(home.folder() + u"Data"_s));
    QVERIFY(ws.isChoosing());
    QVERIFY(rec.errors.isEmpty());
    QCOMPARE(DMdb().databaseName(), home.folder() + u"Data/VEZAMOBIL.GDB"_s);
}

// The new book cannot be written whole (the file may not grow so far, as on a full disk): the
// half-made file goes and the user is told that the creation failed, so the next press creates
// the book instead of finding a file that is none.
void TestWorkspace::localCreationBrokenOffLeavesNoBook()
{
    TempHome home;
    MessageRecorder rec;
    // The single yes answers the create question that the first press asks.
    rec.answers = {true};
    TfWorkspace ws;
    ws.show();
    const QString book = home.folder() + u"Data/VEZAMOBIL.GDB"_s;
    {
        // Room for the engine's lock table (1 MB), not for the whole book.
        rlimit saved{};
        // The current limit is saved so it can be restored right after the click; the limit
        // applies to the whole test process.
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // With SIGXFSZ ignored, a write past the limit fails with an error (EFBIG) instead of the
        // signal ending the test process; the old handler is put back after the click.
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = saved;
        // Only the soft limit is lowered, to 1024*1024 + 64*1024 = 1114112 bytes; the hard limit
        // stays as it was, so the saved soft limit can be set back without privileges.
        tight.rlim_cur = 1024 * 1024 + 64 * 1024;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &tight) == 0);
        ws.btYerel->click();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, oldHandler);
    }
    // Only the start is compared: the full path of the book and a newline; the text after that
    // comes from the database engine.
    QCOMPARE(rec.errors.size(), 1);
    QVERIFY2(rec.errors.first().startsWith(u"Veritabanı oluşturulamadı: %1\n"_s.arg(book)),
             qPrintable(rec.errors.first()));
    QVERIFY(!QFileInfo::exists(book));
    QVERIFY(ws.isChoosing());

    rec.clear();
    // The answer list is filled again after clear, ready for the create question that the second
    // press asks.
    rec.answers = {true};
    ws.btYerel->click();
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    QVERIFY(ws.mainMenu());
}

// A yes creates Data and the book, opens the main menu as the only screen in frmlist, and takes
// the window title from the new book's name; the seed data makes TL the local currency.
void TestWorkspace::localYesCreatesThenBackAndPhone()
{
    TempHome home;
    MessageRecorder rec;
    rec.answers = {true};
    TfWorkspace ws;
    ws.show();
    ws.btYerel->click();
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    QVERIFY(QFileInfo(home.folder() + u"Data"_s).isDir());
    QVERIFY(QFileInfo::exists(home.folder() + u"Data/VEZAMOBIL.GDB"_s));
    QVERIFY(!ws.isChoosing());

    TfMainMenu *menu = ws.mainMenu();
    QVERIFY(menu);
    QCOMPARE(ws.frmlist(), QList<TaaKart *>{menu});
    // The window title, the application title and the menu header all show the book's name, while
    // the workspace's own header stays "Ana Menü".
    QCOMPARE(ws.windowTitle(), u"Buraya Adınızı Yazın"_s);
    QCOMPARE(TfWorkspace::applicationTitle(), u"Buraya Adınızı Yazın"_s);
    QCOMPARE(menu->hdrLbl->text(), u"Buraya Adınızı Yazın"_s);
    QCOMPARE(ws.hdrLbl->text(), u"Ana Menü"_s);
    QCOMPARE(DM().YPB, u"TL"_s);
    // The seed cash boxes in display order, with empty (zero) balances; no server line locally.
    QCOMPARE(gridColumn(menu, 0), (QStringList{u"TL"_s, u"USD"_s, u"EUR"_s, u"ALT"_s}));
    QCOMPARE(gridColumn(menu, 1), (QStringList{QString(), QString(), QString(), QString()}));
    QVERIFY(menu->lblSunucu->isHidden() && menu->edSunucu->isHidden());

    // The main menu does not answer Esc; its "< Geri" goes back to the choice and closes it.
    QTest::keyClick(&ws, Qt::Key_Escape);
    QVERIFY(ws.mainMenu());
    // A QPointer turns null when the menu object is deleted; the deletion can happen after the
    // click returns, so QTRY_VERIFY keeps the event loop running until it does.
    QPointer<TfMainMenu> oldMenu = menu;
    menu->btClose->click();
    QVERIFY(ws.isChoosing());
    QVERIFY(!ws.mainMenu());
    QVERIFY(ws.frmlist().isEmpty());
    QTRY_VERIFY(oldMenu.isNull());
    // Going back keeps the local connection open; only choosing the phone closes it.
    QVERIFY(DMdb().isConnected());

    // Now the phone: every query goes there and the database connection is closed.
    PhoneEmulator emu;
    QVERIFY2(emu.isReady(), qPrintable(emu.errorString()));
    // The phone port is read from the ini when the button is pressed, so writing it after the
    // window was created still takes effect.
    writeIni(u"Phone/SqlPort"_s, emu.sqlPort());
    ws.JvIPAddress2->setText(u"127.0.0.1"_s);
    rec.clear();
    ws.btTelefon->click();
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    QCOMPARE(DM().DbType, Backend::Phone);
    QCOMPARE(DM().gServerIP, u"127.0.0.1"_s);
    // The port is kept as text, the emulator's port number written out in decimal.
    QCOMPARE(DM().gServerPort, QString::number(emu.sqlPort()));
    // This is the version the emulator reports; any other version is refused, as the next test
    // shows.
    QCOMPARE(DM().gAver, u"V:1.19"_s);
    QVERIFY(!DMdb().isConnected());
    // The phone gets a newly built main menu, not the one that was closed, and it shows the
    // address in the server field.
    QVERIFY(ws.mainMenu() && ws.mainMenu() != oldMenu);
    QVERIFY(!ws.mainMenu()->edSunucu->isHidden());
    QCOMPARE(ws.mainMenu()->edSunucu->text(), u"127.0.0.1"_s);
    QCOMPARE(gridColumn(ws.mainMenu(), 0), (QStringList{u"TL"_s, u"USD"_s, u"EUR"_s, u"ALT"_s}));
}

// An emulator set to an older version must be refused with the update message; the version that
// was read still stays in gAver, and the window stays on the choice.
void TestWorkspace::phoneOfAnotherVersionIsRefused()
{
    TempHome home;
    PhoneEmulator::Options o;
    o.version = u"V:1.18"_s;
    PhoneEmulator emu(o);
    QVERIFY2(emu.isReady(), qPrintable(emu.errorString()));
    // An outside phone reports its own version, which cannot be set, so the case is skipped.
    if (emu.isExternal())
        VEZA_SKIP_DECLARED("an outside phone has its own version");
    writeIni(u"Phone/SqlPort"_s, emu.sqlPort());
    MessageRecorder rec;
    TfWorkspace ws;
    ws.JvIPAddress2->setText(u"127.0.0.1"_s);
    ws.btTelefon->click();
    QCOMPARE(rec.errors, QStringList{u"Sürüm hatası. programınızı güncelleyin"_s});
    QCOMPARE(DM().gAver, u"V:1.18"_s);
    QVERIFY(ws.isChoosing());
    QVERIFY(!ws.mainMenu());
}

void TestWorkspace::phoneNotAnswering()
{
    TempHome home;
    // Nothing listens on this port, so the connection fails, and the ini also sets a connect
    // timeout of 2000 ms.
    writeIni(u"Phone/SqlPort"_s, closedPort());
    writeIni(u"Phone/ConnectTimeoutMs"_s, 2000);
    MessageRecorder rec;
    TfWorkspace ws;
    ws.JvIPAddress2->setText(u"127.0.0.1"_s);
    ws.btTelefon->click();
    // The link error text comes from TdsHelper, and it must be shown exactly once, not repeated by
    // the window.
    QCOMPARE(rec.errors, QStringList{TdsHelper::linkErrorText()}); // once, from the table helper
    QVERIFY(ws.isChoosing());
    QVERIFY(!ws.mainMenu());
}

// The owner row came, then the phone stopped answering at the version check: the book does not
// open, and the user is told once, by the window (nothing is shown from below it).
void TestWorkspace::phoneLostAtTheVersionCheck_data()
{
    QTest::addColumn<QString>("fault");
    // Either the greeting never comes, or the link closes right after it.
    QTest::newRow("no greeting") << u"no-greeting"_s;
    QTest::newRow("closed after the greeting") << u"close-after-greeting"_s;
}

void TestWorkspace::phoneLostAtTheVersionCheck()
{
    QFETCH(QString, fault);
    TempHome home;
    // faultAfter 1 lets one answer through before the fault, as in the case above where the owner
    // row arrives.
    PhoneEmulator emu({.fault = fault, .faultAfter = 1});
    QVERIFY2(emu.isReady(), qPrintable(emu.errorString()));
    // Faults cannot be injected into an outside phone, so the case is skipped.
    if (!emu.canInjectFaults())
        VEZA_SKIP_DECLARED("an outside phone cannot inject faults");
    writeIni(u"Phone/SqlPort"_s, emu.sqlPort());
    MessageRecorder rec;
    TfWorkspace ws;
    ws.JvIPAddress2->setText(u"127.0.0.1"_s);
    ws.btTelefon->click();
    QCOMPARE(rec.errors, QStringList{TdsHelper::linkErrorText()});
    QVERIFY(ws.isChoosing());
    QVERIFY(!ws.mainMenu());
}

void TestWorkspace::loginWhenRequired_data()
{
    // passReq is written to dbinfo; typed lists the attempts in order; opens says whether the menu
    // appears; wrong is the number of "Şifre yanlış." errors expected.
    QTest::addColumn<int>("passReq");
    QTest::addColumn<QStringList>("typed"); // "<kapat>" closes the window
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("wrong");
    QTest::newRow("not required") << 0 << QStringList() << true << 0;
    QTest::newRow("exact") << 1 << QStringList{u"Gizli1ş"_s} << true << 0;
    QTest::newRow("other case, then exact") << 1 << QStringList{u"gizli1ş"_s, u"Gizli1ş"_s} << true << 1;
    // The capitals row shows the comparison keeps case even for Turkish letters: "GİZLİ1Ş" does
    // not match the stored "Gizli1ş".
    QTest::newRow("Turkish capitals, then closed")
        << 1 << QStringList{u"GİZLİ1Ş"_s, u"<kapat>"_s} << false << 1;
}

void TestWorkspace::loginWhenRequired()
{
    QFETCH(int, passReq);
    QFETCH(QStringList, typed);
    QFETCH(bool, opens);
    QFETCH(int, wrong);
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    // The stored password contains ş, a non-ASCII letter, and the company name set here is what
    // the dialog must show.
    DMdb().execute(u"update dbinfo set passreq=%1, password='Gizli1ş', adi='Deneme Ltd.'"_s.arg(passReq));
    MessageRecorder rec;
    TfWorkspace ws;
    ws.show();
    QString shownName;
    // The callback runs when the login dialog is shown modally; it records the shown name and then
    // enters each attempt in turn.
    ModalAnswer answer([&](QWidget *modal) {
        auto *login = qobject_cast<TfLogin *>(modal);
        QVERIFY(login);
        shownName = login->lblDbName->text();
        QCOMPARE(login->edPass1->echoMode(), QLineEdit::Password);
        for (const QString &t : typed) {
            // "<kapat>" closes the dialog and ends the attempts, so the book stays closed.
            if (t == u"<kapat>"_s) {
                login->close();
                return;
            }
            // The field is cleared first so that a new attempt is not appended to the text of a
            // wrong one.
            login->edPass1->clear();
            typeText(login->edPass1, t);
            QTest::keyClick(login->edPass1, Qt::Key_Return); // "Tamam" is the default button
        }
    });
    ws.btYerel->click();
    // The dialog appears only when passReq is 1.
    QCOMPARE(answer.ran(), passReq == 1);
    if (passReq == 1)
        QCOMPARE(shownName, u"Deneme Ltd."_s);
    QCOMPARE(rec.errors.size(), wrong);
    // Each wrong attempt gives exactly one error, and always the same text.
    for (const QString &e : std::as_const(rec.errors))
        QCOMPARE(e, u"Şifre yanlış."_s);
    QCOMPARE(!ws.isChoosing(), opens);
    QCOMPARE(ws.mainMenu() != nullptr, opens);
    // The password never reaches the activity log.
    QVERIFY(!rec.log.join(u'\n').contains(u"Gizli1ş"_s));
}

void TestWorkspace::localCurrencyOnlyWhenExactlyOne_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    // YPB takes the single currency with yerel=1; with none or with two, it keeps its earlier
    // value, here the marker ÖNCEKİ.
    QTest::newRow("one") << QString() << u"TL"_s;
    QTest::newRow("none") << u"update pb set yerel=0"_s << u"ÖNCEKİ"_s;
    QTest::newRow("two") << u"update pb set yerel=1 where pbkod='USD'"_s << u"ÖNCEKİ"_s;
}

void TestWorkspace::localCurrencyOnlyWhenExactlyOne()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    if (!change.isEmpty())
        DMdb().execute(change);
    // The marker is set before the book opens so that a value left unchanged can be seen.
    DM().YPB = u"ÖNCEKİ"_s;
    MessageRecorder rec;
    TfWorkspace ws;
    ws.btYerel->click();
    QVERIFY(ws.mainMenu());
    QCOMPARE(DM().YPB, expected);
    // The shared DM() state changed here is reset before the next test.
    resetDM();
}

// Connects to a loopback Firebird server first with a missing remote path and then with the real
// one, then through the demonstration button, and checks that only the demonstration choice
// refuses a login password.
void TestWorkspace::serverOnLoopbackAndDemonstration()
{
    FbTestServer server;
    VEZA_REQUIRE_FB_SERVER(server);
    TempHome home;
    const QString remotePath = server.dataFolder() + u"/VEZAMOBIL.GDB"_s;
    try {
        // The book is created on the server with the given user and password; a DbError fails the
        // test with its message.
        createDatabase(server.databasePath(u"VEZAMOBIL.GDB"_s), u"plok"_s, u"plok"_s);
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.message()));
    }
    writeIni(u"Database/ServerPort"_s, server.port());
    // DemoServer is the address behind the demonstration button; here it is the same loopback
    // server.
    writeIni(u"Database/DemoServer"_s, u"127.0.0.1"_s);

    MessageRecorder rec;
    TfWorkspace ws;
    ws.show();

    // A path the server does not hold: the database's own message, still choosing.
    writeIni(u"Database/RemotePath"_s, server.dataFolder() + u"/YOK.GDB"_s);
    // RemotePath is read again at each press, so changing it between presses changes which book is
    // opened.
    ws.JvIPAddress1->setText(u"127.0.0.1"_s);
    ws.btSunucu->click();
    QCOMPARE(rec.errors.size(), 1);
    // The message names the host and port first; what follows depends on the server.
    QVERIFY2(rec.errors.first().startsWith(u"Veritabanı dosyası bulunamadı ya da açılamadı: 127.0.0.1/"_s),
             qPrintable(rec.errors.first()));
    QVERIFY(ws.isChoosing());

    writeIni(u"Database/RemotePath"_s, remotePath);
    rec.clear();
    ws.btSunucu->click();
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    QCOMPARE(DMdb().databaseName(), u"127.0.0.1/%1:%2"_s.arg(server.port()).arg(remotePath));
    QVERIFY(ws.mainMenu());
    QCOMPARE(ws.windowTitle(), u"Buraya Adınızı Yazın"_s);
    QCOMPARE(ws.mainMenu()->edSunucu->text(), u"127.0.0.1"_s);
    QVERIFY(!ws.mainMenu()->lblSunucu->isHidden());
    // With a server the cash-box codes are in the third column, while locally and on the phone
    // they are in the first.
    QCOMPARE(gridColumn(ws.mainMenu(), 2), (QStringList{u"TL"_s, u"USD"_s, u"EUR"_s, u"ALT"_s}));

    // Back, then the demonstration server (here the same server) through its own button.
    ws.mainMenu()->btClose->click();
    QVERIFY(ws.isChoosing());
    ws.btTestSunucu->click();
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    QVERIFY(ws.mainMenu());
    QCOMPARE(DM().gServerIP, u"127.0.0.1"_s);

    // On the demonstration server a login password is refused with the warning, and the rest
    // is saved without the requirement.
    ws.mainMenu()->hdrLbl->setFocus();
    // Double-clicking the focused header opens the book information screen on top.
    QTest::mouseDClick(ws.mainMenu()->hdrLbl, Qt::LeftButton);
    auto *info = qobject_cast<TfDbInfo *>(ws.topScreen());
    QVERIFY(info);
    info->edAdi->setText(u"Tanıtım Hesabı"_s);
    info->edPassReq->setChecked(true);
    info->edPass1->setText(u"abc"_s);
    info->edPass2->setText(u"abc"_s);
    info->btSave->click();
    // There is one warning; the name is still saved and becomes the window title, while passreq
    // stays 0 in dbinfo.
    QCOMPARE(rec.errors.size(), 1);
    QVERIFY(rec.errors.first().startsWith(u"Bu sunucu tanıtım amaçlı kullanılan bir sunucudur.\r\n"_s));
    QCOMPARE(ws.windowTitle(), u"Tanıtım Hesabı"_s);
    ResultSet rs;
    DMdb().select(u"select passreq, adi from dbinfo"_s, rs);
    QCOMPARE(rs.integer(0, 0), 0);
    QCOMPARE(rs.text(0, 1), u"Tanıtım Hesabı"_s);

    // The same server chosen through "Başka Bilgisayara Bağlan" is a real server, whatever its
    // address: a login password is the owner's to set.
    QTRY_COMPARE(ws.topScreen(), static_cast<TaaKart *>(ws.mainMenu()));
    ws.mainMenu()->btClose->click();
    rec.clear();
    ws.btSunucu->click();
    QVERIFY(ws.mainMenu());
    // The same address chosen through btSunucu does not count as the demonstration server.
    QVERIFY(!DM().gDemoServer);
    QTest::mouseDClick(ws.mainMenu()->hdrLbl, Qt::LeftButton);
    info = qobject_cast<TfDbInfo *>(ws.topScreen());
    QVERIFY(info);
    info->edPassReq->setChecked(true);
    info->edPass1->setText(u"abc"_s);
    info->edPass2->setText(u"abc"_s);
    info->btSave->click();
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    DMdb().select(u"select passreq, password from dbinfo"_s, rs);
    QCOMPARE(rs.integer(0, 0), 1);
    QCOMPARE(rs.text(0, 1), u"abc"_s);
    // Closing the window here ends the test with the server connection still open.
    ws.close();
}

void TestWorkspace::settingsWrittenOnCloseReadOnOpen()
{
    TempHome home;
    MessageRecorder rec;
    QPoint where;
    {
        // The inner scope destroys the first window, so the second one reads only what closing
        // wrote to the settings.
        TfWorkspace ws;
        ws.show();
        ws.JvIPAddress1->setText(u"10.1.2.3"_s);
        ws.JvIPAddress2->setText(u"192.168.1.44"_s);
        where = ws.pos();
        ws.close();
    }
    QSettings s(settingsPath(), QSettings::IniFormat);
    QCOMPARE(s.value(u"fWorkspace/JvIPAddress1"_s).toInt(), 167838211);
    QCOMPARE(s.value(u"fWorkspace/JvIPAddress2"_s).toInt(), -1062731476);
    QCOMPARE(s.value(u"fWorkspace/Left"_s).toInt(), where.x());
    QCOMPARE(s.value(u"fWorkspace/Top"_s).toInt(), where.y());

    // A new window must put the same addresses back in the fields and open at the saved position.
    TfWorkspace again;
    QCOMPARE(again.JvIPAddress1->text(), u"10.1.2.3"_s);
    QCOMPARE(again.JvIPAddress2->text(), u"192.168.1.44"_s);
    QCOMPARE(again.pos(), where);
}

VEZA_TEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
