/*
 * Tests the result set only through its public calls. The sample helper builds three columns in
 * which row r holds id r+1, a date text and a money value, and each test reads values back after
 * growth, copying, sharing, nulling or comparing. Each data-driven test pairs a _data slot with
 * the slot of the same name, which reads its row through QFETCH.
 */
#include "TestMain.h"
#include "data/ResultSet.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The result set keeps values column by column and lets copies and statement lists share
// them; what any holder reads must never change because another holder wrote.
class TestResultSet : public QObject
{
    Q_OBJECT

    static ResultSet sample(int rows)
    {
        ResultSet rs;
        rs.addField(u"id"_s, FieldType::Integer);
        rs.addField(u"ZAMAN"_s, FieldType::Text);
        rs.addField(u"BORC"_s, FieldType::Money);
        for (int r = 0; r < rows; ++r) {
            const int row = rs.appendRow();
            rs.setInteger(row, 0, r + 1);
            // The day is r % 28 + 1, padded to two digits, so row 0 reads "2013-01-01 10:00:00"
            // and row 4097 reads day 10, because 4097 % 28 is 9.
            rs.setText(row, 1, u"2013-01-%1 10:00:00"_s.arg(r % 28 + 1, 2, 10, QChar(u'0')));
            // Row r holds r*10000+25 units, so row 12345 holds 123450025.
            rs.setMoney(row, 2, Money::fromUnits(r * 10000 + 25));
        }
        rs.setOpen(true);
        return rs;
    }

private slots:
    void valuesSurviveManyBlocks()
    {
        // More rows than one storage block, and texts that fill several pool chunks.
        const ResultSet rs = sample(20000);
        QCOMPARE(rs.rowCount(), 20000);
        QCOMPARE(rs.integer(19999, 0), 20000);
        QCOMPARE(rs.text(4097, 1), u"2013-01-10 10:00:00"_s);
        QCOMPARE(rs.money(12345, 2), Money::fromUnits(123450025));
        // The field was added as "id" but reads back as "ID", so field names come back
        // upper-cased.
        QCOMPARE(rs.field(0).name, u"ID"_s);
    }

    void growingKeepsEveryValue()
    {
        // Small answers start with little room that grows row by row: every value written
        // before a growth must read back after it, and a copy taken early must not follow.
        ResultSet rs;
        rs.addField(u"ID"_s, FieldType::Integer);
        rs.addField(u"ACK"_s, FieldType::Text);
        ResultSet early;
        // Each text is 1 to 50 copies of one letter followed by the row number, so lengths vary
        // from row to row.
        auto textOf = [](int r) { return QString(r % 50 + 1, QChar(u'a' + r % 26)) + QString::number(r); };
        for (int r = 0; r < 5000; ++r) {
            const int row = rs.appendRow();
            // Every seventh row is appended but never written, so both of its cells must read as
            // null.
            if (r % 7 != 0) {
                rs.setInteger(row, 0, r);
                rs.setText(row, 1, textOf(r));
            }
            // The copy is taken after row 20 is written, so it holds 21 rows and must keep row 14
            // null.
            if (r == 20)
                early = rs;
        }
        for (int r = 0; r < 5000; ++r) {
            QCOMPARE(rs.isNull(r, 0), r % 7 == 0);
            QCOMPARE(rs.isNull(r, 1), r % 7 == 0);
            if (r % 7 != 0) {
                QCOMPARE(rs.integer(r, 0), r);
                QCOMPARE(rs.text(r, 1), textOf(r));
            }
        }
        QCOMPARE(early.rowCount(), 21);
        QCOMPARE(early.text(20, 1), textOf(20));
        QVERIFY(early.isNull(14, 1));
    }

    void texts_data()
    {
        QTest::addColumn<QString>("value");
        // The empty text must stay apart from null, which row 96 checks after setNull.
        QTest::newRow("empty, not null") << QString(u""_s);
        QTest::newRow("Turkish letters") << u"Şube'nin İğdır ıslak çözüm"_s;
        // At 70000 letters, a single text must span storage larger than one chunk.
        QTest::newRow("longer than a pool chunk") << QString(70000, u'Ğ');
        // This value equals the text in row 0 of the sample, so a repeat stored twice must read
        // back in both rows.
        QTest::newRow("repeat of the previous row") << u"2013-01-01 10:00:00"_s;
    }
    void texts()
    {
        QFETCH(QString, value);
        ResultSet rs = sample(1);
        const int row = rs.appendRow();
        rs.setText(row, 1, value);
        const int after = rs.appendRow();
        rs.setText(after, 1, u"sonra"_s);
        QCOMPARE(rs.text(row, 1), value);
        QVERIFY(!rs.isNull(row, 1));
        QCOMPARE(rs.text(after, 1), u"sonra"_s);
        // Row 0 must keep its text whatever was written into the rows appended after it.
        QCOMPARE(rs.text(0, 1), u"2013-01-01 10:00:00"_s);
        rs.setNull(row, 1);
        QVERIFY(rs.isNull(row, 1));
        QCOMPARE(rs.text(row, 1), QString());
    }

