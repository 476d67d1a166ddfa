/*
 * Reads and writes the [Backup] keys of the program's ini file. Reads open the file afresh on each
 * call; writes go through VezaSettings::forWriting and are synced at once, so the next read sees
 * them. Each getter checks what it finds and returns the default for anything unusable.
 */
#include "backup/BackupSettings.h"

#include "data/DM.h"

#include <QDir>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace BackupSettings {

namespace {

QVariant value(const QString &key, const QVariant &fallback)
{
    // A new QSettings per call, so a value changed by another process is picked up.
    QSettings s(settingsPath(), QSettings::IniFormat);
    return s.value(u"Backup/"_s + key, fallback);
}

void setValue(const QString &key, const QVariant &v)
{
    const auto s = VezaSettings::forWriting();
    s->setValue(u"Backup/"_s + key, v);
    s->sync();
}

bool flag(const QString &key, bool fallback)
{
    // Trimmed and lower-cased before matching; " Evet" gives true, while "yes" matches neither
    // list and gives the fallback.
    const QString text = value(key, fallback ? u"true"_s : u"false"_s).toString().trimmed().toLower();
    if (text == u"true" || text == u"1" || text == u"evet")
        return true;
    if (text == u"false" || text == u"0" || text == u"hayır")
        return false;
    return fallback;
}

} // namespace

QString defaultFolder()
{
    return programFolder() + u"Yedek"_s;
}

bool automatic()
{
    return flag(u"Auto"_s, true);
}

void setAutomatic(bool on)
{
    setValue(u"Auto"_s, on);
}

QString folder()
{
    const QString f = value(u"Folder"_s, QString()).toString().trimmed();
    // A relative setting is resolved against the program folder; an empty one gives
    // defaultFolder(). Either way the result is cleaned and absolute.
    return QDir::cleanPath(QDir(programFolder()).absoluteFilePath(f.isEmpty() ? defaultFolder() : f));
}

void setFolder(const QString &folder)
{
    setValue(u"Folder"_s, QDir::cleanPath(folder));
}

int keep()
{
    bool ok = false;
    const int n = value(u"Keep"_s, 14).toString().toInt(&ok);
    // A non-numeric or out-of-range value such as "0" or "abc" gives 14.
    return ok && n >= 1 && n <= 999 ? n : 14;
}

void setKeep(int count)
{
    // Clamped before storing; 1500 is stored as 999.
    setValue(u"Keep"_s, qBound(1, count, 999));
}

bool verifyAfterBackup()
{
    return flag(u"Verify"_s, true);
}

void setVerifyAfterBackup(bool on)
{
    setValue(u"Verify"_s, on);
}

} // namespace BackupSettings
