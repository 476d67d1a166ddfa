/*
 * Runs a private Firebird server through scripts/fb-server for the test process. The constructor
 * checks for root and for the script. Then start() makes a new temporary folder and probes a free
 * port, and run() launches the script and polls that port until it accepts a connection. restart()
 * reruns it on the same folder and port, and each failing step leaves its cause in m_reason.
 * waitUntilAloneOnServer polls the monitoring tables through DMdb()'s connection.
 */
#include "FbTestServer.h"

#include "data/DMdb.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe closes on return, so another program can
    // take the port before the server binds it.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool listening(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(200);
}

} // namespace

FbTestServer::FbTestServer()
{
    if (::geteuid() != 0) {
        m_reason = u"Firebird test sunucusu root yetkisi ister (firebird kullanıcısıyla çalışır); "
                   "sunucu testi atlandı."_s;
        return;
    }
    const QString script = QString::fromUtf8(VEZA_SOURCE_DIR "/scripts/fb-server");
    if (!QFileInfo(script).isExecutable()) {
        m_reason = u"Betik bulunamadı: "_s + script;
        return;
    }
    // Another program may take the port between the probe and the start: try a few.
    for (int attempt = 0; attempt < 3 && !isRunning(); ++attempt)
        start();
}

FbTestServer::~FbTestServer()
{
    stop();
}

bool FbTestServer::start()
{
    // Replacing the pointer removes the previous attempt's folder, so each attempt starts empty.
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/veza-fbserver-XXXXXX"_s);
    if (!m_dir->isValid()) {
        m_reason = u"Geçici klasör oluşturulamadı: "_s + m_dir->errorString();
        return false;
    }
    m_port = freeLoopbackPort();
    if (m_port == 0) {
        m_reason = u"Boş bir yerel port bulunamadı."_s;
        return false;
    }
    return run();
}

bool FbTestServer::restart()
{
    // Without a folder and port from an earlier start there is nothing to rerun.
    if (!m_dir || m_port == 0)
        return false;
    stop();
    return run();
}

bool FbTestServer::run()
{
    // Merged so that the failure message below also shows what the script wrote to stderr.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QString::fromUtf8(VEZA_SOURCE_DIR "/scripts/fb-server"),
                    {u"run"_s, QString::number(m_port), m_dir->path()});
    if (!m_process.waitForStarted(5000)) {
        m_reason = u"fb-server başlatılamadı: "_s + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        // A script that exits early ends the wait at once instead of after 20 seconds.
        if (m_process.state() != QProcess::Running)
            break;
        if (listening(m_port))
            return true;
        QThread::msleep(50);
    }
    const QString output = QString::fromUtf8(m_process.readAll()).trimmed();
    stop();
    m_reason = u"Firebird test sunucusu başlamadı: "_s + (output.isEmpty() ? u"zaman aşımı"_s : output);
    return false;
}

bool FbTestServer::isRunning() const
{
    return m_process.state() == QProcess::Running && m_port != 0;
}

QString FbTestServer::dataFolder() const
{
    return m_dir ? m_dir->path() + u"/data"_s : QString();
}

QString FbTestServer::databasePath(const QString &fileName) const
{
    return u"127.0.0.1/%1:%2/%3"_s.arg(m_port).arg(dataFolder(), fileName);
}

void FbTestServer::stop()
{
    // A process that never started or has already ended needs no signal.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill(); // SIGTERM sometimes leaves the server hanging in its shutdown
            m_process.waitForFinished(3000);
        }
    }
}

bool waitUntilAloneOnServer(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        ResultSet rs;
        // A transaction of its own for each look: the monitoring tables hold still within one. A
        // user who is not the server's administrator sees only attachments of its own.
        FbTransaction tr(DMdb().connection());
        DMdb().connection().select(tr,
                                   u"select count(*) from mon$attachments where mon$attachment_id <> "
                                   "current_connection and mon$system_flag = 0"_s,
                                   rs);
        tr.commit();
        // Zero means no user attachment but this one remains.
        if (rs.integer(0, 0) == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}
