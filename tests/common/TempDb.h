#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh VEZA database in a folder of its own: VEZA_HOME points at the folder (as the
// program folder), the database is Data/VEZAMOBIL.GDB inside it and DMdb() is set to it.
// The destructor closes DMdb, restores VEZA_HOME and removes the folder.
//
// Creating a database takes a few seconds, so by default the first TempDb of a test program
// creates one and later ones copy that file; Mode::Create always runs the creation itself.
class TempDb
{
public:
    enum class Mode { Copy, Create };
    explicit TempDb(Mode mode = Mode::Copy);
    ~TempDb();
    TempDb(const TempDb &) = delete;
    TempDb &operator=(const TempDb &) = delete;

    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }
    QString folder() const; // with a trailing "/"
    QString path() const;   // the database file

    // Removes the program's template database. A program that ends without running static
    // destructors (after the engine's service manager ran in it) calls this first.
    static void removeTemplate();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_oldHome;
    bool m_hadHome = false;
    bool m_valid = false;
    QString m_error;
};

// QVERIFY2 with the reason when the database could not be made.
#define VEZA_VERIFY_TEMPDB(db) QVERIFY2((db).isValid(), qPrintable((db).errorString()))
