/*
 * Writes and reads zip archives through minizip, keeping the handles as opaque pointers.
 * BackupFileWriter creates its file exclusively, takes entries by beginEntry/write/endEntry or
 * addEntry, and finish closes and fsyncs it; any failure, or destruction before finish, closes the
 * archive and deletes the partial file. BackupFileReader opens an existing archive, finds entries
 * by name and reads them fully under a size limit, and reading an entry to its end lets minizip
 * check its CRC. At most one reader entry is open, tracked by m_open, and every failure on either
 * side throws BackupFileError.
 */
#include "backup/BackupFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

zipFile asZip(void *p)
{
    return static_cast<zipFile>(p);
}

unzFile asUnz(void *p)
{
    return static_cast<unzFile>(p);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Makes what was written reach the disk before the file counts as a backup.
bool syncToDisk(const QString &path)
{
    // fsync on a fresh read-only descriptor; failing to open or to sync both count as not on disk,
    // and finish then deletes the file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// ---- Writer ----

BackupFileWriter::BackupFileWriter(const QString &path, int level) : m_path(path), m_level(level)
{
    // The file is made here, exclusively, so an existing one is never overwritten.
    QFile probe(path);
    // NewOnly fails if anything exists at the path; the empty file is closed and then reopened by
    // minizip in create mode.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw BackupFileError(
            u"Yedek dosyası oluşturulamadı: %1\r\n%2"_s.arg(shown(path), probe.errorString()));
    probe.close();
    m_zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!m_zip) {
        // Removes the empty file made above, so a failed start leaves nothing behind.
        QFile::remove(path);
        throw BackupFileError(u"Yedek dosyası oluşturulamadı: %1"_s.arg(shown(path)));
    }
}

BackupFileWriter::~BackupFileWriter()
{
    if (!m_finished)
        abandon();
}

void BackupFileWriter::fail(const QString &what)
{
    const QString text =
        u"Yedek dosyası yazılamadı (%1): %2. Diskte yer kalmamış olabilir."_s.arg(what, shown(m_path));
    // The archive is closed and deleted before the throw, so callers never see a half-written
    // file.
    abandon();
    throw BackupFileError(text);
}

void BackupFileWriter::beginEntry(const QString &name)
{
    if (!m_zip)
        throw BackupFileError(u"Yedek dosyası kapalı: %1"_s.arg(shown(m_path)));
    zip_fileinfo info{};
    const QDateTime now = QDateTime::currentDateTime();
    info.tmz_date.tm_year = uInt(now.date().year());
    // The zip header wants a 0-based month and a full year.
    info.tmz_date.tm_mon = uInt(now.date().month() - 1);
    info.tmz_date.tm_mday = uInt(now.date().day());
    info.tmz_date.tm_hour = uInt(now.time().hour());
    info.tmz_date.tm_min = uInt(now.time().minute());
    info.tmz_date.tm_sec = uInt(now.time().second());
    const QByteArray entry = name.toUtf8();
    // Level 0 stores the entry uncompressed; any other level deflates at that level. The last
    // argument turns on zip64 for large entries.
    if (zipOpenNewFileInZip64(asZip(m_zip), entry.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                              m_level == 0 ? 0 : Z_DEFLATED, m_level, 1) != ZIP_OK)
        fail(name);
    m_inEntry = true;
}

void BackupFileWriter::write(const char *data, qsizetype size)
{
    while (size > 0) {
        // minizip takes an unsigned length, so data is fed in pieces of at most 1 GiB; 3 GiB goes
        // as three pieces.
        const unsigned piece = unsigned(qMin<qsizetype>(size, 1 << 30));
        if (zipWriteInFileInZip(asZip(m_zip), data, piece) != ZIP_OK)
            fail(u"yazma"_s);
        data += piece;
        size -= piece;
    }
}

void BackupFileWriter::endEntry()
{
    // Cleared first, so if closing fails, abandon does not close the entry a second time.
    m_inEntry = false;
    if (zipCloseFileInZip(asZip(m_zip)) != ZIP_OK)
        fail(u"kapatma"_s);
}

void BackupFileWriter::addEntry(const QString &name, const QByteArray &content)
{
    beginEntry(name);
    write(content.constData(), content.size());
    endEntry();
}

void BackupFileWriter::finish()
{
    if (!m_zip)
        throw BackupFileError(u"Yedek dosyası kapalı: %1"_s.arg(shown(m_path)));
    const int rc = zipClose(asZip(m_zip), nullptr);
    // Nulled before the result is checked, so neither abandon nor the destructor closes the
    // archive again.
    m_zip = nullptr;
    if (rc != ZIP_OK || !syncToDisk(m_path)) {
        QFile::remove(m_path);
        throw BackupFileError(
            u"Yedek dosyası yazılamadı: %1. Diskte yer kalmamış olabilir."_s.arg(shown(m_path)));
    }
    m_finished = true;
}

