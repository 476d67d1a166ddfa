#include "TestMain.h"
#include "data/DM.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The settings file is read through a cache; what the user (or another program) writes into it
// must still be seen on the next read, whether the file was missing, changed or removed.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("VEZA_HOME", QFile::encodeName(m_home.path()));
    }

    void followsTheFile()
    {
        const QString ini = settingsPath();
        QVERIFY(!QFile::exists(ini));
        // Nothing saved yet: the defaults, read again and again from the missing file.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(VezaSettings::phoneReadTimeoutMs(), 30000);
            QCOMPARE(VezaSettings::dbUser(), u"plok"_s);
        }

        QSettings(ini, QSettings::IniFormat).setValue(u"Phone/ReadTimeoutMs"_s, 700);
        QCOMPARE(VezaSettings::phoneReadTimeoutMs(), 700); // the file appeared

        QSettings(ini, QSettings::IniFormat).setValue(u"Phone/ReadTimeoutMs"_s, 1500);
        QCOMPARE(VezaSettings::phoneReadTimeoutMs(), 1500); // changed

        QSettings(ini, QSettings::IniFormat).setValue(u"Phone/ReadTimeoutMs"_s, u"yarım saat"_s);
        QCOMPARE(VezaSettings::phoneReadTimeoutMs(), 30000); // unreadable: the default

        QSettings(ini, QSettings::IniFormat).setValue(u"Database/User"_s, u"muhasebe"_s);
        QCOMPARE(VezaSettings::dbUser(), u"muhasebe"_s);

        QVERIFY(QFile::remove(ini));
        QCOMPARE(VezaSettings::dbUser(), u"plok"_s); // removed
        QCOMPARE(VezaSettings::phoneReadTimeoutMs(), 30000);
    }

private:
    QTemporaryDir m_home;
};

VEZA_TEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
