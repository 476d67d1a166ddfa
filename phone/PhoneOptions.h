#pragma once

#include "data/PhoneProtocol.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

using namespace Qt::StringLiterals;

// A broken-phone behaviour that the SQL port can be switched to, so that the desktop's
// handling of a misbehaving phone can be exercised against a real socket.
struct Fault
{
    enum class Kind { None, NoGreeting, CloseAfterGreeting, CloseMidAnswer, Delay, Garbage };
    Kind kind = Kind::None;
    int delayMs = 0;

    // "none", "no-greeting", "close-after-greeting", "close-mid-answer", "delay:MS", "garbage"
    static std::optional<Fault> parse(const QString &text);
    QString text() const;
};

struct PhoneOptions
{
    QString dataDir;
    QHostAddress listenAddress = QHostAddress(QHostAddress::LocalHost);
    quint16 sqlPort = 8080;
    quint16 smsPort = 8081;
    QString version = QString::fromUtf16(kPhoneProtocolVersion);
    Fault fault;
    int faultAfter = 0;        // connections to the SQL port served normally before the fault applies
    Fault smsFault;            // the SMS port's own, for the desktop's SMS sending; set at start only
    int idleTimeoutMs = 30000; // a connection with no traffic for this long is dropped
    // The first line of the answers the protocol leaves open (a statement that returns no rows,
    // "li"): "OK", or empty as some phone apps send.
    QByteArray writeAnswer = "OK";
};

// Reads the command line (arguments()[0] is the program). On failure returns nothing and
// puts a message for the user into `error`.
std::optional<PhoneOptions> parsePhoneOptions(const QStringList &arguments, QString *error);
QString phoneUsage();
