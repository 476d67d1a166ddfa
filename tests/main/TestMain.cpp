/*
 * Picks a registered test runner by the first argument, or the only one when just one is
 * registered, marks it as current and hands it argv[0] plus the remaining arguments. Otherwise it
 * prints the usage with every test name and exits with 2.
 */
#include "TestSupport.h"

#include <cstdio>
#include <vector>

// "tst_<folder> <name> [QtTest's arguments]" runs the test class of tests/<folder>/tst_<name>.cpp;
// a program of one class takes QtTest's arguments directly.
int main(int argc, char *argv[])
{
    const std::map<QByteArray, vezatest::TestRunner> &tests = vezatest::registeredTests();
    std::vector<char *> args{argv[0]};
    const vezatest::TestRunner *run = nullptr;
    if (argc >= 2 && tests.count(argv[1])) {
        run = &tests.at(argv[1]);
        vezatest::setCurrentTest(argv[1]);
        args.insert(args.end(), argv + 2, argv + argc);
    } else if (tests.size() == 1) {
        run = &tests.begin()->second;
        vezatest::setCurrentTest(tests.begin()->first);
        args.insert(args.end(), argv + 1, argv + argc);
    } else {
        std::fprintf(stderr, "Hangi test? Kullanım: %s <test> [QtTest seçenekleri]; testler:", argv[0]);
        for (const auto &t : tests)
            std::fprintf(stderr, " %s", t.first.constData());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const int count = int(args.size());
    // The argument list is null-terminated like argv, and count leaves that entry out.
    args.push_back(nullptr);
    return (*run)(count, args.data());
}
