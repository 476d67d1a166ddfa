#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <deque>
#include <mutex>

// Where the activity log's lines go besides the log window: the last lines in memory (for the
// log window opened later and an error's "Ayrıntılar") and, once the program names one, a file,
// $VEZA_HOME/log/veza.log, that starts anew as veza.log.1 when it passes its size (two old files
// are kept, so a few megabytes at most). Lines arrive as WriteLog made them: statements that
// carry a password were masked by the table helper before, and nothing else carries one.
class ActivityLog
{
public:
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr int kOldFiles = 2;
    static constexpr int kMemoryLines = 1000;

    // Any thread.
    static void append(const QString &line);
    // The last `count` lines kept in memory, oldest first.
    static QStringList recent(int count = kMemoryLines);

    // Starts writing to `path` (its folder is made, readable by the owner only); an empty path
    // stops. False when the file cannot be opened: the log then stays in memory only.
    static bool setFile(const QString &path, qint64 maxBytes = kMaxFileBytes);
    static QString file();
    // programFolder() + "log/veza.log"
    static QString defaultFile();

private:
    ActivityLog() = default;
    static ActivityLog &self();
    void rotate();

    std::mutex m_mutex;
    std::deque<QString> m_lines;
    QFile m_file;
    qint64 m_maxBytes = kMaxFileBytes;
};
