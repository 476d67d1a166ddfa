/*
 * Drives TfWorkspace and its screens through keys and clicks, with CountingScreen as a docked
 * screen that counts F2 saves and button clicks. Screens docked in turn form a stack: only the top
 * is visible, and the header shows the captions as a breadcrumb. "< Geri", Esc and closing the
 * window remove screens from the top down. Other functions check that Enter moves focus like Tab,
 * that guarded() turns exceptions into error messages, the status line and log window of
 * UiMessageService, and the integer form IpAddressEdit stores an address in.
 */
#include "MessageRecorder.h"
#include "ShellTestSupport.h"
#include "TestMain.h"
#include "shell/Guard.h"
#include "shell/IpAddressEdit.h"
#include "shell/TaaKart.h"
#include "shell/TfWorkspace.h"
#include "shell/UiMessageService.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A screen with an editor, a button, a memo and an F2 "Kaydet" that counts its runs.
class CountingScreen : public TaaKart
{
public:
    // Children hang under body(), and the F2 action reaches the screen through AdoptActions, so
    // the saves counter shows which docked screen received the shortcut.
    explicit CountingScreen(const QString &caption)
    {
        setCaption(caption);
        hdrLbl->setText(caption);
        ed1 = new QLineEdit(body());
        ed2 = new QLineEdit(body());
        button = new QPushButton(u"Düğme"_s, body());
        memo = new QPlainTextEdit(body());
        auto *l = new QVBoxLayout(body());
        l->addWidget(ed1);
        l->addWidget(ed2);
        l->addWidget(button);
        l->addWidget(memo);
        auto *save = new QAction(u"Kaydet"_s, this);
        save->setShortcut(QKeySequence(Qt::Key_F2));
        connect(save, &QAction::triggered, this, [this] { ++saves; });
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        AdoptActions({save});
    }
    QLineEdit *ed1, *ed2;
    QPushButton *button;
    QPlainTextEdit *memo;
    int saves = 0;
    int clicks = 0;
};

} // namespace

class TestStack : public QObject
{
    Q_OBJECT

private slots:
    void stackBreadcrumbAndKeys();
    void enterMovesLikeTab();
    void guardShowsTheDatabaseMessage();
    void statusLineAndLogWindow();
    void addressFieldStoredForm_data();
    void addressFieldStoredForm();
};

void TestStack::stackBreadcrumbAndKeys()
{
    TempHome home;
    MessageRecorder rec;
    TfWorkspace ws;
    ws.showPageArea();
    QVERIFY(activate(&ws));

    // QPointer turns null once a closed screen is deleted, so the checks can test for closing
    // without touching freed objects.
    QList<QPointer<CountingScreen>> s;
    for (const QString &c :
         {u"Ana Menü"_s, u"Cari Hesap Kartları"_s, u"Cari Hesap Extresi"_s, u"Tahsilat"_s}) {
        s << new CountingScreen(c);
        ws.Dock(s.last());
    }
    // Captions are joined with " / " in docking order, and the header label shows the same text.
    QCOMPARE(ws.GetFormList(), u"Ana Menü / Cari Hesap Kartları / Cari Hesap Extresi / Tahsilat"_s);
    QCOMPARE(ws.hdrLbl->text(), ws.GetFormList());
    for (int i = 0; i < 3; ++i)
        QVERIFY(!s[i]->isVisible());
    QVERIFY(s[3]->isVisible());

    // Every screen binds F2: only the visible one receives it, wherever the focus is.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &ws, Qt::Key_F2);
    QCOMPARE(s[3]->saves, 1);
    QCOMPARE(s[0]->saves + s[1]->saves + s[2]->saves, 0);

    // "< Geri" closes the top: the one below is visible again, breadcrumb shortened.
    s[3]->btClose->click();
    // QTRY_VERIFY keeps polling the event loop until the closed screen has been deleted.
    QTRY_VERIFY(s[3].isNull());
    QCOMPARE(ws.frmlist().size(), 3);
    QVERIFY(s[2]->isVisible());
    QCOMPARE(ws.hdrLbl->text(), u"Ana Menü / Cari Hesap Kartları / Cari Hesap Extresi"_s);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &ws, Qt::Key_F2);
    QCOMPARE(s[2]->saves, 1);
    QCOMPARE(s[1]->saves, 0);

    // Esc presses "< Geri" of the top screen only.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &ws, Qt::Key_Escape);
    QTRY_VERIFY(s[2].isNull());
    QCOMPARE(ws.hdrLbl->text(), u"Ana Menü / Cari Hesap Kartları"_s);
    QVERIFY(s[1]->isVisible());
    QVERIFY(s[0] && !s[0]->isVisible());

    // A screen that turned Esc off stays.
    s[1]->setEscapeCloses(false);
    // After setEscapeCloses(false), Esc must leave the stack alone; qWait gives any deferred close
    // time to happen before the check.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &ws, Qt::Key_Escape);
    QTest::qWait(50);
    QVERIFY(s[1]);
    QCOMPARE(ws.frmlist().size(), 2);

    // "< Geri" never takes the focus by Tab.
    QCOMPARE(s[1]->btClose->focusPolicy(), Qt::NoFocus);
    QCOMPARE(s[1]->hdrPnl->height(), 64);

    // Closing the window closes every screen, the top first.
    QStringList closedOrder;
    // Only screens still alive are connected; closedOrder is captured by reference and gets each
    // caption as its screen emits screenClosed.
    for (auto &p : s)
        if (p)
            connect(p, &TaaKart::screenClosed, this,
                    [&closedOrder](TaaKart *k) { closedOrder << k->caption(); });
    ws.close();
    // Only s[0] and s[1] remain, and the top one, Cari Hesap Kartları, must close first.
    QCOMPARE(closedOrder, (QStringList{u"Cari Hesap Kartları"_s, u"Ana Menü"_s}));
    QVERIFY(ws.frmlist().isEmpty());
    QVERIFY(rec.errors.isEmpty());
}

