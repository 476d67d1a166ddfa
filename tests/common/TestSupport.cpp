#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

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

void recordSkip(const QByteArray &reason, bool declared)
{
    const QByteArray path = qgetenv("VEZA_SKIP_LOG");
    if (path.isEmpty())
        return;
    const QByteArray program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    const char *function = QTest::currentTestFunction();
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

} // namespace vezatest
