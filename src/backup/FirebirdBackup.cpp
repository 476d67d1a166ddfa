#include "backup/FirebirdBackup.h"

#include "backup/BackupFile.h"
#include "backup/BookCheck.h"
#include "backup/FbService.h"
#include "backup/Sha256.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/FbClient.h"
#include "data/FbConnection.h"
#include "data/FbStatus.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"
#include "version.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace FirebirdBackup {

namespace {

const QString kManifestEntry = u"manifest.json"_s;
const QString kDataEntry = u"veza.fbk"_s;
constexpr qint64 kManifestLimit = 1024 * 1024;
// Attempts at a backup whose two snapshots agree before the figures come from a trial restore.
constexpr int kAttempts = 3;

QString user()
{
    return VezaSettings::dbUser();
}

QString password()
{
    return VezaSettings::dbPassword();
}

void report(const BackupProgress &progress, int percent, const QString &stage)
{
    if (progress)
        progress(qBound(0, percent, 100), stage);
}

void throwIfCancelled(const std::atomic<bool> *cancel)
{
    if (cancel && cancel->load())
        throw BackupCancelled();
}

// What the monitoring tables show of the transactions around our snapshot and the engine's, to
// prove that both see the same book and its figures need not be read a second time. A snapshot
// sees the writes of the transactions numbered below its own that had committed when it began.
// Ours begins after the first look, the engine's during the stream; they see the same writes
// when no transaction that could write committed between them:
//  - each one active at the first look and numbered below it is read only, or still active at
//    the last look, which is made after the engine has finished;
//  - each number between the first look and the engine's snapshot is ours or was seen by a
//    look, read only or still active at the last look;
//  - the engine's snapshot is known for sure: the only snapshot, numbered after ours, of an
//    attachment made after ours, among numbers that up to the last look were all seen or ours.
// The monitoring tables show every attachment only to SYSDBA, the book's owner and RDB$ADMIN:
// anyone else gets no proof. Without one the figures are read again, as in a busy book.
// The monitoring tables are read afresh in each transaction, so every look is one of its own.
class TransactionWatch
{
public:
    explicit TransactionWatch(FbConnection &db) : m_db(db) { look(true); }

    void addOurs(qint64 transaction) { m_ours.insert(transaction); }
    // Our snapshot, begun after the first look.
    void setMine(qint64 transaction)
    {
        m_mine = transaction;
        addOurs(transaction);
    }

    // One look; true when a snapshot that may be the engine's is active.
    bool look(bool first = false)
    {
        FbTransaction tr(m_db);
        ResultSet rs;
        m_db.select(tr,
                    u"select current_transaction, current_connection, t.mon$transaction_id, "
                    "t.mon$attachment_id, t.mon$isolation_mode, t.mon$read_only from mon$transactions t"_s,
                    rs);
        if (first) {
            ResultSet who;
            m_db.select(tr, u"select current_user, current_role, d.mon$owner from mon$database d"_s, who);
            const QString user = who.text(0, 0).trimmed();
            m_seesAll = user.compare(u"SYSDBA"_s, Qt::CaseInsensitive) == 0 ||
                        who.text(0, 1).trimmed() == u"RDB$ADMIN"_s ||
                        user.compare(who.text(0, 2).trimmed(), Qt::CaseInsensitive) == 0;
        }
        tr.commit();
        if (rs.rowCount() == 0)
            return false;
        const qint64 self = rs.integer(0, 0);
        addOurs(self);
        if (first) {
            m_first = self;
            m_newestAttachment = rs.integer(0, 1);
        }
        m_last = self;
        m_active.clear();
        bool candidate = false;
        for (int r = 0; r < rs.rowCount(); ++r) {
            const qint64 id = rs.integer(r, 2);
            Seen seen{rs.integer(r, 3), rs.integer(r, 4) <= 1, rs.integer(r, 5) == 1};
            m_active.insert(id);
            (first && id < m_first ? m_before : m_seen)[id] = seen;
            candidate = candidate || isCandidate(id, seen);
        }
        return candidate;
    }

