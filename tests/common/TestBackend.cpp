/*
 * Prepares a fresh back-end for one test under a temporary VEZA_HOME. For Firebird it copies a
 * book created once per program; for the phone it starts a PhoneEmulator whose address goes into
 * DM. exec sends raw SQL to whichever back-end is active, and the row helpers let data-driven
 * tests run each case on every back-end.
 */
#include "TestBackend.h"

#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/TSQLiteHelper.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

TestBackend::TestBackend(Kind kind, const PhoneEmulator::Options &phoneOptions) : m_kind(kind)
{
    m_oldHome = qgetenv("VEZA_HOME");
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        m_error = u"temporary folder unavailable"_s;
        return;
    }
    qputenv("VEZA_HOME", m_dir->path().toLocal8Bit());
    resetDM();
    DMdb().close();
    if (kind == Firebird) {
        m_dbPath = m_dir->filePath(u"VEZAMOBIL.GDB"_s);
        // Creating a book commits every DDL statement with forced writes; one new book per
        // test program, copied for each test, keeps the suite quick.
        static QTemporaryDir templateDir;
        static QString templatePath;
        // A failed creation leaves templatePath empty, so the next Firebird TestBackend tries to
        // create it again.
        if (templatePath.isEmpty()) {
            const QString path = templateDir.filePath(u"template.fdb"_s);
            try {
                createDatabase(path, u"plok"_s, u"plok"_s);
            } catch (const DbError &e) {
                m_error = u"cannot create a database: "_s + e.message();
                return;
            }
            templatePath = path;
        }
        if (!QFile::copy(templatePath, m_dbPath)) {
            m_error = u"cannot copy the template database"_s;
            return;
        }
        QFile::setPermissions(m_dbPath, QFile::ReadOwner | QFile::WriteOwner);
        DM().DbType = Backend::Firebird;
        DMdb().setDatabaseName(m_dbPath);
        m_ready = true;
    } else {
        m_phone = std::make_unique<PhoneEmulator>(phoneOptions);
        if (!m_phone->isReady()) {
            m_error = u"phone emulator did not start: "_s + m_phone->errorString();
            return;
        }
        DM().DbType = Backend::Phone;
        DM().gServerIP = m_phone->host();
        DM().gServerPort = QString::number(m_phone->sqlPort());
        m_ready = true;
    }
}

TestBackend::~TestBackend()
{
    // Errors while closing are swallowed because an exception leaving a destructor would end the
    // program; the emulator is destroyed after DM is reset.
    try {
        DMdb().close();
        DMdb().setDatabaseName(QString());
    } catch (...) {
    }
    resetDM();
    m_phone.reset();
    if (m_oldHome.isNull())
        qunsetenv("VEZA_HOME");
    else
        qputenv("VEZA_HOME", m_oldHome);
}

void TestBackend::exec(const QString &sql)
{
    if (m_kind == Firebird) {
        DMdb().execute(sql);
        return;
    }
    // On the phone the statement goes over a fresh link with the q; prefix, and a failed request
    // fails the current test.
    TSQLiteHelper link(DM().gServerIP, DM().gServerPort);
    link.GetData(u"q;"_s + sql);
    if (!link.succeeded())
        QTest::qFail("phone request failed", __FILE__, __LINE__);
}

void addBackendColumn()
{
    QTest::addColumn<int>("backend");
}

QList<int> backendKinds()
{
    // The run against a phone that answers writes with empty lines is about the phone's answers:
    // the Firebird rows would only repeat the first run.
    if (!qEnvironmentVariableIsEmpty("VEZA_TEST_PHONE_WRITES"))
        return {TestBackend::Phone};
    return {TestBackend::Firebird, TestBackend::Phone};
}

void addBackendRows(const char *caseName)
{
    // For the case save this adds save@firebird and save@phone, each carrying its kind in the
    // backend column.
    for (int k : backendKinds()) {
        const QByteArray name =
            QByteArray(caseName) + '@' + TestBackend::kindName(TestBackend::Kind(k)).toLatin1();
        QTest::newRow(name.constData()) << k;
    }
}
