#pragma once

#include "PhoneEmulator.h"
#include "TestSupport.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

// One of the two back-ends, fresh for a test: a new embedded Firebird database in a temporary
// folder (DbType 0) or a new phone emulator on loopback (DbType 1). The global settings point
// at it for the object's lifetime.
class TestBackend
{
public:
    enum Kind { Firebird = 0, Phone = 1 };

    explicit TestBackend(Kind kind, const PhoneEmulator::Options &phoneOptions = {});
    ~TestBackend();
    TestBackend(const TestBackend &) = delete;
    TestBackend &operator=(const TestBackend &) = delete;

    bool isReady() const { return m_ready; }
    QString errorString() const { return m_error; }
    Kind kind() const { return m_kind; }
    QString databasePath() const { return m_dbPath; }
    PhoneEmulator *phone() const { return m_phone.get(); }

    // Runs a statement straight on the back-end, bypassing the models (arranging test data).
    void exec(const QString &sql);

    static QString kindName(Kind kind) { return kind == Firebird ? u"firebird"_s : u"phone"_s; }

private:
    Kind m_kind;
    bool m_ready = false;
    QString m_error;
    QString m_dbPath;
    QByteArray m_oldHome;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PhoneEmulator> m_phone;
};

// In a test slot: a fresh back-end named by the current data row's "backend" column, skipping
// the row with its reason when it cannot start.
#define VEZA_BACKEND(var)                                                                                    \
    QFETCH(int, backend);                                                                                    \
    TestBackend var{TestBackend::Kind(backend)};                                                             \
    if (!var.isReady())                                                                                      \
        VEZA_SKIP(qPrintable(var.errorString()));

// Adds one row per back-end for each named case: "<case>@firebird", "<case>@phone"; only the
// phone's when VEZA_TEST_PHONE_WRITES is set (the second run of the phone tests).
void addBackendColumn();
void addBackendRows(const char *caseName);
// The back-ends a table of cases runs on: both, or only the phone as addBackendRows.
QList<int> backendKinds();
