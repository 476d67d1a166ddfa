/*
 * Checks MoneyEdit under a Turkish display locale, where '.' groups thousands and ',' marks
 * decimals. Values go in and out as std::optional<Money>, built from SQL-form strings by sql(), so
 * each row checks the shown text and the value read back separately. A setValue call formats the
 * value without emitting valueChanged. Typed text is read as it changes and stays as typed until
 * focus leaves. Then it is reformatted, or, if it cannot be read, replaced by the earlier value
 * along with one error message.
 */
#include "MessageRecorder.h"
#include "TestMain.h"
#include "data/Money.h"
#include "shell/MoneyEdit.h"

#include <QApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Each character goes in as a key event with Qt::Key_unknown and the character as its text, so the
// edit handles it as typed text rather than as a key code.
void type(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Rows write values in SQL form with '.' as the decimal point, whatever the display locale; a null
// QString stands for no value.
std::optional<Money> sql(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    return Money::parseSql(text);
}

} // namespace

// Registering Kind lets it be a column of data-driven rows for addColumn and QFETCH.
Q_DECLARE_METATYPE(MoneyEdit::Kind)

class TestMoneyEdit : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, so every expected text assumes Turkish separators: 1234.5
    // shows as 1.234,50.
    void init() { setDisplayLocale(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // Para shows two decimals and BF four (2500.5 becomes 2.500,5000), both grouped; a zero or
    // null money value shows an empty field, yet value() still returns what was set.
    void display_data()
    {
        QTest::addColumn<MoneyEdit::Kind>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("money grouped") << MoneyEdit::Kind::Para << u"1234.5"_s << u"1.234,50"_s;
        QTest::newRow("money negative") << MoneyEdit::Kind::Para << u"-3"_s << u"-3,00"_s;
        QTest::newRow("money zero") << MoneyEdit::Kind::Para << u"0"_s << QString();
        QTest::newRow("money null") << MoneyEdit::Kind::Para << QString() << QString();
        QTest::newRow("read-only money") << MoneyEdit::Kind::ParaRO << u"1234567.891"_s << u"1.234.567,89"_s;
        QTest::newRow("rate") << MoneyEdit::Kind::BF << u"1.7682"_s << u"1,7682"_s;
        QTest::newRow("rate grouped") << MoneyEdit::Kind::BF << u"2500.5"_s << u"2.500,5000"_s;
    }
    void display()
    {
        QFETCH(MoneyEdit::Kind, kind);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        MoneyEdit edit(kind);
        QSignalSpy changed(&edit, &MoneyEdit::valueChanged);
        edit.setValue(sql(value));
        QCOMPARE(edit.text(), shown);
        QCOMPARE(edit.value(), sql(value));
        QCOMPARE(edit.isReadOnly(), kind == MoneyEdit::Kind::ParaRO);
        QVERIFY(edit.alignment() & Qt::AlignRight);
        QCOMPARE(changed.count(), 0); // a program step, not a user edit
    }

    // An unreadable row keeps the last readable text as its value. In "1234.56" the '.' is a
    // misplaced group separator, so 1234 is read. "12,345" stops at 12.34. Leaving the field then
    // puts back the 10,00 set before typing.
    void typedForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value"); // while typing: the last text that could be read
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("grouped") << u"1.234,56"_s << u"1234.56"_s << true << u"1.234,56"_s;
        QTest::newRow("plain") << u"1234,5"_s << u"1234.5"_s << true << u"1.234,50"_s;
        QTest::newRow("negative") << u"-7"_s << u"-7"_s << true << u"-7,00"_s;
        QTest::newRow("foreign decimal point") << u"1234.56"_s << u"1234"_s << false << u"10,00"_s;
        QTest::newRow("letters") << u"12a"_s << u"12"_s << false << u"10,00"_s;
        QTest::newRow("five decimals") << u"1,23456"_s << u"1.23"_s << false << u"10,00"_s;
        QTest::newRow("three decimals") << u"12,345"_s << u"12.34"_s << false << u"10,00"_s;
    }
    void typedForms()
    {
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        QFETCH(QString, shownAfter);
        MessageRecorder recorder;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *edit = new MoneyEdit(MoneyEdit::Kind::Para);
        // The second editor gives focus somewhere to go, and the shown, active window makes the
        // focus change real.
        auto *other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setValue(Money::fromWhole(10));
        edit->setFocus();
        // Selecting all makes the first typed character replace 10,00 instead of appending to it.
        edit->selectAll();
        QSignalSpy changed(edit, &MoneyEdit::valueChanged);
        type(edit, typed);
        QCOMPARE(edit->value(), sql(value));
        QCOMPARE(edit->isInputValid(), valid);
        QCOMPARE(edit->text(), typed); // never rewritten under the user's fingers
        // valueChanged fires during typing, even for rows that end unreadable.
        QVERIFY(!changed.isEmpty());

        changed.clear();
        other->setFocus();
        QCOMPARE(edit->text(), shownAfter);
        QVERIFY(edit->isInputValid());
        // Unreadable text puts back the value from before the edit, and the owner hears of it.
        QCOMPARE(edit->value(), valid ? sql(value) : std::optional<Money>(Money::fromWhole(10)));
        // A valid row has already emitted its value while typing, so leaving sends nothing; an
        // invalid row emits once for the value put back.
        QCOMPARE(changed.count(), valid ? 0 : 1);
        QCoreApplication::processEvents();
        if (valid) {
            QVERIFY(recorder.errors.isEmpty());
        } else {
            QCOMPARE(recorder.errors.size(), 1);
            QVERIFY(recorder.errors.first().contains(typed));
            QVERIFY(recorder.errors.first().contains(u"1.234,50"_s)); // the form that would be read
        }
    }

    // Clearing the text gives no value, for which money() returns a default Money, and counts as
    // one change.
    void typingEmptyGivesNull()
    {
        MoneyEdit edit;
        edit.setValue(Money::fromWhole(5));
        QSignalSpy changed(&edit, &MoneyEdit::valueChanged);
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.value(), std::nullopt);
        QCOMPARE(edit.money(), Money());
        QCOMPARE(changed.count(), 1);
    }

    void ctrlDelClears_data()
    {
        QTest::addColumn<MoneyEdit::Kind>("kind");
        QTest::newRow("money") << MoneyEdit::Kind::Para;
        QTest::newRow("rate") << MoneyEdit::Kind::BF;
        QTest::newRow("read-only") << MoneyEdit::Kind::ParaRO;
    }
    // With the cursor at the start, Ctrl+Delete must empty the whole field and emit once; a
    // read-only field keeps its value and stays silent.
    void ctrlDelClears()
    {
        QFETCH(MoneyEdit::Kind, kind);
        MoneyEdit edit(kind);
        edit.setValue(Money::fromWhole(1234));
        edit.setCursorPosition(0);
        QSignalSpy changed(&edit, &MoneyEdit::valueChanged);
        QTest::keyClick(&edit, Qt::Key_Delete, Qt::ControlModifier);
        if (kind == MoneyEdit::Kind::ParaRO) {
            QCOMPARE(edit.value(), Money::fromWhole(1234));
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(edit.value(), std::nullopt);
            QCOMPARE(edit.text(), QString());
            QCOMPARE(changed.count(), 1);
        }
    }

    // With signals blocked, setValue still formats 3,00 but textChanged is not emitted; the
    // blocker ends with the inner scope, before the count is checked.
    void blockedSetValueIsSilent()
    {
        MoneyEdit edit;
        QSignalSpy text(&edit, &QLineEdit::textChanged);
        {
            const QSignalBlocker block(&edit);
            edit.setValue(Money::fromWhole(3));
        }
        QCOMPARE(text.count(), 0);
        QCOMPARE(edit.text(), u"3,00"_s);
    }
};

VEZA_TEST_MAIN(TestMoneyEdit)
#include "tst_moneyedit.moc"
