/*
 * Keeps the activity log in one process-wide instance guarded by a mutex. append puts each line in
 * a bounded memory queue and, while a file is open, writes and flushes it, rotating first when the
 * line would pass the size limit. setFile closes any current file before opening the next, so
 * lines arriving in between reach memory only.
 */
#include "data/ActivityLog.h"

#include "data/DM.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

ActivityLog &ActivityLog::self()
{
    static ActivityLog log;
    return log;
}

void ActivityLog::append(const QString &line)
{
    ActivityLog &l = self();
    std::lock_guard lock(l.m_mutex);
    l.m_lines.push_back(line);
    // Oldest lines leave from the front, so only the newest kMemoryLines (1000) stay.
    while (l.m_lines.size() > size_t(kMemoryLines))
        l.m_lines.pop_front();
    if (!l.m_file.isOpen())
        return;
    const QByteArray bytes = line.toUtf8() + '\n';
    // Skipped for an empty file, so a single line larger than the limit is written rather than
    // causing a rotation of an empty file each time.
    if (l.m_file.size() + bytes.size() > l.m_maxBytes && l.m_file.size() > 0)
        l.rotate();
    if (l.m_file.isOpen()) {
        l.m_file.write(bytes);
        // Kept on disk line by line: the lines before a crash are the ones that matter.
        l.m_file.flush();
    }
}

QStringList ActivityLog::recent(int count)
{
    ActivityLog &l = self();
    std::lock_guard lock(l.m_mutex);
    QStringList out;
    // A negative count gives no lines; a count above what is held gives all of them.
    const size_t n = std::min(l.m_lines.size(), size_t(std::max(0, count)));
    for (size_t i = l.m_lines.size() - n; i < l.m_lines.size(); ++i)
        out << l.m_lines[i];
    return out;
}

QString ActivityLog::defaultFile()
{
    return programFolder() + u"log/veza.log"_s;
}

static bool openPrivate(QFile &file)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The log holds the business's figures and names: for the owner's eyes only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool ActivityLog::setFile(const QString &path, qint64 maxBytes)
{
    ActivityLog &l = self();
    std::lock_guard lock(l.m_mutex);
    l.m_file.close();
    l.m_file.setFileName(QString());
    l.m_maxBytes = std::max<qint64>(maxBytes, 1024);
    if (path.isEmpty())
        return true;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    l.m_file.setFileName(path);
    return openPrivate(l.m_file);
}

QString ActivityLog::file()
{
    ActivityLog &l = self();
    std::lock_guard lock(l.m_mutex);
    return l.m_file.isOpen() ? l.m_file.fileName() : QString();
}

void ActivityLog::rotate()
{
    const QString path = m_file.fileName();
    m_file.close();
    // veza.log.1 → veza.log.2, veza.log → veza.log.1; the oldest goes.
    QFile::remove(path + u'.' + QString::number(kOldFiles));
    // Counting down frees each target name before it is used: with kOldFiles 2, .2 is removed, .1
    // becomes .2, then the live file becomes .1.
    for (int i = kOldFiles - 1; i >= 1; --i)
        QFile::rename(path + u'.' + QString::number(i), path + u'.' + QString::number(i + 1));
    QFile::rename(path, path + u".1"_s);
    m_file.setFileName(path);
    openPrivate(m_file);
}
