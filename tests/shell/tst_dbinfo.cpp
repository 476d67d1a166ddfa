/*
 * Exercises the owner-details screen TfDbInfo against a temporary database. Each test connects a
 * workspace to the local book and opens the screen by double-clicking the main menu's header. It
 * then drives the screen's fields and buttons and checks both the widgets and the dbinfo row with
 * id 1, read back through ownerRow. MessageRecorder collects the errors and questions the screen
 * raises, and a QPointer guard shows whether the screen closed itself. Accepted saves close the
 * screen and retitle the workspace; refused ones keep it open and leave the stored row as it was.
 */
#include "MessageRecorder.h"
#include "ShellTestSupport.h"
#include "TempDb.h"
#include "TestMain.h"
#include "accounts/TfMainMenu.h"
#include "data/DbError.h"
#include "data/ResultSet.h"
#include "shell/ActGen.h"
#include "shell/TfDbInfo.h"
#include "shell/TfWorkspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fields are in the same order as the select in ownerRow, so the brace initialisation there
// fills them by position.
struct OwnerRow
{
    QString adi, eposta, telefon, password;
    qint64 passreq = -1;
};

// Reads the row straight from the database on every call, so a test sees what was committed rather
// than what the screen still shows.
OwnerRow ownerRow()
{
    ResultSet rs;
    DMdb().select(u"select adi, eposta, telefon, password, passreq from dbinfo where id = 1"_s, rs);
    return {rs.text(0, 0), rs.text(0, 1), rs.text(0, 2), rs.text(0, 3), rs.integer(0, 4)};
}

// A workspace connected to the temporary database, the main menu docked.
bool connectLocal(TfWorkspace &ws)
{
    // A null main menu after the click means the local book did not open or the menu was not
    // docked.
    ws.btYerel->click();
    return ws.mainMenu() != nullptr;
}

TfDbInfo *openOwnerScreen(TfWorkspace &ws)
{
    // The cast gives null when the screen on top is not a TfDbInfo, which callers catch with
    // QVERIFY(info).
    QTest::mouseDClick(ws.mainMenu()->hdrLbl, Qt::LeftButton);
    return qobject_cast<TfDbInfo *>(ws.topScreen());
}

} // namespace

class TestDbInfo : public QObject
{
    Q_OBJECT

private slots:
    void nameChangeRetitlesTheWindow();
    void passwordChecks_data();
    void passwordChecks();
    void tooLongPasswordIsRefusedByTheDatabase();
    void invalidIdClosesTheScreen();
    void noteTellsTheTruth();
    void unsavedChangesAsk();
    void lengthsAreTheColumns();
};

void TestDbInfo::nameChangeRetitlesTheWindow()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    TfWorkspace ws;
    QVERIFY(activate(&ws));
    QVERIFY(connectLocal(ws));

    TfDbInfo *info = openOwnerScreen(ws);
    QVERIFY(info);
    QCOMPARE(ws.hdrLbl->text(), u"Ana Menü / Tanım Bilgileri Değiştir"_s);
    QCOMPARE(info->edAdi->text(), u"Buraya Adınızı Yazın"_s);
    QCOMPARE(info->edEposta->text(), ownerRow().eposta);
    QVERIFY(!info->edPassReq->isChecked());
    QVERIFY(!info->edPB->isEnabled());
    QCOMPARE(info->edPB->currentText(), u"TL"_s);
    QCOMPARE(info->edPB->count(), 4);
    QCOMPARE(info->edPass1->echoMode(), QLineEdit::Password);
    info->cxCheckBox2->setChecked(true);
    QCOMPARE(info->edPass2->echoMode(), QLineEdit::Normal);

    // The name is cut to 48 characters from a string full of Turkish letters, so typing must carry
    // ğ, ş, ı and Ç through; the size check guards the cut itself.
    const QString name = u"Çağdaş Işıklı Öğüt Şükrü Ticaret ve Sanayi Limited"_s.left(48);
    QCOMPARE(name.size(), 48);
    info->edAdi->clear();
    typeText(info->edAdi, name);
    info->edTelefon->setText(u"0212 555 00 00"_s);
    // The guard turns null once the screen is deleted, which is how the close after F2 is seen
    // without a dangling pointer.
    QPointer<TfDbInfo> guard(info);
    QTest::keyClick(info->edTelefon, Qt::Key_F2); // "Kaydet"
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));

    QCOMPARE(ws.windowTitle(), name);
    QCOMPARE(TfWorkspace::applicationTitle(), name);
    // The menu header shows only the first 40 characters, while the window and application titles
    // carry all 48.
    QCOMPARE(ws.mainMenu()->hdrLbl->text(), name.left(40));
    // QTRY lets the event loop run, because the screen goes away after the save returns, not
    // during it.
    QTRY_VERIFY(guard.isNull()); // a successful save closes the screen
    QCOMPARE(ws.hdrLbl->text(), u"Ana Menü"_s);
    const OwnerRow row = ownerRow();
    QCOMPARE(row.adi, name);
    QCOMPARE(row.telefon, u"0212 555 00 00"_s);
    // The required-password box was never ticked, so the stored flag is 0.
    QCOMPARE(row.passreq, 0);
}

