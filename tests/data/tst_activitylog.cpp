/*
 * Tests ActivityLog, which writes each WriteLog and ShowError line to a file chosen with setFile
 * and also keeps lines in memory for recent(). When the file passes a size limit it moves to .1,
 * the old .1 to .2, and older files are dropped. The folder and the file are made readable by
 * their owner only. A path that cannot be created leaves no file, while lines are still kept in
 * memory.
 */
#include "MessageRecorder.h"
#include "TestMain.h"
#include "data/ActivityLog.h"
#include "data/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The activity log kept in a file: every line as WriteLog wrote it, started anew when the file
// passes its size, two old files kept, readable by the owner only.
class TestActivityLog : public QObject
{
    Q_OBJECT

private slots:
    // Detaches the log file after each test, so no later test writes into a temporary folder that
    // has been deleted.
    void cleanup() { ActivityLog::setFile(QString()); }

    void linesReachTheFile()
    {
        QTemporaryDir dir;
        // The log folder does not exist yet; setFile has to create it.
        const QString path = dir.filePath(u"log/veza.log"_s);
        QVERIFY(ActivityLog::setFile(path));
        QCOMPARE(ActivityLog::file(), path);
        MessageRecorder rec;
        const QDateTime before = QDateTime::currentDateTime();
        // Each call adds one line, and ShowError lines get the prefix "HATA: ".
        WriteLog(u"select * from carkart where adi like '%Şişli%'"_s);
        ShowError(u"Şifre yanlış."_s);
        const QDateTime after = QDateTime::currentDateTime();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith(u"] select * from carkart where adi like '%Şişli%'"_s));
        QVERIFY(lines[1].endsWith(u"] HATA: Şifre yanlış."_s));
        // Each line starts with the local time to the millisecond.
        for (const QString &line : lines) {
            // A line starts with "[" and 23 characters of time in the form dd.MM.yyyy
            // hh:mm:ss:zzz, with "]" at index 24 and the text after "] ".
            const QDateTime stamp = QDateTime::fromString(line.mid(1, 23), u"dd.MM.yyyy hh:mm:ss:zzz"_s);
            QVERIFY2(stamp.isValid() && line.at(24) == u']', qPrintable(line));
            QVERIFY(stamp >= before && stamp <= after);
        }
        // The recorder got the same lines as the file, and recent(2) returns the last two.
        QCOMPARE(rec.log, lines); // the same lines the log window gets
        QCOMPARE(ActivityLog::recent(2), lines);
        // The business's figures are the owner's only.
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QCOMPARE(QFileInfo(dir.filePath(u"log"_s)).permissions() & (QFile::ExeOther | QFile::ReadOther),
                 QFile::Permissions());
    }

    void rotatesAndKeepsTwoOldFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"log/veza.log"_s);
        // A 4096-byte limit against 500 lines of 99 UTF-8 bytes each (26 for the stamp, 12 for
        // "satır nnnn ", 60 of filler and a newline), about 49 KB, forces many rotations.
        const qint64 limit = 4096;
        QVERIFY(ActivityLog::setFile(path, limit));
        MessageRecorder rec;
        const QString filler(60, u'x');
        for (int i = 0; i < 500; ++i)
            WriteLog(u"satır %1 "_s.arg(i, 4, 10, QLatin1Char('0')) + filler);
        QVERIFY(QFile::exists(path));
        QVERIFY(QFile::exists(path + u".1"_s));
        QVERIFY(QFile::exists(path + u".2"_s));
        QVERIFY(!QFile::exists(path + u".3"_s));
        qint64 total = 0;
        for (const QString &p : {path, path + u".1"_s, path + u".2"_s}) {
            QVERIFY2(QFileInfo(p).size() <= limit, qPrintable(p));
            total += QFileInfo(p).size();
        }
        // Three files at most, each within the limit, so no more than 3 x 4096 bytes are kept.
        QVERIFY(total <= 3 * limit);
        // The newest line is in the current file, the lines run on across the files.
        QFile current(path);
        QVERIFY(current.open(QIODevice::ReadOnly));
        const QByteArray text = current.readAll();
        QVERIFY(text.contains("satır 0499"));
        QFile older(path + u".1"_s);
        QVERIFY(older.open(QIODevice::ReadOnly));
        const QList<QByteArray> olderLines = older.readAll().split('\n');
        const QByteArray firstCurrent = text.left(text.indexOf('\n'));
        // "satır " is 7 bytes in UTF-8 because ı takes two, so +7 reaches the four digits of the
        // first line in the current file.
        const int n = firstCurrent.mid(firstCurrent.indexOf("satır ") + 7, 4).toInt();
        // The file ends with a newline, so split gives an empty last element, and size() - 2 is
        // the last real line; it must hold the line just before the current file's first line.
        QVERIFY(olderLines.at(olderLines.size() - 2)
                    .contains(u"satır %1"_s.arg(n - 1, 4, 10, QLatin1Char('0')).toUtf8()));
    }

    void unwritableFolderKeepsLinesInMemory()
    {
        MessageRecorder rec;
        // Creating a folder under /proc fails, so setFile returns false and no file is set.
        QVERIFY(!ActivityLog::setFile(u"/proc/veza-yok/log/veza.log"_s));
        QVERIFY(ActivityLog::file().isEmpty());
        WriteLog(u"yine de kaydedilir"_s);
        QVERIFY(ActivityLog::recent(1).value(0).endsWith(u"yine de kaydedilir"_s));
    }
};

VEZA_TEST_GUILESS_MAIN(TestActivityLog)
#include "tst_activitylog.moc"
