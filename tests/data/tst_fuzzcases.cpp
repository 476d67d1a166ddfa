/*
 * Regression tests check that a table model either rejects deeply nested JSON answers with a
 * DbError or loads them as exactly one row. Each case first loads a known one-row answer and then
 * the answer under test. A rejected answer must leave the earlier row in place and give the
 * expected server error text. An accepted answer must replace that row with id 5 and its expected
 * text, and record no error messages. Nesting tens of thousands of brackets deep has to fail
 * cleanly rather than exhaust the stack.
 */
#include "MessageRecorder.h"
#include "TestMain.h"
#include "data/DbError.h"
#include "data/TdsHelper.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Column set for the model under test: index 0 is read as the integer _id and index 1 as the adi
// text of the JSON answers.
VEZA_COLUMNS(EFuzzCols, CK_iID, CK_iADI)

QByteArray nested(int depth)
{
    // Balanced empty arrays nested depth levels: nested(2) is "[[]]".
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}
} // namespace

// Inputs the fuzzers turned up, kept so that they stay harmless.
class TestFuzzCases : public QObject
{
    Q_OBJECT

private slots:
    void phoneAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("adi"); // of the only row when usable
        // The answer is cut off where the value of adi begins, so each row appends its own value
        // and then the closing "}]}".
        const QByteArray head = R"({"cols":{"_id":"i","adi":"s"},"rows":[{"_id":"5","adi":)";
        // Copying or printing a value this deep overflowed the stack.
        QTest::newRow("row value nested 100000 deep") << head + nested(100000) + "}]}" << false << QString();
        QTest::newRow("columns nested 30000 deep")
            << R"({"cols":)" + nested(30000) + R"(,"rows":[]})" << false << QString();
        QTest::newRow("whole answer nested 100000 deep") << nested(100000) << false << QString();
        // Brackets inside a JSON string are plain characters, so this answer is accepted.
        QTest::newRow("brackets inside a text count for nothing")
            << head + '"' + QByteArray(100, '[') + "\"}]}" << true << QString(100, u'[');
        // Shallow nesting is accepted, and the value is read back as its JSON text.
        QTest::newRow("value nested 20 deep is text")
            << head + nested(20) + "}]}" << true << QString::fromLatin1(nested(20));
    }

    void phoneAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, usable);
        QFETCH(QString, adi);
        MessageRecorder rec;
        TdsHelper model(u"TFuzzModel"_s, EFuzzColsMembers());
        // Loading a known row first lets a rejected answer be seen to leave the model unchanged.
        model.txt2ds(R"({"cols":{"_id":"i","adi":"s"},"rows":[{"_id":"1","adi":"önceki"}]})");

        QString error;
        // Only DbError is caught, so any other exception fails the test.
        try {
            model.txt2ds(answer);
        } catch (const DbError &e) {
            error = e.message();
        }
        QCOMPARE(error.isEmpty(), usable);
        // Both branches expect exactly one row: the new one on success and the old one on failure.
        model.First();
        QCOMPARE(model.RecordCount(), 1);
        if (usable) {
            QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
            QCOMPARE(model.GetInteger(0), 5);
            QCOMPARE(model.GetString(1), adi);
        } else {
            QVERIFY2(error.startsWith(u"Sunucudan beklenmeyen bir cevap geldi"_s), qPrintable(error));
            QCOMPARE(model.GetString(1), u"önceki"_s); // the previous rows stay
        }
    }
};

VEZA_TEST_GUILESS_MAIN(TestFuzzCases)
#include "tst_fuzzcases.moc"
