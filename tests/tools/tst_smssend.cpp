#include "MessageRecorder.h"
#include "PhoneEmulator.h"
#include "TestSupport.h"
#include "data/DM.h"
#include "shell/IpAddressEdit.h"
#include "tools/TfSmsSend.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A program folder of its own (veza.ini lives there) for the test's lifetime.
class TempHome
{
public:
    TempHome()
    {
        m_old = qgetenv("VEZA_HOME");
        qputenv("VEZA_HOME", QFile::encodeName(m_dir.path()));
    }
    ~TempHome() { qputenv("VEZA_HOME", m_old); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

void setSmsPort(quint16 port)
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    s.setValue(u"Phone/SmsPort"_s, port);
    s.sync();
}

QString repeat(const QString &piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

QStringList memoLines(const TfSmsSend &w)
{
    return w.cxMemo1->toPlainText().split(u'\n');
}

} // namespace

class TestSmsSend : public QObject
{
    Q_OBJECT

private slots:
    void wrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("lengths"); // characters per segment

        QTest::newRow("short") << u"Sayın müşterimiz, bakiyeniz 12,50 TL."_s << QList<int>{37};
        QTest::newRow("exactly 60 bytes") << repeat(u"a"_s, 60) << QList<int>{60};
        QTest::newRow("empty") << QString() << QList<int>{0};
        // A blank at 55, none from 56 to 60: the first line ends with that blank.
        QTest::newRow("blank at 55") << repeat(u"b"_s, 54) + u' ' + repeat(u"c"_s, 45) << QList<int>{55, 45};
        QTest::newRow("blank at 60") << repeat(u"b"_s, 59) + u' ' + repeat(u"c"_s, 10) << QList<int>{60, 10};
        QTest::newRow("blank too far back")
            << repeat(u"b"_s, 49) + u' ' + repeat(u"c"_s, 20) << QList<int>{60, 10};
        QTest::newRow("70 without blanks") << repeat(u"x"_s, 70) << QList<int>{60, 10};
        QTest::newRow("130 without blanks") << repeat(u"x"_s, 130) << QList<int>{60, 60, 10};
        QTest::newRow("120 without blanks") << repeat(u"x"_s, 120) << QList<int>{60, 60};
        // Two bytes per letter: 30 letters fill 60 bytes.
        QTest::newRow("turkish letters") << repeat(u"ş"_s, 40) << QList<int>{30, 10};
        QTest::newRow("mixed") << repeat(u"a"_s, 50) + repeat(u"ğ"_s, 20) << QList<int>{55, 15};
        QTest::newRow("turkish with blank")
            << repeat(u"ü"_s, 25) + u' ' + repeat(u"i"_s, 40) << QList<int>{26, 40};
    }
    void wrap()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, lengths);
        const QStringList segments = TfSmsSend::wrapSegments(text);
        QList<int> got;
        for (const QString &s : segments) {
            got << int(s.size());
            QVERIFY2(s.toUtf8().size() <= 60, qPrintable(s));
        }
        QCOMPARE(got, lengths);
        QCOMPARE(segments.join(QString()), text);
    }

    void count_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("abc") << u"abc"_s << 3;
        QTest::newRow("five and one turkish") << u"abcdeş"_s << 12;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("only turkish") << u"ğüşiöçİ"_s << 13 + 5;
    }
    void count()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(TfSmsSend::characterCount(text), count);
    }

    // The request is one line and the memo's breaks only mark segments: a line break of the
    // prepared text is kept apart from its neighbours by a blank.
    void lineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("CR LF") << u"Sayın müşterimiz,\r\nbakiyeniz"_s << u"Sayın müşterimiz, bakiyeniz"_s;
        QTest::newRow("LF, CR and U+2028") << u"a\nb\rc\u2028d"_s << u"a b c d"_s;
        QTest::newRow("two in a row") << u"a\n\nb"_s << u"a  b"_s;
        QTest::newRow("tab and control stay") << u"a\tb\x01"
                                                 u"c"_s
                                              << u"a\tb\x01"
                                                 u"c"_s;
        QTest::newRow("break in a long text") << repeat(u"x"_s, 58) + u"\r\n"_s + repeat(u"y"_s, 10)
                                              << repeat(u"x"_s, 58) + u' ' + repeat(u"y"_s, 10);
    }
    void lineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        TempHome home;
        QVERIFY(home.isValid());
        TfSmsSend w;
        w.setMsg(text);
        QCOMPARE(w.message(), message);
        QVERIFY(!w.requestText().contains(u'\n') && !w.requestText().contains(u'\r'));
    }

    // setMsg shows one segment per line and counts the joined text; editing recounts at once.
    void memoAndCount()
    {
        TempHome home;
        QVERIFY(home.isValid());
        MessageRecorder rec;
        TfSmsSend w;
        const QString text = repeat(u"b"_s, 54) + u' ' + repeat(u"c"_s, 45);
        w.setMsg(text);
        QCOMPARE(memoLines(w), (QStringList{repeat(u"b"_s, 54) + u' ', repeat(u"c"_s, 45)}));
        QCOMPARE(w.message(), text);
        QCOMPARE(w.lbSay->text(), u"100 karakter"_s);

        w.setMsg(u"abc"_s);
        QCOMPARE(w.lbSay->text(), u"3 karakter"_s);
        w.show();
        w.cxMemo1->setFocus();
        w.cxMemo1->moveCursor(QTextCursor::End);
        QTest::sendKeyEvent(QTest::Click, w.cxMemo1, Qt::Key_unknown, u"ş"_s, Qt::NoModifier);
        QCOMPARE(w.message(), u"abcş"_s);
        QCOMPARE(w.lbSay->text(), u"10 karakter"_s);
        // A line break typed into the memo is not part of the message.
        QTest::keyClick(w.cxMemo1, Qt::Key_Return);
        QTest::keyClicks(w.cxMemo1, u"de"_s);
        QCOMPARE(w.message(), u"abcşde"_s);
        QCOMPARE(w.lbSay->text(), u"12 karakter"_s);
        QVERIFY(rec.errors.isEmpty());
    }

    // "Gönder" hands "s;" + recipient + "!!" + message to the phone; the window stays open.
    void sendsToPhone()
    {
        TempHome home;
        PhoneEmulator phone;
        if (!phone.isReady())
            VEZA_SKIP(qPrintable(phone.errorString()));
        setSmsPort(phone.smsPort());
        MessageRecorder rec;
        TfSmsSend w;
        w.edAck->setText(u"05321234567"_s);
        const QString text = u"Sayın Ali Şahin, 31.12.2013 tarihi itibarıyla 1.234,50 TL borç bakiyeniz "
                             u"bulunmaktadır. Ödemenizi bekleriz."_s;
        w.setMsg(text);
        QVERIFY(memoLines(w).size() > 1);
        w.edSMSSrvIP->setAddress(*IpAddressEdit::parse(phone.host()));
        w.show();
        QTest::mouseClick(w.btSendSMS, Qt::LeftButton);
        QTRY_COMPARE(phone.outbox().size(), 1);
        QCOMPARE(phone.outbox().first().recipient, u"05321234567"_s);
        QCOMPARE(phone.outbox().first().message, text);
        QCOMPARE(w.requestText(), u"s;05321234567!!"_s + text);
        QVERIFY(w.isVisible());
        QCOMPARE(w.message(), text);
        QVERIFY(rec.errors.isEmpty());
        QVERIFY(rec.infos.isEmpty());
        // The result is shown; the same text is not offered again, a double press sends it once.
        QCOMPARE(w.lbSonuc->text(), u"Gönderildi"_s);
        QVERIFY(!w.btSendSMS->isEnabled());
        QTest::mouseClick(w.btSendSMS, Qt::LeftButton);
        w.btSendSMSClick();
        QTest::qWait(200);
        QCOMPARE(phone.outbox().size(), 1);
        // Another text is another SMS.
        w.setMsg(text + u" Teşekkürler."_s);
        QVERIFY(w.btSendSMS->isEnabled());
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(w.btSendSMS, Qt::LeftButton);
        QTRY_COMPARE(phone.outbox().size(), 2);
        QCOMPARE(w.lbSonuc->text(), u"Gönderildi"_s);
    }

    // A double press while the first send is still running is one SMS.
    void doublePressSendsOnce()
    {
        TempHome home;
        PhoneEmulator phone;
        if (!phone.isReady())
            VEZA_SKIP(qPrintable(phone.errorString()));
        setSmsPort(phone.smsPort());
        MessageRecorder rec;
        TfSmsSend w;
        w.edAck->setText(u"05321234567"_s);
        w.setMsg(u"Bir kez"_s);
        w.edSMSSrvIP->setAddress(*IpAddressEdit::parse(phone.host()));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Both presses are queued before the first is handled, as a quick double click is.
        const QPoint at = w.btSendSMS->rect().center();
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::postEvent(w.btSendSMS,
                                        new QMouseEvent(QEvent::MouseButtonPress, QPointF(at),
                                                        w.btSendSMS->mapToGlobal(QPointF(at)), Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(w.btSendSMS,
                                        new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at),
                                                        w.btSendSMS->mapToGlobal(QPointF(at)), Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
        }
        QTRY_COMPARE(w.lbSonuc->text(), u"Gönderildi"_s);
        QTest::qWait(300);
        QCOMPARE(phone.outbox().size(), 1);
    }

    // No phone at the address: nothing is shown, nothing is logged, the window stays.
    void noPhone()
    {
        TempHome home;
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closed = probe.serverPort();
        probe.close();
        setSmsPort(closed);
        MessageRecorder rec;
        TfSmsSend w;
        w.edAck->setText(u"0532"_s);
        w.setMsg(u"deneme"_s);
        w.edSMSSrvIP->setAddress(*IpAddressEdit::parse(u"127.0.0.1"_s));
        w.show();
        QTest::mouseClick(w.btSendSMS, Qt::LeftButton);
        QVERIFY(w.isVisible());
        QVERIFY(rec.errors.isEmpty());
        QVERIFY(rec.infos.isEmpty());
        QVERIFY(rec.log.isEmpty());
        QCOMPARE(w.message(), u"deneme"_s);
        // No box, but the window says why nothing went; trying again is offered.
        QVERIFY2(w.lbSonuc->text().startsWith(u"Gönderilemedi: Sunucu bağlantısı bulunamadı."_s),
                 qPrintable(w.lbSonuc->text()));
        QVERIFY(w.btSendSMS->isEnabled());
    }

    // What the window says follows what the phone answered: a refusal, or an answer that broke
    // off, is never shown as sent; one that may have gone out says so.
    void resultFollowsTheAnswer_data()
    {
        QTest::addColumn<QString>("smsFault");
        QTest::addColumn<bool>("refused"); // the phone's outbox refuses every SMS
        QTest::addColumn<int>("inOutbox");
        QTest::addColumn<QString>("shown"); // the start of the result line
        const QString maybe = u"Gönderilip gönderilmediği bilinmiyor"_s;
        const QString refusal = u"Gönderilemedi: telefon \"kota doldu"_s;
        QTest::newRow("refused") << QString() << true << 0 << refusal;
        QTest::newRow("refusal cut off") << u"close-mid-answer"_s << true << 0 << refusal;
        QTest::newRow("sent, answer cut off") << u"close-mid-answer"_s << false << 1 << maybe;
        QTest::newRow("sent, answer too late") << u"delay:3000"_s << false << 1 << maybe;
        QTest::newRow("closed without reading the request")
            << u"close-after-greeting"_s << false << 0 << maybe;
    }

    void resultFollowsTheAnswer()
    {
        QFETCH(QString, smsFault);
        QFETCH(bool, refused);
        QFETCH(int, inOutbox);
        QFETCH(QString, shown);
        TempHome home;
        PhoneEmulator::Options o;
        o.smsFault = smsFault;
        PhoneEmulator phone(o);
        if (!phone.isReady())
            VEZA_SKIP(qPrintable(phone.errorString()));
        if (phone.isExternal())
            VEZA_SKIP_DECLARED("an outside phone takes no fault of its own");
        if (refused) {
            const auto made = phone.request("q;CREATE TRIGGER kota BEFORE INSERT ON outbox "
                                            "BEGIN SELECT RAISE(ABORT, 'kota doldu'); END");
            QVERIFY2(made.answer.startsWith("OK"), made.answer.constData());
        }
        setSmsPort(phone.smsPort());
        QSettings(settingsPath(), QSettings::IniFormat).setValue(u"Phone/ReadTimeoutMs"_s, 1000);
        MessageRecorder rec;
        TfSmsSend w;
        w.edAck->setText(u"05321234567"_s);
        w.setMsg(u"Ödemenizi bekleriz."_s);
        w.edSMSSrvIP->setAddress(*IpAddressEdit::parse(phone.host()));
        w.show();
        QTest::mouseClick(w.btSendSMS, Qt::LeftButton);
        QVERIFY2(w.lbSonuc->text().startsWith(shown), qPrintable(w.lbSonuc->text()));
        QVERIFY(!w.lbSonuc->text().contains(u"\r"_s));
        // The phone may be asked again: nothing was confirmed.
        QVERIFY(w.btSendSMS->isEnabled());
        QTest::qWait(100);
        QCOMPARE(phone.outbox().size(), inOutbox);
        QVERIFY(rec.errors.isEmpty());
    }

    // The address typed once is offered the next time; 192.168.1.0 until then.
    void addressPersists()
    {
        TempHome home;
        MessageRecorder rec;
        {
            TfSmsSend w;
            QCOMPARE(w.edSMSSrvIP->text(), u"192.168.1.0"_s);
            w.edSMSSrvIP->setAddress(*IpAddressEdit::parse(u"10.0.0.42"_s));
            w.show();
            w.close();
        }
        QSettings s(settingsPath(), QSettings::IniFormat);
        QVERIFY(s.childGroups().contains(u"fSmsSend"_s));
        TfSmsSend again;
        QCOMPARE(again.edSMSSrvIP->text(), u"10.0.0.42"_s);
    }

    // What the list and the statement do: recipient and text in, modal, freed on close.
    void openModal()
    {
        TempHome home;
        MessageRecorder rec;
        QString seenRecipient, seenMessage;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
            auto *w = qobject_cast<TfSmsSend *>(QApplication::activeModalWidget());
            QVERIFY(w);
            seenRecipient = w->edAck->text();
            seenMessage = w->message();
            w->close();
        });
        TfSmsSend::open(u"0555"_s, u"Ödeme hatırlatması"_s);
        QCOMPARE(seenRecipient, u"0555"_s);
        QCOMPARE(seenMessage, u"Ödeme hatırlatması"_s);
    }
};

VEZA_TEST_MAIN(TestSmsSend)
#include "tst_smssend.moc"