    // Whether a proof can be had at all: when not, the second figures are better read at once.
    bool mayProve() const { return m_seesAll; }

    // After the last look: whether our snapshot and the engine's see the same book.
    bool sameSnapshot() const
    {
        if (!m_seesAll || m_mine == 0)
            return false;
        for (const auto &[id, seen] : m_before)
            if (!seen.readOnly && !m_active.contains(id))
                return false;
        qint64 engine = 0;
        for (const auto &[id, seen] : m_seen) {
            if (!isCandidate(id, seen))
                continue;
            if (engine != 0)
                return false;
            engine = id;
        }
        if (engine == 0)
            return false;
        for (qint64 id = m_first + 1; id < m_last; ++id) {
            if (m_ours.contains(id))
                continue;
            const auto it = m_seen.find(id);
            if (it == m_seen.end())
                return false;
            if (id < engine && !it->second.readOnly && !m_active.contains(id))
                return false;
        }
        return true;
    }

private:
    struct Seen
    {
        qint64 attachment = 0;
        bool snapshot = false;
        bool readOnly = false;
    };

    bool isCandidate(qint64 id, const Seen &seen) const
    {
        return m_mine != 0 && id > m_mine && seen.snapshot && seen.attachment > m_newestAttachment;
    }

    FbConnection &m_db;
    bool m_seesAll = false;
    qint64 m_first = 0;            // the first look's number
    qint64 m_last = 0;             // the latest look's number
    qint64 m_newestAttachment = 0; // the newest of ours: the watch's own
    qint64 m_mine = 0;
    std::map<qint64, Seen> m_before; // active at the first look, numbered below it
    std::map<qint64, Seen> m_seen;   // numbered after the first look
    std::set<qint64> m_active;       // active at the latest look
    std::set<qint64> m_ours;
};

// Roughly how long the engine's stream of a book is: its pages, less indexes and free space.
qint64 expectedStreamBytes(FbConnection &db)
{
    FbTransaction tr(db);
    ResultSet rs;
    db.select(tr, u"select mon$page_size * mon$pages from mon$database"_s, rs);
    tr.commit();
    return qMax<qint64>(1, rs.integer(0, 0) / 2);
}

// Hands the engine's stream from the thread that receives it to a thread that compresses and
// writes it, so that the engine never waits for the compression. Bounded: a slow disk makes the
// receiver wait rather than memory grow.
class StreamWriter
{
public:
    using Write = std::function<void(const char *data, qsizetype size)>;
    explicit StreamWriter(Write write) : m_write(std::move(write)), m_thread([this] { run(); }) {}
    ~StreamWriter()
    {
        finish(false);
        m_thread.join();
    }

    // Throws what the writing thread raised.
    void push(const char *data, qsizetype size)
    {
        std::unique_lock lock(m_mutex);
        m_space.wait(lock, [this] { return m_queued < kLimit || m_failure; });
        if (m_failure)
            std::rethrow_exception(m_failure);
        m_chunks.emplace_back(data, size);
        m_queued += size;
        m_ready.notify_one();
    }

    // Waits until everything pushed is written (when `complete`) or gives up the rest.
    void finish(bool complete)
    {
        {
            std::unique_lock lock(m_mutex);
            m_ended = true;
            if (!complete)
                m_chunks.clear();
            m_ready.notify_one();
            if (complete)
                m_space.wait(lock, [this] { return (m_chunks.empty() && !m_busy) || m_failure; });
            if (complete && m_failure)
                std::rethrow_exception(m_failure);
        }
    }

private:
    static constexpr qsizetype kLimit = 32 * 1024 * 1024;

    void run()
    {
        for (;;) {
            QByteArray chunk;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_chunks.empty() || m_ended; });
                if (m_chunks.empty())
                    return;
                chunk = std::move(m_chunks.front());
                m_chunks.pop_front();
                m_queued -= chunk.size();
                m_busy = true;
            }
            try {
                m_write(chunk.constData(), chunk.size());
            } catch (...) {
                std::lock_guard lock(m_mutex);
                m_failure = std::current_exception();
                m_chunks.clear();
            }
            std::lock_guard lock(m_mutex);
            m_busy = false;
            m_space.notify_all();
            if (m_failure)
                return;
        }
    }

    Write m_write;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_space;
    std::deque<QByteArray> m_chunks;
    qsizetype m_queued = 0;
    bool m_ended = false;
    bool m_busy = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// The embedded engine writes its backup into a named pipe, as into a file, and a thread of ours