void TestDbInfo::passwordChecks_data()
{
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("pass1");
    QTest::addColumn<QString>("pass2");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("storedPassword"); // empty: nothing saved
    const QString empty =
        u"Şifre boş olamaz. Şifresiz kullanım için \"Girişte şifre kullanılsın\" işaretini kaldırın."_s;
    // Rows with an error expect nothing stored; the last row shows that, with the requirement off,
    // the two fields need not match and the first one is saved.
    QTest::newRow("required, empty") << true << QString() << QString() << empty << QString();
    QTest::newRow("required, different")
        << true << u"abc"_s << u"abd"_s << u"Şifreler birbirinden farklı."_s << QString();
    QTest::newRow("required, same") << true << u"Gizli1ş"_s << u"Gizli1ş"_s << QString() << u"Gizli1ş"_s;
    QTest::newRow("not required, different") << false << u"ilk"_s << u"ikinci"_s << QString() << u"ilk"_s;
}

void TestDbInfo::passwordChecks()
{
    QFETCH(bool, required);
    QFETCH(QString, pass1);
    QFETCH(QString, pass2);
    QFETCH(QString, error);
    QFETCH(QString, storedPassword);
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    TfWorkspace ws;
    QVERIFY(activate(&ws));
    QVERIFY(connectLocal(ws));
    TfDbInfo *info = openOwnerScreen(ws);
    QVERIFY(info);
    QPointer<TfDbInfo> guard(info);

    info->edAdi->setText(u"Yeni Ad"_s);
    info->edPassReq->setChecked(required);
    info->edPass1->setText(pass1);
    info->edPass2->setText(pass2);
    info->btSave->click();

    if (!error.isEmpty()) {
        QCOMPARE(rec.errors, QStringList{error});
        QVERIFY(guard); // stays open
        // On a refusal focus goes back to the first password field, and the name typed before the
        // click is not written either, so the checks run before any part of the row is saved.
        QCOMPARE(QApplication::focusWidget(), info->edPass1);
        QCOMPARE(ownerRow().adi, u"Buraya Adınızı Yazın"_s); // nothing saved
        QCOMPARE(ws.windowTitle(), u"Buraya Adınızı Yazın"_s);
        return;
    }
    QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    const OwnerRow row = ownerRow();
    QCOMPARE(row.adi, u"Yeni Ad"_s);
    QCOMPARE(row.password, storedPassword);
    QCOMPARE(row.passreq, required ? 1 : 0);
    QTRY_VERIFY(guard.isNull());
}

