#pragma once

#include <QString>

#include <memory>

class QSettings;

// Where the book lives. The numbers are the settings' old 0/1, kept for the logs.
enum class Backend { Firebird = 0, Phone = 1 };

// Run-time settings every layer reads; set anew after each connection choice, never stored.
struct TDM
{
    Backend DbType = Backend::Firebird;
    QString gServerIP;   // empty for the database on this computer
    QString gServerPort; // the phone's SQL port, "8080" once chosen
    QString gAver;       // version field of the phone's last greeting
    QString YPB;         // code of the local currency
    // The book was opened through "Test Sunucusuna Bağlan": the shared demonstration server,
    // whatever its address (a real server at the same address is a real server).
    bool gDemoServer = false;
};

TDM &DM();
void resetDM();

// The program folder with a trailing "/": VEZA_HOME when set, else the executable's folder.
QString programFolder();
// programFolder() + "veza.ini"
QString settingsPath();

// Values of veza.ini with their defaults. Window sections ("fWorkspace", "fSmsSend") are
// read and written by their windows directly.
namespace VezaSettings {
QString dbUser();            // [Database] User, "plok"
QString dbPassword();        // [Database] Password, "plok"
QString serverPort();        // [Database] ServerPort, "" = Firebird's 3050
QString remoteDbPath();      // [Database] RemotePath, "D:\Korent\Veza\Data\VEZAMOBIL.GDB"
QString demoServerAddress(); // [Database] DemoServer, "127.0.0.1"
// [Database] CommitTimeoutMs, 30000: how long a commit on a server may wait for its answer.
int commitTimeoutMs();
int dbConnectTimeoutMs();    // [Database] ConnectTimeoutMs, 15000
int phoneConnectTimeoutMs(); // [Phone] ConnectTimeoutMs, 5000
int phoneReadTimeoutMs();    // [Phone] ReadTimeoutMs, 30000
QString webUrl(int index);   // [Web] Url1..Url3
// The settings file, opened to write to it. A path typed into the file by hand, Windows style
// ("D:\Korent\…" with single backslashes), would lose its backslashes to the INI escapes when the
// file is written again: such a path is stored in the escaped form first.
std::unique_ptr<QSettings> forWriting();
} // namespace VezaSettings
