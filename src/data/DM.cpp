#include "data/DM.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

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
    return programFolder() + QStringLiteral("veza.ini");
}

namespace VezaSettings {

static QString value(const QString &key, const QString &fallback)
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    return s.value(key, fallback).toString();
}

QString dbUser()
{
    return value(QStringLiteral("Database/User"), QStringLiteral("plok"));
}

QString dbPassword()
{
    return value(QStringLiteral("Database/Password"), QStringLiteral("plok"));
}

QString serverPort()
{
    return value(QStringLiteral("Database/ServerPort"), QString()).trimmed();
}

QString remoteDbPath()
{
    return value(QStringLiteral("Database/RemotePath"),
                 QStringLiteral("D:\\Korent\\Veza\\Data\\VEZAMOBIL.GDB"));
}

QString demoServerAddress()
{
    return value(QStringLiteral("Database/DemoServer"), QStringLiteral("127.0.0.1"));
}

int phoneConnectTimeoutMs()
{
    bool ok = false;
    const int v = value(QStringLiteral("Phone/ConnectTimeoutMs"), QStringLiteral("5000")).toInt(&ok);
    return ok && v > 0 ? v : 5000;
}

int phoneReadTimeoutMs()
{
    bool ok = false;
    const int v = value(QStringLiteral("Phone/ReadTimeoutMs"), QStringLiteral("30000")).toInt(&ok);
    return ok && v > 0 ? v : 30000;
}

QString webUrl(int index)
{
    static const char *const defaults[] = {"https://www.example.com/veza",
                                           "https://www.example.com/veza/destek",
                                           "https://www.example.com/veza/iletisim"};
    const int i = index < 1 ? 1 : (index > 3 ? 3 : index);
    return value(QStringLiteral("Web/Url%1").arg(i), QString::fromLatin1(defaults[i - 1]));
}

} // namespace VezaSettings
