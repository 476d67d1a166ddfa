/*
 * Drives a phone emulator through a Qt Test suite. Each case sends one command line ("li", "q;"
 * for a query, "i;" for an insert, "s;" for an SMS) and compares the emulator's greeting and
 * framed answer byte for byte, or parses it as JSON. The shared m_phone is created in initTestCase
 * and used through ask() and insertId(). Cases that need a new book, options, faults or a time-out
 * start their own PhoneEmulator and skip when canInjectFaults() is false. Slots run in declaration
 * order on one object, so rows that earlier cases insert into the shared phone stay there for
 * later ones.
 */
#include "PhoneEmulator.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Expected JSON written with ` for ", so that it reads without escapes.
QByteArray json(const char *text)
{
    // replace works on the temporary and returns it, so text without backticks comes back as it
    // was; a literal backtick can never appear in an expected answer.
    return QByteArray(text).replace('`', '"');
}

// Answers are framed as one line plus an empty line.
QByteArray framed(const QByteArray &line)
{
    // Answers are compared whole, frame included. For example, framed("OK") is "OK\n\n", which is
    // why several cases require exactly two '\n' in an answer.
    return line + "\n\n";
}

// The full answer for the four seeded currencies. Several cases compare it byte for byte, so the
// column order, the type letters and the quoting of every value as a string all matter; seedRows
// removes its frame with chopped(2) before framing it again.
const QByteArray kPbAnswer =
    framed(json("{`cols`:{`_id`:`i`,`pbkod`:`s`,`ack`:`s`,`sira`:`i`,`yerel`:`i`},`rows`:["
                "{`_id`:`1`,`pbkod`:`TL`,`ack`:`TÜRK LİRASI`,`sira`:`1`,`yerel`:`1`},"
                "{`_id`:`2`,`pbkod`:`USD`,`ack`:`ABD DOLARI`,`sira`:`2`,`yerel`:`0`},"
                "{`_id`:`3`,`pbkod`:`EUR`,`ack`:`AVRUPA PARA BİRİMİ`,`sira`:`3`,`yerel`:`0`},"
                "{`_id`:`4`,`pbkod`:`ALT`,`ack`:`ALTIN (24 AYAR)`,`sira`:`4`,`yerel`:`0`}]}"));

// Fields of the first greeting line, split at ";". The desktop also splits at blanks, so
// the tests check that no field holds one.
QStringList greetingFields(const QByteArray &greeting)
{
    // indexOf returns -1 when there is no newline, and left(-1) then yields the whole greeting, so
    // a greeting without a line end is still split.
    const QString first = QString::fromUtf8(greeting.left(greeting.indexOf('\n')));
    // Index 4 holds the version that the greeting, version and fault cases compare. Callers that
    // use value(4) get an empty string, not an assertion, when there are fewer fields.
    return first.split(u';');
}

// Returns an empty object for anything that is not one JSON object, such as "OK\n\n" or an ERR
// line; failures relies on this to show that a refusal cannot be read as a result.
QJsonObject answerObject(const QByteArray &answer)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return doc.object();
}

} // namespace

class TestEmulator : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase and used by every case that needs no options. When it is an outside
    // phone (isExternal), canInjectFaults() is false and the cases that need their own emulator
    // skip.
    std::unique_ptr<PhoneEmulator> m_phone;
    // All writesAnsweredEmpty rows share this one emulator, so its update, delete and insert rows
    // act on the same book. It lives until the test object is destroyed.
    std::unique_ptr<PhoneEmulator> m_emptyWrites; // started by the first case that needs it

    // Uses request's default port and keeps only the answer, dropping the greeting and connection
    // flags.
    QByteArray ask(const QByteArray &command) { return m_phone->request(command).answer; }

    qint64 insertId(const QByteArray &insert)
    {
        // The insert goes over the same "i;" command path the desktop would use, so any refusal
        // comes back as an ERR line rather than an id.
        const QByteArray answer = ask("i;" + insert);
        bool ok = false;
        const qint64 id = QByteArray(answer).replace('\n', "").toLongLong(&ok);
        // Gives -1 both when the text is not a number (an "ERR;…" line fails toLongLong) and when
        // the frame is missing, so callers only need to check for a value greater than 0.
        return ok && answer.endsWith("\n\n") ? id : -1;
    }

