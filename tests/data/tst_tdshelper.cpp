#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "data/DM.h"
#include "data/DbError.h"
#include "data/TSQLiteHelper.h"
#include "data/TdsHelper.h"
#include "ledger/TOdmHrkCount.h"

#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <algorithm>
#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

VEZA_COLUMNS(ETestCariHE, CK_iID, CK_iCARKOD, CK_iADI, CK_iBAKIYE, CK_iPB, CK_iTELEFON, CK_iEPOSTA)

class CariHelper : public TdsHelper
{
public:
    CariHelper() : TdsHelper(u"TCariHelper"_s, ETestCariHEMembers()) { TBLNM = u"carkart"_s; }
};

// A one-connection server on its own thread (the link blocks this one): sends `greeting`,
// reads one line and sends `answer` (a null answer closes right after the greeting).
class ScriptedServer
{
public:
    ScriptedServer(QByteArray greeting, QByteArray answer)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        ::listen(m_fd, 1);
        m_thread = std::thread([this, greeting, answer] {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                return;
            (void)::send(c, greeting.constData(), size_t(greeting.size()), MSG_NOSIGNAL);
            if (!answer.isNull()) {
                char ch;
                while (::recv(c, &ch, 1, 0) == 1) {
                    received += ch;
                    if (ch == '\n')
                        break;
                }
                (void)::send(c, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
            }
            ::close(c);
        });
    }
    ~ScriptedServer()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
    }
    QString port() const { return QString::number(m_port); }
    QByteArray received;

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