void BackupFileWriter::abandon()
{
    if (m_zip) {
        if (m_inEntry)
            zipCloseFileInZip(asZip(m_zip));
        zipClose(asZip(m_zip), nullptr);
        m_zip = nullptr;
    }
    m_inEntry = false;
    if (!m_finished)
        QFile::remove(m_path);
    // Marks the writer done, so a later abandon or the destructor does not delete the path again.
    m_finished = true;
}

// ---- Reader ----

QString BackupFileReader::damagedText(const QString &path)
{
    return u"Yedek dosyası okunamadı: %1\r\nDosya bozuk, eksik (yarıda kesilmiş) ya da bir VEZA yedeği "
           u"değil. "
           "Hiçbir şey değiştirilmedi."_s.arg(shown(path));
}

BackupFileReader::BackupFileReader(const QString &path) : m_path(path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw BackupFileError(u"Yedek dosyası bulunamadı: %1"_s.arg(shown(path)));
    // An empty file is reported apart from a damaged one.
    if (info.size() == 0)
        throw BackupFileError(
            u"Yedek dosyası boş (0 bayt): %1\r\nHiçbir şey değiştirilmedi."_s.arg(shown(path)));
    m_zip = unzOpen64(QFile::encodeName(path).constData());
    if (!m_zip)
        throw BackupFileError(damagedText(path));
}

BackupFileReader::~BackupFileReader()
{
    if (m_open)
        unzCloseCurrentFile(asUnz(m_zip));
    if (m_zip)
        unzClose(asUnz(m_zip));
}

bool BackupFileReader::contains(const QString &name) const
{
    // Case-sensitive lookup that also makes the entry current, which entrySize and openEntry rely
    // on.
    return unzLocateFile(asUnz(m_zip), name.toUtf8().constData(), 1) == UNZ_OK;
}

QStringList BackupFileReader::entries() const
{
    QStringList names;
    for (int rc = unzGoToFirstFile(asUnz(m_zip)); rc == UNZ_OK; rc = unzGoToNextFile(asUnz(m_zip))) {
        // The zeroed buffer and the size-1 limit keep the name terminated; a read error ends the
        // loop with the names found so far.
        char name[512] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(asUnz(m_zip), &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        names << QString::fromUtf8(name);
    }
    return names;
}

qint64 BackupFileReader::entrySize(const QString &name) const
{
    if (!contains(name))
        return -1;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(asUnz(m_zip), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return -1;
    return qint64(info.uncompressed_size);
}

QByteArray BackupFileReader::readEntry(const QString &name, qint64 limit)
{
    const qint64 size = entrySize(name);
    // The header's uncompressed size is checked before the buffer is allocated, so an oversized or
    // missing entry never reaches the allocation.
    if (size < 0 || size > limit)
        throw BackupFileError(damagedText(m_path));
    openEntry(name);
    QByteArray content(qsizetype(size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < content.size()) {
        const qsizetype n = read(content.data() + done, content.size() - done);
        if (n == 0)
            break;
        done += n;
    }
    // Past the announced size there must be nothing; reading to the end checks the CRC.
    char extra = 0;
    // Fewer bytes than announced is a damaged entry too.
    if (done != content.size() || read(&extra, 1) != 0)
        throw BackupFileError(damagedText(m_path));
    // Usually a no-op: the zero-byte read has already closed the entry.
    closeEntry();
    return content;
}

void BackupFileReader::openEntry(const QString &name)
{
    // Opening another entry closes the current one without its CRC check.
    if (m_open)
        closeEntry();
    if (!contains(name) || unzOpenCurrentFile(asUnz(m_zip)) != UNZ_OK)
        throw BackupFileError(damagedText(m_path));
    m_open = true;
}

qsizetype BackupFileReader::read(char *buffer, qsizetype size)
{
    if (!m_open)
        return 0;
    const int n = unzReadCurrentFile(asUnz(m_zip), buffer, unsigned(qMin<qsizetype>(size, 1 << 30)));
    // A negative result is a read error: the entry is closed and marked closed before the throw.
    if (n < 0) {
        unzCloseCurrentFile(asUnz(m_zip));
        m_open = false;
        throw BackupFileError(damagedText(m_path));
    }
    if (n == 0) {
        // The end of the entry: its CRC decides whether what was read is what was written.
        m_open = false;
        if (unzCloseCurrentFile(asUnz(m_zip)) != UNZ_OK)
            throw BackupFileError(damagedText(m_path));
    }
    return n;
}

// Closing before the end skips the CRC check, so only a full read vouches for the content.
void BackupFileReader::closeEntry()
{
    if (!m_open)
        return;
    m_open = false;
    unzCloseCurrentFile(asUnz(m_zip));
}
