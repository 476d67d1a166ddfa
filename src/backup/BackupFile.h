#pragma once

#include "data/DbError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A backup is one file: a zip archive (the system's minizip) holding the manifest
// ("manifest.json") and the book's data, deflated: "veza.fbk", the engine's backup stream in
// gbak format, for a Firebird book; "telefon/<table>.json", one per table, for a phone book.
// Entries larger than 4 GB use the zip64 form.

// A file that is not a backup of this program, or one that is damaged; message() is Turkish.
// A DbError, so that every screen and command shows it like any other failure.
class BackupFileError : public DbError
{
public:
    explicit BackupFileError(const QString &message) : DbError(message) {}
};

// Writes a new backup file. Nothing is written over: the file must not exist. Until finish()
// has returned the file is incomplete; the destructor removes an unfinished one.
class BackupFileWriter
{
public:
    explicit BackupFileWriter(const QString &path, int level = 1); // throws BackupFileError
    ~BackupFileWriter();
    BackupFileWriter(const BackupFileWriter &) = delete;
    BackupFileWriter &operator=(const BackupFileWriter &) = delete;

    // One entry written piece by piece.
    void beginEntry(const QString &name);
    void write(const char *data, qsizetype size);
    void endEntry();
    // A whole entry at once.
    void addEntry(const QString &name, const QByteArray &content);
    // Closes the archive and flushes it to the disk.
    void finish();
    // Closes and removes the file.
    void abandon();
    const QString &path() const { return m_path; }

private:
    void fail(const QString &what);
    QString m_path;
    int m_level;
    void *m_zip = nullptr;
    bool m_inEntry = false;
    bool m_finished = false;
};

// Reads a backup file. Opening checks that it is a zip archive; reading an entry checks its
// CRC at the end. Every fault raises BackupFileError with a Turkish message.
class BackupFileReader
{
public:
    explicit BackupFileReader(const QString &path);
    ~BackupFileReader();
    BackupFileReader(const BackupFileReader &) = delete;
    BackupFileReader &operator=(const BackupFileReader &) = delete;

    bool contains(const QString &name) const;
    QStringList entries() const;
    qint64 entrySize(const QString &name) const; // uncompressed; -1 when absent
    // A small entry whole (at most `limit` bytes).
    QByteArray readEntry(const QString &name, qint64 limit);

    // One entry piece by piece: read() returns 0 at its end, and then the CRC is checked.
    void openEntry(const QString &name);
    qsizetype read(char *buffer, qsizetype size);
    void closeEntry();

    static QString damagedText(const QString &path);

private:
    QString m_path;
    void *m_zip = nullptr;
    bool m_open = false;
};
