// A working day in the real main window on a real X display (Xvfb, xcb platform): the test runs
// the program's own start-up (VezaProgram, as `veza` does) in this process and drives every step
// through the widgets — typing, clicks, F2, Esc, answering the real message boxes — on the local
// database, on the phone emulator and on a Firebird server on loopback. The database rows and
// the printed statement (PDF text) are the oracle; each visited screen is saved as a PNG into
// the build folder for a person to look at.

#include "FbTestServer.h"
#include "FixtureHttpServer.h"
#include "PhoneEmulator.h"
#include "TestSupport.h"
#include "accounts/ExtreGridModel.h"
#include "accounts/GridFooter.h"
#include "accounts/TfBankaKart.h"
#include "accounts/TfCariExtre.h"
#include "accounts/TfCariKart.h"
#include "accounts/TfKartListesi.h"
#include "accounts/TfMainMenu.h"
#include "accounts/TfParaBirimleri.h"
#include "accounts/TfRaporlar.h"
#include "accounts/TfSettingsMenu.h"
#include "accounts/TfToolsMenu.h"
#include "codes/IslemKodlari.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Money.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmKasaKartlar.h"
#include "print/TableReport.h"
#include "shell/IpAddressEdit.h"
#include "shell/MoneyEdit.h"
#include "shell/TfDbInfo.h"
#include "shell/TfLogin.h"
#include "shell/TfWorkspace.h"
#include "shell/UiMessageService.h"
#include "shell/VezaProgram.h"
#include "tools/OptionalDateEdit.h"
#include "tools/TfDovizKurlari.h"
#include "tools/TfIslemAra.h"
#include "tools/TfOnlineKurlar.h"
#include "tools/TfRapor.h"
#include "tools/TfSistemBilgisi.h"
#include "tools/TfSmsSend.h"
#include "tools/TfYedek.h"
#include "vouchers/TfC2C2C.h"
#include "vouchers/TfCariBorclandir.h"
#include "vouchers/TfCariTahsilat.h"
#include "vouchers/TfCariVirman.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <deque>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Stops the calling test function when a helper it called has failed.
#define STEP(call)                                                                                           \
    do {                                                                                                     \
        call;                                                                                                \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

// A private X server on a free display, for the lifetime of the test program.
class Xvfb
{
public:
    Xvfb()
    {
        const QString exe = QStandardPaths::findExecutable(u"Xvfb"_s);
        if (exe.isEmpty()) {
            m_error = u"Xvfb is not installed: the real-window day cannot run"_s;
            return;
        }
        // -displayfd: the server picks a free display and prints its number when it accepts clients.
        m_process.start(
            exe, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s, u"tcp"_s});
        QByteArray out;
        while (m_process.waitForReadyRead(15000)) {
            out += m_process.readAllStandardOutput();
            if (out.contains('\n'))
                break;
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok) {
            m_error = u"Xvfb did not start: "_s + QString::fromLocal8Bit(m_process.readAllStandardError());
            return;
        }
        m_display = u":"_s + QString::number(number);
    }
    ~Xvfb()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    bool isRunning() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }
    QString errorString() const { return m_error; }

private:
    QProcess m_process;
    QString m_display;
    QString m_error;
};

Xvfb *gXvfb = nullptr;

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Xvfb runs no window manager, so nobody hands the focus back to the main window when a
    // modal window closes; do what the window manager would.
    TfWorkspace *main = TfWorkspace::instance();
    if (main && main->isVisible() && !QApplication::activeWindow() && !QApplication::activeModalWidget()) {
        main->activateWindow();
        (void)QTest::qWaitForWindowActive(main);
    }
}

// Types text one character at a time (keyClicks cannot type Turkish letters).
void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Clicks into a text field, selects what it holds and types over it, as a user does.
void typeInto(QLineEdit *w, const QString &text)
{
    QVERIFY(w && w->isVisible() && w->isEnabled());
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(w, Qt::Key_Delete);
    else
        typeText(w, text);
}

void click(QAbstractButton *b)
{
    QVERIFY(b);
    QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable(b->text()));
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
}

// Operations stamped in one second have no order among themselves in a statement; a user
// types slower than that, so the day waits for the clock's next second between vouchers.
void nextSecond()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() > now, 3000);
}

// Ticks a check box from the keyboard (a click in the middle of a wide box misses its text).
void tick(QCheckBox *box)
{
    QVERIFY(box && box->isVisible() && box->isEnabled());
    box->setFocus(Qt::TabFocusReason);
    const bool before = box->isChecked();
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(box->isChecked(), !before);
}

// Picks an entry of a drop-down list with the arrow keys.
void choose(QComboBox *list, const QString &text)
{
    QVERIFY(list);
    const int index = list->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    list->setFocus(Qt::TabFocusReason);
    for (int guard = 0; list->currentIndex() < index && guard < 100; ++guard)
        QTest::keyClick(list, Qt::Key_Down);
    for (int guard = 0; list->currentIndex() > index && guard < 100; ++guard)
        QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentText(), text);
}

QPushButton *buttonIn(QWidget *parent, const QString &caption)
{
    for (QPushButton *b : parent->findChildren<QPushButton *>()) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

Money money(const char *sql)
{
    return *Money::parseSql(QString::fromLatin1(sql));
}

// Answers every message box of the program as it appears: questions from a script (an
// unscripted one gets No), information and errors with OK. What each box said is kept.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        m_timer.setInterval(25);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    std::deque<bool> answers;
    // Answers of the questions that can be called off ("Evet", "Hayır", "İptal"); unscripted: İptal.
    std::deque<QMessageBox::StandardButton> choices;
    QStringList questions, infos, errors;

    void clear()
    {
        answers.clear();
        choices.clear();
        questions.clear();
        infos.clear();
        errors.clear();
    }
    QString all() const { return (questions + infos + errors).join(u" | "_s); }

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == m_last)
            return;
        m_last = box;
        QAbstractButton *button = nullptr;
        if (box->button(QMessageBox::Cancel) && box->button(QMessageBox::Yes)) {
            questions << box->text();
            QMessageBox::StandardButton choice = QMessageBox::Cancel;
            if (!choices.empty()) {
                choice = choices.front();
                choices.pop_front();
            }
            button = box->button(choice);
        } else if (box->button(QMessageBox::Yes)) {
            questions << box->text();
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty())
                answers.pop_front();
            button = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
        } else {
            // "Hata :\r\n" + message; keep the message.
            const QString text = box->text().section(u"\r\n"_s, 1);
            (box->icon() == QMessageBox::Critical ? errors : infos) << text;
            button = box->button(QMessageBox::Ok);
        }
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            box->close();
    }

    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