// reads it: a stream handed over the service's own output goes through a buffer a few
// kilobytes at a time and takes the engine markedly longer.
void backupThroughPipe(FbService &service, const BookRef &book, const FbService::Sink &receive,
                       const std::atomic<bool> *cancel)
{
    static std::once_flag quietPipes;
    // A reader that gave up must end the engine's writing with an error, not end the program.
    std::call_once(quietPipes, [] { ::signal(SIGPIPE, SIG_IGN); });
    QTemporaryDir dir(QDir::tempPath() + u"/veza-yedek-XXXXXX"_s);
    if (!dir.isValid())
        throw DbError(u"Geçici klasör oluşturulamadı: "_s + dir.errorString());
    const QString fifo = dir.filePath(u"veza.fbk"_s);
    const QByteArray fifoName = QFile::encodeName(fifo);
    if (::mkfifo(fifoName.constData(), 0600) != 0)
        throw DbError(u"Geçici dosya oluşturulamadı: %1"_s.arg(QDir::toNativeSeparators(fifo)));
    // Both ends held: the engine's open never waits, our reads never see an end too early.
    const int fd = ::open(fifoName.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw DbError(u"Geçici dosya açılamadı: %1"_s.arg(QDir::toNativeSeparators(fifo)));
    // Room for the engine to write on while our side is busy for a moment.
    ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
    std::atomic<bool> stop{false};
    std::atomic<bool> engineDone{false};
    std::exception_ptr failure;
    std::thread reader([&] {
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        for (;;) {
            if (cancel && cancel->load())
                stop = true;
            if (stop)
                return;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
                if (n > 0) {
                    try {
                        receive(buffer.constData(), qsizetype(n));
                    } catch (...) {
                        failure = std::current_exception();
                        stop = true;
                        return;
                    }
                    continue;
                }
            }
            if (engineDone)
                return; // drained
        }
    });
    try {
        service.backupToFile(book.enginePath(), fifo, &stop);
    } catch (...) {
        stop = true;
        reader.join();
        ::close(fd); // the engine, if still writing, fails at once
        if (failure)
            std::rethrow_exception(failure);
        throw;
    }
    engineDone = true;
    reader.join();
    ::close(fd);
    if (failure)
        std::rethrow_exception(failure);
}

struct Attempt
{
    BookFigures before;
    BookFigures after;
    QByteArray sha256;
    qint64 bytes = 0;
    int schema = 1;
};