void TestStack::enterMovesLikeTab()
{
    TempHome home;
    MessageRecorder rec;
    TfWorkspace ws;
    ws.showPageArea();
    QVERIFY(activate(&ws));
    auto *screen = new CountingScreen(u"Deneme"_s);
    ws.Dock(screen);

    screen->ed1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), screen->ed1);
    QTest::keyClick(screen->ed1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), screen->ed2);
    // Keypad Enter moves focus just as Return did.
    QTest::keyClick(screen->ed2, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), screen->button);

    // On a button Enter presses it and the focus stays.
    QTest::keyClick(screen->button, Qt::Key_Return);
    QCOMPARE(screen->clicks, 1);
    QCOMPARE(QApplication::focusWidget(), screen->button);

    // A multi-line editor keeps its line breaks.
    screen->memo->setFocus();
    typeText(screen->memo, u"satır"_s);
    QTest::keyClick(screen->memo, Qt::Key_Return);
    typeText(screen->memo, u"ikinci"_s);
    QCOMPARE(QApplication::focusWidget(), screen->memo);
    QCOMPARE(screen->memo->toPlainText(), u"satır\nikinci"_s);

    // The connection choice has it too: Enter in an address field moves on.
    ws.showChoice();
    ws.JvIPAddress2->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), ws.JvIPAddress2);
    // Focus only has to leave the address field; where it lands is not checked.
    QTest::keyClick(ws.JvIPAddress2, Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != ws.JvIPAddress2);
}

void TestStack::guardShowsTheDatabaseMessage()
{
    MessageRecorder rec;
    // guarded() returns true for a body that returns nothing and false, with no message, for one
    // returning false. For a DbError or a ConversionError it returns false and reports the
    // exception's text, so the recorder holds exactly those two texts.
    QVERIFY(guarded([] {}));
    QVERIFY(!guarded([] { return false; }));
    QVERIFY(!guarded([] { throw DbError(u"bağlantı koptu"_s, -902); }));
    QVERIFY(!guarded([] { throw ConversionError(u"tarih hatalı"_s); }));
    QCOMPARE(rec.errors, (QStringList{u"bağlantı koptu"_s, u"tarih hatalı"_s}));
}

void TestStack::statusLineAndLogWindow()
{
    TempHome home;
    UiMessageService ui;
    // The UI service stands in only for this test. The workspace lives in the inner scope, so it
    // is destroyed before the previous service is put back.
    IMessageService *previous = setMessageService(&ui);
    {
        TfWorkspace ws(&ui);
        QVERIFY(activate(&ws));
        ShowStatus(u"Para Birim Kartları"_s);
        QCOMPARE(ws.statusPanel1->text(), u"Para Birim Kartları"_s);
        QVERIFY(ui.timer1().isActive());

        QVERIFY(!ui.logWindow());
        // Ctrl+Shift+L on the workspace creates the log window, which did not exist before.
        QTest::keyClick(&ws, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(ui.logWindow());
        QPointer<TfLogWindow> log = ui.logWindow();
        WriteLog(u"select * from pb"_s);
        // Each log line ends in "] " and the text, so only that suffix is compared.
        QVERIFY(log->txtDebug()->toPlainText().endsWith(u"] select * from pb"_s));

        // Closing the main window closes the log window first.
        ws.close();
        QTRY_VERIFY(log.isNull());
    }
    setMessageService(previous);
}

void TestStack::addressFieldStoredForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("stored");
    QTest::newRow("phone preset") << u"192.168.1.0"_s << true << -1062731520;
    QTest::newRow("zero") << u"0.0.0.0"_s << true << 0;
    QTest::newRow("loopback") << u"127.0.0.1"_s << true << 2130706433;
    QTest::newRow("all ones") << u"255.255.255.255"_s << true << -1;
    QTest::newRow("three parts") << u"10.0.0"_s << false << 0;
    QTest::newRow("empty part") << u"10..0.1"_s << false << 0;
}

void TestStack::addressFieldStoredForm()
{
    QFETCH(QString, text);
    QFETCH(bool, complete);
    QFETCH(int, stored);
    IpAddressEdit ed;
    ed.setText(text);
    QCOMPARE(ed.isComplete(), complete);
    // Only complete addresses have a stored form; for those the int is turned back through
    // fromStored and must show the same text.
    if (complete) {
        QCOMPARE(IpAddressEdit::toStored(*ed.address()), stored);
        IpAddressEdit back;
        back.setAddress(IpAddressEdit::fromStored(stored));
        QCOMPARE(back.text(), text);
    }
}

VEZA_TEST_MAIN(TestStack)
#include "tst_stack.moc"