// Handles the next modal window of the class `className` from inside its own event loop.
// The handler must leave the window closed; if it does not, the window is closed after it.
class OnModal
{
public:
    OnModal(const char *className, std::function<void(QWidget *)> handler)
        : m_class(className), m_handler(std::move(handler))
    {
        m_timer.setInterval(25);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (m_ran || !modal || !modal->inherits(m_class))
                return;
            m_ran = true;
            m_timer.stop();
            QPointer<QWidget> guard(modal);
            m_handler(modal);
            if (guard && guard->isVisible())
                guard->close();
        });
        m_timer.start();
    }
    bool ran() const { return m_ran; }

private:
    const char *m_class;
    std::function<void(QWidget *)> m_handler;
    QTimer m_timer;
    bool m_ran = false;
};

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The cards whose balance is not zero, "code=amount", current accounts, cash boxes, banks.
QString balances()
{
    QStringList out;
    auto collect = [&](TOdmKartlar &&k) {
        k.GetAll();
        for (k.First(); k.NotEof(); k.Next()) {
            if (!k.Bakiye().isZero())
                out << k.Kodu() + u'=' + k.Bakiye().toSql();
        }
    };
    collect(TOdmCariKartlar());
    collect(TOdmKasaKartlar());
    collect(TOdmBankaKartlar());
    return out.join(u' ');
}

// The current-account operations as "code:ikod:amount" lines, in storage order.
QStringList cariOperations()
{
    TOdmCariIslem m;
    m.GetAll();
    QStringList out;
    for (m.First(); m.NotEof(); m.Next())
        out << m.Kodu() + u':' + QString::number(m.IKod()) + u':' + m.Tutar().toSql();
    out.sort();
    return out;
}

// An account's movements summed, debit minus credit.
Money movementNet(const QString &kod)
{
    TOdmCariKartHrk m;
    m.GetAll();
    Money net;
    for (m.First(); m.NotEof(); m.Next()) {
        if (m.Kodu() == kod)
            net = net + m.Borc() - m.Alck();
    }
    return net;
}

} // namespace

class TestWorkday : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theRealProgramOpensOnTheChoice();
    void localDay();
    void phoneDay();
    void serverDay();
    void cleanupTestCase();

private:
    TfWorkspace &ws() const { return m_program->workspace(); }
    template <class T> T *top() const { return qobject_cast<T *>(ws().topScreen()); }

    // Saves the window as <backend>-<nn>-<name>.png; `readmeName`, when given, also as that file.
    void shot(QWidget *window, const QString &name, const QString &readmeName = {});
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void backToChoice();
    void openCariList();
    void addCari(const QString &kod, const QString &adi, const QString &pb, const QString &tel);
    void selectRow(QTableView *grid, int column, const QString &text);
    TfKarsiHesapliFis *startVoucher(const QString &kod, const QString &caption);
    void collection(const QString &kod, const QString &amount, const QString &rate, bool proposed,
                    const QString &readme);
    TfCariExtre *openStatement(const QString &kod, const QString &readme = {});
    void printToPdf(TfExtre *extre, const QString &pdf, const QString &readme = {});
    void collectionAndStatement(const QString &backend);
    void currenciesAndRates();
    void slowPhoneSearchCancelled();

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<PhoneEmulator> m_phone;
    std::unique_ptr<FbTestServer> m_server;
    std::unique_ptr<FixtureHttpServer> m_bulletin; // the central bank's bulletin, served here
    QString m_serverPath;
    std::unique_ptr<VezaProgram> m_program;
    std::unique_ptr<BoxAnswerer> m_boxes;
    QString m_shots = QString::fromUtf8(VEZA_BINARY_DIR "/screenshots/");
    QString m_backend;
    int m_shot = 0;
};

void TestWorkday::initTestCase()
{
    if (!gXvfb->isRunning())
        VEZA_SKIP(qPrintable(gXvfb->errorString()));
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY(QDir().mkpath(m_shots));

    m_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/veza-day-XXXXXX"_s);
    QVERIFY(m_home->isValid());
    qputenv("VEZA_HOME", QFile::encodeName(m_home->path()));

    m_phone = std::make_unique<PhoneEmulator>();
    QVERIFY2(m_phone->isReady(), qPrintable(m_phone->errorString()));
    m_server = std::make_unique<FbTestServer>();
    m_bulletin = std::make_unique<FixtureHttpServer>();
    QVERIFY(m_bulletin->isListening());
    {
        QFile fixture(vezatest::fixtureFolder(u"rates"_s) + u"/bulletin-2026-12-11.xml"_s);
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        m_bulletin->setReply(u"/kurlar/today.xml"_s, {200, fixture.readAll()});
    }

    {
        QSettings ini(settingsPath(), QSettings::IniFormat);
        ini.setValue(u"Phone/SqlPort"_s, m_phone->sqlPort());
        ini.setValue(u"Phone/SmsPort"_s, m_phone->smsPort());
        ini.setValue(u"Rates/Url"_s, m_bulletin->url(u"/kurlar/today.xml"_s));
        if (m_server->isRunning()) {
            ini.setValue(u"Database/ServerPort"_s, m_server->port());
            ini.setValue(u"Database/RemotePath"_s, m_server->dataFolder() + u"/VEZA.GDB"_s);
        }
    }
    if (m_server->isRunning()) {
        // The server's database is made as an administrator would: with veza-admin.
        QProcess admin;
        admin.start(QString::fromUtf8(VEZA_ADMIN_EXE),
                    {u"create-db"_s, m_server->databasePath(u"VEZA.GDB"_s)});
        QVERIFY(admin.waitForFinished(60000));
        QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());
    }

    m_boxes = std::make_unique<BoxAnswerer>();
    m_program = std::make_unique<VezaProgram>(*qApp);
    ws().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ws()));
    QVERIFY(ws().isChoosing());
}