// One run of the engine's backup into `out`'s data entry (and into `raw`, when given).
Attempt streamOnce(const BookRef &book, BackupFileWriter &out, QFile *raw, const BackupProgress &progress,
                   int attempt, const std::atomic<bool> *cancel)
{
    Attempt a;
    // Our snapshot's figures are read on an attachment of their own, on a thread of their own,
    // while the stream flows. A second snapshot, begun once the engine's has, is read only when
    // the monitoring tables cannot prove that nobody committed a write between ours and the
    // engine's.
    FbConnection early;
    early.attach(book.database, user(), password());
    const qint64 expected = expectedStreamBytes(early);
    FbConnection late;
    late.attach(book.database, user(), password());
    FbConnection watching;
    watching.attach(book.database, user(), password());
    TransactionWatch watch(watching);
    FbTransaction before(early, FbTransaction::Kind::Snapshot);
    ResultSet ids;
    early.select(before, u"select current_transaction from rdb$database"_s, ids);
    watch.setMine(ids.integer(0, 0));
    a.schema = bookSchemaVersion(early, before);

    std::unique_ptr<FbTransaction> after;
    std::future<BookFigures> beforeFigures =
        std::async(std::launch::async, [&] { return BookFigures::read(early, before); });
    std::future<BookFigures> afterFigures;
    const auto beginAfter = [&] {
        after = std::make_unique<FbTransaction>(late, FbTransaction::Kind::Snapshot);
        ResultSet id;
        late.select(*after, u"select current_transaction from rdb$database"_s, id);
        watch.addOurs(id.integer(0, 0));
        if (!watch.mayProve())
            afterFigures = std::async(std::launch::async, [&] { return BookFigures::read(late, *after); });
    };
    QElapsedTimer sinceLook;
    Sha256 sha;
    const QString stage =
        attempt == 1 ? u"Yedek alınıyor"_s : u"Yedek yeniden alınıyor (%1. deneme)"_s.arg(attempt);
    int shown = -1;

    out.beginEntry(kDataEntry);
    StreamWriter writer([&](const char *data, qsizetype size) {
        out.write(data, size);
        if (raw && raw->write(data, size) != size)
            throw BackupFileError(
                u"Geçici dosya yazılamadı: %1"_s.arg(QDir::toNativeSeparators(raw->fileName())));
        sha.addData(QByteArrayView(data, size));
    });
    const FbService::Sink receive = [&](const char *data, qsizetype size) {
        writer.push(data, size);
        a.bytes += size;
        if (!after && (!sinceLook.isValid() || sinceLook.elapsed() >= 20)) {
            if (watch.look())
                beginAfter();
            sinceLook.start();
        }
        const int percent = int(qMin<qint64>(90, a.bytes * 90 / expected));
        if (percent != shown) {
            shown = percent;
            report(progress, percent, stage);
        }
    };
    FbService service;
    service.attach(book.serverHost(), user(), password());
    if (book.isLocal())
        backupThroughPipe(service, book, receive, cancel);
    else
        service.backup(book.enginePath(), receive, cancel);
    service.detach();
    writer.finish(true);
    out.endEntry();
    if (!after)
        beginAfter();
    watch.look(); // the last: the engine has finished
    a.before = beforeFigures.get();
    if (afterFigures.valid()) {
        a.after = afterFigures.get();
    } else if (watch.sameSnapshot()) {
        a.after = a.before;
    } else {
        report(progress, 92, u"Yedeğin sayıları okunuyor"_s);
        a.after = BookFigures::read(late, *after);
    }
    before.commit();
    after->commit();
    a.sha256 = sha.hexResult();
    return a;
}

QString partName(const QString &file)
{
    return file + u".part"_s;
}

struct RawDrop
{
    QString path;
    ~RawDrop()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

// The restore of a data stream from a source into `target`, reading the stream through sha.
void restoreStream(const BookRef &target, const FbService::Source &source, const std::atomic<bool> *cancel)
{
    FbService service;
    service.attach(target.serverHost(), user(), password());
    service.restore(target.enginePath(), source, cancel);
}

RestoreCheck restoreAndCheck(const QString &file, const BookRef &target, const BackupProgress &progress,
                             const std::atomic<bool> *cancel, bool trial);

} // namespace

bool databaseExists(const BookRef &database)
{
    if (database.isLocal())
        return QFileInfo::exists(database.database) || QFileInfo(database.database).isSymLink();
    try {
        FbConnection db;
        db.attach(database.database, user(), password());
        return true;
    } catch (const DbError &e) {
        // The server could not open such a file: there is none.
        if (e.gdsCode() == isc_io_error)
            return false;
        throw;
    }
}

namespace {

QString ownerIn(FbConnection &db)
{
    FbTransaction tr(db);
    ResultSet rs;
    db.select(tr, u"select adi from dbinfo order by id"_s, rs);
    tr.commit();
    return rs.rowCount() > 0 ? rs.text(0, 0) : QString();
}

} // namespace

QString ownerOf(const BookRef &book)
{
    FbConnection db;
    db.attach(book.database, user(), password());
    return ownerIn(db);
}

OpenBook::OpenBook(const BookRef &book) : m_db(std::make_unique<FbConnection>())
{
    m_db->attach(book.database, user(), password());
}

OpenBook::~OpenBook() = default;