private slots:
    void initTestCase()
    {
        m_phone = std::make_unique<PhoneEmulator>();
        // Stops the whole run with the emulator's own error text if it did not start; every later
        // case dereferences m_phone without checking.
        QVERIFY2(m_phone->isReady(), qPrintable(m_phone->errorString()));
    }

    void greeting_data()
    {
        QTest::addColumn<bool>("sms");
        QTest::newRow("sql port") << false;
        QTest::newRow("sms port") << true;
    }
    void greeting()
    {
        QFETCH(bool, sms);
        // The same "li" is sent to each port in turn, so both ports must greet in the same format
        // and answer "li" the same way.
        const auto ex = m_phone->request("li", sms ? m_phone->smsPort() : m_phone->sqlPort());
        QVERIFY(ex.connected);
        // Exactly one greeting line followed by the empty line; a second text line would break the
        // desktop's framing.
        QCOMPARE(ex.greeting.count('\n'), 2);
        QVERIFY(ex.greeting.endsWith("\n\n"));
        const QStringList fields = greetingFields(ex.greeting);
        QVERIFY2(fields.size() >= 6, ex.greeting.constData());
        // The default version every emulator reports; the fault cases check the same value.
        QCOMPARE(fields.at(4), u"V:1.19"_s);
        for (const QString &f : fields)
            QVERIFY2(!f.contains(u' '), qPrintable(f)); // a blank would shift the field numbers
        // After answering "li" with OK, the server closes the connection itself, which
        // closedByServer records.
        QCOMPARE(ex.answer, framed("OK"));
        QVERIFY(ex.closedByServer);
    }

    void versionIsSettable()
    {
        // An outside phone cannot be started with options, so this case has nothing to check
        // there.
        if (!m_phone->canInjectFaults())
            VEZA_SKIP_DECLARED("an outside phone has its own version");
        // The designated initializer sets only the version and leaves every other option at its
        // default.
        PhoneEmulator phone({.version = u"V:2.07"_s});
        QVERIFY2(phone.isReady(), qPrintable(phone.errorString()));
        // value(4) rather than at(4), so a short greeting fails the comparison instead of
        // asserting.
        QCOMPARE(greetingFields(phone.request("li").greeting).value(4), u"V:2.07"_s);
    }

    // Runs on the shared phone and expects only the seed rows, so no earlier case may add to or
    // change pb.
    void currencies() { QCOMPARE(ask("q;select * from pb"), kPbAnswer); }

    // The rows every new book starts with; the desktop relies on their codes and order.
    void seedRows_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("line");
        // The same bytes as the unordered select, which shows that the seed rows already lie in
        // sira order.
        QTest::newRow("pb") << QByteArray("q;select * from pb order by sira") << kPbAnswer.chopped(2);
        QTest::newRow("kaskart")
            << QByteArray("q;select * from kaskart order by sira")
            << QByteArray(
                   json("{`cols`:{`_id`:`i`,`kaskod`:`s`,`adi`:`s`,`pb`:`s`,`bakiye`:`c`,`sira`:`i`},`rows`:["
                        "{`_id`:`5`,`kaskod`:`TL`,`adi`:`TÜRK LIRASI`,`pb`:`TL`,`bakiye`:`0`,`sira`:`1`},"
                        "{`_id`:`6`,`kaskod`:`USD`,`adi`:`DOLAR`,`pb`:`USD`,`bakiye`:`0`,`sira`:`3`},"
                        "{`_id`:`7`,`kaskod`:`EUR`,`adi`:`EURO`,`pb`:`EUR`,`bakiye`:`0`,`sira`:`4`},"
                        "{`_id`:`8`,`kaskod`:`ALT`,`adi`:`ALTIN`,`pb`:`ALT`,`bakiye`:`0`,`sira`:`5`}]}"));
        // Rates keep four decimals, as the desktop's rate columns do.
        QTest::newRow("doviz")
            << QByteArray("q;select * from doviz")
            << QByteArray(json(
                   "{`cols`:{`_id`:`i`,`pb`:`s`,`zaman`:`s`,`alis`:`c`,`satis`:`c`},`rows`:["
                   "{`_id`:`9`,`pb`:`USD`,`zaman`:`2012-11-07 17:15:00`,`alis`:`1.7682`,`satis`:`1.7767`},"
                   "{`_id`:`10`,`pb`:`EUR`,`zaman`:`2012-11-07 17:15:00`,`alis`:`2.2615`,`satis`:`2.2724`},"
                   "{`_id`:`11`,`pb`:`ALT`,`zaman`:`2012-11-07 "
                   "17:15:00`,`alis`:`97.697`,`satis`:`98.575`}]}"));
        // Empty-string fields come back as `` while null fields show the marker <boş>, the same
        // marker a selected null gets in computedColumns.
        QTest::newRow("dbinfo") << QByteArray("q;select * from dbinfo")
                                << QByteArray(json(
                                       "{`cols`:{`_id`:`i`,`dbid`:`s`,`adi`:`s`,`eposta`:`s`,`telefon`:`s`,"
                                       "`zaman`:`s`,`passreq`:`i`,`password`:`s`,`meta`:`s`},`rows`:["
                                       "{`_id`:`1`,`dbid`:``,`adi`:`Buraya Adınızı Yazın`,"
                                       "`eposta`:`bilgi@veza.com.tr`,`telefon`:``,`zaman`:``,"
                                       "`passreq`:`0`,`password`:`<boş>`,`meta`:`<boş>`}]}"));
        // count(*) named n is typed i, and the count is 0 for each of the tables below, which a
        // new book leaves empty.
        const QByteArray empty = json("{`cols`:{`n`:`i`},`rows`:[{`n`:`0`}]}");
        // Ten tables; carkart is left out here, and columns checks its shape instead.
        for (const char *table : {"varlik", "banhrk", "banislem", "bankart", "carhrk", "carislem", "kashrk",
                                  "kasislem", "stkkart", "outbox"})
            QTest::newRow(table) << QByteArray("q;select count(*) n from ") + table << empty;
    }
    void seedRows()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, line);
        // A private phone: the shared one gets rows added by other cases.
        if (!m_phone->canInjectFaults())
            VEZA_SKIP_DECLARED("an outside phone may not hold a new book");
        // A new emulator with default options, stopped when it goes out of scope at the end of
        // each row.
        PhoneEmulator phone;
        QVERIFY2(phone.isReady(), qPrintable(phone.errorString()));
        QCOMPARE(phone.request(command).answer, framed(line));
    }

    // Column names, order and types of every table, as the desktop's models bind them.
    void columns_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QByteArray>("cols");
        // Parts shared by the three movement tables. For example, carhrk becomes _id, srcmdl,
        // srctur, srcid, zaman, carkod, borc, alck, ack.
        const QByteArray hrk = json("`srcmdl`:`i`,`srctur`:`i`,`srcid`:`i`,`zaman`:`s`,");
        const QByteArray hrkTail = json("`borc`:`c`,`alck`:`c`,`ack`:`s`");
        // islem already starts with _id, unlike hrk, which is why its rows do not add one.
        const QByteArray islem = json("`_id`:`i`,`ikod`:`i`,`zaman`:`s`,");
        const QByteArray islemTail = json("`tutar`:`c`,`kht`:`i`,`khk`:`s`,`ack`:`s`,`meta`:`s`");
        QTest::newRow("pb") << QByteArray("pb")
                            << QByteArray(json("`_id`:`i`,`pbkod`:`s`,`ack`:`s`,`sira`:`i`,`yerel`:`i`"));
        QTest::newRow("doviz") << QByteArray("doviz")
                               << QByteArray(json("`_id`:`i`,`pb`:`s`,`zaman`:`s`,`alis`:`c`,`satis`:`c`"));
        QTest::newRow("dbinfo")
            << QByteArray("dbinfo")
            << QByteArray(json("`_id`:`i`,`dbid`:`s`,`adi`:`s`,`eposta`:`s`,`telefon`:`s`,`zaman`:`s`,"
                               "`passreq`:`i`,`password`:`s`,`meta`:`s`"));
        QTest::newRow("varlik") << QByteArray("varlik")
                                << QByteArray(
                                       json("`_id`:`i`,`varkod`:`s`,`turu`:`i`,`sira`:`i`,`adi`:`s`,`pb`:`s`,"
                                            "`zaman`:`s`,`meta`:`s`,`tutar`:`c`"));
        QTest::newRow("banhrk") << QByteArray("banhrk")
                                << json("`_id`:`i`,") + hrk + json("`bankod`:`s`,") + hrkTail;
        QTest::newRow("carhrk") << QByteArray("carhrk")
                                << json("`_id`:`i`,") + hrk + json("`carkod`:`s`,") + hrkTail;
        QTest::newRow("kashrk") << QByteArray("kashrk")
                                << json("`_id`:`i`,") + hrk + json("`kaskod`:`s`,") + hrkTail;
        QTest::newRow("banislem") << QByteArray("banislem") << islem + json("`bankod`:`s`,") + islemTail;
        QTest::newRow("carislem") << QByteArray("carislem") << islem + json("`carkod`:`s`,") + islemTail;
        QTest::newRow("kasislem") << QByteArray("kasislem") << islem + json("`kaskod`:`s`,") + islemTail;
        QTest::newRow("bankart") << QByteArray("bankart")
                                 << QByteArray(json(
                                        "`_id`:`i`,`bankod`:`s`,`adi`:`s`,`bakiye`:`c`,`pb`:`s`,`hsno`:`s`"));
        QTest::newRow("carkart") << QByteArray("carkart")
                                 << QByteArray(
                                        json("`_id`:`i`,`carkod`:`s`,`adi`:`s`,`bakiye`:`c`,`telefon`:`s`,"
                                             "`eposta`:`s`,`pb`:`s`"));
        QTest::newRow("kaskart") << QByteArray("kaskart")
                                 << QByteArray(json(
                                        "`_id`:`i`,`kaskod`:`s`,`adi`:`s`,`pb`:`s`,`bakiye`:`c`,`sira`:`i`"));
        QTest::newRow("stkkart") << QByteArray("stkkart")
                                 << QByteArray(json(
                                        "`_id`:`i`,`stkkod`:`s`,`adi`:`s`,`kalan`:`c`,`pb`:`s`,`ack`:`s`"));
    }
    void columns()
    {
        QFETCH(QByteArray, table);
        QFETCH(QByteArray, cols);
        // An empty rows array still carries cols, so column names and types must come from the
        // table itself, not from the returned rows.
        const QByteArray expected = framed(json("{`cols`:{") + cols + json("},`rows`:[]}"));
        // The where 1=0 clause returns no rows, so this can run on the shared phone whatever rows
        // other cases have added.
        QCOMPARE(ask("q;select * from " + table + " where 1=0"), expected);
    }

    void insertAndRead()
    {
        // The doubled quote in the SQL literal is stored as one, so adi reads back as Ali'nin.
        const qint64 id =
            insertId("insert into carkart (carkod,adi,bakiye,pb) values ('C1','Ali''nin','12.5','TL')");
        QVERIFY(id > 0);
        const QByteArray where =
            " where _id='" + QByteArray::number(id) + "'"; // quoted, as the desktop sends it
        // Columns left out of the insert read back as the null marker, and bakiye keeps the text
        // 12.5 with no padding zeros.
        const QByteArray row = framed(
            json(
                "{`cols`:{`_id`:`i`,`carkod`:`s`,`adi`:`s`,`bakiye`:`c`,`telefon`:`s`,`eposta`:`s`,`pb`:`s`},"
                "`rows`:[{`_id`:`") +
            QByteArray::number(id) +
            json("`,`carkod`:`C1`,`adi`:`Ali'nin`,`bakiye`:`12.5`,`telefon`:`<boş>`,`eposta`:`<boş>`,"
                 "`pb`:`TL`}]}"));
        QCOMPARE(ask("q;select * from carkart" + where), row);

        // Balance adjusted relative to the stored value; binary noise must not show.
        QCOMPARE(ask("q;update carkart set bakiye=bakiye+'164.32', telefon='0532 111 22 33'" + where),
                 framed("OK"));
        // 12.5 + 164.32 is exactly 176.82. A sum in binary floating point could print extra
        // digits, and this whole-answer comparison would catch them.
        const QByteArray adjusted = framed(json(
            "{`cols`:{`bakiye`:`c`,`telefon`:`s`},`rows`:[{`bakiye`:`176.82`,`telefon`:`0532 111 22 33`}]}"));
        QCOMPARE(ask("q;select bakiye, telefon from carkart" + where), adjusted);

        // Here the id is unquoted and preceded by two blanks, unlike the quoted where clause, so
        // both forms must find the same row.
        QCOMPARE(ask("q;delete from carkart where  _id=" + QByteArray::number(id)), framed("OK"));
        const QByteArray gone = framed(json("{`cols`:{`n`:`i`},`rows`:[{`n`:`0`}]}"));
        // A count of 0 through the quoted where clause shows the unquoted delete removed that very
        // row.
        QCOMPARE(ask("q;select count(*) n from carkart" + where), gone);
    }

    void idsAreNew()
    {
        // Two inserts in a row with nothing in between on this connection path, so the second id
        // must follow the first directly.
        const qint64 a = insertId(
            "insert into kasislem (ikod,zaman,kaskod,tutar) values ('1','2013-01-05 09:07:03','TL','5')");
        const qint64 b = insertId(
            "insert into kasislem (ikod,zaman,kaskod,tutar) values ('1','2013-01-05 09:07:04','TL','6')");
        QVERIFY(a > 0);
        // Only a+1 is accepted, not merely a different id, so the ids must be consecutive as well
        // as new.
        QCOMPARE(b, a + 1);
    }

    // Quoted numbers must compare and sort as numbers, not as text ("9" > "10" as text).
    void quotedNumbersAreNumbers()
    {
        // A code of its own, so that an outside phone may be tested more than once.
        const QByteArray code = "S" + QByteArray::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
        // All three amounts are sent quoted, the way the desktop sends them.
        for (const char *amount : {"'9'", "'10'", "'100.25'"})
            QVERIFY(insertId("insert into stkkart (stkkod,adi,kalan,pb) values ('" + code + "','stok'," +
                             amount + ",'TL')") > 0);
        const QJsonObject o = answerObject(
            ask("q;select kalan from stkkart where stkkod='" + code + "' and kalan > '9.5' order by kalan"));
        const QJsonArray rows = o.value("rows"_L1).toArray();
        QCOMPARE(rows.size(), 2);
        // Values come back as their stored text, so 10 keeps no decimals and 100.25 keeps two.
        QCOMPARE(rows.at(0).toObject().value("kalan"_L1).toString(), u"10"_s);
        QCOMPARE(rows.at(1).toObject().value("kalan"_L1).toString(), u"100.25"_s);
    }

    void textIsEscaped()
    {
        // The name has double quotes, a backslash and a tab that the JSON answer must escape, plus
        // non-ASCII letters.
        const QString name = u"Şube \"Merkez\" \\ 1\tİÇ"_s;
        QString sqlName = name;
        // Only single quotes need doubling for SQL. This name has none, so the replace changes
        // nothing now but keeps the literal valid if the name is changed.
        sqlName.replace(u'\'', u"''"_s);
        const qint64 id =
            insertId("insert into carkart (carkod,adi,pb) values ('C2','" + sqlName.toUtf8() + "','TL')");
        QVERIFY(id > 0);
        const QByteArray answer = ask("q;select adi from carkart where _id=" + QByteArray::number(id));
        QVERIFY(answer.endsWith("\n\n"));
        QCOMPARE(answer.count('\n'), 2); // the tab and quotes stay inside the one line
        // Parsing the answer and getting the original string back shows that every escape
        // round-trips.
        QCOMPARE(answerObject(answer).value("rows"_L1).toArray().at(0).toObject().value("adi"_L1).toString(),
                 name);
    }

    void computedColumns()
    {
        // Each column gets its type from its values: count gives i; 1.5*2 gives c and prints as 3;
        // 'x' gives s; null gives s with the marker; and a sum over the four zero balances gives i
        // with 0.
        const QByteArray kinds = framed(json("{`cols`:{`n`:`i`,`r`:`c`,`t`:`s`,`z`:`s`,`s`:`i`},`rows`:"
                                             "[{`n`:`4`,`r`:`3`,`t`:`x`,`z`:`<boş>`,`s`:`0`}]}"));
        QCOMPARE(ask("q;select count(*) n, 1.5*2 r, 'x' t, null z, sum(bakiye) s from kaskart"), kinds);
        // A fraction in a later row makes the whole computed column money.
        const QByteArray mixed = framed(json("{`cols`:{`x`:`c`},`rows`:[{`x`:`1`},{`x`:`2.25`}]}"));
        // The first row alone would make x an i. The 2.25 in the second row turns the whole column
        // into c, while 1 still prints as 1.
        QCOMPARE(ask("q;select x from (select 1 x union all select 2.25 x) order by x"), mixed);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("expected"); // empty: any line starting with ERR;
        // An unknown prefix and an empty line get the same fixed refusal text, compared whole.
        QTest::newRow("unknown command") << QByteArray("x;select 1") << framed("ERR;bilinmeyen komut");
        QTest::newRow("empty line") << QByteArray("") << framed("ERR;bilinmeyen komut");
        QTest::newRow("syntax") << QByteArray("q;selec * from pb") << QByteArray();
        QTest::newRow("unknown table") << QByteArray("q;select * from yok") << QByteArray();
        // Only one statement per command is run; a second statement after the semicolon refuses
        // the whole command.
        QTest::newRow("two statements") << QByteArray("q;select 1; select 2") << QByteArray();
        // Leaving out the carkart columns that the other inserts always give (carkod, pb) must be
        // refused, not stored with nulls.
        QTest::newRow("required column")
            << QByteArray("i;insert into carkart (adi) values ('x')") << QByteArray();
        // An insert whose select yields no rows is refused too, so "i;" never answers without a
        // new row.
        QTest::newRow("insert of nothing")
            << QByteArray("i;insert into carkart (carkod,pb) select carkod,pb from carkart where 1=0")
            << QByteArray();
        // Statements that open or write other database files are refused, including ones hidden
        // behind block and line comments and vacuum into.
        QTest::newRow("attach") << QByteArray("q;attach database 'x.db' as x") << QByteArray();
        QTest::newRow("attach behind a comment")
            << QByteArray("q;/* a */ -- b\nattach database 'x.db' as x") << QByteArray();
        QTest::newRow("vacuum into a file") << QByteArray("q;vacuum into 'copy.db'") << QByteArray();
    }
    void failures()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, expected);
        const QByteArray answer = ask(command);
        // Rows with an expected text compare it whole; the checks below then apply to every row.
        if (!expected.isEmpty())
            QCOMPARE(answer, expected);
        QVERIFY2(answer.startsWith("ERR;"), answer.constData());
        QVERIFY(answer.endsWith("\n\n"));
        QCOMPARE(answer.count('\n'), 2);
        // The ERR line must not parse as a JSON object, so no caller could take it for a query
        // result.
        QVERIFY(answerObject(answer).isEmpty()); // never mistaken for a result
    }

    void sms()
    {
        // Counting first lets the case work on an outside phone that already holds messages.
        const qsizetype before = m_phone->outbox().size();
        const QByteArray text = "s;0532 111 22 33!!Sayın Ali, bakiyeniz 12,50 TL!! Teşekkürler";
        const auto ex = m_phone->request(text, m_phone->smsPort());
        QCOMPARE(ex.answer, framed("OK"));
        // Text without the separator is refused, and only the ERR prefix is checked.
        QCOMPARE(m_phone->request("s;0532 111 22 33 eksik ayırıcı", m_phone->smsPort()).answer.left(4),
                 QByteArray("ERR;"));
        // The SMS port accepts only "s;" commands and refuses a query with the same text as an
        // unknown command.
        QCOMPARE(m_phone->request("q;select 1", m_phone->smsPort()).answer, framed("ERR;bilinmeyen komut"));

        const auto outbox = m_phone->outbox();
        // Exactly one new entry, so neither of the refused requests reached the outbox.
        QCOMPARE(outbox.size(), before + 1); // the refused requests left nothing
        QCOMPARE(outbox.last().recipient, u"0532 111 22 33"_s);
        QCOMPARE(outbox.last().message, u"Sayın Ali, bakiyeniz 12,50 TL!! Teşekkürler"_s);
        // 19 characters, the length of the yyyy-MM-dd hh:mm:ss stamps used elsewhere in the book.
        QCOMPARE(outbox.last().zaman.size(), 19);
        // The emulator's printed lines can only be read when this process started it.
        if (!m_phone->isExternal())
            QVERIFY(m_phone->outputLines(u"SMS "_s).contains(
                u"SMS 0532 111 22 33: Sayın Ali, bakiyeniz 12,50 TL!! Teşekkürler"_s));
    }

    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("greets");
        QTest::addColumn<QString>("answer"); // "full", "none", "partial", "garbage"
        QTest::newRow("none") << u"none"_s << true << u"full"_s;
        QTest::newRow("no-greeting") << u"no-greeting"_s << false << u"none"_s;
        QTest::newRow("close-after-greeting") << u"close-after-greeting"_s << true << u"none"_s;
        QTest::newRow("close-mid-answer") << u"close-mid-answer"_s << true << u"partial"_s;
        // A delay still gives the full answer, as long as it stays within the client's wait.
        QTest::newRow("delay") << u"delay:300"_s << true << u"full"_s;
        QTest::newRow("garbage") << u"garbage"_s << true << u"garbage"_s;
    }
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(bool, greets);
        QFETCH(QString, answer);
        if (!m_phone->canInjectFaults())
            VEZA_SKIP_DECLARED("faults need the emulator started by the test");
        // Each row starts an emulator with one fault, so faults never reach the shared phone.
        PhoneEmulator phone({.fault = fault});
        QVERIFY2(phone.isReady(), qPrintable(phone.errorString()));

        const auto ex = phone.request("q;select * from pb");
        QVERIFY(ex.connected);
        // Every row, including "none", ends with the server closing the connection.
        QVERIFY(ex.closedByServer);
        // Only "no-greeting" suppresses the greeting; every other fault still greets with the
        // default version.
        QCOMPARE(ex.greeting.isEmpty(), !greets);
        if (greets)
            QCOMPARE(greetingFields(ex.greeting).value(4), u"V:1.19"_s);
        if (answer == "full"_L1)
            QCOMPARE(ex.answer, kPbAnswer);
        else if (answer == "none"_L1)
            QCOMPARE(ex.answer, QByteArray());
        else if (answer == "garbage"_L1)
            QCOMPARE(ex.answer, framed("%%garbage%%"));
        else {
            // A partial answer is a non-empty, strictly shorter prefix of the full one, cut before
            // the frame's newlines.
            QVERIFY(!ex.answer.isEmpty());
            QVERIFY(!ex.answer.contains('\n'));
            QVERIFY(ex.answer.size() < kPbAnswer.size());
            QVERIFY(kPbAnswer.startsWith(ex.answer));
        }

        // The SMS port is never spoiled.
        QCOMPARE(phone.request("s;1!!x", phone.smsPort()).answer, framed("OK"));
    }

    // An answer lost on the way does not undo the work: the row is there afterwards.
    void faultsSwitchAtRunTime()
    {
        if (!m_phone->canInjectFaults())
            VEZA_SKIP_DECLARED("faults need the emulator started by the test");
        // faultAfter = 1 lets the first request through unharmed and applies the fault from the
        // next one onward.
        PhoneEmulator phone({.fault = u"garbage"_s, .faultAfter = 1});
        QVERIFY2(phone.isReady(), qPrintable(phone.errorString()));
        // The first "li" is answered normally; the same command on the next connection gets the
        // garbage answer.
        QCOMPARE(phone.request("li").answer, framed("OK"));
        QCOMPARE(phone.request("li").answer, framed("%%garbage%%"));

        // setFault changes the running emulator without a restart and returns true when it accepts
        // the name.
        QVERIFY(phone.setFault(u"close-mid-answer"_s));
        const auto lost = phone.request("i;insert into carkart (carkod,adi,pb) values ('K1','Kayıp','TL')");
        // The answer is cut before any newline, so the client never saw the id.
        QVERIFY(!lost.answer.contains('\n'));
        QVERIFY(phone.setFault(u"none"_s));
        const QByteArray kept = framed(json("{`cols`:{`carkod`:`s`},`rows`:[{`carkod`:`K1`}]}"));
        // The book is new and carkart starts empty, so the lone row K1 shows the insert was kept
        // even though its answer was lost.
        QCOMPARE(phone.request("q;select carkod from carkart").answer, kept);
        // An unknown fault name is rejected with false, and the running fault is not changed.
        QVERIFY(!phone.setFault(u"bozuk"_s));
    }

    void silentClientIsDroppedAndBlocksNobody()
    {
        if (!m_phone->canInjectFaults())
            VEZA_SKIP_DECLARED("needs a short idle time-out");
        // The idle time-out is kept short so the silent client is dropped within the waits below.
        PhoneEmulator phone({.idleTimeoutMs = 300});
        QVERIFY2(phone.isReady(), qPrintable(phone.errorString()));
        QTcpSocket silent;
        silent.connectToHost(phone.host(), phone.sqlPort());
        QVERIFY(silent.waitForConnected(10000));
        // The socket reads the greeting and then sends nothing, holding the connection open.
        QVERIFY(silent.waitForReadyRead(10000)); // the greeting

        const QByteArray served = framed(json("{`cols`:{`n`:`i`},`rows`:[{`n`:`4`}]}"));
        // A second client is served while the silent one is still connected, so one idle
        // connection blocks nobody.
        QCOMPARE(phone.request("q;select count(*) n from pb").answer, served);
        // The silent client may already have been dropped before the check; either way it must end
        // unconnected.
        if (silent.state() == QAbstractSocket::ConnectedState)
            QVERIFY(silent.waitForDisconnected(20000));
        QCOMPARE(silent.state(), QAbstractSocket::UnconnectedState);
    }

    void stopsOnSigtermAndKeepsData()
    {
        if (!m_phone->canInjectFaults())
            VEZA_SKIP_DECLARED("needs the emulator started by the test");
        // The directory outlives both emulators, which is what lets the second one see the first
        // one's data.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const PhoneEmulator::Options options{.dataDir = dir.path()};
        {
            PhoneEmulator phone(options);
            QVERIFY2(phone.isReady(), qPrintable(phone.errorString()));
            QVERIFY(
                phone.request("i;insert into bankart (bankod,adi,bakiye,pb) values ('B1','Banka','1.5','TL')")
                    .answer.endsWith("\n\n"));
            // stop returning 0 means the emulator ended cleanly; the row must still be there after
            // the restart below.
            QCOMPARE(phone.stop(), 0);
        }
        PhoneEmulator again(options);
        QVERIFY2(again.isReady(), qPrintable(again.errorString()));
        const QByteArray kept =
            framed(json("{`cols`:{`bankod`:`s`,`bakiye`:`c`},`rows`:[{`bankod`:`B1`,`bakiye`:`1.5`}]}"));
        QCOMPARE(again.request("q;select bankod, bakiye from bankart").answer, kept);
        // pb still holds exactly its four seed rows, so a book that already exists is not seeded
        // again.
        QCOMPARE(again.request("q;select * from pb").answer, kPbAnswer); // seeded once only
        QCOMPARE(again.stop(), 0);
    }

    // Some phone apps answer what the protocol leaves open (a write, "li") with two empty lines;
    // what it defines (a query's object, an insert's id, a refusal) stays as it was.
    void writesAnsweredEmpty_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("expected"); // "" and "\n\n" compare whole; else a prefix
        // Updates and deletes answer with the frame alone; the delete matches no row and is still
        // answered this way.
        QTest::newRow("update") << QByteArray("q;update kaskart set bakiye='1' where kaskod='TL'")
                                << QByteArray("\n\n");
        QTest::newRow("delete") << QByteArray("q;delete from carkart where carkod='yok'")
                                << QByteArray("\n\n");
        QTest::newRow("li") << QByteArray("li") << QByteArray("\n\n");
        QTest::newRow("query") << QByteArray("q;select count(*) n from pb")
                               << framed(json("{`cols`:{`n`:`i`},`rows`:[{`n`:`4`}]}"));
        // The id is checked only as a prefix with the frame, since it depends on the order of rows
        // in the shared emulator.
        QTest::newRow("insert") << QByteArray("i;insert into carkart (carkod,adi,pb) values ('E1','x','TL')")
                                << QByteArray("1");
        QTest::newRow("refusal") << QByteArray("q;update yok set a=1") << QByteArray("ERR;");
    }
    void writesAnsweredEmpty()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, expected);
        if (!m_phone->canInjectFaults())
            VEZA_SKIP_DECLARED("needs the emulator started by the test");
        // Created only once, on the first row that gets past the skip; later rows reuse it.
        if (!m_emptyWrites)
            m_emptyWrites =
                std::make_unique<PhoneEmulator>(PhoneEmulator::Options{.writeAnswer = u"empty"_s});
        QVERIFY2(m_emptyWrites->isReady(), qPrintable(m_emptyWrites->errorString()));
        const QByteArray answer = m_emptyWrites->request(command).answer;
        // Answers that start with '{' and the bare frame are compared whole. Any other expected
        // text must be a prefix of a one-line framed answer, like "1" or "ERR;".
        if (expected.startsWith('{') || expected == "\n\n")
            QCOMPARE(answer, expected);
        else
            QVERIFY2(answer.startsWith(expected) && answer.endsWith("\n\n") && answer.count('\n') == 2,
                     answer.constData());
    }

    void refusesBadStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Every bad option makes the emulator exit with 2 and name the problem on stderr; the
        // message column holds a word from that text.
        QTest::newRow("unknown fault") << QStringList{u"--fault"_s, u"bozuk"_s} << 2 << u"arıza"_s;
        QTest::newRow("version with a blank") << QStringList{u"--version"_s, u"V 1"_s} << 2 << u"Sürüm"_s;
        // 70000 is above the largest TCP port, 65535.
        QTest::newRow("bad port") << QStringList{u"--port"_s, u"70000"_s} << 2 << u"port"_s;
        QTest::newRow("unknown option") << QStringList{u"--hizli"_s, u"1"_s} << 2 << u"Bilinmeyen seçenek"_s;
        QTest::newRow("unknown write answer")
            << QStringList{u"--write-answer"_s, u"bos"_s} << 2 << u"yazma cevabı"_s;
    }
    void refusesBadStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QProcess p;
        // Each row gets its own empty data directory, so a refusal cannot come from an unreadable
        // book.
        p.start(QString::fromUtf8(VEZA_PHONE_EXE), QStringList{u"--data"_s, dir.path()} + arguments);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), exitCode);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(message));
        // Nothing goes to stdout, so a failed start never prints a line a caller could take for
        // output.
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }

    void portInUse()
    {
        if (!m_phone->canInjectFaults())
            VEZA_SKIP_DECLARED("needs the emulator started by the test");
        QTemporaryDir dir;
        QProcess p;
        // The SQL port is the one the shared emulator already holds, so it cannot be opened a
        // second time.
        p.start(QString::fromUtf8(VEZA_PHONE_EXE),
                {u"--data"_s, dir.path(), u"--port"_s, QString::number(m_phone->sqlPort()), u"--sms-port"_s,
                 u"0"_s});
        QVERIFY(p.waitForFinished(20000));
        // A port that cannot be opened exits with 1, apart from the 2 that refusesBadStart expects
        // for bad options.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(u"SQL portu açılamadı"_s));
    }
};

VEZA_TEST_GUILESS_MAIN(TestEmulator)
#include "tst_emulator.moc"
