#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The script as the README tells a user to run it: as root, from a private home (mode 0700, as
// /root and every new home on Debian 12). It runs in a mount namespace of its own whose /var/lib
// is an overlay in a temporary folder, so the demonstration book it keeps there never touches
// this computer's own /var/lib. After starting, veza-admin checks the sample book through the
// server, and the script stops the server again.
const char *const kScenario = R"(
set -u
tmp="$1"; shift
mount -t tmpfs tmpfs "$tmp/ov" || exit 90
mkdir "$tmp/ov/upper" "$tmp/ov/work"
mount -t overlay overlay -o "lowerdir=/var/lib,upperdir=$tmp/ov/upper,workdir=$tmp/ov/work" /var/lib || exit 91
cd "$HOME"
"$SCRIPT" "$PORT"
started=$?
echo "== started $started"
if [ "$started" -eq 0 ]; then
  VEZA_HOME="$tmp/admin" "$VEZA_ADMIN" check "127.0.0.1/$PORT:veza-demo"
  echo "== checked $?"
  ls -ld /var/lib/veza-demo/data/VEZAMOBIL.GDB && echo "== book in /var/lib"
fi
"$SCRIPT" stop
echo "== stopped $?"
)";

struct DemoRun
{
    int exitCode = -1;
    QString output;
};

bool canRunNamespaces(QString *why)
{
    if (::geteuid() != 0) {
        *why = u"root gerekiyor"_s;
        return false;
    }
    QProcess probe;
    probe.start(u"unshare"_s, {u"--mount"_s, u"--propagation"_s, u"private"_s, u"true"_s});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0) {
        *why = u"unshare --mount çalışmıyor: "_s + QString::fromUtf8(probe.readAllStandardError());
        return false;
    }
    if (!QFile::exists(u"/usr/sbin/firebird"_s) ||
        !QFile::exists(u"/var/lib/firebird/3.0/system/security3.fdb"_s)) {
        *why = u"firebird3.0-server kurulu değil"_s;
        return false;
    }
    return true;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

class TestDemoServer : public QObject
{
    Q_OBJECT

    // Runs the scenario with HOME in a private folder; `demoDir` set means VEZA_DEMO_DIR.
    DemoRun scenario(const QString &demoDir = QString())
    {
        DemoRun run;
        QTemporaryDir tmp;
        if (!tmp.isValid())
            return run;
        // Open to all as / is; the home in it is private as /root is.
        ::chmod(QFile::encodeName(tmp.path()).constData(), 0755);
        const QString home = tmp.filePath(u"root-home"_s);
        QDir().mkpath(home);
        QDir().mkpath(tmp.filePath(u"ov"_s));
        QDir().mkpath(tmp.filePath(u"admin"_s));
        ::chmod(QFile::encodeName(home).constData(), 0700);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home);
        env.insert(u"SCRIPT"_s, QString::fromUtf8(VEZA_SOURCE_DIR "/scripts/demo-server"));
        env.insert(u"VEZA_ADMIN"_s, QString::fromUtf8(VEZA_ADMIN_EXE));
        env.insert(u"PORT"_s, QString::number(freePort()));
        // A small sample is enough to see it served.
        env.insert(u"VEZA_DEMO_OPTIONS"_s, u"--customers 4 --operations 40"_s);
        env.remove(u"VEZA_DEMO_DIR"_s);
        if (!demoDir.isEmpty())
            env.insert(u"VEZA_DEMO_DIR"_s, QString(demoDir).replace(u"$HOME"_s, home));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(home);
        p.start(u"unshare"_s, {u"--mount"_s, u"--propagation"_s, u"private"_s, u"bash"_s, u"-c"_s,
                               QString::fromUtf8(kScenario), u"scenario"_s, tmp.path()});
        if (!p.waitForFinished(240000)) {
            p.kill();
            p.waitForFinished();
        }
        run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.output = QString::fromUtf8(p.readAll());
        // The home stays as private as it was.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        if (QFile::permissions(home) & others)
            run.output += u"\n== home mode changed"_s;
        return run;
    }

private slots:
    void startsFromAPrivateHome()
    {
        QString why;
        if (!canRunNamespaces(&why))
            VEZA_SKIP(qPrintable(why));
        const DemoRun run = scenario();
        QVERIFY2(run.output.contains(u"== started 0"_s), qPrintable(run.output));
        QVERIFY2(run.output.contains(u"DemoServer=127.0.0.1/"_s), qPrintable(run.output));
        QVERIFY2(run.output.contains(u"== checked 0"_s), qPrintable(run.output));
        QVERIFY2(run.output.contains(u"== book in /var/lib"_s), qPrintable(run.output));
        QVERIFY2(run.output.contains(u"Tanıtım sunucusu durduruldu"_s), qPrintable(run.output));
        QVERIFY2(!run.output.contains(u"home mode changed"_s), qPrintable(run.output));
        QVERIFY2(!run.output.contains(u"Permission denied"_s), qPrintable(run.output));
    }

    // A folder under the private home is refused before anything starts, and the reason is said.
    void privateFolderIsRefusedClearly()
    {
        QString why;
        if (!canRunNamespaces(&why))
            VEZA_SKIP(qPrintable(why));
        const DemoRun run = scenario(u"$HOME/.local/share/veza-demo"_s);
        QVERIFY2(!run.output.contains(u"== started 0"_s), qPrintable(run.output));
        QVERIFY2(run.output.contains(u"Sunucu firebird kullanıcısıyla çalışır"_s), qPrintable(run.output));
        QVERIFY2(run.output.contains(u"root-home klasörüne giremez (izinler: 700)"_s),
                 qPrintable(run.output));
        QVERIFY2(!run.output.contains(u"Veritabanı kullanıcısı oluşturulamadı"_s), qPrintable(run.output));
    }
};

VEZA_TEST_GUILESS_MAIN(TestDemoServer)
#include "tst_demoserver.moc"