QString OpenBook::owner()
{
    return ownerIn(*m_db);
}

QString fileNameFor(const QString &owner, const QDateTime &when)
{
    static const QString from = u"çÇğĞıİöÖşŞüÜâÂîÎûÛ"_s;
    static const QString to = u"cCgGiIoOsSuUaAiIuU"_s;
    QString name;
    for (QChar c : owner.trimmed()) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0)
            c = to.at(i);
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            name += c;
        else if (!name.endsWith(u'-') && !name.isEmpty())
            name += u'-';
    }
    while (name.endsWith(u'-'))
        name.chop(1);
    name = name.left(40);
    while (name.endsWith(u'-'))
        name.chop(1);
    if (name.isEmpty())
        name = u"defter"_s;
    return u"VEZA-%1-%2.fbk"_s.arg(name, when.toString(u"yyyy-MM-dd-HHmm"_s));
}

BackupManifest backup(const BookRef &book, const QString &file, BackupManifest::Origin origin,
                      const BackupProgress &progress, const std::atomic<bool> *cancel,
                      const std::optional<QString> &owner)
{
    if (book.isPhone())
        throw DbError(u"Telefon defteri Firebird yedeğiyle alınamaz."_s);
    if (QFileInfo::exists(file))
        throw BackupFileError(
            u"Yedek dosyası zaten var, üzerine yazılmadı: %1"_s.arg(QDir::toNativeSeparators(file)));
    report(progress, 0, u"Veritabanına bağlanılıyor"_s);

    BackupManifest m;
    m.program = QString::fromUtf8(kVezaVersion);
    m.kind = BackupManifest::Kind::Firebird;
    m.created = QDateTime::currentDateTime();
    m.origin = origin;
    OpenBook open(book); // until the backup's own attachments have the book open
    m.owner = owner ? *owner : open.owner();
    m.book = book.display();
    m.bookKey = book.key();
    m.dataEntry = kDataEntry;

    const QString part = partName(file);
    QFile::remove(part); // a piece left by a broken run of ours
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const bool last = attempt == kAttempts;
        BackupFileWriter out(part);
        RawDrop rawDrop;
        std::unique_ptr<QFile> raw;
        if (last) {
            // The last attempt keeps the stream aside, to take the figures from it if need be.
            rawDrop.path = part + u".fbk"_s;
            raw = std::make_unique<QFile>(rawDrop.path);
            if (!raw->open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw BackupFileError(
                    u"Geçici dosya yazılamadı: %1"_s.arg(QDir::toNativeSeparators(rawDrop.path)));
        }
        const Attempt a = streamOnce(book, out, raw.get(), progress, attempt, cancel);
        m.schema = a.schema;
        m.dataBytes = a.bytes;
        m.dataSha256 = a.sha256;
        if (a.before == a.after) {
            m.figures = a.after;
        } else if (!last) {
            // Another desktop posted while the engine began its snapshot: the figures cannot
            // be pinned to it. The next attempt usually falls into a quiet moment.
            out.abandon();
            continue;
        } else {
            raw->close();
            report(progress, 93, u"Yedeğin sayıları deneme geri yüklemesinden alınıyor"_s);
            QTemporaryDir dir(QDir::tempPath() + u"/veza-yedek-XXXXXX"_s);
            const BookRef trial = BookRef::firebird(dir.filePath(u"deneme.fdb"_s));
            QFile source(rawDrop.path);
            if (!source.open(QIODevice::ReadOnly))
                throw BackupFileError(
                    u"Geçici dosya okunamadı: %1"_s.arg(QDir::toNativeSeparators(rawDrop.path)));
            restoreStream(
                trial, [&](char *buffer, qsizetype size) { return qsizetype(source.read(buffer, size)); },
                cancel);
            FbConnection db;
            db.attach(trial.database, user(), password());
            FbTransaction tr(db, FbTransaction::Kind::Snapshot);
            m.figures = BookFigures::read(db, tr);
            tr.commit();
            db.detach();
            QFile::remove(trial.database);
        }
        throwIfCancelled(cancel);
        report(progress, 96, u"Yedek dosyası kaydediliyor"_s);
        out.addEntry(kManifestEntry, m.toJson());
        out.finish();
        if (!QFile::rename(part, file)) {
            QFile::remove(part);
            throw BackupFileError(u"Yedek dosyası adlandırılamadı: %1"_s.arg(QDir::toNativeSeparators(file)));
        }
        report(progress, 100, u"Yedek alındı"_s);
        return m;
    }
    throw DbError(u"Yedek alınamadı."_s); // not reached: the last attempt always returns or throws
}

