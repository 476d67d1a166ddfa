// veza-admin: database set-up and checks from the command line.
#include "app/AdminCommands.h"
#include "backup/FbService.h"
#include "data/ConsoleMessages.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/LocalTime.h"
#include "data/ResultSet.h"
#include "sheets/SheetDump.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

int createDb(const QStringList &args)
{
    // Takes exactly one path and returns 2 for a usage error, 1 when the book is refused or a file
    // is already there, and 0 once the database is made and read back.
    if (args.size() != 1) {
        ShowError(u"Kullanım: veza-admin create-db YOL   (YOL: dosya ya da sunucu/port:yol)"_s);
        return 2;
    }
    QString path = args.first();
    if (!notPhoneBook(path,
                      u"Telefonda defter oluşturulmaz: telefon uygulaması kendi defterini kendisi kurar; "
                      "create-db yalnız bir veritabanı dosyası ya da sunucuda bir veritabanı oluşturur."_s))
        return 1;
    // Server paths skip the file checks, since nothing on this machine shows whether the database
    // already exists.
    if (!isServerPath(path)) {
        const QFileInfo file(path);
        // The absolute path is used from here on, so the messages and the later attach both name
        // the same file the user meant.
        path = file.absoluteFilePath();
        // exists() follows links and gives false for a link whose target is missing; isSymLink
        // catches that case, so nothing is ever created through a link.
        if (file.exists() || file.isSymLink()) {
            ShowError(u"Veritabanı dosyası zaten var, üzerine yazılmadı: %1"_s.arg(path));
            return 1;
        }
    }
    const QString user = VezaSettings::dbUser();
    // The same user and password from VezaSettings are used to create and then to attach, so the
    // read-back opens the new database as its owner.
    createDatabase(path, user, VezaSettings::dbPassword());

    // Read back what the script left, so the report states facts rather than intentions.
    FbConnection db;
    db.attach(path, user, VezaSettings::dbPassword());
    FbTransaction tr(db);
    ResultSet rs;
    // One row from RDB$DATABASE holds the count of relations whose system flag is 0 or null, which
    // are the user tables, and GEN_ID(IDG, 0), which reads the generator without advancing it.
    db.select(tr,
              u"SELECT (SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0) "
              "TABLOLAR, GEN_ID(IDG, 0) IDG FROM RDB$DATABASE"_s,
              rs);
    // Row 0 column 0 is the table count and column 1 the generator value, in the order the SELECT
    // lists them.
    const qint64 tables = rs.integer(0, 0);
    const qint64 idg = rs.integer(0, 1);
    tr.commit();
    say(u"Veritabanı oluşturuldu: %1"_s.arg(path));
    // Only the table count and IDG come from the query; the page size, character set and dialect
    // in this line are fixed text.
    say(u"Kullanıcı %1, sayfa boyutu 4096, karakter seti WIN1254, SQL lehçesi 3; "
        "%2 tablo, başlangıç kayıtları yazıldı, IDG = %3."_s.arg(user)
            .arg(tables)
            .arg(idg));
    return 0;
}

// upgrade-db: adds what a database made by an older creation script lacks (lookup indexes,
// four-decimal rates) and the schema steps it has not had, after a checked backup of it.
int upgradeDb(const QStringList &args)
{
    const QString usage =
        u"Kullanım: veza-admin upgrade-db YOL [--no-verify]   (YOL: dosya ya da sunucu/port:yol)"_s;
    // Options may come in any order and the last of --verify or --no-verify wins, so "upgrade-db
    // a.fdb --no-verify --verify" verifies; any other "--" word is a usage error.
    QStringList plain;
    bool verify = true;
    for (const QString &a : args) {
        if (a == u"--verify")
            verify = true;
        else if (a == u"--no-verify")
            verify = false;
        else if (!a.startsWith(u"--"))
            plain << a;
        else {
            ShowError(u"Tanınmayan seçenek: %1\n"_s.arg(a) + usage);
            return 2;
        }
    }
    if (plain.size() != 1) {
        ShowError(usage);
        return 2;
    }
    QString path = plain.first();
    // The phone app keeps its own tables; this program never changes them.
    if (!notPhoneBook(path,
                      u"Telefondaki defter güncellenmez: upgrade-db yalnız bir veritabanı dosyasını ya da "
                      "sunucudaki bir veritabanını günceller; telefon defterinde güncellenecek bir şey "
                      "yoktur."_s))
        return 1;
    if (!isServerPath(path)) {
        const QFileInfo file(path);
        path = file.absoluteFilePath();
        // Unlike create-db, a local file must already exist here.
        if (!file.exists()) {
            ShowError(u"Veritabanı dosyası bulunamadı: %1"_s.arg(path));
            return 1;
        }
    }
    // No backup means no upgrade: the command stops with 1 before the schema is touched.
    std::optional<Backups::Taken> backup = backupBeforeUpgrade(path, verify);
    if (!backup)
        return 1;
    // An empty list of changes means the database was already current, and the message says so
    // instead.
    const QStringList added = upgradeDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
    say(added.isEmpty()
            ? u"Veritabanı güncel: %1"_s.arg(path)
            : u"Veritabanı güncellendi: %1\nYapılan değişiklikler: %2"_s.arg(path, added.join(u"; "_s)));
    // The upgrade has already been made by now, yet the exit code is still 1 if the backup cannot
    // be recorded afterwards.
    return recordBackupAfterUpgrade(path, *backup) ? 0 : 1;
}