void TestWorkday::cleanupTestCase()
{
    m_program.reset();
    m_boxes.reset();
    DMdb().close();
    m_server.reset();
    m_phone.reset();
    m_bulletin.reset();
}

void TestWorkday::shot(QWidget *window, const QString &name, const QString &readmeName)
{
    window->repaint();
    QCoreApplication::processEvents();
    const QPixmap picture = window->grab();
    const QString file =
        u"%1%2-%3-%4.png"_s.arg(m_shots, m_backend).arg(++m_shot, 2, 10, QChar(u'0')).arg(name);
    QVERIFY2(picture.save(file), qPrintable(file));
    if (!readmeName.isEmpty())
        QVERIFY(picture.save(m_shots + readmeName));
}

void TestWorkday::key(Qt::Key k, Qt::KeyboardModifiers mods)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &ws();
    QTest::keyClick(target, k, mods);
    settle();
}

void TestWorkday::backToChoice()
{
    // Esc closes each screen above the main menu, whose "< Geri" leaves the connection.
    for (int guard = 0; ws().topScreen() && ws().topScreen() != ws().mainMenu() && guard < 10; ++guard)
        QTest::keyClick(ws().topScreen(), Qt::Key_Escape);
    settle();
    QVERIFY(ws().mainMenu());
    click(ws().mainMenu()->btClose);
    QVERIFY(ws().isChoosing());
}

void TestWorkday::openCariList()
{
    click(ws().mainMenu()->btCari);
    QVERIFY(top<TfKartListesi>());
    QCOMPARE(top<TfKartListesi>()->caption(), u"Cari Hesaplar"_s);
}

void TestWorkday::addCari(const QString &kod, const QString &adi, const QString &pb, const QString &tel)
{
    auto *list = top<TfKartListesi>();
    QVERIFY(list);
    click(list->findChild<QPushButton *>(u"btInsert"_s));
    auto *ed = top<TfCariKart>();
    QVERIFY(ed);
    typeInto(ed->edKod, kod);
    typeInto(ed->edAdi, adi);
    typeInto(ed->edTelefon, tel);
    choose(ed->edPB, pb);
    shot(&ws(), u"cari-card"_s);
    key(Qt::Key_F2);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(top<TfKartListesi>(), list);
    TOdmCariKartlar check;
    QVERIFY(check.GetByKod(kod));
    QCOMPARE(check.Adi(), adi);
}

void TestWorkday::selectRow(QTableView *grid, int column, const QString &text)
{
    QAbstractItemModel *m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex index = m->index(r, column);
        if (index.data().toString() == text) {
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                              grid->visualRect(index).center());
            QCOMPARE(grid->currentIndex().row(), r);
            return;
        }
    }
    QFAIL(qPrintable(u"no row shows "_s + text));
}

TfKarsiHesapliFis *TestWorkday::startVoucher(const QString &kod, const QString &caption)
{
    auto *list = top<TfKartListesi>();
    if (!list)
        return nullptr;
    selectRow(list->grid, 0, kod);
    QPushButton *button = buttonIn(list->pnlButtons, caption);
    if (QTest::currentTestFailed() || !button)
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    return top<TfKarsiHesapliFis>();
}

void TestWorkday::collection(const QString &kod, const QString &amount, const QString &rate, bool proposed,
                             const QString &readme)
{
    auto *v = qobject_cast<TfCariTahsilat *>(startVoucher(kod, u"Tahsilat"_s));
    QVERIFY(v);
    QCOMPARE(v->caption(), u"Tahsilat Ekle"_s);
    choose(v->edKht, u"Nakit / Kredi Kartı"_s);
    choose(v->edKhk, u"USD"_s);
    typeInto(v->edTutar, amount);
    // Foreign money into a TL account: the panel asks for the USD rate alone.
    QVERIFY(v->fC2C2C1->isVisible());
    QVERIFY(v->fC2C2C1->edFromKur->isVisible());
    QVERIFY(!v->fC2C2C1->edToKur->isVisible());
    // Today's rate is proposed once the book keeps one; the sample rates of 2012 of a book
    // without newer ones never are, and the field waits for the rate.
    QCOMPARE(v->fC2C2C1->isProposed(C2C2CLogic::Field::FromKur), proposed);
    QCOMPARE(v->fC2C2C1->lbOneri->isVisible(), proposed);
    if (!proposed)
        QCOMPARE(v->fC2C2C1->FromKur(), Money());
    if (!readme.isEmpty())
        shot(&ws(), u"collection-proposed-rate"_s, u"proposed-rate.png"_s);
    typeInto(v->fC2C2C1->edFromKur, rate);
    QVERIFY(!v->fC2C2C1->isProposed(C2C2CLogic::Field::FromKur));
    QCOMPARE(v->fC2C2C1->Sonuc(), money("176.82"));
    QCOMPARE(v->edSonuc->text(), u"176,82"_s);
    shot(&ws(), u"collection-voucher"_s, readme);
    QPointer<TfFis> guard(v);
    key(Qt::Key_F2);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QVERIFY(guard.isNull());
}

