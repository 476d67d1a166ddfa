#include "session/BookSession.h"

#include "data/CreateScript.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/PhoneProtocol.h"
#include "data/TSQLiteHelper.h"
#include "data/TdsHelper.h"
#include "ledger/TOdmDbInfo.h"
#include "ledger/TOdmParaBirimKartlar.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// The phone's SQL port: 8080 as the phone app listens, settable for the emulator on a free port.
QString phonePort()
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    const QString text = s.value(u"Phone/SqlPort"_s, u"8080"_s).toString().trimmed();
    bool ok = false;
    const uint port = text.toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? QString::number(port) : u"8080"_s;
}

} // namespace

QString BookSession::phoneVersion()
{
    return QString::fromUtf16(kPhoneProtocolVersion);
}

QString BookSession::localBookPath()
{
    return programFolder() + u"Data/VEZAMOBIL.GDB"_s;
}

QString BookSession::databasePath()
{
    const QString ip = DM().gServerIP;
    if (ip.isEmpty())
        return localBookPath();
    // A server port in the settings gives "address/port:path" (tests and the demonstration server
    // use a private port); without one the server's default 3050 is used.
    const QString port = VezaSettings::serverPort();
    return ip + (port.isEmpty() ? QString() : u'/' + port) + u':' + VezaSettings::remoteDbPath();
}

void BookSession::selectBackEnd(Backend backend)
{
    DM().DbType = backend;
    DMdb().setDatabaseName(databasePath()); // closes an open connection first
}

void BookSession::selectPhone(const QString &address)
{
    DM().gDemoServer = false;
    DM().gServerIP = address;
    DM().gServerPort = phonePort();
    selectBackEnd(Backend::Phone);
}

void BookSession::selectServer(const QString &address)
{
    DM().gDemoServer = false;
    DM().gServerIP = address;
    selectBackEnd(Backend::Firebird);
}

void BookSession::selectDemoServer()
{
    selectServer(VezaSettings::demoServerAddress());
    DM().gDemoServer = true;
}

bool BookSession::localBookExists()
{
    // A link whose book is on a drive not mounted now is the book, missing for the moment: a
    // new book made through it would go elsewhere, and a failed attempt would take the link.
    const QFileInfo book(localBookPath());
    return book.exists() || book.isSymLink();
}

void BookSession::createLocalBook()
{
    const QString dataFolder = programFolder() + u"Data"_s;
    QDir().mkpath(dataFolder);
    if (!QFileInfo(dataFolder).isDir())
        throw DbError(u"Veri klasörü oluşturulamadı"_s + u"\r\n"_s + QDir::toNativeSeparators(dataFolder));
    // A half-made book is deleted by the creation itself; a file that was there before (made
    // meanwhile by another program) is never touched.
    createDatabase(localBookPath(), VezaSettings::dbUser(), VezaSettings::dbPassword());
}

std::optional<QString> BookSession::open(const Login &login)
{
    TOdmDbInfo dbi;
    try {
        dbi.GetAll();
    } catch (const DbError &e) {
        // A Firebird database of another program opens, but holds none of the book's tables.
        if (DM().DbType != Backend::Firebird || e.sqlCode() != -204)
            throw;
        throw DbError(u"Seçilen veritabanı bir VEZA veritabanı değil (DBINFO tablosu yok): "_s +
                          QDir::toNativeSeparators(DMdb().databaseName()) + u'\n' + e.message(),
                      e.sqlCode(), e.gdsCode(), e.sqlState());
    }
    if (DM().DbType == Backend::Phone) {
        // Only for a fresh greeting: its version field is what counts, not the answer. A phone
        // that does not greet fails like any request, told once by the screen that opens the book.
        TSQLiteHelper link(DM().gServerIP, DM().gServerPort);
        link.GetData(u"li"_s, {}, [](TSQLiteHelper &) {});
        if (!link.succeeded())
            throw LinkError(link.outcome() == TSQLiteHelper::Outcome::Cancelled
                                ? TSQLiteHelper::cancelledText(link.requestSent())
                                : TdsHelper::linkErrorText(),
                            false);
        if (DM().gAver != phoneVersion())
            throw DbError(u"Sürüm hatası. programınızı güncelleyin"_s);
    }
    dbi.First();
    if (login && !login(dbi))
        return std::nullopt;
    return dbi.Adi();
}

void BookSession::readLocalCurrency()
{
    TOdmParaBirimKartlar pb;
    pb.GetYPB();
    if (pb.isOpen() && pb.RecordCount() == 1) {
        pb.First();
        DM().YPB = pb.ParaBirimi();
    }
}