namespace {

// One attempt at dropping a database on a server: false while someone (the engine's own
// restore, still ending) has it open.
bool dropOnce(const BookRef &database, bool *gone)
{
    using namespace Firebird;
    FbStatus st;
    IXpbBuilder *dpb = FbClient::util()->getXpbBuilder(st.get(), IXpbBuilder::DPB, nullptr, 0);
    if (st.failed())
        return false;
    dpb->insertTag(st.get(), isc_dpb_utf8_filename);
    dpb->insertString(st.get(), isc_dpb_user_name, user().toUtf8().constData());
    dpb->insertString(st.get(), isc_dpb_password, password().toUtf8().constData());
    IAttachment *att = nullptr;
    if (!st.failed()) {
        const QByteArray name = database.database.toUtf8();
        att = FbClient::provider()->attachDatabase(st.get(), name.constData(), dpb->getBufferLength(st.get()),
                                                   dpb->getBuffer(st.get()));
    }
    dpb->dispose();
    if (st.failed() || !att) {
        *gone = st.hasCode(isc_io_error);
        return *gone;
    }
    st.clear();
    att->dropDatabase(st.get());
    if (!st.failed())
        return true;
    st.clear();
    att->detach(st.get());
    if (st.failed())
        att->release();
    return false;
}

} // namespace

void dropDatabase(const BookRef &database)
{
    if (database.isLocal()) {
        QFile::remove(database.database);
        return;
    }
    // A restore that was stopped lets go of its database a moment later.
    for (int attempt = 0; attempt < 40; ++attempt) {
        bool gone = false;
        if (dropOnce(database, &gone) || gone)
            return;
        QThread::msleep(250);
    }
}

