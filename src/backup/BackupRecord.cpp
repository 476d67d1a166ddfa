/*
 * Keeps this computer's backup record as a JSON file in the program folder: a list of entries and
 * at most one noted automatic-backup failure. Every public call runs inside locked(), which holds
 * an in-process mutex and a lock file, loads the whole file, changes it and saves it whole through
 * QSaveFile, so a half-written file never replaces the old one. load() treats a missing file as
 * empty but raises BackupRecordError for one it cannot open or parse, so no caller writes an empty
 * list over it. save() keeps only the newest kMaxEntries entries. backupReminder combines this
 * record with the book's own record to build the to-do panel's line.
 */
#include "backup/BackupRecord.h"

#include "backup/BookBackupRecord.h"
#include "data/DM.h"
#include "data/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <mutex>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

using json = nlohmann::ordered_json;

namespace {

// A record that keeps growing is of no use: the oldest entries go first.
constexpr size_t kMaxEntries = 500;

// Orders threads within this process; the lock file in locked() covers other processes.
std::mutex g_mutex;

// The whole file in memory between one load and the following save.
struct Data
{
    std::vector<BackupRecord::Entry> entries;
    std::optional<BackupRecord::Failure> failure;
};

// Absent or non-string values come back as a null QString.
QString str(const json &j, const char *key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QDateTime when(const json &j, const char *key)
{
    return QDateTime::fromString(str(j, key), Qt::ISODateWithMs);
}

// An invalid time is written as an empty string, which when() reads back as an invalid QDateTime.
std::string iso(const QDateTime &t)
{
    return t.isValid() ? t.toString(Qt::ISODateWithMs).toStdString() : std::string();
}

// Logs and throws; the damaged file itself is left untouched.
[[noreturn]] void damaged()
{
    const QString text = u"Bu bilgisayarın yedek kaydı okunamadı, dosya bozuk: %1\nDosya olduğu gibi "
                         "bırakıldı, üzerine yazılmadı. Dosyayı başka bir yere taşıyın ya da silin; program "
                         "yeni bir kayıt başlatır (yedek dosyaları yerinde kalır)."_s.arg(
                             QDir::toNativeSeparators(BackupRecord::path()));
    WriteLogError(text);
    throw BackupRecordError(text);
}

// An absent record is an empty one; one that cannot be read raises BackupRecordError, so that
// nobody takes it for empty and writes over what it held.
Data load()
{
    Data d;
    QFile f(BackupRecord::path());
    if (!f.exists())
        return d;
    if (!f.open(QIODevice::ReadOnly))
        damaged();
    json j = json::parse(f.readAll().toStdString(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        damaged();
    if (const auto list = j.find("backups"); list != j.end() && list->is_array()) {
        for (const json &e : *list) {
            // Elements that are not objects are skipped rather than failing the whole file.
            if (!e.is_object())
                continue;
            BackupRecord::Entry entry;
            entry.file = str(e, "file");
            entry.bookKey = str(e, "bookKey");
            entry.book = str(e, "book");
            entry.owner = str(e, "owner");
            entry.taken = when(e, "taken");
            entry.bytes = e.value("bytes", qint64(0));
            entry.automatic = e.value("automatic", false);
            entry.verifiedAt = when(e, "verified");
            entry.verifyFailed = e.value("verifyFailed", false);
            entry.verifyMessage = str(e, "verifyMessage");
            // An entry without a file name or a valid time is dropped on load, and so is gone
            // after the next save.
            if (!entry.file.isEmpty() && entry.taken.isValid())
                d.entries.push_back(entry);
        }
    }
    if (const auto fail = j.find("automaticFailure"); fail != j.end() && fail->is_object()) {
        BackupRecord::Failure failure;
        failure.bookKey = str(*fail, "bookKey");
        failure.book = str(*fail, "book");
        failure.when = when(*fail, "when");
        failure.message = str(*fail, "message");
        d.failure = failure;
    }
    return d;
}

void save(const Data &d)
{
    json list = json::array();
    // add appends, so the oldest entries are at the front; with 503 entries first is 3 and entries
    // 3 to 502 are written.
    const size_t first = d.entries.size() > kMaxEntries ? d.entries.size() - kMaxEntries : 0;
    for (size_t i = first; i < d.entries.size(); ++i) {
        const BackupRecord::Entry &e = d.entries[i];
        json o;
        o["file"] = e.file.toStdString();
        o["bookKey"] = e.bookKey.toStdString();
        o["book"] = e.book.toStdString();
        o["owner"] = e.owner.toStdString();
        o["taken"] = iso(e.taken);
        o["bytes"] = e.bytes;
        o["automatic"] = e.automatic;
        o["verified"] = iso(e.verifiedAt);
        o["verifyFailed"] = e.verifyFailed;
        o["verifyMessage"] = e.verifyMessage.toStdString();
        list.push_back(o);
    }
    json j;
    j["backups"] = list;
    if (d.failure) {
        json f;
        f["bookKey"] = d.failure->bookKey.toStdString();
        f["book"] = d.failure->book.toStdString();
        f["when"] = iso(d.failure->when);
        f["message"] = d.failure->message.toStdString();
        j["automaticFailure"] = f;
    }
    // The program folder may not exist yet on a first save.
    QDir().mkpath(QFileInfo(BackupRecord::path()).absolutePath());
    QSaveFile out(BackupRecord::path());
    // QSaveFile writes to a temporary file and replaces the record only on commit; if any step
    // fails the previous file stays and BackupRecordError is raised.
    if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::fromStdString(j.dump(1))) < 0 ||
        !out.commit()) {
        const QString text = u"Bu bilgisayarın yedek kaydı yazılamadı: %1 (%2)"_s.arg(
            QDir::toNativeSeparators(BackupRecord::path()), out.errorString());
        WriteLogError(text);
        throw BackupRecordError(text);
    }
}

// One read-modify-write, locked against the other threads and processes.
template <class F> auto locked(F &&f)
{
    std::lock_guard<std::mutex> guard(g_mutex);
    QLockFile lock(BackupRecord::path() + u".lock"_s);
    // A lock file left for more than 30 seconds counts as stale and can be taken over.
    lock.setStaleLockTime(30000);
    // Waits up to ten seconds for another process to release the lock before f runs.
    lock.tryLock(10000);
    return f();
}

} // namespace

QString BackupRecord::path()
{
    return programFolder() + u"yedek-kaydi.json"_s;
}

std::vector<BackupRecord::Entry> BackupRecord::entries()
{
    return locked([] { return load().entries; });
}

// entries() loads under the lock; filtering and sorting happen after it is released. Entries whose
// file has been deleted are left out, and the stable sort keeps record order among equal times.
std::vector<BackupRecord::Entry> BackupRecord::entriesOf(const QString &bookKey)
{
    std::vector<Entry> mine;
    for (const Entry &e : entries())
        if (e.bookKey == bookKey && QFileInfo::exists(e.file))
            mine.push_back(e);
    std::stable_sort(mine.begin(), mine.end(),
                     [](const Entry &a, const Entry &b) { return a.taken > b.taken; });
    return mine;
}

// An earlier entry for the same file is removed, and the new one goes to the end, so it counts as
// the newest.
void BackupRecord::add(const Entry &entry)
{
    locked([&] {
        Data d = load();
        std::erase_if(d.entries, [&](const Entry &e) { return e.file == entry.file; });
        d.entries.push_back(entry);
        save(d);
        return 0;
    });
}

// Every entry with this file is updated; if none matches, the file is still saved unchanged.
void BackupRecord::markVerified(const QString &file, bool ok, const QString &message)
{
    locked([&] {
        Data d = load();
        for (Entry &e : d.entries) {
            if (e.file == file) {
                e.verifiedAt = QDateTime::currentDateTime();
                e.verifyFailed = !ok;
                e.verifyMessage = message;
            }
        }
        save(d);
        return 0;
    });
}

void BackupRecord::forget(const QString &file)
{
    locked([&] {
        Data d = load();
        std::erase_if(d.entries, [&](const Entry &e) { return e.file == file; });
        save(d);
        return 0;
    });
}

void BackupRecord::noteAutomaticFailure(const Failure &failure)
{
    locked([&] {
        Data d = load();
        d.failure = failure;
        save(d);
        return 0;
    });
}

// Saves only when a failure was noted, so a routine call does not rewrite the file.
void BackupRecord::clearAutomaticFailure()
{
    locked([&] {
        Data d = load();
        if (d.failure) {
            d.failure.reset();
            save(d);
        }
        return 0;
    });
}

// Reading and clearing happen under one lock, so two starts cannot both report the same failure.
std::optional<BackupRecord::Failure> BackupRecord::takeAutomaticFailure()
{
    return locked([&] {
        Data d = load();
        std::optional<Failure> f = d.failure;
        if (f) {
            d.failure.reset();
            save(d);
        }
        return f;
    });
}

QString BackupReminder::text() const
{
    QString line;
    if (!lastGood) {
        line = u"Bu defterin hiç yedeği yok; bir yedek alın (Ayarlar → Yedekle Geri Yükle)."_s;
    } else {
        const qint64 days = lastGood->daysTo(QDateTime::currentDateTime());
        // Zero or negative days read as today, for example a backup taken a minute ago.
        const QString age = days <= 0 ? u"bugün"_s : u"%1 gün önce"_s.arg(days);
        // The desk name is appended after a comma only when the book's record gave it.
        const QString where = desk.isEmpty() ? QString() : u", "_s + desk;
        line = overdue
                   ? u"Son yedek %1 alındı (%2%3); yeni bir yedek alın (Ayarlar → Yedekle Geri Yükle)."_s.arg(
                         age, lastGood->toString(u"dd.MM.yyyy HH:mm"_s), where)
                   : u"Son yedek: %1 (%2%3)"_s.arg(lastGood->toString(u"dd.MM.yyyy HH:mm"_s), age, where);
    }
    return problem.isEmpty() ? line : line + u" — "_s + problem;
}

// The book's record answers first: lastGood gives an outer value that is empty when the book
// cannot answer, and an inner one that is empty when it answered but holds no good backup. Only
// when the book gave no answer is the desk record consulted.
BackupReminder backupReminder(const BookRef &book, const QDateTime &now)
{
    BackupReminder r;
    bool answered = false;
    try {
        if (const auto fromBook = BookBackupRecord::lastGood(book)) {
            answered = true;
            r.fromBook = true;
            if (*fromBook) {
                r.lastGood = (*fromBook)->taken;
                r.file = (*fromBook)->file;
                r.desk = (*fromBook)->desk;
                r.verified = (*fromBook)->verified;
            }
        }
    } catch (const DbError &e) {
        // A book record that fails to read is kept as the problem text, and the desk record is
        // tried instead.
        r.problem = u"Defterdeki yedek kaydı okunamadı: "_s + e.message();
    }
    if (!answered) {
        try {
            // entriesOf is newest first, so the first entry that did not fail its check is the
            // latest good backup.
            for (const BackupRecord::Entry &e : BackupRecord::entriesOf(book.key())) {
                if (e.verifyFailed)
                    continue;
                r.lastGood = e.taken;
                r.file = e.file;
                r.verified = e.verified();
                break;
            }
        } catch (const BackupRecordError &e) {
            r.problem = e.message();
        }
    }
    // daysTo counts date changes, so the seconds test also catches backups just over a week old:
    // taken at 10:00 and now 11:00 seven days later gives daysTo 7, not over 7, but 608400
    // seconds, over 604800, so it is overdue.
    r.overdue = !r.lastGood || r.lastGood->daysTo(now) > BackupReminder::kOverdueDays ||
                r.lastGood->secsTo(now) > qint64(BackupReminder::kOverdueDays) * 86400;
    return r;
}

std::optional<QDateTime> lastGoodBackup(const BookRef &book)
{
    // Builds the full reminder against the current time and keeps only its date.
    return backupReminder(book).lastGood;
}
