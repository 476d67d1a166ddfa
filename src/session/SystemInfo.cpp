/*
 * Builds the caption/value rows of the support screen and flattens them to text. gather takes the
 * back-end kind from DM() and the connection name from DMdb(). It asks the engine for facts
 * through scalar, counts records per table through TOdmHrkCount, and adds the settings, log and
 * backup facts. scalar turns a DbError into nothing. The schema version and the counts each have
 * their own catch, so one failing part does not stop the rows after it.
 */
#include "session/SystemInfo.h"

#include "backup/BackupRecord.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/SchemaSteps.h"
#include "data/TdsHelper.h"
#include "ledger/TOdmHrkCount.h"
#include "version.h"

#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace {

VEZA_COLUMNS(ESistemHE, CK_iDEGER)

// One value of one query; nothing when the back-end cannot answer it.
std::optional<QString> scalar(const QString &sql)
{
    try {
        TdsHelper h(u"SystemInfo"_s, ESistemHEMembers());
        h.AddIgnoreField(u"DEGER"_s);
        h.query(u"Sistem Bilgisi"_s, sql);
        h.First();
        // No row, a null value and blank text all mean unknown, leaving the fallback text to the
        // caller.
        if (!h.NotEof() || h.IsNull(0))
            return std::nullopt;
        const QString v = h.GetString(0).trimmed();
        return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    } catch (const DbError &) {
        return std::nullopt;
    }
}

int count(const QString &table)
{
    TOdmHrkCount c;
    // The always-true condition makes the count cover the whole table.
    return c.GetCountWhere(table, u"1 = 1"_s);
}

QString sizeText(qint64 bytes)
{
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    // The rounded size comes first, then the exact byte count in Turkish digit grouping.
    return tr.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat) + u" ("_s + tr.toString(bytes) +
           u" bayt)"_s;
}

bool onServer()
{
    // Firebird with no server address is the embedded book on this computer.
    return DM().DbType == Backend::Firebird && !DM().gServerIP.isEmpty();
}

} // namespace

std::optional<QString> SystemInfo::lastBackup()
{
    const std::optional<QDateTime> when = lastGoodBackup();
    if (!when)
        return std::nullopt;
    return when->toString(u"dd.MM.yyyy HH:mm"_s);
}

QString SystemInfo::logFilePath()
{
    return programFolder() + u"log/veza.log"_s;
}

