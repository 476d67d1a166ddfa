#include "data/DM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSettings>

#include <memory>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

TDM &DM()
{
    static TDM dm;
    return dm;
}

void resetDM()
{
    DM() = TDM{};
}

QString programFolder()
{
    QString folder = qEnvironmentVariable("VEZA_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder = QDir(folder).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString settingsPath()
{
    return programFolder() + u"veza.ini"_s;
}

namespace VezaSettings {

namespace {

// Every phone request reads its time limits, and opening the settings file costs a good part of
// a request's own time: the opened file is kept until it is written again, moves, appears or goes.
// A missing file is the usual case (nothing was ever saved) and is kept the same way.
struct FileState
{
    bool exists = false;
    qint64 writtenNs = 0;
    qint64 size = 0;
    bool operator==(const FileState &) const = default;
};

// One stat for both the time and the size: this runs twice for every phone request.
FileState stateOf(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size)};
}

struct SettingsCache
{
    QMutex lock;
    QString path;
    FileState state;
    std::unique_ptr<QSettings> settings;
};

} // namespace

static QString value(const QString &key, const QString &fallback)
{
    static SettingsCache cache;
    QMutexLocker guard(&cache.lock);
    const QString path = settingsPath();
    const FileState state = stateOf(path);
    if (!cache.settings || path != cache.path || state != cache.state) {
        cache.settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        cache.path = path;
        cache.state = state;
    }
    return cache.settings->value(key, fallback).toString();
}

// The value of `key` in `[section]` as it stands in the file, when it is a path written by hand
// with single backslashes (no escaped backslash, not quoted): what the INI escapes would spoil.
static std::optional<QString> handWrittenPath(const QString &section, const QString &key)
{
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString current;
    std::optional<QString> found;
    for (const QByteArray &bytes : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (current != section || eq < 0 || line.left(eq).trimmed() != key)
            continue;
        const QString v = line.mid(eq + 1).trimmed();
        found = v.contains(u'\\') && !v.contains(u"\\\\"_s) && !v.startsWith(u'"') ? std::optional(v)
                                                                                   : std::nullopt;
    }
    return found;
}

std::unique_ptr<QSettings> forWriting()
{
    auto s = std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
    if (const auto path = handWrittenPath(u"Database"_s, u"RemotePath"_s))
        s->setValue(u"Database/RemotePath"_s, *path);
    return s;
}

QString dbUser()
{
    return value(u"Database/User"_s, u"plok"_s);
}

QString dbPassword()
{
    return value(u"Database/Password"_s, u"plok"_s);
}

QString serverPort()
{
    return value(u"Database/ServerPort"_s, QString()).trimmed();
}

QString remoteDbPath()
{
    if (const auto path = handWrittenPath(u"Database"_s, u"RemotePath"_s))
        return *path;
    return value(u"Database/RemotePath"_s, u"D:\\Korent\\Veza\\Data\\VEZAMOBIL.GDB"_s);
}

QString demoServerAddress()
{
    return value(u"Database/DemoServer"_s, u"127.0.0.1"_s);
}

// A positive whole number of the settings; anything else is the default.
static int positiveSetting(const QString &key, int fallback)
{
    bool ok = false;
    const int v = value(key, QString::number(fallback)).toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

int commitTimeoutMs()
{
    return positiveSetting(u"Database/CommitTimeoutMs"_s, 30000);
}

int dbConnectTimeoutMs()
{
    return positiveSetting(u"Database/ConnectTimeoutMs"_s, 15000);
}

int phoneConnectTimeoutMs()
{
    return positiveSetting(u"Phone/ConnectTimeoutMs"_s, 5000);
}

int phoneReadTimeoutMs()
{
    return positiveSetting(u"Phone/ReadTimeoutMs"_s, 30000);
}

QString webUrl(int index)
{
    static const char *const defaults[] = {"https://www.example.com/veza",
                                           "https://www.example.com/veza/destek",
                                           "https://www.example.com/veza/iletisim"};
    const int i = index < 1 ? 1 : (index > 3 ? 3 : index);
    return value(u"Web/Url%1"_s.arg(i), QString::fromLatin1(defaults[i - 1]));
}

} // namespace VezaSettings