TfCariExtre *TestWorkday::openStatement(const QString &kod, const QString &readme)
{
    auto *list = top<TfKartListesi>();
    if (!list)
        return nullptr;
    selectRow(list->grid, 0, kod);
    auto *button = list->findChild<QPushButton *>(u"btExtre"_s);
    if (QTest::currentTestFailed() || !button)
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    auto *extre = top<TfCariExtre>();
    if (extre)
        shot(&ws(), u"statement"_s, readme);
    return extre;
}

void TestWorkday::printToPdf(TfExtre *extre, const QString &pdf, const QString &readme)
{
    QFile::remove(pdf);
    // "Yazdır" opens the print preview; its "PDF" asks for a file name and writes the PDF.
    OnModal fileDialog("QFileDialog", [&](QWidget *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        QVERIFY(name);
        // The whole path at once, as when pasted: typed letter by letter, the dialog's
        // completion selects each folder on the way and would open it instead of saving.
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, pdf, Qt::NoModifier);
        QCOMPARE(static_cast<QFileDialog *>(dialog)->selectedFiles(), QStringList{pdf});
        shot(dialog, u"save-pdf"_s);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons && buttons->button(QDialogButtonBox::Save));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    OnModal preview("QPrintPreviewDialog", [&](QWidget *dialog) {
        dialog->resize(1100, 700);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCoreApplication::processEvents();
        shot(dialog, u"print-preview"_s, readme);
        QAction *pdfAction = nullptr;
        for (QAction *a : dialog->findChildren<QAction *>()) {
            if (a->text() == u"PDF"_s)
                pdfAction = a;
        }
        QVERIFY(pdfAction);
        auto *bar = dialog->findChild<QToolBar *>();
        QVERIFY(bar && bar->widgetForAction(pdfAction));
        QTest::mouseClick(bar->widgetForAction(pdfAction), Qt::LeftButton);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    click(extre->findChild<QPushButton *>(u"btPrint"_s));
    QVERIFY(preview.ran());
    QVERIFY(fileDialog.ran());
    QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(pdf));
    const QString kept = m_shots + m_backend + u"-statement.pdf"_s;
    QFile::remove(kept);
    QFile::copy(pdf, kept);
}

// On a back-end with only the seed rows: one customer, the collection, its statement and PDF.
void TestWorkday::collectionAndStatement(const QString &backend)
{
    STEP(openCariList());
    STEP(addCari(u"C001"_s, u"Şükrü Öztürk Gıda"_s, u"TL"_s, u"05441234567"_s));
    STEP(collection(u"C001"_s, u"100"_s, u"1,7682"_s, false, {}));
    QCOMPARE(balances(), u"C001=-176.82 USD=100"_s);
    QCOMPARE(cariOperations(), QStringList{u"C001:65537:100"_s});

    TfCariExtre *extre = openStatement(u"C001"_s);
    QVERIFY(extre);
    QCOMPARE(extre->gridModel->rowCount(), 1);
    QCOMPARE(extre->gridModel->index(0, TfExtre::ColAlck).data().toString(), u"176,82"_s);
    const QString pdf = m_home->path() + u"/ekstre-"_s + backend + u".pdf"_s;
    STEP(printToPdf(extre, pdf));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(u"CARİ HESAP EXTRESİ (TL)"_s), qPrintable(text));
    QVERIFY(text.contains(u"Şükrü Öztürk Gıda"_s));
    QVERIFY(text.contains(u"176,82"_s));
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestWorkday::theRealProgramOpensOnTheChoice()
{
    // The shipped binary itself, on the same display: it must come up on the connection choice.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, gXvfb->display());
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"VEZA_HOME"_s, home.path());
    QProcess veza;
    veza.setProcessEnvironment(env);
    veza.start(QString::fromUtf8(VEZA_EXE));
    QVERIFY(veza.waitForStarted());
    auto stop = qScopeGuard([&] {
        veza.terminate();
        if (!veza.waitForFinished(5000))
            veza.kill();
    });
    QProcessEnvironment xenv = QProcessEnvironment::systemEnvironment();
    xenv.insert(u"DISPLAY"_s, gXvfb->display());
    bool shown = false;
    QString tree;
    for (int tries = 0; tries < 100 && !shown && veza.state() == QProcess::Running; ++tries) {
        QProcess x;
        x.setProcessEnvironment(xenv);
        x.start(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
        x.waitForFinished(5000);
        tree = QString::fromUtf8(x.readAllStandardOutput());
        shown = tree.contains(u"VEZA - Korent"_s);
        if (!shown)
            QTest::qWait(100);
    }
    QVERIFY2(shown, qPrintable(tree + QString::fromLocal8Bit(veza.readAllStandardError())));
    // Its first picture, as the X server shows it.
    QTest::qWait(300);
    QProcess import;
    import.setProcessEnvironment(xenv);
    const QString file = m_shots + u"veza-binary-choice.png"_s;
    import.start(u"import"_s, {u"-window"_s, u"root"_s, file});
    QVERIFY(import.waitForFinished(30000));
    QCOMPARE(import.exitCode(), 0);
    QVERIFY(QFileInfo(file).size() > 0);
}

// The settings menu's currencies, today's rates typed from the main menu's rate panel, the
// bulletin read from the server of this test, and the system information.
void TestWorkday::currenciesAndRates()
{
    TfMainMenu *menu = ws().mainMenu();
    QVERIFY(menu);
    STEP(click(menu->btAyarlar));
    auto *settings = top<TfSettingsMenu>();
    QVERIFY(settings);
    STEP(click(settings->btParaBirim));
    auto *currencies = top<TfParaBirimleri>();
    QVERIFY(currencies);
    QCOMPARE(currencies->grdPB->rowCount(), 4);
    STEP(shot(&ws(), u"currencies"_s));
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    QCOMPARE(top<TfMainMenu>(), menu);

    // The panel shows the sample rates of 2012, marked old; a double-click opens the rates.
    QTableWidget *panel = menu->grdDoviz;
    QCOMPARE(panel->rowCount(), 3);
    QVERIFY(panel->item(2, 0)->text().endsWith(u"(eski)"_s));
    QTest::mouseDClick(panel->viewport(), Qt::LeftButton, Qt::NoModifier,
                       panel->visualItemRect(panel->item(2, 0)).center());
    settle();
    auto *rates = top<TfDovizKurlari>();
    QVERIFY2(rates, qPrintable(ws().GetFormList() + u" | "_s + m_boxes->all()));
    const QList<std::tuple<QString, QString, QString>> today{{u"USD"_s, u"42,6870"_s, u"42,7639"_s},
                                                             {u"EUR"_s, u"49,9702"_s, u"50,0603"_s},
                                                             {u"ALT"_s, u"5.712,3000"_s, u"5.839,5000"_s}};
    for (const auto &[code, alis, satis] : today) {
        QVERIFY(rates->selectCode(code));
        STEP(typeInto(rates->edAlis, alis));
        STEP(typeInto(rates->edSatis, satis));
        key(Qt::Key_F2);
        QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    }
    QVERIFY(rates->selectCode(u"USD"_s));
    STEP(shot(&ws(), u"rates"_s, u"rates.png"_s));
    key(Qt::Key_Escape);
    QCOMPARE(top<TfMainMenu>(), menu);
    QCOMPARE(panel->item(2, 1)->text(), u"42,6870\n42,7639"_s);
    QVERIFY(!panel->item(2, 0)->text().endsWith(u"(eski)"_s));

    // The bulletin, beside what the book holds.
    STEP(click(menu->btAraclar));
    auto *tools = top<TfToolsMenu>();
    QVERIFY(tools);
    STEP(click(tools->btDovizKur));
    auto *online = top<TfOnlineKurlar>();
    QVERIFY(online);
    STEP(click(online->btAl));
    QTRY_VERIFY_WITH_TIMEOUT(!online->isFetching(), 20000);
    settle();
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(online->grdBulten->rowCount(), 10);
    STEP(shot(&ws(), u"online-rates"_s, u"online-rates.png"_s));
    key(Qt::Key_Escape);
    STEP(click(tools->btSistemBilgi));
    QVERIFY(top<TfSistemBilgisi>());
    STEP(shot(&ws(), u"system-info"_s, u"system-info.png"_s));
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    QCOMPARE(top<TfMainMenu>(), menu);
}

void TestWorkday::localDay()
{
    m_backend = u"local"_s;
    m_shot = 0;
    STEP(shot(&ws(), u"connection-choice"_s));

    // This computer: no database yet, the program offers to create one.
    m_boxes->clear();
    m_boxes->answers = {true};
    STEP(click(ws().btYerel));
    QCOMPARE(m_boxes->questions,
             QStringList{u"Veritabanı bulunamadı, yeni bir veritabanı oluşturulsun mu?"_s});
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QVERIFY(QFileInfo::exists(m_home->path() + u"/Data/VEZAMOBIL.GDB"_s));
    QVERIFY(ws().mainMenu());

    // The owner's name and a login password.
    QTest::mouseDClick(ws().mainMenu()->hdrLbl, Qt::LeftButton);
    auto *info = top<TfDbInfo>();
    QVERIFY(info);
    const QString owner = u"Yıldız Çiçekçilik Ltd. Şti."_s;
    STEP(typeInto(info->edAdi, owner));
    STEP(tick(info->edPassReq));
    STEP(typeInto(info->edPass1, u"Gizli2013"_s));
    STEP(typeInto(info->edPass2, u"Gizli2013"_s));
    STEP(shot(&ws(), u"owner-definition"_s));
    key(Qt::Key_F2);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(ws().windowTitle(), owner);

    // Reconnect: now the login window asks for the password.
    STEP(backToChoice());
    OnModal login("TfLogin", [&](QWidget *modal) {
        auto *l = qobject_cast<TfLogin *>(modal);
        QVERIFY(l);
        QCOMPARE(l->lblDbName->text(), owner);
        typeInto(l->edPass1, u"Gizli2013"_s);
        shot(l, u"login"_s);
        QTest::keyClick(l->edPass1, Qt::Key_Return);
    });
    STEP(click(ws().btYerel));
    QVERIFY(login.ran());
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QVERIFY(ws().mainMenu());
    QCOMPARE(ws().mainMenu()->hdrLbl->text(), owner);
    STEP(shot(&ws(), u"main-menu"_s));
    STEP(currenciesAndRates());
    STEP(shot(&ws(), u"main-menu-rates"_s, u"main-menu.png"_s));

    // A bank account, then two customers.
    STEP(click(ws().mainMenu()->btBanka));
    auto *banks = top<TfKartListesi>();
    QVERIFY(banks);
    STEP(click(banks->findChild<QPushButton *>(u"btInsert"_s)));
    auto *bank = top<TfBankaKart>();
    QVERIFY(bank);
    STEP(typeInto(bank->edKod, u"B01"_s));
    STEP(typeInto(bank->edAdi, u"Ziraat Bankası Şişli"_s));
    STEP(typeInto(bank->edHsNo, u"TR12 0001 0002 3456"_s));
    STEP(choose(bank->edPB, u"TL"_s));
    STEP(shot(&ws(), u"bank-card"_s));
    key(Qt::Key_F2);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(top<TfKartListesi>(), banks);
    QCOMPARE(banks->gridModel->rowCount(), 1);
    STEP(shot(&ws(), u"bank-list"_s));
    key(Qt::Key_Escape);

    STEP(openCariList());
    STEP(addCari(u"C001"_s, u"Şükrü Öztürk Gıda"_s, u"TL"_s, u"05441234567"_s));
    STEP(addCari(u"C002"_s, u"Güneş Dış Ticaret"_s, u"USD"_s, u"05329876543"_s));
    auto *list = top<TfKartListesi>();
    QCOMPARE(list->gridModel->rowCount(), 2);

    // 100 USD into the USD cash box from the TL customer at 1.7682: 176.82 on the account.
    STEP(collection(u"C001"_s, u"100"_s, u"1,7682"_s, true, u"collection-voucher.png"_s));
    QCOMPARE(balances(), u"C001=-176.82 USD=100"_s);

    // A payment to the same customer through the bank.
    STEP(nextSecond());
    auto *pay = qobject_cast<TfCariTahsilat *>(startVoucher(u"C001"_s, u"Ödeme"_s));
    QVERIFY(pay);
    QCOMPARE(pay->caption(), u"Ödeme Ekle"_s);
    STEP(choose(pay->edKht, u"Banka Hesabı"_s));
    STEP(choose(pay->edKhk, u"B01"_s));
    STEP(typeInto(pay->edTutar, u"50"_s));
    QVERIFY(!pay->fC2C2C1->isVisible()); // TL to TL: nothing to convert
    STEP(shot(&ws(), u"payment-voucher"_s));
    key(Qt::Key_F2);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(balances(), u"C001=-126.82 USD=100 B01=-50"_s);

    // A transfer from the TL customer to the USD one: 88.41 TL at 1.7682 is 50 USD.
    STEP(nextSecond());
    auto *virman = qobject_cast<TfCariVirman *>(startVoucher(u"C001"_s, u"Virman"_s));
    QVERIFY(virman);
    STEP(choose(virman->edKhk, u"C002"_s));
    STEP(typeInto(virman->edTutar, u"88,41"_s));
    QVERIFY(virman->fC2C2C1->edToKur->isVisible());
    STEP(typeInto(virman->fC2C2C1->edToKur, u"1,7682"_s));
    QCOMPARE(virman->fC2C2C1->Sonuc(), money("50"));
    STEP(shot(&ws(), u"transfer-voucher"_s));
    key(Qt::Key_F2);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(balances(), u"C001=-215.23 C002=50 USD=100 B01=-50"_s);

    // A debit note.
    STEP(nextSecond());
    STEP(selectRow(list->grid, 0, u"C001"_s));
    STEP(click(buttonIn(list->pnlButtons, u"Borçlandır"_s)));
    auto *debit = top<TfCariBorclandir>();
    QVERIFY(debit);
    STEP(typeInto(debit->edTutar, u"25"_s));
    STEP(typeInto(debit->edAck, u"Kargo ücreti"_s));
    STEP(shot(&ws(), u"debit-voucher"_s));
    key(Qt::Key_F2);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(balances(), u"C001=-190.23 C002=50 USD=100 B01=-50"_s);
    QCOMPARE(list->gridModel->index(0, 2).data().toString(), u"-190,23"_s); // the list followed
    STEP(shot(&ws(), u"cari-list"_s, u"cari-list.png"_s));

    // Enter on a card opens it; a typed change is not thrown away by Esc: "İptal" stays with it,
    // "Evet" saves it.
    STEP(selectRow(list->grid, 0, u"C001"_s));
    key(Qt::Key_Return);
    auto *card = top<TfCariKart>();
    QVERIFY(card);
    QCOMPARE(card->edKod->text(), u"C001"_s);
    STEP(typeInto(card->edTelefon, u"05320000000"_s));
    m_boxes->clear();
    m_boxes->choices = {QMessageBox::Cancel};
    key(Qt::Key_Escape);
    QCOMPARE(m_boxes->questions, QStringList{u"Değişiklikler kaydedilsin mi?"_s});
    QCOMPARE(top<TfCariKart>(), card);
    QCOMPARE(card->edTelefon->text(), u"05320000000"_s);
    STEP(shot(&ws(), u"unsaved-changes"_s));
    m_boxes->choices = {QMessageBox::Yes};
    key(Qt::Key_Escape);
    QCOMPARE(m_boxes->questions.size(), 2);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(top<TfKartListesi>(), list);
    {
        TOdmCariKartlar saved;
        QVERIFY(saved.GetByKod(u"C001"_s));
        QCOMPARE(saved.Telefon(), u"05320000000"_s);
    }

    // A heading sorts the list: "BAKİYE" twice puts the largest balance on top, by value.
    QHeaderView *heading = list->grid->horizontalHeader();
    const auto clickHeading = [&](int column) {
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(heading->sectionViewportPosition(column) + 8, heading->height() / 2));
        settle();
    };
    clickHeading(2);
    clickHeading(2);
    QCOMPARE(list->gridModel->index(0, 0).data().toString(), u"C002"_s);
    QCOMPARE(list->gridModel->index(1, 0).data().toString(), u"C001"_s);
    STEP(shot(&ws(), u"cari-list-sorted"_s));
    clickHeading(0);
    QCOMPARE(list->gridModel->index(0, 0).data().toString(), u"C001"_s);

    // From the statement: reopen the collection and make it 120 USD.
    TfCariExtre *extre = openStatement(u"C001"_s);
    QVERIFY(extre);
    QCOMPARE(extre->gridModel->rowCount(), 4);
    STEP(selectRow(extre->grid, TfExtre::ColAlck, u"176,82"_s));
    STEP(click(extre->findChild<QPushButton *>(u"btEdit"_s)));
    auto *change = top<TfCariTahsilat>();
    QVERIFY(change);
    QCOMPARE(change->caption(), u"Tahsilat Değiştir"_s);
    QCOMPARE(change->fC2C2C1->FromKur(), money("1.7682")); // the rate came back from the record
    STEP(typeInto(change->edTutar, u"120"_s));
    QCOMPARE(change->fC2C2C1->Sonuc(), money("212.18"));
    STEP(shot(&ws(), u"collection-change"_s));
    key(Qt::Key_F2);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(top<TfCariExtre>(), extre);
    QCOMPARE(balances(), u"C001=-225.59 C002=50 USD=120 B01=-50"_s);

    // Delete the debit note, confirming the question.
    STEP(selectRow(extre->grid, TfExtre::ColBorc, u"25,00"_s));
    m_boxes->clear();
    m_boxes->answers = {true};
    STEP(click(extre->findChild<QPushButton *>(u"btDelete"_s)));
    QCOMPARE(m_boxes->questions.size(), 1);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(balances(), u"C001=-250.59 C002=50 USD=120 B01=-50"_s);
    QCOMPARE(cariOperations(), (QStringList{u"C001:65537:120"_s, u"C001:65540:50"_s, u"C001:65541:88.41"_s}));
    QCOMPARE(movementNet(u"C001"_s), money("-250.59"));
    QCOMPARE(movementNet(u"C002"_s), money("50"));
    QCOMPARE(extre->gridModel->rowCount(), 3);
    STEP(shot(&ws(), u"statement"_s, u"statement.png"_s));

    // The statement on paper.
    const QString pdf = m_home->path() + u"/ekstre-local.pdf"_s;
    STEP(printToPdf(extre, pdf, u"print-preview.png"_s));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(u"CARİ HESAP EXTRESİ (TL)"_s), qPrintable(text));
    QVERIFY(text.contains(u"Şükrü Öztürk Gıda"_s));
    for (const QString &amount : {u"212,18"_s, u"50,00"_s, u"88,41"_s, u"-250,59"_s})
        QVERIFY2(text.contains(amount), qPrintable(amount + u"\n"_s + text));
    QVERIFY(!text.contains(u"25,00"_s));

    // The USD customer owes the transfer: tick its debits and send the reminder to the phone.
    key(Qt::Key_Escape);
    QCOMPARE(top<TfKartListesi>(), list);
    extre = openStatement(u"C002"_s);
    QVERIFY(extre);
    QTest::mouseClick(extre->btBorclariSec, Qt::LeftButton, Qt::NoModifier,
                      QPoint(8, extre->btBorclariSec->height() / 2));
    settle();
    const int tick = extre->gridModel->tickColumn();
    QVERIFY(tick >= 0);
    int ticked = 0;
    for (int r = 0; r < extre->gridModel->rowCount(); ++r) {
        const bool on = extre->gridModel->index(r, tick).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        ticked += on ? 1 : 0;
        if (on)
            QCOMPARE(extre->gridModel->index(r, TfExtre::ColBorc).data().toString(), u"50,00"_s);
    }
    QCOMPARE(ticked, 1);
    STEP(shot(&ws(), u"statement-ticked"_s));
    QString shownMessage, shownRecipient;
    OnModal sms("TfSmsSend", [&](QWidget *modal) {
        auto *w = qobject_cast<TfSmsSend *>(modal);
        QVERIFY(w);
        shownRecipient = w->edAck->text();
        shownMessage = w->message();
        typeInto(w->edSMSSrvIP, u"127.0.0.1"_s);
        shot(w, u"sms"_s);
        QTest::mouseClick(w->btSendSMS, Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    STEP(click(extre->findChild<QPushButton *>(u"btSms"_s)));
    QVERIFY(sms.ran());
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(shownRecipient, u"05329876543"_s);
    QVERIFY2(shownMessage.contains(u"50,00"_s), qPrintable(shownMessage));
    const auto outbox = m_phone->outbox();
    QCOMPARE(outbox.size(), 1);
    QCOMPARE(outbox.first().recipient, u"05329876543"_s);
    QCOMPARE(outbox.first().message, shownMessage);

    // A debit note dated last month, then C001's statement month by month: this month carries
    // last month's balance in its first row ("Devir") and ends on the card's balance.
    key(Qt::Key_Escape);
    QCOMPARE(top<TfKartListesi>(), list);
    STEP(selectRow(list->grid, 0, u"C001"_s));
    STEP(click(buttonIn(list->pnlButtons, u"Borçlandır"_s)));
    debit = top<TfCariBorclandir>();
    QVERIFY(debit);
    const QDate today = QDate::currentDate();
    const QDate lastMonth = QDate(today.year(), today.month(), 1).addMonths(-1).addDays(14);
    STEP(typeInto(debit->edTutar, u"40"_s));
    STEP(typeInto(debit->edAck, u"Geçen ayın faturası"_s));
    debit->edTarih->setFocus(Qt::TabFocusReason);
    typeText(debit->edTarih, lastMonth.toString(u"ddMMyyyy"_s));
    QCOMPARE(debit->edTarih->date(), lastMonth);
    key(Qt::Key_F2);
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(balances(), u"C001=-210.59 C002=50 USD=120 B01=-50"_s);
    extre = openStatement(u"C001"_s);
    QVERIFY(extre);
    QCOMPARE(extre->gridModel->rowCount(), 4);
    STEP(choose(extre->edDonem, u"Bu Ay"_s));
    QCOMPARE(extre->gridModel->rowCount(), 4); // three of this month, and the carried row
    const int oldest = extre->gridModel->rowCount() - 1;
    QCOMPARE(extre->gridModel->index(oldest, TfExtre::ColIslem).data().toString(), u"Devir"_s);
    QCOMPARE(extre->gridModel->index(oldest, TfExtre::ColKalan).data().toString(), u"40,00"_s);
    QCOMPARE(extre->gridModel->index(0, TfExtre::ColKalan).data().toString(), u"-210,59"_s);
    QCOMPARE(extre->footer->text(TfExtre::ColKalan), u"-210,59"_s);
    STEP(shot(&ws(), u"statement-month"_s, u"statement-month.png"_s));
    STEP(choose(extre->edDonem, u"Geçen Ay"_s));
    QCOMPARE(extre->gridModel->rowCount(), 1);
    QCOMPARE(extre->gridModel->index(0, TfExtre::ColAck).data().toString(), u"Geçen ayın faturası"_s);
    QCOMPARE(extre->footer->text(TfExtre::ColKalan), u"40,00"_s);
    // A backup of the day's work from the settings menu, verified at once.
    for (int guard = 0; ws().topScreen() && ws().topScreen() != ws().mainMenu() && guard < 10; ++guard)
        QTest::keyClick(ws().topScreen(), Qt::Key_Escape);
    settle();
    STEP(click(ws().mainMenu()->btAyarlar));
    auto *settings = top<TfSettingsMenu>();
    QVERIFY(settings);
    STEP(click(settings->btYedek));
    auto *yedek = top<TfYedek>();
    QVERIFY(yedek);
    m_boxes->clear();
    STEP(click(yedek->btYedekle));
    QVERIFY(QTest::qWaitFor([yedek] { return !yedek->isBusy(); }, 120000));
    settle();
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QVERIFY2(m_boxes->infos.join(u' ').contains(u"Yedek doğrulandı"_s), qPrintable(m_boxes->all()));
    QCOMPARE(yedek->grdYedekler->rowCount(), 1);
    QVERIFY(yedek->grdYedekler->item(0, 2)->text().startsWith(u"Evet"_s));
    STEP(shot(&ws(), u"yedek"_s, u"yedek.png"_s));

    // Where the business stands, with its chart, from the reports menu.
    for (int guard = 0; ws().topScreen() && ws().topScreen() != ws().mainMenu() && guard < 10; ++guard)
        QTest::keyClick(ws().topScreen(), Qt::Key_Escape);
    settle();
    STEP(click(ws().mainMenu()->btRaporlar));
    auto *raporlar = top<TfRaporlar>();
    QVERIFY(raporlar);
    STEP(click(raporlar->findChild<QPushButton *>(u"btGenelDurum"_s)));
    auto *genel = top<TfRapor>();
    QVERIFY(genel);
    STEP(click(genel->btView));
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    const auto prepared = std::dynamic_pointer_cast<const TableReport>(genel->preparedReport());
    QVERIFY(prepared && !prepared->table().chart.isEmpty());
    STEP(shot(&ws(), u"report-chart"_s, u"report-chart.png"_s));

    STEP(backToChoice());
}

void TestWorkday::phoneDay()
{
    m_backend = u"phone"_s;
    m_shot = 0;
    QVERIFY(ws().isChoosing());
    m_boxes->clear();
    STEP(typeInto(ws().JvIPAddress2, u"127.0.0.1"_s));
    STEP(click(ws().btTelefon));
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QVERIFY(ws().mainMenu());
    QCOMPARE(DM().DbType, Backend::Phone);
    QCOMPARE(ws().mainMenu()->edSunucu->text(), u"127.0.0.1"_s);
    STEP(shot(&ws(), u"main-menu"_s));
    STEP(collectionAndStatement(m_backend));
    STEP(slowPhoneSearchCancelled());
    STEP(backToChoice());
}

// "İşlem Ara" while the phone sits on its answers: the box with "İptal" comes, the request is
// cancelled and said to be, and once the phone answers again the search finds the collection.
void TestWorkday::slowPhoneSearchCancelled()
{
    while (ws().topScreen() != ws().mainMenu())
        key(Qt::Key_Escape);
    STEP(click(ws().mainMenu()->btAraclar));
    auto *tools = top<TfToolsMenu>();
    QVERIFY(tools);
    STEP(click(tools->btIslemAra));
    auto *search = top<TfIslemAra>();
    QVERIFY(search);

    QVERIFY(m_phone->setFault(u"delay:5000"_s));
    m_boxes->clear();
    bool cancelled = false;
    OnModal wait("TfWaitBox", [&](QWidget *modal) {
        auto *box = qobject_cast<TfWaitBox *>(modal);
        QVERIFY(box);
        shot(box, u"wait-box"_s, u"wait-box.png"_s);
        QTest::mouseClick(box->btIptal(), Qt::LeftButton);
        cancelled = true;
    });
    STEP(click(search->btAra));
    QVERIFY(wait.ran() && cancelled);
    QCOMPARE(m_boxes->errors.size(), 1);
    QVERIFY2(m_boxes->errors.first().contains(u"iptal edildi"_s), qPrintable(m_boxes->all()));
    QVERIFY(m_phone->setFault(u"none"_s));

    m_boxes->clear();
    STEP(typeInto(search->edTutar1, u"100"_s));
    STEP(click(search->btAra));
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QCOMPARE(search->sonuc().rowCount(), 1);
    QCOMPARE(search->sonuc().text(0, TOdmIslemArama::fKOD), u"C001"_s);
    STEP(shot(&ws(), u"operation-search"_s, u"operation-search.png"_s));
    STEP(click(search->btIncele));
    auto *voucher = top<TfCariTahsilat>();
    QVERIFY(voucher);
    QCOMPARE(voucher->caption(), u"Tahsilat İncele"_s);
    key(Qt::Key_Escape);
    QCOMPARE(top<TfIslemAra>(), search);
}

void TestWorkday::serverDay()
{
    if (!m_server->isRunning())
        VEZA_SKIP(qPrintable(m_server->skipReason()));
    m_backend = u"server"_s;
    m_shot = 0;
    QVERIFY(ws().isChoosing());
    m_boxes->clear();
    STEP(typeInto(ws().JvIPAddress1, u"127.0.0.1"_s));
    STEP(click(ws().btSunucu));
    QVERIFY2(m_boxes->errors.isEmpty(), qPrintable(m_boxes->all()));
    QVERIFY(ws().mainMenu());
    QCOMPARE(DM().DbType, Backend::Firebird);
    QCOMPARE(DMdb().databaseName(), m_server->databasePath(u"VEZA.GDB"_s));
    STEP(shot(&ws(), u"main-menu"_s));
    STEP(collectionAndStatement(m_backend));
    STEP(backToChoice());
}

int main(int argc, char *argv[])
{
    Xvfb xvfb;
    gXvfb = &xvfb;
    if (xvfb.isRunning()) {
        qputenv("DISPLAY", xvfb.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
    } else {
        // Only to report the skip.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    TestWorkday test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workday.moc"
