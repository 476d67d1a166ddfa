/*
 * Starts the phone server process: it parses the arguments, installs the signal watcher, opens the
 * database from the data directory, starts listening, then prints the chosen ports and runs the
 * event loop until a signal quits it. Exit code 0 means help or a normal stop, 2 bad arguments, 1
 * any set-up failure, with the error text on stderr.
 */
#include "PhoneDatabase.h"
#include "PhoneOptions.h"
#include "PhoneServer.h"
#include "SignalWatcher.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void printLine(FILE *stream, const QString &text)
{
    // The newline is appended before the single write, and the flush makes the whole line visible
    // at once to a process reading through a pipe.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"veza-phone"_s);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        printLine(stdout, phoneUsage());
        return 0;
    }
    QString error;
    const auto options = parsePhoneOptions(arguments, &error);
    if (!options) {
        printLine(stderr, error);
        return 2;
    }

    SignalWatcher signals_;
    if (!signals_.isValid()) {
        printLine(stderr, u"Sinyal işleyicisi kurulamadı."_s);
        return 1;
    }
    QObject::connect(&signals_, &SignalWatcher::stopRequested, &app, &QCoreApplication::quit);

    PhoneDatabase database;
    if (!database.open(options->dataDir, &error)) {
        printLine(stderr, error);
        return 1;
    }
    database.setWriteAnswer(options->writeAnswer);
    PhoneServer server(*options, &database);
    if (!server.listen(&error)) {
        printLine(stderr, error);
        return 1;
    }
    // Whoever started us waits for this line to learn the ports (port 0 picks free ones).
    printLine(stdout, u"listening sql="_s + QString::number(server.sqlPort()) + u" sms="_s +
                          QString::number(server.smsPort()));
    return app.exec();
}