// read-sheet: what the spreadsheet import reads from a file's first worksheet, cell by cell.
int readSheet(const QStringList &args)
{
    if (args.size() != 1) {
        ShowError(u"Kullanım: veza-admin read-sheet DOSYA"_s);
        return 2;
    }
    QString error;
    // Failure is signalled only by a non-empty error, whatever the listing holds.
    const QString listing = dumpSheet(args.first(), &error);
    if (!error.isEmpty()) {
        ShowError(error);
        return 1;
    }
    // The listing goes out as UTF-8 exactly as returned, with no newline added, and is flushed at
    // once.
    std::fputs(listing.toUtf8().constData(), stdout);
    std::fflush(stdout);
    return 0;
}

// One row of the command table: the name is compared exactly with the first argument, the usage
// text is printed by usage(), and run gets the remaining arguments and returns the exit code.
struct Command
{
    const char *name;
    const char *usage;
    int (*run)(const QStringList &args);
};

// Each command of the tool: its name, its usage line and its routine. New commands
// (reading a sheet, checking a database, demonstration data) are added here.
const Command kCommands[] = {
    {"create-db", "create-db YOL      yeni bir VEZA veritabanı oluşturur (YOL: dosya ya da sunucu/port:yol)",
     createDb},
    {"upgrade-db",
     "upgrade-db YOL [--no-verify]  eski bir VEZA veritabanını bu sürüme getirir (arama dizinleri, dört "
     "ondalıklı kurlar, şema adımları); önce doğrulanmış bir yedek alır",
     upgradeDb},
    {"read-sheet",
     "read-sheet DOSYA  bir tablonun (.xlsx, .xls, .csv) ilk sayfasında okunan hücreleri listeler",
     readSheet},
    {"check",
     "check YOL [--fix]  kart bakiyelerini hareketlerle, hareketleri işlem kayıtlarıyla karşılaştırır",
     adminCheck},
    {"demo-data",
     "demo-data YOL [--customers N] [--operations M] [--seed S] [--append]  örnek veri yazar; --append "
     "ile hesapları olan bir veritabanına işlem ekler (YOL: dosya, sunucu/port:yol ya da phone:makine:port)",
     adminDemoData},
    {"reset-password",
     "reset-password YOL  unutulan giriş şifresini kaldırır (YOL: dosya, sunucu/port:yol ya da "
     "phone:makine:port)",
     adminResetPassword},
    {"rates",
     "rates YOL [--fetch [--date GÜN]] [--import DOSYA] [--list [--date GÜN]]  Merkez Bankası bülteninden "
     "günlük kurları alır, bir bülten dosyasını okur ya da kitaptaki kurları listeler",
     adminRates},
    {"backup",
     "backup YOL [DOSYA|KLASÖR] [--keep N] [--no-verify]  defterin yedeğini bu bilgisayara alır ve "
     "doğrular (YOL: dosya, sunucu/port:yol ya da phone:makine:port)",
     adminBackup},
    {"restore",
     "restore DOSYA YOL  yedeği yeni bir deftere (dosya, sunucuda yeni ad ya da boş telefon) geri yükler",
     adminRestore},
    {"verify", "verify DOSYA       yedeği geçici bir deftere geri yükleyip denetler", adminVerify},
    {"find-operations",
     "find-operations YOL [--from TARİH] [--to TARİH] [--amount TUTAR | --min TUTAR --max TUTAR] [--text "
     "METİN] "
     "[--kind TÜR]  bütün hesaplarda işlem arar (İşlem Ara)",
     adminFindOperations},
    {"report",
     "report AD YOL [--from GÜN] [--to GÜN] [--out DOSYA.pdf|.xlsx|.csv]  raporlar menüsünün raporlarını "
     "yazar; report --list rapor adlarını listeler",
     adminReport},
};

// Goes to stderr, one indented line per command, in table order.
void usage()
{
    std::fprintf(stderr, "Kullanım: veza-admin KOMUT [SEÇENEKLER]\nKomutlar:\n");
    for (const Command &c : kCommands)
        std::fprintf(stderr, "  %s\n", c.usage);
}

} // namespace

int main(int argc, char *argv[])
{
    pinLocalTimeZone(); // before any thread starts
    // A report paints pages, fonts need a GUI application and charts a widget one; it runs
    // without a screen.
    const bool paints = argc > 1 && qstrcmp(argv[1], "report") == 0;
    // Only report gets a QApplication, and the offscreen platform is set only when QT_QPA_PLATFORM
    // is unset or empty, so a platform the user chose still wins; it must be set before the
    // application object is built.
    if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Held through the base type so either kind of application lives until main returns.
    std::unique_ptr<QCoreApplication> appHolder;
    if (paints)
        appHolder = std::make_unique<QApplication>(argc, argv);
    else
        appHolder = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *appHolder;
    ConsoleMessages console;
    // mid(1) drops the program name; with no command left, the usage list is shown and the exit
    // code is 2.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage();
        return 2;
    }
    // takeFirst removes the command name, so each routine sees only its own arguments.
    const QString name = args.takeFirst();
    for (const Command &c : kCommands) {
        if (name == QLatin1String(c.name)) {
            // rc stays 1 when the routine throws one of the two caught error types; the message is
            // shown, and closing still follows.
            int rc = 1;
            try {
                rc = c.run(args);
            } catch (const DbError &e) {
                ShowError(e.message());
            } catch (const ConversionError &e) {
                // A stored value in a form the program never writes (the phone's own records).
                ShowError(e.message());
            }
            // The database is closed after every command that returned or threw a caught error,
            // before the exit code is handed to finishProcess.
            DMdb().close();
            return FbService::finishProcess(rc);
        }
    }
    // An unknown name shows the error, then the command list, and exits with 2.
    ShowError(u"Bilinmeyen komut: %1"_s.arg(name));
    usage();
    return 2;
}