class TestTdsHelper : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { resetDM(); }

    void greetingFields_data()
    {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << QByteArray("a;b;c;d;V:1.19;x\n\n")
                               << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"V:1.19"_s, u"x"_s};
        QTest::newRow("blank splits a field")
            << QByteArray("a b;c;d;e;V:1.19;x\n\n")
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"V:1.19"_s, u"x"_s};
        QTest::newRow("empty and quoted") << QByteArray(" ;\"q \"\"1\"\"\" ; ;x;\n")
                                          << QStringList{QString(), u"q \"1\""_s, QString(), u"x"_s};
        QTest::newRow("closing separator") << QByteArray("a;") << QStringList{u"a"_s, QString()};
    }
    void greetingFields()
    {
        QFETCH(QByteArray, greeting);
        QFETCH(QStringList, fields);
        QCOMPARE(TSQLiteHelper::splitGreeting(greeting), fields);
    }

    void linkFraming()
    {
        MessageRecorder rec;
        { // one answer line, then the server closes: the answer is that line
            ScriptedServer server("a;b;c;d;V:9.9;x\n\n", "{\"x\":1}\n");
            TSQLiteHelper link(u"127.0.0.1"_s, server.port());
            bool ok = false;
            link.GetData(u"q;select 'Şifre'"_s, [&](TSQLiteHelper &l) { ok = l.output == "{\"x\":1}\n"; });
            QVERIFY(ok);
            QCOMPARE(server.received, QByteArray("q;select 'Şifre'\n")); // UTF-8 on the wire
            QCOMPARE(DM().gAver, u"V:9.9"_s);
        }
        { // a greeting of fewer than six fields: nothing is sent
            ScriptedServer server("a;b;c\n\n", "x\n\n");
            TSQLiteHelper link(u"127.0.0.1"_s, server.port());
            bool failed = false;
            link.GetData(u"q;x"_s, {}, [&](TSQLiteHelper &) { failed = true; });
            QVERIFY(failed);
            QVERIFY(server.received.isEmpty());
        }
        { // a line break the request line cannot carry: nothing is sent, and the user is told
            ScriptedServer server("a;b;c;d;V:9.9;x\n\n", "x\n\n");
            TSQLiteHelper link(u"127.0.0.1"_s, server.port());
            bool failed = false;
            link.GetData(u"s;0532!!a\nb"_s, {}, [&](TSQLiteHelper &) { failed = true; });
            QVERIFY(!link.succeeded());
            QVERIFY(!failed);
            QCOMPARE(rec.errors, QStringList{TSQLiteHelper::badCommandText()});
            rec.clear();
        }
        { // no server: the box when no failure handler is given
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            const QString port = QString::number(probe.serverPort());
            probe.close();
            TSQLiteHelper link(u"127.0.0.1"_s, port);
            link.GetData(u"li"_s);
            QCOMPARE(rec.errors, QStringList{TSQLiteHelper::noConnectionText()});
        }
    }

    // The one request line: SQL keeps its meaning with control characters spelled out.
    void requestLine_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("line"); // null: cannot be sent
        QTest::newRow("plain") << u"q;select 'a''b' from t"_s << u"q;select 'a''b' from t"_s;
        QTest::newRow("break in a literal") << u"i;insert into t values ('a\r\nb', 'x''y')"_s
                                            << u"i;insert into t values (('a' || X'0D0A' || 'b'), 'x''y')"_s;
        QTest::newRow("quote beside a control character")
            << u"q;select 'it''s\x01'"_s << u"q;select ('it''s' || X'01')"_s;
        QTest::newRow("tab stays") << u"q;select 'a\tb'"_s << u"q;select 'a\tb'"_s;
        QTest::newRow("break between tokens") << u"q;select 1\nfrom t"_s << u"q;select 1 from t"_s;
        QTest::newRow("line comment") << u"q;select 1 -- it's\nfrom t"_s << u"q;select 1   from t"_s;
        QTest::newRow("block comment")
            << u"q;select 1 /* it's\n */ from t"_s << u"q;select 1 /* it's  */ from t"_s;
        QTest::newRow("break in a quoted name") << u"q;select \"a\nb\" from t"_s << QString();
        QTest::newRow("break in an SMS") << u"s;0532!!a\nb"_s << QString();
    }
    void requestLine()
    {
        QFETCH(QString, cmd);
        QFETCH(QString, line);
        QCOMPARE(TSQLiteHelper::requestLine(cmd).value_or(QString()), line);
    }

    void sqlTexts_data()
    {
        addBackendColumn();
        addBackendRows("sql");
    }
    void sqlTexts()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        CariHelper h;
        ContentValues v;
        v.put(u"ADI"_s, u"Şube'nin"_s);
        v.put(u"CARKOD"_s, u"K1"_s);
        v.put(u"PB"_s, u"TL"_s);
        const qint64 id = h.ins(u"Ekle"_s, v);
        QVERIFY(id > 0);
        if (be.kind() == TestBackend::Firebird) {
            QCOMPARE(id, 12);
            QCOMPARE(v.value(u"ID"_s), u"12"_s); // the caller's map gets the id
            QVERIFY(rec.log.last().endsWith(
                u"INSERT INTO carkart (ADI,CARKOD,PB,ID) VALUES ('Şube''nin','K1','TL','12')"_s));
        } else {
            QVERIFY(!v.contains(u"ID"_s));
            QVERIFY(rec.log.last().endsWith(
                u"INSERT INTO carkart (ADI,CARKOD,PB) VALUES ('Şube''nin','K1','TL')"_s));
        }
        ContentValues u;
        u.put(u"BAKIYE"_s, u"12.5"_s);
        QVERIFY(h.upd(u"Değiştir"_s, u, id));
        QVERIFY(rec.log.last().endsWith(u"UPDATE carkart SET BAKIYE='12.5' WHERE "_s + h.idColumn + u'=' +
                                        QString::number(id)));
        QCOMPARE(h.idColumn, be.kind() == TestBackend::Firebird ? u"ID"_s : u"_id"_s);

        h.query(u"Liste"_s, u"select * from carkart where carkod='K1'"_s);
        QCOMPARE(h.RecordCount(), 1);
        QCOMPARE(h.GetInteger(0), id);
        QCOMPARE(h.GetString(2), u"Şube'nin"_s);
        QCOMPARE(h.GetCurrency(3), Money::fromUnits(125000));
        QVERIFY(h.IsNull(5)); // telefon never written
        QCOMPARE(h.GetString(4), u"TL"_s);
        QCOMPARE(h.DataSet()->field(0).name, u"ID"_s);
        QCOMPARE(rec.statuses.last(), u"Liste"_s);

        QCOMPARE(h.del(u"Sil"_s, h.idColumn + u" = "_s + QString::number(id)), 1);
        QVERIFY(rec.log.last().endsWith(u"delete from carkart where  "_s + h.idColumn + u" = "_s +
                                        QString::number(id)));
        if (be.kind() == TestBackend::Firebird) {
            QVERIFY(!h.upd(u"Değiştir"_s, u, id)); // no row changed
            // Empty text: null in a nullable column, the empty text in a required one.
            for (const QString &absent : {u"BAKIYE"_s, u"PB"_s, u"TELEFON"_s, u"EPOSTA"_s})
                h.AddIgnoreField(absent); // pb has none of them
            h.query(u"Liste"_s, u"select id, pbkod as carkod, ack as adi from pb where pbkod='TL'"_s);
            h.SetString(1, QString());
            QVERIFY(!h.IsNull(1));
            QCOMPARE(h.GetString(1), QString());
            h.SetString(2, QString());
            QVERIFY(h.IsNull(2));
        }
        QVERIFY(rec.errors.isEmpty());
    }

    // A text longer than its column is refused on both back-ends before anything is sent: the
    // phone would store it whole, Firebird would answer with an engine error.
    void overLongTextRefused_data()
    {
        addBackendColumn();
        addBackendRows("insert");
        addBackendRows("update");
    }
    void overLongTextRefused()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        const bool update = QString::fromLatin1(QTest::currentDataTag()).startsWith(u"update"_s);
        CariHelper h;
        ContentValues v;
        v.put(u"CARKOD"_s, u"K1"_s);
        v.put(u"ADI"_s, QString(60, u'Ş'));
        v.put(u"PB"_s, u"TL"_s);
        const qint64 id = h.ins(u"Ekle"_s, v);
        QVERIFY(id > 0);
        const int logged = int(rec.log.size());
        ContentValues bad;
        bad.put(u"CARKOD"_s, update ? u"K1"_s : u"K2"_s);
        bad.put(u"ADI"_s, QString(61, u'Ş'));
        bad.put(u"PB"_s, u"TL"_s);
        try {
            if (update)
                h.upd(u"Değiştir"_s, bad, id);
            else
                h.ins(u"Ekle"_s, bad);
            QFAIL("an over-long name was sent");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), u"Ad en fazla 60 karakter olabilir; yazılan 61 karakter. Kısaltıp yeniden "
                                  "deneyin; hiçbir şey kaydedilmedi."_s);
        }
        QCOMPARE(rec.log.size(), logged); // no statement went out
        h.query(u"Liste"_s, u"select * from carkart"_s);
        QCOMPARE(h.RecordCount(), 1);
        QCOMPARE(h.GetString(2), QString(60, u'Ş'));
    }

    void txt2ds()
    {
        MessageRecorder rec;
        DM().DbType = Backend::Phone;
        CariHelper h;
        h.txt2ds(
            QByteArray(
                R"({"cols":{"_id":"i","adi":"s","bakiye":"c","carkod":"s","pb":"s","telefon":"s","eposta":"s"},
                     "rows":[{"adi":"Ali","_id":"12","bakiye":"12.50","carkod":"<boş>","pb":"TL","telefon":"1","eposta":"<boş>"},
                             {"adi":"Veli","_id":"13","bakiye":"176.8199999999","carkod":"V","pb":"TL","telefon":"2","eposta":"e"}]})") +
            "\n\n");
        QCOMPARE(h.DataSet()->field(0).name, u"ID"_s); // moved first
        QCOMPARE(h.DataSet()->field(0).type, FieldType::Integer);
        QCOMPARE(h.DataSet()->field(2).type, FieldType::Money);
        QCOMPARE(h.RecordCount(), 2);
        QCOMPARE(h.GetInteger(0), 12);
        QCOMPARE(h.GetCurrency(3), Money::fromUnits(125000));
        QVERIFY(h.IsNull(1));
        h.Next();
        QCOMPARE(h.GetCurrency(3), Money::fromUnits(1768200)); // float noise from the phone rounded off
        QVERIFY(rec.errors.isEmpty());
    }

    // A query's answer is defined: one object with "cols" and "rows", every row an object of those
    // columns, and every column the model binds. Anything else is a failure with a Turkish message,
    // never an empty list, empty values or a count of 0; the rows shown before stay.
    void queryAnswerNotTheDefinedObject_data()
    {
        QTest::addColumn<QByteArray>("answer");
        const QByteArray cols =
            R"("cols":{"_id":"i","carkod":"s","adi":"s","bakiye":"c","pb":"s","telefon":"s","eposta":"s"})";
        const QByteArray row =
            R"({"_id":"5","carkod":"K","adi":"A","bakiye":"1","pb":"TL","telefon":"1","eposta":"e"})";
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("refusal") << QByteArray("ERR;no such table");
        QTest::newRow("cut off") << QByteArray("{" + cols);
        QTest::newRow("an array") << QByteArray("[1,2]");
        QTest::newRow("no rows") << QByteArray("{" + cols + "}");
        QTest::newRow("rows not an array") << QByteArray("{" + cols + R"(,"rows":{}})");
        QTest::newRow("a row that is no object") << QByteArray("{" + cols + R"(,"rows":[)" + row + ",7]}");
        QTest::newRow("a row lacking a column") << QByteArray(
            "{" + cols +
            R"(,"rows":[{"_id":"5","carkod":"K","adi":"A","bakiye":"1","pb":"TL","telefon":"1"}]})");
        QTest::newRow("a bound column missing") << QByteArray(
            R"({"cols":{"_id":"i","carkod":"s","adi":"s","bakiye":"c","telefon":"s","eposta":"s"},"rows":[]})");
        QTest::newRow("a value of another column") << QByteArray(
            "{" + cols +
            R"(,"rows":[{"_id":"5","carkod":"K","adi":"A","bakiye":"1","pb":"TL","telefon":"1","x":"e"}]})");
    }
    void queryAnswerNotTheDefinedObject()
    {
        QFETCH(QByteArray, answer);
        MessageRecorder rec;
        DM().DbType = Backend::Phone;
        CariHelper h;
        h.txt2ds(
            R"({"cols":{"_id":"i","carkod":"s","adi":"s","bakiye":"c","pb":"s","telefon":"s","eposta":"s"},"rows":[)"
            R"({"_id":"1","carkod":"A","adi":"a","bakiye":"1","pb":"TL","telefon":"1","eposta":"e"},)"
            R"({"_id":"2","carkod":"B","adi":"b","bakiye":"2","pb":"TL","telefon":"2","eposta":"e"}]})");
        QCOMPARE(h.RecordCount(), 2);
        try {
            h.txt2ds(answer);
            QFAIL("an answer that is no result was read");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(u"cevab"_s), qPrintable(e.message())); // says it is the answer
        }
        QCOMPARE(h.RecordCount(), 2); // the previous rows stay
        QCOMPARE(h.GetString(1), u"A"_s);
        QVERIFY(rec.errors.isEmpty()); // told once, by the screen that asked
    }

    // A movement count answered without its number: never 0, which would let an account with
    // movements be deleted.
    void countWithoutItsNumber_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("another column") << QByteArray(R"({"cols":{"n":"i"},"rows":[{"n":"3"}]})");
        QTest::newRow("no row") << QByteArray(R"({"cols":{"say":"i"},"rows":[]})");
        QTest::newRow("no rows") << QByteArray(R"({"cols":{"say":"i"}})");
        QTest::newRow("rows not objects") << QByteArray(R"({"cols":{"say":"i"},"rows":[3]})");
        QTest::newRow("null") << QByteArray(R"({"cols":{"say":"i"},"rows":[{"say":"<boş>"}]})");
    }
    void countWithoutItsNumber()
    {
        QFETCH(QByteArray, answer);
        MessageRecorder rec;
        ScriptedServer server("a;b;c;d;V:1.19;x\n\n", answer + "\n\n");
        DM().DbType = Backend::Phone;
        DM().gServerIP = u"127.0.0.1"_s;
        DM().gServerPort = server.port();
        TOdmHrkCount count;
        QVERIFY_THROWS_EXCEPTION(DbError, count.GetHrkCount(u"carhrk"_s, u"carkod"_s, u"C1"_s));
        QVERIFY(server.received.startsWith("q;select count(*) as say from carhrk"));
        QVERIFY(rec.errors.isEmpty());
    }

    // A column the model binds that a result lacks fails the query on either back-end, told once
    // by the screen: no box from below, no empty values read as real ones.
    void missingBoundColumnFails_data()
    {
        addBackendColumn();
        addBackendRows("missing");
    }
    void missingBoundColumnFails()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        CariHelper h;
        ContentValues v;
        v.put(u"CARKOD"_s, u"K1"_s);
        v.put(u"PB"_s, u"TL"_s);
        QVERIFY(h.ins(u"Ekle"_s, v) > 0);
        h.query(u"Liste"_s, u"select * from carkart"_s);
        QCOMPARE(h.RecordCount(), 1);
        try {
            h.query(u"Liste"_s,
                    u"select "_s + h.idColumn + u", carkod, adi, bakiye, telefon, eposta from carkart"_s);
            QFAIL("a result without PB was read");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(u"PB alanı"_s), qPrintable(e.message()));
        }
        QCOMPARE(h.RecordCount(), 1);
        QCOMPARE(h.GetString(4), u"TL"_s);
        // Declared as one that may be absent, it is no failure.
        h.AddIgnoreField(u"PB"_s);
        h.query(u"Liste"_s,
                u"select "_s + h.idColumn + u", carkod, adi, bakiye, telefon, eposta from carkart"_s);
        QCOMPARE(h.GetString(1), u"K1"_s);
        QCOMPARE(h.GetString(4), QString());
        QVERIFY(rec.errors.isEmpty());
    }

    // The answer to an update or a delete is not defined: whatever a whole answer holds, it
    // acknowledges the write; only the recognised refusal is a refusal (nothing done), and a cut
    // or missing answer may have been done.
    void writeAnswers_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("outcome"); // "done", "refused", "maybe"
        const struct
        {
            const char *name;
            QByteArray answer;
            const char *outcome;
        } answers[] = {
            {"OK", "OK\n\n", "done"},
            {"two empty lines", "\n\n", "done"},
            {"an empty result", "{}\n\n", "done"},
            {"a row count", "1\n\n", "done"},
            {"one line, then closed", "tamam\n", "done"},
            {"refusal", "ERR;no such column: x\n\n", "refused"},
            {"cut off", "O", "maybe"},
            {"closed unanswered", "", "maybe"},
        };
        for (const char *write : {"update", "delete", "statement"})
            for (const auto &a : answers)
                QTest::addRow("%s / %s", write, a.name)
                    << QString::fromLatin1(write) << a.answer << QString::fromLatin1(a.outcome);
    }
    void writeAnswers()
    {
        QFETCH(QString, write);
        QFETCH(QByteArray, answer);
        QFETCH(QString, outcome);
        MessageRecorder rec;
        ScriptedServer server("a;b;c;d;V:1.19;x\n\n", answer.isNull() ? QByteArray("") : answer);
        DM().DbType = Backend::Phone;
        DM().gServerIP = u"127.0.0.1"_s;
        DM().gServerPort = server.port();
        CariHelper h;
        ContentValues u;
        u.put(u"ADI"_s, u"x"_s);
        QString failure;
        bool mayHaveRun = false;
        try {
            if (write == u"update"_s)
                QVERIFY(h.upd(u"Değiştir"_s, u, 7));
            else if (write == u"delete"_s)
                QCOMPARE(h.del(u"Sil"_s, u"_id = 7"_s), 1);
            else
                h.execute(u"Düzelt"_s, u"update carkart set adi = 'x' where _id = 7"_s);
        } catch (const LinkError &e) {
            failure = e.message();
            mayHaveRun = e.mayHaveRun();
        } catch (const DbError &e) {
            failure = e.message();
        }
        QVERIFY(server.received.startsWith("q;"));
        if (outcome == u"done"_s) {
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        } else {
            QVERIFY(!failure.isEmpty());
            QCOMPARE(mayHaveRun, outcome == u"maybe"_s);
        }
        QVERIFY(rec.errors.isEmpty());
    }

    void accessors()
    {
        MessageRecorder rec;
        DM().DbType = Backend::Phone;
        CariHelper h;
        // Before any query there is nothing to read: a failure, not a 0 that looks real.
        try {
            h.GetInteger(0);
            QFAIL("a column of no result was read");
        } catch (const DbError &e) {
            QVERIFY(e.message().startsWith(u"Dataset Aktif Değil. - TCariHelper"_s));
        }
        QVERIFY(rec.errors.isEmpty());
        h.AddIgnoreField(u"TELEFON"_s);
        h.AddIgnoreField(u"EPOSTA"_s);
        h.txt2ds(
            R"({"cols":{"_id":"i","carkod":"s","adi":"s","bakiye":"c","pb":"i"},"rows":[{"_id":"1","pb":"2","adi":"x","carkod":"k","bakiye":"<boş>"}]})");
        QVERIFY(rec.errors.isEmpty());
        QVERIFY(!h.GetBoolean(4)); // 2 is not true
        h.SetBoolean(4, true);
        QCOMPARE(h.GetInteger(4), 1);
        QVERIFY(h.GetBoolean(4));
        h.SetString(2, QString()); // a nullable text column becomes null
        QVERIFY(h.IsNull(2));
    }

    void locks()
    {
        MessageRecorder rec;
        CariHelper h;
        h.Unlock();
        QCOMPARE(rec.errors, QStringList{u"Satır henüz Kilitli değil..."_s});
        QVERIFY(!h.isLocked());
        h.Lock();
        h.Lock();
        h.Unlock();
        QVERIFY(h.isLocked());
        h.Unlock();
        QVERIFY(!h.isLocked());
        QCOMPARE(rec.errors.size(), 1);
    }

    void phoneFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no greeting") << u"no-greeting"_s;
        QTest::newRow("close after greeting") << u"close-after-greeting"_s;
        QTest::newRow("close mid answer") << u"close-mid-answer"_s;
        QTest::newRow("delay past the limit") << u"delay:3000"_s;
        QTest::newRow("garbage") << u"garbage"_s;
    }
    void phoneFaults()
    {
        QFETCH(QString, fault);
        PhoneEmulator::Options o;
        TestBackend be(TestBackend::Phone, o);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        MessageRecorder rec;
        CariHelper h;
        h.query(u"Liste"_s, u"select * from carkart"_s);
        const int before = h.RecordCount();
        ContentValues v;
        v.put(u"CARKOD"_s, u"F"_s);
        v.put(u"PB"_s, u"TL"_s);
        QVERIFY(h.ins(u"Ekle"_s, v) > 0);

        QVERIFY(be.phone()->setFault(fault));
        // Short limits so a silent server ends the wait quickly.
        DM().gServerPort = QString::number(be.phone()->sqlPort());
        QSettings(settingsPath(), QSettings::IniFormat).setValue(u"Phone/ReadTimeoutMs"_s, 1000);
        // Every request fails the same way a database error does, with a Turkish message, and
        // says whether the phone may have done it although its answer was lost.
        // Once the greeting came the request went out: only no greeting proves it never ran.
        const bool sent = fault != u"no-greeting"_s;
        const auto failure = [&](const std::function<void()> &request) -> std::optional<LinkError> {
            try {
                request();
            } catch (const LinkError &e) {
                return e;
            }
            return std::nullopt;
        };
        const auto q = failure([&] { h.query(u"Liste"_s, u"select * from carkart"_s); });
        QVERIFY(q);
        QCOMPARE(h.RecordCount(), before); // the rows shown before stay
        const auto i = failure([&] { h.ins(u"Ekle"_s, v); });
        QVERIFY(i);
        QCOMPARE(i->mayHaveRun(), sent);
        std::vector<LinkError> failures{*q, *i};
        ContentValues u;
        u.put(u"ADI"_s, u"x"_s);
        const auto up = failure([&] { h.upd(u"Değiştir"_s, u, 1); });
        const auto d = failure([&] { h.del(u"Sil"_s, u"_id = 1"_s); });
        if (fault == u"garbage"_s) {
            // A whole answer to a write acknowledges it, whatever it holds: the phone did it.
            QVERIFY(!up && !d);
        } else {
            QVERIFY(up);
            QCOMPARE(up->mayHaveRun(), sent);
            QVERIFY(d);
            QCOMPARE(d->mayHaveRun(), sent);
            failures.push_back(*up);
            failures.push_back(*d);
        }
        for (const auto &e : failures) {
            const QString text = e.message();
            QVERIFY2(text.startsWith(u"Sunucu"_s) || text.startsWith(u"Telefon"_s), qPrintable(text));
        }
        QVERIFY(rec.errors.isEmpty()); // nothing shown from below the screens
    }
};

VEZA_TEST_GUILESS_MAIN(TestTdsHelper)
#include "tst_tdshelper.moc"

using namespace Qt::StringLiterals;
