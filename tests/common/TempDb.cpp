/*
 * Sets up a database for one test in a fresh temporary folder that VEZA_HOME points at. It either
 * creates the database or copies a per-program template, which templatePath makes on first use and
 * keeps in a function-local static. The destructor clears DMdb and restores VEZA_HOME; the folder
 * goes with m_dir.
 */
#include "TempDb.h"

#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The template database of this test program, made on first use.
struct Template
{
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    QString failure;
};

Template &theTemplate()
{
    static Template t;
    return t;
}

QString templatePath(QString &error)
{
    Template &t = theTemplate();
    // The template is attempted once per program: after a failure t.dir is already set, so later
    // calls return the same message and an empty path without trying again.
    if (!t.dir) {
        t.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/veza-template-XXXXXX"_s);
        const QString p = t.dir->filePath(u"template.fdb"_s);
        try {
            createDatabase(p, VezaSettings::dbUser(), VezaSettings::dbPassword());
            t.path = p;
        } catch (const DbError &e) {
            t.failure = e.message();
        }
    }
    error = t.failure;
    return t.path;
}

} // namespace

TempDb::TempDb(Mode mode)
{
    m_hadHome = qEnvironmentVariableIsSet("VEZA_HOME");
    m_oldHome = qgetenv("VEZA_HOME");
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/veza-test-XXXXXX"_s);
    if (!m_dir->isValid()) {
        m_error = u"Geçici klasör oluşturulamadı: "_s + m_dir->errorString();
        return;
    }
    qputenv("VEZA_HOME", QFile::encodeName(m_dir->path()));
    // Data must exist before the database is created or copied into it, since path() points inside
    // it; DMdb is closed so that no earlier connection stays open.
    QDir(m_dir->path()).mkpath(u"Data"_s);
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
                m_error = u"Veritabanı kopyalanamadı: "_s + path();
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

void TempDb::removeTemplate()
{
    // Assigning a fresh Template destroys the old QTemporaryDir, which removes its folder, and
    // lets the next Copy build a new template.
    theTemplate() = Template();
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
    return folder() + u"Data/VEZAMOBIL.GDB"_s;
}
