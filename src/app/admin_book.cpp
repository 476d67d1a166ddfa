// Choosing the book a command works on, shared by the commands.
#include "app/AdminCommands.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Points the program at the book: "phone:host:port" is the phone (or its emulator), "host:path"
// and "host/port:path" a Firebird server, anything else a file on this computer.
bool selectBook(const QString &where)
{
    static const QRegularExpression phone(u"^phone:([^:]+):([0-9]{1,5})$"_s);
    static const QRegularExpression server(u"^[A-Za-z0-9._\\-]{2,}(/[0-9]+)?:"_s);
    if (const QRegularExpressionMatch m = phone.match(where); m.hasMatch()) {
        DM().DbType = Backend::Phone;
        DM().gServerIP = m.captured(1);
        DM().gServerPort = m.captured(2);
        return true;
    }
    if (!phoneFormOk(where))
        return false;
    DM().DbType = Backend::Firebird;
    if (server.match(where).hasMatch()) {
        DM().gServerIP = where.section(u':', 0, 0);
        DMdb().setDatabaseName(where);
        return true;
    }
    const QFileInfo file(where);
    if (!file.isFile()) {
        ShowError(u"Veritabanı dosyası bulunamadı: %1\nÖnce şununla oluşturun: veza-admin create-db %1"_s.arg(
            file.absoluteFilePath()));
        return false;
    }
    DMdb().setDatabaseName(file.absoluteFilePath());
    return true;
}

bool phoneFormOk(const QString &where)
{
    static const QRegularExpression phone(u"^phone:([^:]+):([0-9]{1,5})$"_s);
    if (where.startsWith(u"phone:"_s) && !phone.match(where).hasMatch()) {
        ShowError(u"Telefon adresi phone:MAKİNE:PORT biçiminde olmalı, örneğin phone:127.0.0.1:8080"_s);
        return false;
    }
    return true;
}

bool notPhoneBook(const QString &where, const QString &refusal)
{
    if (!phoneFormOk(where))
        return false;
    if (isPhoneBook(where)) {
        ShowError(refusal);
        return false;
    }
    return true;
}

bool isPhoneBook(const QString &where)
{
    return where.startsWith(u"phone:"_s);
}