// Sixteen characters is one more than the 15 the tooltip announces; the screen lets it through,
// the database refuses it, and the rename in the same save is lost with it.
void TestDbInfo::tooLongPasswordIsRefusedByTheDatabase()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    TfWorkspace ws;
    QVERIFY(activate(&ws));
    QVERIFY(connectLocal(ws));
    TfDbInfo *info = openOwnerScreen(ws);
    QVERIFY(info);
    QPointer<TfDbInfo> guard(info);
    const QString sixteen = u"0123456789abcdef"_s;
    info->edPassReq->setChecked(true);
    info->edPass1->setText(sixteen);
    info->edPass2->setText(sixteen);
    info->edAdi->setText(u"Değişmemeli"_s);
    info->btSave->click();
    QCOMPARE(rec.errors.size(), 1); // the database's own message
    QVERIFY(!rec.errors.first().isEmpty());
    QVERIFY(guard);
    QCOMPARE(ownerRow().adi, u"Buraya Adınızı Yazın"_s);
    QCOMPARE(ws.windowTitle(), u"Buraya Adınızı Yazın"_s);
}

void TestDbInfo::invalidIdClosesTheScreen()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    TfWorkspace ws;
    QVERIFY(activate(&ws));
    QVERIFY(connectLocal(ws));
    // Neither 0 nor 77 is the owner row's id 1; each one must report "Bilgiler Hatalı", close the
    // screen and leave only the main menu docked.
    for (qint64 id : {qint64(0), qint64(77)}) {
        // Cleared on each pass so the comparison counts only this id's error.
        rec.clear();
        auto *info = new TfDbInfo;
        QPointer<TfDbInfo> guard(info);
        ws.Dock(info);
        info->doLoad(id, ScreenMode::Change, {});
        QCOMPARE(rec.errors, QStringList{u"Bilgiler Hatalı"_s});
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(ws.frmlist().size(), 1);
        QCOMPARE(ws.hdrLbl->text(), u"Ana Menü"_s);
    }
}

// No e-mail recovery is promised; the way that exists is named.
void TestDbInfo::noteTellsTheTruth()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    TfWorkspace ws;
    QVERIFY(connectLocal(ws));
    TfDbInfo *info = openOwnerScreen(ws);
    QVERIFY(info);
    auto *note = info->findChild<QLabel *>(u"lblNot"_s);
    QVERIFY(note);
    QVERIFY(!note->text().contains(u"e-posta adresinize şifreniz gönderilebilir"_s));
    QVERIFY(note->text().contains(u"veza-admin reset-password"_s));
}

void TestDbInfo::unsavedChangesAsk()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    TfWorkspace ws;
    QVERIFY(activate(&ws));
    QVERIFY(connectLocal(ws));
    TfDbInfo *info = openOwnerScreen(ws);
    QVERIFY(info);
    QPointer<TfDbInfo> guard(info);
    // Showing the passwords is no change.
    info->cxCheckBox2->setChecked(true);
    // Ticking the show-passwords box only changes echo modes, so hasChanges stays false.
    QVERIFY(!info->hasChanges());
    info->edTelefon->setText(u"0212"_s);
    // Answers are used in order: Cancel keeps the screen open, then Yes saves and closes it, which
    // the stored telefon confirms.
    rec.choices.push_back(Answer::Cancel);
    info->btClose->click();
    QCOMPARE(rec.questions, QStringList{u"Değişiklikler kaydedilsin mi?"_s});
    QVERIFY(guard);
    rec.choices.push_back(Answer::Yes);
    info->btClose->click();
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(ownerRow().telefon, u"0212"_s);
    QCOMPARE(rec.questions.size(), 2);
}

void TestDbInfo::lengthsAreTheColumns()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    MessageRecorder rec;
    TfWorkspace ws;
    QVERIFY(connectLocal(ws));
    TfDbInfo *info = openOwnerScreen(ws);
    QVERIFY(info);
    // The limits are the widths of the dbinfo columns: 60 for the name, 80 for e-mail, 30 for
    // phone.
    QCOMPARE(info->edAdi->maxLength(), 60);
    QCOMPARE(info->edEposta->maxLength(), 80);
    QCOMPARE(info->edTelefon->maxLength(), 30);
    // A password is never cut behind the user's back: it says its limit and a longer one is refused.
    QCOMPARE(info->edPass1->toolTip(), u"En fazla 15 karakter"_s);
    // The field accepts more than 15 characters, so a longer password reaches the save and is
    // refused there instead of being shortened.
    QVERIFY(info->edPass1->maxLength() > 15);
}

VEZA_TEST_MAIN(TestDbInfo)
#include "tst_dbinfo.moc"
