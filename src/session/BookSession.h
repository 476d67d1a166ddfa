#pragma once

#include "data/DM.h"

#include <QString>
#include <functional>
#include <optional>

class TOdmDbInfo;

// The book the program works on and the steps of opening it, without a widget: which back-end
// and where (this computer, a server, the phone), creating the local book, reading the owner
// row, the phone's version check, the login and the local currency. The main window asks the
// user and shows the screens; a test drives the same steps without building the window.
class BookSession
{
public:
    BookSession() = delete;

    // The book's database name by the settings: the local file when no server address is set,
    // else "address[/port]:RemotePath".
    static QString databasePath();
    // Selects the back-end and points the connection at databasePath() (closing an open one).
    static void selectBackEnd(Backend backend);
    // The phone at `address`, on the SQL port of the settings.
    static void selectPhone(const QString &address);
    // A Firebird book on the server at `address` ("" for this computer).
    static void selectServer(const QString &address);
    // The demonstration server of the settings, known as such for as long as it is open.
    static void selectDemoServer();

    // The local book's file and whether it exists (a link to it counts, even when it leads nowhere).
    static QString localBookPath();
    static bool localBookExists();
    // Creates the local book (and its folder). A half-made file is removed, so the next attempt
    // starts anew. Throws DbError with a Turkish message.
    static void createLocalBook();

    // Reads the owner row, checks the phone's version and asks `login` (given the owner row)
    // whether the user may in. Returns the owner's name, or nothing when the login refused.
    // Throws DbError when the book cannot be read or the phone speaks another version.
    using Login = std::function<bool(TOdmDbInfo &owner)>;
    static std::optional<QString> open(const Login &login);
    // Reads the currency flagged local into YPB; of none or several flagged, YPB keeps its value.
    static void readLocalCurrency();

    // The phone protocol's version the desktop speaks (the greeting's field 4).
    static QString phoneVersion();
};
