#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

#include "TestMain.h"

#include <map>

// Folders and skips every test program shares.
namespace vezatest {

// The project's own copy of a fixture folder ("spreadsheets", "rates"), under tests/fixtures.
QString fixtureFolder(const QString &name);

// Whether a skip fails the run: under CI=true or VEZA_STRICT=1 nothing may pass by skipping.
bool strictSkips();
// Notes a skip in the file VEZA_SKIP_LOG names (./test sums them up at the end).
void recordSkip(const QByteArray &reason, bool declared);

// Python (run with /usr/bin/python3) that makes python3-xlwt write formula cells with a stored
// last result, as Excel does (xlwt alone stores an empty text for every formula): after it, put
// results[(row, col)] = ('n', 1.5) | ('s', 'metin') | ('b', True) | ('e', 0x07) for a formula
// written at (row, col), counted from 0.
QString xlwtWithFormulaResults();

// What a run of veza-admin gave: its exit code (-1 when it did not start, crashed or did not
// finish in time) and its output.
struct AdminRun
{
    int code = -1;
    QString out, err;
};
// Runs veza-admin with `args` in `env`, serving this process's event loop meanwhile (a test's own
// fixture server keeps answering); killed after `timeoutMs`.
AdminRun runAdmin(const QStringList &args,
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                  int timeoutMs = 180000);

// The test classes this program holds, by name (see TestMain.h), and the one running.
const std::map<QByteArray, TestRunner> &registeredTests();
void setCurrentTest(const QByteArray &name);

} // namespace vezatest

// Skips the current test with its reason; under a strict run the skip is a failure.
#define VEZA_SKIP(reason)                                                                                    \
    do {                                                                                                     \
        const QByteArray vezaSkipReason_ = QByteArray(reason);                                               \
        vezatest::recordSkip(vezaSkipReason_, false);                                                        \
        if (vezatest::strictSkips())                                                                         \
            QFAIL(("atlanamaz (VEZA_STRICT/CI): " + vezaSkipReason_).constData());                           \
        QSKIP(vezaSkipReason_.constData());                                                                  \
    } while (false)

// A skip the set-up makes right and declares (a case only the project's own emulator can run,
// when the tests talk to another phone server): it never fails the run.
#define VEZA_SKIP_DECLARED(reason)                                                                           \
    do {                                                                                                     \
        const QByteArray vezaSkipReason_ = QByteArray(reason);                                               \
        vezatest::recordSkip(vezaSkipReason_, true);                                                         \
        QSKIP(vezaSkipReason_.constData());                                                                  \
    } while (false)
