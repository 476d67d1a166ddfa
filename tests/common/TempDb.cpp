#include "TempDb.h"

#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"

#include <QDir>
#include <QFile>

namespace {

// The template database of this test program, made on first use.
QString templatePath(QString &error)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/veza-template-XXXXXX"));
    static QString path;
    static QString failure;
    if (path.isEmpty() && failure.isEmpty()) {
        const QString p = dir.filePath(QStringLiteral("template.fdb"));
        try {
            createDatabase(p, VezaSettings::dbUser(), VezaSettings::dbPassword());
            path = p;
        } catch (const DbError &e) {
            failure = e.message();
        }
    }
    error = failure;
    return path;
}

} // namespace

TempDb::TempDb(Mode mode)
{
    m_hadHome = qEnvironmentVariableIsSet("VEZA_HOME");
    m_oldHome = qgetenv("VEZA_HOME");
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/veza-test-XXXXXX"));
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("Geçici klasör oluşturulamadı: ") + m_dir->errorString();
        return;
    }
    qputenv("VEZA_HOME", QFile::encodeName(m_dir->path()));
    QDir(m_dir->path()).mkpath(QStringLiteral("Data"));
    DMdb().close();
    try {
        if (mode == Mode::Create) {
            createDatabase(path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
        } else {
            QString error;
            const QString source = templatePath(error);
            if (source.isEmpty()) {
                m_error = error;
                return;
            }
            if (!QFile::copy(source, path())) {
                m_error = QStringLiteral("Veritabanı kopyalanamadı: ") + path();
                return;
            }
        }
    } catch (const DbError &e) {
        m_error = e.message();
        return;
    }
    DMdb().setDatabaseName(path());
    m_valid = true;
}

TempDb::~TempDb()
{
    DMdb().close();
    DMdb().setDatabaseName(QString());
    if (m_hadHome)
        qputenv("VEZA_HOME", m_oldHome);
    else
        qunsetenv("VEZA_HOME");
}

QString TempDb::folder() const
{
    return m_dir->path() + u'/';
}

QString TempDb::path() const
{
    return folder() + QStringLiteral("Data/VEZAMOBIL.GDB");
}
