#include "TestBackend.h"

#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/TSQLiteHelper.h"

#include <QFile>
#include <QTest>

TestBackend::TestBackend(Kind kind, const PhoneEmulator::Options &phoneOptions) : m_kind(kind)
{
    m_oldHome = qgetenv("VEZA_HOME");
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("temporary folder unavailable");
        return;
    }
    qputenv("VEZA_HOME", m_dir->path().toLocal8Bit());
    resetDM();
    DMdb().close();
    if (kind == Firebird) {
        m_dbPath = m_dir->filePath(QStringLiteral("VEZAMOBIL.GDB"));
        // Creating a book commits every DDL statement with forced writes; one new book per
        // test program, copied for each test, keeps the suite quick.
        static QTemporaryDir templateDir;
        static QString templatePath;
        if (templatePath.isEmpty()) {
            const QString path = templateDir.filePath(QStringLiteral("template.fdb"));
            try {
                createDatabase(path, QStringLiteral("plok"), QStringLiteral("plok"));
            } catch (const DbError &e) {
                m_error = QStringLiteral("cannot create a database: ") + e.message();
                return;
            }
            templatePath = path;
        }
        if (!QFile::copy(templatePath, m_dbPath)) {
            m_error = QStringLiteral("cannot copy the template database");
            return;
        }
        QFile::setPermissions(m_dbPath, QFile::ReadOwner | QFile::WriteOwner);
        DM().DbType = 0;
        DMdb().setDatabaseName(m_dbPath);
        m_ready = true;
    } else {
        m_phone = std::make_unique<PhoneEmulator>(phoneOptions);
        if (!m_phone->isReady()) {
            m_error = QStringLiteral("phone emulator did not start: ") + m_phone->errorString();
            return;
        }
        DM().DbType = 1;
        DM().gServerIP = m_phone->host();
        DM().gServerPort = QString::number(m_phone->sqlPort());
        m_ready = true;
    }
}

TestBackend::~TestBackend()
{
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
    TSQLiteHelper link(DM().gServerIP, DM().gServerPort);
    link.GetData(QStringLiteral("q;") + sql);
    if (!link.succeeded())
        QTest::qFail("phone request failed", __FILE__, __LINE__);
}

void addBackendColumn()
{
    QTest::addColumn<int>("backend");
}

void addBackendRows(const char *caseName)
{
    for (int k : {0, 1}) {
        const QByteArray name =
            QByteArray(caseName) + '@' + TestBackend::kindName(TestBackend::Kind(k)).toLatin1();
        QTest::newRow(name.constData()) << k;
    }
}