QList<SystemInfo::Row> SystemInfo::gather()
{
    QList<Row> rows;
    const bool phone = DM().DbType == Backend::Phone;
    rows << Row{u"Program sürümü"_s, QString::fromUtf8(kVezaVersion)};
    rows << Row{u"İşletim sistemi"_s, QSysInfo::prettyProductName()};

    if (phone) {
        rows << Row{u"Veritabanının yeri"_s,
                    u"Telefon/Tablet, %1:%2"_s.arg(DM().gServerIP, DM().gServerPort)};
        rows << Row{u"Bağlantı türü"_s, u"Telefon/Tablet (SQL sunucusu)"_s};
        // gAver is what the phone's greeting reported when the book was opened.
        QString engine = u"telefon sürümü %1"_s.arg(DM().gAver.isEmpty() ? u"bilinmiyor"_s : DM().gAver);
        if (const auto v = scalar(u"select sqlite_version() as deger"_s))
            engine += u", SQLite "_s + *v;
        rows << Row{u"Veritabanı motoru"_s, engine};
        const auto size = scalar(u"select page_count * page_size as deger from pragma_page_count(), "
                                 "pragma_page_size()"_s);
        bool ok = false;
        // ok stays false when the phone gives no size or a non-number, and the row then says the
        // phone does not tell.
        const qint64 bytes = size ? size->toLongLong(&ok) : 0;
        rows << Row{u"Veritabanı boyutu"_s, ok ? sizeText(bytes) : u"bilinmiyor (telefon söylemiyor)"_s};
    } else {
        const QString name = DMdb().databaseName();
        if (onServer()) {
            // The first colon splits server from path. "sunucu/3051:C:/veri/VEZA.GDB" shows server
            // "sunucu/3051" and path "C:/veri/VEZA.GDB", because the drive colon comes later.
            const qsizetype colon = name.indexOf(u':'); // "address[/port]:path"
            rows << Row{u"Veritabanının yeri"_s,
                        u"Sunucu %1, yol %2"_s.arg(name.left(colon), name.mid(colon + 1))};
            rows << Row{u"Bağlantı türü"_s, u"Firebird sunucusu"_s};
        } else {
            rows << Row{u"Veritabanının yeri"_s, u"Bu bilgisayar, %1"_s.arg(name)};
            rows << Row{u"Bağlantı türü"_s, u"Firebird (gömülü, bu bilgisayarda)"_s};
        }
        const auto engine =
            scalar(u"select rdb$get_context('SYSTEM', 'ENGINE_VERSION') as deger from rdb$database"_s);
        QString engineText = u"Firebird "_s + engine.value_or(u"(sürümü okunamadı)"_s);
        // If reading the schema version throws DbError, the engine row is still added without it.
        try {
            engineText += u", şema sürümü %1 (güncel: %2)"_s
                              .arg(CreateScript::schemaVersion(DMdb().connection(), DMdb().transaction()))
                              .arg(SchemaSteps::latest());
        } catch (const DbError &) {
        }
        rows << Row{u"Veritabanı motoru"_s, engineText};
        std::optional<qint64> bytes;
        // A local book is measured by its file. A server book, or a local name that is no existing
        // file, asks mon$database for page size times pages.
        if (!onServer() && QFileInfo::exists(name))
            bytes = QFileInfo(name).size();
        else if (const auto v = scalar(u"select mon$page_size * mon$pages as deger from mon$database"_s))
            bytes = v->toLongLong();
        rows << Row{u"Veritabanı boyutu"_s, bytes ? sizeText(*bytes) : u"bilinmiyor"_s};
    }

    try {
        rows << Row{u"Kartlar"_s,
                    u"%1 cari hesap, %2 kasa, %3 banka hesabı, %4 para birimi"_s.arg(count(u"carkart"_s))
                        .arg(count(u"kaskart"_s))
                        .arg(count(u"bankart"_s))
                        .arg(count(u"pb"_s))};
        // Operations and movements are each summed over the current-account, cash and bank tables.
        const int islem = count(u"carislem"_s) + count(u"kasislem"_s) + count(u"banislem"_s);
        rows << Row{u"İşlemler"_s, QString::number(islem)};
        const int hrk = count(u"carhrk"_s) + count(u"kashrk"_s) + count(u"banhrk"_s);
        rows << Row{u"Hareketler"_s, QString::number(hrk)};
        rows << Row{u"Günlük kurlar"_s, QString::number(count(u"doviz"_s))};
    } catch (const DbError &e) {
        rows << Row{u"Kayıt sayıları"_s, u"okunamadı: "_s + e.message()};
    }

    rows << Row{u"Ayar dosyası"_s, settingsPath()};
    const QString log = logFilePath();
    rows << Row{u"Kayıt (log) dosyası"_s,
                QFileInfo::exists(log) ? log : log + u" (henüz yok; etkinlik kaydı: Ctrl+Shift+L)"_s};
    const std::optional<QString> backup = lastBackup();
    rows << Row{u"Son yedek"_s, backup.value_or(u"bilinmiyor (bu kitabın yedek kaydı yok)"_s)};
    return rows;
}

QString SystemInfo::asText(const QList<Row> &rows)
{
    // A fixed title line, then one "caption: value" line per row, each ending in a newline.
    QString text = u"VEZA - Sistem Bilgisi\n"_s;
    for (const Row &r : rows)
        text += r.first + u": "_s + r.second + u'\n';
    return text;
}