namespace {

RestoreCheck restoreAndCheck(const QString &file, const BookRef &target, const BackupProgress &progress,
                             const std::atomic<bool> *cancel, bool trial)
{
    report(progress, 0, u"Yedek dosyası okunuyor"_s);
    BackupFileReader in(file);
    if (!in.contains(kManifestEntry))
        throw BackupFileError(
            u"Bu dosya bir VEZA yedeği değil (yedek bilgisi yok): %1\r\nHiçbir şey değiştirilmedi."_s.arg(
                QDir::toNativeSeparators(file)));
    RestoreCheck result;
    result.manifest = BackupManifest::fromJson(in.readEntry(kManifestEntry, kManifestLimit));
    const BackupManifest &m = result.manifest;
    if (m.kind == BackupManifest::Kind::Phone)
        throw BackupFileError(
            u"Bu yedek bir telefon defterinin; yalnızca boş bir telefon defterine geri yüklenebilir."_s);
    const qint64 size = in.entrySize(m.dataEntry);
    if (size < 0 || size != m.dataBytes)
        throw BackupFileError(BackupFileReader::damagedText(file));
    if (target.isPhone())
        throw DbError(u"Firebird yedeği telefona geri yüklenemez."_s);
    // Only a database this restore made is ever removed: one that is there already is left alone.
    if (databaseExists(target))
        throw DbError(u"Geri yükleme hedefi zaten var, üzerine yazılmaz: %1"_s.arg(target.display()));
    result.database = target.database;

    in.openEntry(m.dataEntry);
    Sha256 sha;
    qint64 done = 0;
    int shown = -1;
    const QString stage = trial ? u"Yedek deneme olarak geri yükleniyor"_s : u"Yedek geri yükleniyor"_s;
    bool created = false;
    try {
        created = true;
        try {
            restoreStream(
                target,
                [&](char *buffer, qsizetype want) {
                    const qsizetype n = in.read(buffer, want);
                    sha.addData(QByteArrayView(buffer, n));
                    done += n;
                    const int percent = int(done * 70 / qMax<qint64>(1, m.dataBytes));
                    if (percent != shown) {
                        shown = percent;
                        report(progress, percent, stage);
                    }
                    return n;
                },
                cancel);
        } catch (const BackupFileError &) {
            throw;
        } catch (const DbError &e) {
            throw DbError(u"Yedek geri yüklenemedi: "_s + e.message(), e.sqlCode(), e.gdsCode(),
                          e.sqlState());
        }
        throwIfCancelled(cancel);
        // Whatever the engine left unread still belongs to the checksum.
        char rest[4096];
        for (qsizetype n = in.read(rest, sizeof rest); n > 0; n = in.read(rest, sizeof rest)) {
            sha.addData(QByteArrayView(rest, n));
            done += n;
        }
        if (done != m.dataBytes || sha.hexResult() != m.dataSha256)
            throw BackupFileError(BackupFileReader::damagedText(file));

        report(progress, 72, u"Veritabanı motoru doğruluyor"_s);
        {
            FbService service;
            service.attach(target.serverHost(), user(), password());
            service.validate(target.enginePath());
        }
        report(progress, 80, u"Veritabanı güncelleniyor"_s);
        result.upgrades = upgradeDatabase(target.database, user(), password());

        report(progress, 84, u"Bakiyeler denetleniyor"_s);
        const BookCheckResult check = verifyBook(target);
        result.checkSummary = check.summary;
        report(progress, 94, u"Sayılar yedekle karşılaştırılıyor"_s);
        BookFigures actual;
        {
            // The tables the check read are counted already: nobody else writes to this book.
            FbConnection db;
            db.attach(target.database, user(), password());
            FbTransaction tr(db, FbTransaction::Kind::Snapshot);
            actual = BookFigures::read(db, tr, check.tableRows);
            tr.commit();
        }
        QStringList faults;
        if (check.ran && !check.consistent)
            faults << u"Geri yüklenen defterde tutarsızlık var:"_s << check.faults.mid(0, 10)
                   << check.summary;
        // operator== decides, differences() names what differs: a pair that ever disagreed
        // still refuses the copy, with a line of its own.
        if (!(m.figures == actual)) {
            const QStringList lines = m.figures.differences(actual);
            faults << (lines.isEmpty()
                           ? QStringList{u"Geri yüklenen defterin sayıları ya da bakiye toplamları "
                                         "yedek bilgisiyle uyuşmuyor."_s}
                           : lines);
        }
        result.ok = faults.isEmpty();
        result.failure = faults.join(u"\n"_s);
    } catch (...) {
        if (created)
            dropDatabase(target);
        throw;
    }
    report(progress, 100, result.ok ? u"Yedek doğrulandı"_s : u"Yedek doğrulanamadı"_s);
    return result;
}

} // namespace

RestoreCheck restore(const QString &file, const BookRef &target, const BackupProgress &progress,
                     const std::atomic<bool> *cancel)
{
    RestoreCheck r = restoreAndCheck(file, target, progress, cancel, false);
    if (!r.ok) {
        dropDatabase(target);
        throw DbError(
            u"Geri yüklenen veritabanı denetimden geçmedi; kaldırıldı, hiçbir şey değiştirilmedi.\n"_s +
            r.failure);
    }
    return r;
}

RestoreCheck verify(const QString &file, const BackupProgress &progress, const std::atomic<bool> *cancel)
{
    QTemporaryDir dir(QDir::tempPath() + u"/veza-dogrulama-XXXXXX"_s);
    if (!dir.isValid())
        throw DbError(u"Geçici klasör oluşturulamadı: "_s + dir.errorString());
    const BookRef trial = BookRef::firebird(dir.filePath(u"dogrulama.fdb"_s));
    RestoreCheck r = restoreAndCheck(file, trial, progress, cancel, true);
    dropDatabase(trial);
    return r;
}

} // namespace FirebirdBackup