    void copiesAreIndependent()
    {
        ResultSet a = sample(3);
        ResultSet b = a;
        b.setText(1, 1, u"değişti"_s);
        b.setInteger(2, 0, 99);
        const int added = b.appendRow();
        QCOMPARE(a.text(1, 1), u"2013-01-02 10:00:00"_s);
        QCOMPARE(a.integer(2, 0), 3);
        QCOMPARE(a.rowCount(), 3);
        QCOMPARE(b.text(1, 1), u"değişti"_s);
        QCOMPARE(b.integer(2, 0), 99);
        QVERIFY(b.isNull(added, 0));
    }

    void sharedRowsFollowTheirOrder()
    {
        ResultSet src = sample(5);
        ResultSet list;
        list.addField(u"KALAN"_s, FieldType::Money);
        for (int c = 0; c < src.fieldCount(); ++c)
            list.addField(src.field(c).name, src.field(c).type);
        // List columns from index 1 onward take the source columns, and the KALAN column stays
        // null. List row 0 comes from source row 4 (id 5, 40025 units), row 1 from source row 2
        // (id 3), and row 2 from source row 0.
        list.shareRowsFrom(src, 1, {4, 2, 0});
        QCOMPARE(list.rowCount(), 3);
        QVERIFY(list.isNull(0, 0));
        QCOMPARE(list.integer(0, 1), 5);
        QCOMPARE(list.integer(1, 1), 3);
        QCOMPARE(list.text(2, 2), u"2013-01-01 10:00:00"_s);
        QCOMPARE(list.money(0, 3), Money::fromUnits(40025));
        QCOMPARE(list.cell(1, 2).text, u"2013-01-03 10:00:00"_s);

        // Writing on either side leaves the other as it was.
        list.setText(0, 2, u"liste"_s);
        // Source row 2 is the one behind list row 1, which must still read 3 after this write.
        src.setInteger(2, 0, 42);
        QCOMPARE(list.text(0, 2), u"liste"_s);
        QCOMPARE(list.text(1, 2), u"2013-01-03 10:00:00"_s);
        QCOMPARE(list.integer(1, 1), 3);
        QCOMPARE(src.text(4, 1), u"2013-01-05 10:00:00"_s);
        QCOMPARE(src.integer(2, 0), 42);

        // A new query replaces the source; the list keeps what it showed.
        src = sample(1);
        QCOMPARE(list.integer(0, 1), 5);
        QCOMPARE(list.money(2, 3), Money::fromUnits(25));

        // Rows appended to the list come after the shared ones.
        const int row = list.appendRow();
        // The three shared rows take indexes 0 to 2, so the first appended row gets index 3.
        QCOMPARE(row, 3);
        QCOMPARE(list.integer(1, 1), 3);
        QVERIFY(list.isNull(3, 1));
    }

    void compareTextOrdersByCodePoint_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("earlier time") << u"2013-01-01 09:00:00"_s << u"2013-01-01 10:00:00"_s << -1;
        QTest::newRow("equal") << u"2013-01-01 09:00:00"_s << u"2013-01-01 09:00:00"_s << 0;
        QTest::newRow("prefix") << u"2013"_s << u"2013-01"_s << -1;
        // Ş is U+015E and z is U+007A, so ordering by code point puts Ş after z.
        QTest::newRow("Turkish letter after z") << u"Ş"_s << u"z"_s << 1;
        QTest::newRow("empty before text") << u""_s << u"a"_s << -1;
    }
    void compareTextOrdersByCodePoint()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        ResultSet rs;
        rs.addField(u"T"_s, FieldType::Text);
        rs.setText(rs.appendRow(), 0, a);
        rs.setText(rs.appendRow(), 0, b);
        QCOMPARE(rs.compareText(0, 1, 0), expected);
        // Comparing in the other order must give the negated result.
        QCOMPARE(rs.compareText(1, 0, 0), -expected);
        // This is a cross-check: QString::compare is case-sensitive by default and orders by
        // UTF-16 code units, giving the same sign.
        QCOMPARE(a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0, expected);
    }
};

VEZA_TEST_APPLESS_MAIN(TestResultSet)
#include "tst_resultset.moc"
