/*
 * Shared helpers for every test program: where fixtures live, and whether skips count as failures.
 * It keeps a registry that lets several test classes share one main, and a skip log that programs
 * running side by side append to. It also has a runner for veza-admin.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vezatest {

QString fixtureFolder(const QString &name)
{
    return QDir(QString::fromUtf8(VEZA_SOURCE_DIR "/tests/fixtures")).filePath(name);
}

bool strictSkips()
{
    return qEnvironmentVariable("CI") == QLatin1String("true") ||
           qEnvironmentVariable("VEZA_STRICT") == QLatin1String("1");
}

namespace {

// A function-local static is built on first use, so registrations made during the static
// initialisation of any test file find it constructed.
std::map<QByteArray, TestRunner> &tests()
{
    static std::map<QByteArray, TestRunner> all;
    return all;
}

QByteArray &currentTest()
{
    static QByteArray name;
    return name;
}

} // namespace

bool registerTest(const char *file, TestRunner run)
{
    // tests/<folder>/tst_<name>.cpp
    const QByteArray base = QFileInfo(QString::fromUtf8(file)).completeBaseName().toUtf8();
    // tests/data/tst_posting.cpp is stored as posting, and a second file with the same name
    // replaces the first runner. Returning true lets the macro keep the call in a namespace-scope
    // initialiser.
    tests()[base.startsWith("tst_") ? base.mid(4) : base] = run;
    return true;
}

const std::map<QByteArray, TestRunner> &registeredTests()
{
    return tests();
}

void setCurrentTest(const QByteArray &name)
{
    currentTest() = name;
}

void recordSkip(const QByteArray &reason, bool declared)
{
    const QByteArray path = qgetenv("VEZA_SKIP_LOG");
    if (path.isEmpty())
        return;
    QByteArray program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    // A folder's program runs one of its classes at a time: the skip is that class's.
    if (!currentTest().isEmpty() && !program.endsWith("_" + currentTest()))
        program += "_" + currentTest();
    const char *function = QTest::currentTestFunction();
    // The line is tab-separated: program, test function (empty outside one), kind of skip, and the
    // reason on one line. For the program tests_data running posting, the first field becomes
    // tests_data_posting.
    QByteArray line = program + '\t' + (function ? function : "") + '\t' +
                      (declared ? "bildirilmiş" : "atlandı") + '\t' + QByteArray(reason).replace('\n', ' ') +
                      '\n';
    // One write per line with O_APPEND: test programs running side by side do not mix lines.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
    Q_UNUSED(written);
    ::close(fd);
}

QString xlwtWithFormulaResults()
{
    // The script is returned as a raw literal, so its quotes and backslashes reach Python
    // unchanged.
    return uR"(
import struct, xlwt
from xlwt import Cell
results = {}
def formula_biff(self):
    kind, val = results.get((self.rowx, self.colx), ('', None))
    extra = b''
    if kind == 'n':
        res = struct.pack('<d', val)
    elif kind == 's':
        res = struct.pack('<BBBBHH', 0, 0, 0, 0, 0, 0xFFFF)
        body = struct.pack('<HB', len(val), 1) + val.encode('utf-16-le')
        extra = struct.pack('<HH', 0x0207, len(body)) + body
    elif kind == 'b':
        res = struct.pack('<BBBBHH', 1, 0, 1 if val else 0, 0, 0, 0xFFFF)
    elif kind == 'e':
        res = struct.pack('<BBBBHH', 2, 0, val, 0, 0, 0xFFFF)
    else:
        res = struct.pack('<BBBBHH', 3, 0, 0, 0, 0, 0xFFFF)
    data = struct.pack('<3H', self.rowx, self.colx, self.xf_idx) + res + \
        struct.pack('<HL', self.calc_flags & 3, 0) + self.frmla.rpn()
    return struct.pack('<HH', 0x0006, len(data)) + data + extra
Cell.FormulaCell.get_biff_data = formula_biff
)"_s;
}

AdminRun runAdmin(const QStringList &args, const QProcessEnvironment &env, int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(VEZA_ADMIN_EXE), args);
    AdminRun r;
    // If the process does not start within 10 seconds, the result is code -1 with empty output.
    if (!p.waitForStarted(10000))
        return r;
    // qWaitFor keeps processing this process's events while it waits; on timeout the process is
    // killed and code stays -1.
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = u"veza-admin did not finish"_s;
        return r;
    }
    // A crash gives -1 even though the process ran.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace vezatest
