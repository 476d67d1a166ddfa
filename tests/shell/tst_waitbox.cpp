#include "MessageRecorder.h"
#include "ShellTestSupport.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "data/ActivityLog.h"
#include "data/DbError.h"
#include "data/TSQLiteHelper.h"
#include "data/Waiting.h"
#include "ledger/TOdmCariKartlar.h"
#include "shell/Guard.h"
#include "shell/UiMessageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The real message service of the program for one test.
class UiService
{
public:
    UiService() { m_previous = setMessageService(&ui); }
    ~UiService() { setMessageService(m_previous); }
    UiMessageService ui;

private:
    IMessageService *m_previous = nullptr;
};

// Ticks every 50 ms on the UI thread and keeps the longest gap between two ticks.
class Ticker
{
public:
    Ticker()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            longestGap = std::max(longestGap, now - m_last);
            m_last = now;
            ++ticks;
            if (onTick)
                onTick(now);
        });
        m_clock.start();
        m_timer.start();
    }
    int ticks = 0;
    qint64 longestGap = 0;
    std::function<void(qint64)> onTick;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

TfWaitBox *openWaitBox()
{
    return qobject_cast<TfWaitBox *>(QApplication::activeModalWidget());
}

} // namespace

// The window while a request waits: it keeps working, the box with "İptal" comes after half a
// second, user input cannot start other work, and "İptal" ends the request as a failure.
class TestWaitBox : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { resetDM(); }

    void phoneAnswerCancelledFromTheBox()
    {
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        UiService service;
        {
            TOdmCariKartlar cari;
            QVERIFY(cari.KayitEkle(u"C1"_s, u"Ali"_s, {}, {}, u"TL"_s) > 0);
        }

        // Another window with a button: while the request waits, pressing it must start nothing.
        // The clicks go through the window system's path, where a modal window blocks the others.
        QWidget other;
        auto *button = new QPushButton(u"Başka iş"_s, &other);
        int otherWork = 0;
        connect(button, &QPushButton::clicked, [&] { ++otherWork; });
        QVERIFY(activate(&other));
        auto clickOther = [&] {
            QTest::mouseClick(other.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              button->mapTo(&other, button->rect().center()));
        };
        clickOther();
        QCOMPARE(otherWork, 1); // without a wait, the click works

        QVERIFY(be.phone()->setFault(u"delay:5000"_s));
        Ticker ticker;
        qint64 boxSeenAt = -1;
        bool clickedWhileBoxUp = false;
        ticker.onTick = [&](qint64 now) {
            TfWaitBox *box = openWaitBox();
            if (!box)
                return;
            if (boxSeenAt < 0) {
                boxSeenAt = now;
                return;
            }
            if (!clickedWhileBoxUp) {
                clickedWhileBoxUp = true;
                clickOther();
                return;
            }
            if (now - boxSeenAt > 700 && box->btIptal()->isEnabled()) {
                QCOMPARE(box->btIptal()->text(), u"İptal"_s);
                box->btIptal()->click();
            }
        };

        QString failure;
        bool mayHaveRun = false;
        try {
            TOdmCariKartlar cari;
            cari.GetAll();
        } catch (const LinkError &e) {
            failure = e.message();
            mayHaveRun = e.mayHaveRun();
        }
        const int ticksDuringWait = ticker.ticks;

        // Cancelled from the box, before the phone's answer came (it would have succeeded).
        QCOMPARE(failure, TSQLiteHelper::cancelledText(true));
        QVERIFY(mayHaveRun);
        // The box came after half a second of waiting, not at once.
        QVERIFY2(boxSeenAt >= UiMessageService::kBoxDelayMs - 100, qPrintable(QString::number(boxSeenAt)));
        // The window went on processing events: the timer saw the box come and pressed "İptal"
        // more than 700 ms later, so it fired again and again during the wait.
        QVERIFY2(ticksDuringWait >= 5, qPrintable(QString::number(ticksDuringWait)));
        QVERIFY(clickedWhileBoxUp);
        QCOMPARE(otherWork, 1);
        QVERIFY(!openWaitBox());

        // With the phone answering again, the same request goes through.
        QVERIFY(be.phone()->setFault(u"none"_s));
        TOdmCariKartlar cari;
        cari.GetAll();
        QCOMPARE(cari.RecordCount(), 1);
    }

    // A short wait shows no box at all.
    void shortWaitShowsNoBox()
    {
        UiService service;
        bool boxSeen = false;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, [&] { boxSeen = boxSeen || openWaitBox(); });
        watch.start();
        const int v = runWaiting(u"Kısa"_s, [](const WaitJob &) {
            QThread::msleep(200);
            return 7;
        });
        QCOMPARE(v, 7);
        QVERIFY(!boxSeen);
    }

    // Long work counts its steps in the box and stops at "İptal".
    void longWorkCancelledFromTheBox()
    {
        UiService service;
        int stepsDone = 0;
        QString told;
        QString boxText;
        try {
            LongWork work(u"Satırlar aktarılıyor"_s, 100);
            for (int i = 1; i <= 100; ++i) {
                QThread::msleep(20);
                work.step(i, u"Aktarım iptal edildi."_s);
                stepsDone = i;
                if (TfWaitBox *box = openWaitBox(); box && box->btIptal()->isEnabled() && i > 40) {
                    boxText = box->label()->text();
                    box->btIptal()->click();
                }
            }
        } catch (const WaitCancelled &e) {
            told = e.message();
        }
        QCOMPARE(told, u"Aktarım iptal edildi."_s);
        QVERIFY2(stepsDone > 20 && stepsDone < 100, qPrintable(QString::number(stepsDone)));
        QCOMPARE(boxText, u"Satırlar aktarılıyor"_s);
        QVERIFY(!openWaitBox());
    }

    // A failure nobody planned for offers "Ayrıntılar": the log lines that led to it.
    void unexpectedErrorOffersDetails()
    {
        UiService service;
        WriteLog(u"select * from carkart"_s);
        QString details;
        bool detailsShown = false;
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                if (!detailsShown) {
                    auto *more = box->findChild<QPushButton *>(u"btAyrintilar"_s);
                    QVERIFY(more);
                    QCOMPARE(more->text(), u"Ayrıntılar"_s);
                    detailsShown = true;
                    // Clicked from the event loop: the lines open in a loop of their own, in which
                    // this timer must fire again.
                    QMetaObject::invokeMethod(more, &QPushButton::click, Qt::QueuedConnection);
                } else {
                    box->button(QMessageBox::Ok)->click();
                }
            } else if (auto *lines = modal ? modal->findChild<QPlainTextEdit *>(u"txtAyrinti"_s) : nullptr) {
                if (details.isEmpty()) {
                    details = lines->toPlainText();
                    QMetaObject::invokeMethod(modal->findChild<QPushButton *>(u"btKapat"_s),
                                              &QPushButton::click, Qt::QueuedConnection);
                }
            }
        });
        answer.start();
        const bool ok = guarded([] { throw DbError(u"Beklenmedik bir veritabanı hatası"_s); });
        QVERIFY(!ok);
        QVERIFY(detailsShown);
        QVERIFY2(details.contains(u"select * from carkart"_s), qPrintable(details));
        QVERIFY2(details.contains(u"HATA: Beklenmedik bir veritabanı hatası"_s), qPrintable(details));
        // The error itself is in the log after the box.
        QVERIFY(ActivityLog::recent(1).value(0).endsWith(u"HATA: Beklenmedik bir veritabanı hatası"_s));
    }
};

VEZA_TEST_MAIN(TestWaitBox)
#include "tst_waitbox.moc"
