#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "data/DM.h"
#include "data/DbError.h"
#include "data/TSQLiteHelper.h"
#include "data/TdsHelper.h"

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
            h.query(u"Liste"_s, u"select id, pbkod as carkod, ack as adi from pb where pbkod='TL'"_s);
            h.SetString(1, QString());
            QVERIFY(!h.IsNull(1));
            QCOMPARE(h.GetString(1), QString());
            h.SetString(2, QString());
            QVERIFY(h.IsNull(2));
            rec.errors.clear(); // pb lacks this helper's other columns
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
        h.txt2ds(QByteArray(R"({"cols":{"_id":"i","adi":"s","bakiye":"c","carkod":"s"},
                     "rows":[{"adi":"Ali","_id":"12","bakiye":"12.50","carkod":"<boş>"},
                             {"adi":"Veli","_id":"13","bakiye":"176.8199999999","carkod":"V"}]})") +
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
        // columns the answer lacks are named once each, after binding
        QCOMPARE(rec.errors.size(), 3);
        QVERIFY(rec.errors.first().endsWith(u" datasetinde PB alanı bulunamadı"_s));
        rec.clear();

        // An answer that is no result is a failure, never an empty or unchanged list.
        for (const QByteArray &bad : {QByteArray("{}"), QByteArray(), QByteArray("ERR;no such table"),
                                      QByteArray("{\"cols\":{\"a\":\"i\"}"), QByteArray("[1,2]")}) {
            QVERIFY_THROWS_EXCEPTION(DbError, h.txt2ds(bad));
            QCOMPARE(h.RecordCount(), 2); // the previous rows stay
        }
        QVERIFY(rec.errors.isEmpty()); // told once, by the screen that asked
    }

    void accessors()
    {
        MessageRecorder rec;
        DM().DbType = Backend::Phone;
        CariHelper h;
        QCOMPARE(h.GetInteger(0), 0);
        QCOMPARE(rec.errors.size(), 1);
        QVERIFY(rec.errors.first().startsWith(u"Dataset Aktif Değil. - TCariHelper"_s));
        rec.clear();
        h.AddIgnoreField(u"TELEFON"_s);
        h.AddIgnoreField(u"EPOSTA"_s);
        h.txt2ds(
            R"({"cols":{"_id":"i","carkod":"s","adi":"s","bakiye":"c","pb":"i"},"rows":[{"_id":"1","pb":"2","adi":"x","carkod":"k"}]})");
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
        ContentValues u;
        u.put(u"ADI"_s, u"x"_s);
        const auto up = failure([&] { h.upd(u"Değiştir"_s, u, 1); });
        QVERIFY(up);
        QCOMPARE(up->mayHaveRun(), sent);
        const auto d = failure([&] { h.del(u"Sil"_s, u"_id = 1"_s); });
        QVERIFY(d);
        QCOMPARE(d->mayHaveRun(), sent);
        for (const auto &e : {*q, *i, *up, *d}) {
            const QString text = e.message();
            QVERIFY2(text.startsWith(u"Sunucu"_s) || text.startsWith(u"Telefon"_s), qPrintable(text));
        }
        QVERIFY(rec.errors.isEmpty()); // nothing shown from below the screens
    }
};

VEZA_TEST_GUILESS_MAIN(TestTdsHelper)
#include "tst_tdshelper.moc"

using namespace Qt::StringLiterals;
