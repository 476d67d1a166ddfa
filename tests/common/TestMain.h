#pragma once

#include <QTest>

namespace vezatest {

using TestRunner = int (*)(int argc, char **argv);
// Records a test class of `file` (tests/<folder>/tst_<name>.cpp) under "<name>"; the program's
// main (tests/main) runs the one its first argument names.
bool registerTest(const char *file, TestRunner run);

} // namespace vezatest

// In place of QTEST_MAIN and its kin: a folder's test classes share one program, so each class
// registers a runner instead of defining main. The runner sets up the application as QtTest's
// own macros do.
#define VEZA_TEST_RUNNER(TestObject, ...)                                                                    \
    namespace {                                                                                              \
    int vezaRun##TestObject(int argc, char *argv[])                                                          \
    {                                                                                                        \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                   \
        __VA_ARGS__                                                                                          \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }                                                                                                        \
    [[maybe_unused]] const bool vezaRegistered##TestObject =                                                 \
        vezatest::registerTest(__FILE__, &vezaRun##TestObject);                                              \
    }

#define VEZA_TEST_MAIN(TestObject) VEZA_TEST_RUNNER(TestObject, QTEST_MAIN_SETUP())
#define VEZA_TEST_GUILESS_MAIN(TestObject) VEZA_TEST_RUNNER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define VEZA_TEST_APPLESS_MAIN(TestObject) VEZA_TEST_RUNNER(TestObject)
