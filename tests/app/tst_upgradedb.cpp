/*
 * Checks that a freshly created book has the lookup indexes and the latest schema version, and
 * that `veza-admin upgrade-db` brings older or half-upgraded books to that same state. The upgrade
 * runs either as a child process or in-process through upgradeDatabase. Most tests make a
 * temporary book, close the shared DMdb() connection, and reshape the book to an older form
 * through their own FbConnection. They then run the upgrade and compare index names, schema
 * version and stored rows. An empty list from a second upgrade is how the tests show that nothing
 * is redone. The helpers read index names from the system tables, drop the lookup indexes and
 * render a customer statement as text.
 */
#include "MessageRecorder.h"
#include "TempDb.h"
#include "TestMain.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"
#include "data/SchemaSteps.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmDoviz.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// New databases get the lookup indexes; `veza-admin upgrade-db` adds them to an older one,
// and what the program reads from either is the same.
class TestUpgradeDb : public QObject
{
    Q_OBJECT

    // The lookup indexes a book has (a schema step's own indexes are the step's business).
    static QStringList indexes(const QString &path)
    {
        // Filters the full IX_ list down to the names in expected(). removeIf keeps the query's
        // ORDER BY order, so when none are missing the result equals expected(), which is listed
        // alphabetically.
        QStringList names = allIndexes(path);
        names.removeIf([](const QString &name) { return !expected().contains(name); });
        return names;
    }

    // Reads every non-system index whose name starts with IX_, including ones that schema steps
    // create. TRIM strips the blank padding of the fixed-width RDB$INDEX_NAME, and ORDER BY 1
    // gives a sorted list the tests can compare directly.
    static QStringList allIndexes(const QString &path)
    {
        FbConnection db;
        db.attach(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
        FbTransaction tr(db);
        ResultSet rs;
        db.select(tr,
                  u"SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                  "AND RDB$INDEX_NAME STARTING WITH 'IX_' ORDER BY 1"_s,
                  rs);
        QStringList names;
        for (int r = 0; r < rs.rowCount(); ++r)
            names << rs.text(r, 0);
        tr.commit();
        return names;
    }

    static void dropAll(const QString &path)
    {
        // Names are read on a separate attachment before this one opens. An empty list leaves the
        // loop with nothing to drop.
        const QStringList names = indexes(path);
        FbConnection db;
        db.attach(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
        FbTransaction tr(db);
        for (const QString &name : names) {
            db.execute(tr, u"DROP INDEX "_s + name);
            // Commits each DROP while keeping the transaction open, so a failing drop does not
            // undo the ones already made.
            tr.commitRetaining();
        }
        tr.commit();
    }

    static const QStringList &expected()
    {
        // Built once on first use and kept in name order, so it matches the sorted output that
        // indexes() filters.
        static const QStringList names{u"IX_BANHRK_KOD"_s, u"IX_BANHRK_SRC"_s, u"IX_BANKART_KOD"_s,
                                       u"IX_CARHRK_KOD"_s, u"IX_CARHRK_SRC"_s, u"IX_CARKART_KOD"_s,
                                       u"IX_DOVIZ_PB"_s,   u"IX_KASHRK_KOD"_s, u"IX_KASHRK_SRC"_s,
                                       u"IX_KASKART_KOD"_s};
        return names;
    }

    static QStringList statementOf(const QString &kod)
    {
        // GetAll(kod) and GetHrkList() produce the movement list read through HrkList() and the
        // closing balance. Each row becomes ZAMAN|ID|KALAN with columns found by name, and the
        // balance in SQL form is appended as the last element.
        TOdmCariKartHrk hrk;
        hrk.GetAll(kod);
        const Money balance = hrk.GetHrkList();
        const ResultSet &list = *hrk.HrkList();
        QStringList rows;
        for (int r = 0; r < list.rowCount(); ++r)
            rows << list.text(r, list.indexOf(u"ZAMAN"_s)) + u'|' + list.text(r, list.indexOf(u"ID"_s)) +
                        u'|' + list.text(r, list.indexOf(u"KALAN"_s));
        rows << balance.toSql();
        return rows;
    }

private slots:
    void newDatabaseHasTheIndexes()
    {
        // Mode::Create asks for a freshly created book, so any indexes found here come from
        // creation and not from an upgrade.
        TempDb db(TempDb::Mode::Create);
        VEZA_VERIFY_TEMPDB(db);
        DMdb().close();
        // A new book also has IX_YEDEKKAYIT_ZAMAN from a schema step. It sorts after
        // IX_KASKART_KOD, so appending it reproduces the ORDER BY of allIndexes().
        QCOMPARE(allIndexes(db.path()), QStringList(expected()) << u"IX_YEDEKKAYIT_ZAMAN"_s);
        QCOMPARE(CreateScript::schemaVersion(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword()),
                 SchemaSteps::latest());
    }

    void upgradeAddsWhatIsMissingOnce()
    {
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        DMdb().close();
        dropAll(db.path());
        QVERIFY(indexes(db.path()).isEmpty());

        QProcess admin;
        // Runs the real admin program with the book path, so argument handling, exit code and
        // printed report are all covered. The 120-second wait bounds a hung process.
        admin.start(QString::fromUtf8(VEZA_ADMIN_EXE), {u"upgrade-db"_s, db.path()});
        QVERIFY(admin.waitForFinished(120000));
        QCOMPARE(admin.exitCode(), 0);
        // The report on standard output names the indexes it created; one of them is checked here.
        QVERIFY(QString::fromUtf8(admin.readAllStandardOutput()).contains(u"IX_CARHRK_SRC"_s));
        QCOMPARE(indexes(db.path()), expected());

        // A second run finds nothing to add.
        QCOMPARE(upgradeDatabase(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword()),
                 QStringList());
    }

    // A book made when the rates had two decimals: upgrade-db gives them four, keeps every row,
    // gives the untouched seed rows back their script values, and says what it did; the schema
    // version reads 1 before (no lookup indexes either) and the current one after.
    void upgradeWidensTheRates()
    {
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        DMdb().close();
        dropAll(db.path());
        {
            FbConnection c;
            c.attach(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
            FbTransaction tr(c);
            // Rebuilding doviz with DPARA rate columns gives the old layout. Four-decimal values
            // inserted now are stored rounded, such as 1.7682 as 1.77, which is why the seed rows
            // need their script values back.
            c.execute(tr, u"DROP TABLE doviz"_s);
            tr.commitRetaining();
            c.execute(tr, u"CREATE TABLE doviz (id DID, pb DKOD, zaman DTS, alis DPARA, satis DPARA, "
                          "CONSTRAINT PK_DOVIZ PRIMARY KEY (ID))"_s);
            tr.commitRetaining();
            const QString insert =
                u"INSERT INTO doviz (id, pb, zaman, alis, satis) VALUES (%1, '%2', '%3', %4, %5)"_s;
            c.execute(tr, insert.arg(u"9"_s, u"USD"_s, u"2012-11-07 17:15:00"_s, u"1.7682"_s, u"1.77670"_s));
            c.execute(tr, insert.arg(u"10"_s, u"EUR"_s, u"2012-11-07 17:15:00"_s, u"2.2615"_s, u"2.27240"_s));
            c.execute(tr,
                      insert.arg(u"11"_s, u"ALT"_s, u"2012-11-07 17:15:00"_s, u"97.6970"_s, u"98.5750"_s));
            // A rate the user kept (not the seed) stays as it was stored.
            c.execute(tr, insert.arg(u"12"_s, u"USD"_s, u"2013-01-02 00:00:00"_s, u"1.77"_s, u"null"_s));
            tr.commit();
            FbTransaction tr2(c);
            QCOMPARE(CreateScript::schemaVersion(c, tr2), 1);
            tr2.commit();
        }
        QProcess admin;
        admin.start(QString::fromUtf8(VEZA_ADMIN_EXE), {u"upgrade-db"_s, db.path()});
        QVERIFY(admin.waitForFinished(120000));
        const QString out = QString::fromUtf8(admin.readAllStandardOutput());
        QCOMPARE(admin.exitCode(), 0);
        // The column change must be reported before the added indexes, on the same line. The raw
        // output is printed when it does not match.
        QVERIFY2(out.contains(u"Yapılan değişiklikler: DOVIZ.ALIS, DOVIZ.SATIS: NUMERIC(18, 4); IX_"_s),
                 qPrintable(out));
        QCOMPARE(indexes(db.path()), expected());
        QCOMPARE(CreateScript::schemaVersion(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword()),
                 SchemaSteps::latest());

        FbConnection c;
        c.attach(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
        FbTransaction tr(c);
        ResultSet rs;
        c.select(tr, u"SELECT id, alis, satis FROM doviz ORDER BY id"_s, rs);
        QStringList rows;
        for (int r = 0; r < rs.rowCount(); ++r)
            rows << rs.text(r, 0) + u'|' + rs.text(r, 1) + u'|' +
                        (rs.isNull(r, 2) ? u"<null>"_s : rs.text(r, 2));
        // Rows 9 to 11 come back with four decimals and row 12 keeps 1.77. The text drops trailing
        // zeros, so 98.5750 reads as 98.575, and the NULL selling rate stays NULL.
        QCOMPARE(rows, (QStringList{u"9|1.7682|1.7767"_s, u"10|2.2615|2.2724"_s, u"11|97.697|98.575"_s,
                                    u"12|1.77|<null>"_s}));
        // Four decimals now go in and come out whole.
        c.execute(tr, u"UPDATE doviz SET alis = 1.7682 WHERE id = 12"_s);
        // Read in the same transaction as the UPDATE, so the new value is visible before the
        // commit.
        c.select(tr, u"SELECT alis FROM doviz WHERE id = 12"_s, rs);
        QCOMPARE(rs.text(0, 0), u"1.7682"_s);
        tr.commit();
        c.detach();

        // Nothing left to do the second time.
        QCOMPARE(upgradeDatabase(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword()),
                 QStringList());
    }

    // A book not yet upgraded would round a rate of four decimals to two without a word: such a
    // rate is refused, one of two decimals is stored; once upgraded, four decimals go in whole.
    void oldBookRefusesRatesItWouldRound()
    {
        // Records messages the program would show. The closing check that none arrived means the
        // refusals below came only as DbError exceptions.
        MessageRecorder rec;
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        DMdb().close();
        {
            FbConnection c;
            c.attach(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
            FbTransaction tr(c);
            c.execute(tr, u"DROP TABLE doviz"_s);
            tr.commitRetaining();
            c.execute(tr, u"CREATE TABLE doviz (id DID, pb DKOD, zaman DTS, alis DPARA, satis DPARA, "
                          "CONSTRAINT PK_DOVIZ PRIMARY KEY (ID))"_s);
            tr.commit();
        }
        // Points the shared DM connection at this book so TOdmDoviz reads and writes it.
        DM().DbType = Backend::Firebird;
        DMdb().setDatabaseName(db.path());
        // Reads through the shared connection. A NULL satis prints as empty text, which is why the
        // EUR row ends in a bare separator.
        const auto stored = [] {
            ResultSet rs;
            DMdb().select(u"SELECT pb, alis, satis FROM doviz ORDER BY id"_s, rs);
            QStringList rows;
            for (int r = 0; r < rs.rowCount(); ++r)
                rows << rs.text(r, 0) + u'|' + rs.text(r, 1) + u'|' + rs.text(r, 2);
            return rows;
        };
        const QString day = u"2013-01-02 00:00:00"_s;
        TOdmDoviz d;
        // 1.7682 has four decimals and would be rounded in the DPARA column, so KayitEkle throws
        // and no USD row is stored.
        QVERIFY_THROWS_EXCEPTION(
            DbError, d.KayitEkle(u"USD"_s, day, Money::parseSql(u"1.7682"_s), Money::parseSql(u"1.78"_s)));
        // Two decimals and no selling rate are accepted. The returned id is used for the edits
        // below.
        const qint64 id = d.KayitEkle(u"EUR"_s, day, Money::parseSql(u"2.26"_s), std::nullopt);
        QVERIFY(id > 0);
        // Editing that row with the four-decimal selling rate 2.2724 is refused in the same way,
        // leaving satis NULL.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 d.KayitDuzelt(id, Money::parseSql(u"2.26"_s), Money::parseSql(u"2.2724"_s)));
        QCOMPARE(stored(), QStringList{u"EUR|2.26|"_s});
        DMdb().close();

        // Called in-process. Its list of changes is not checked here; the edit below only has to
        // show that four decimals are now accepted.
        upgradeDatabase(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
        DMdb().setDatabaseName(db.path());
        QVERIFY(d.KayitDuzelt(id, Money::parseSql(u"2.26"_s), Money::parseSql(u"2.2724"_s)));
        QCOMPARE(stored(), QStringList{u"EUR|2.26|2.2724"_s});
        DMdb().close();
        QVERIFY(rec.errors.isEmpty());
    }

    // A run that broke off after the rename finishes the next time.
    void halfDoneUpgradeIsFinished()
    {
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        DMdb().close();
        {
            FbConnection c;
            c.attach(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
            FbTransaction tr(c);
            // Replays a run that stopped midway: IX_DOVIZ_PB is gone, alis is renamed to
            // alis_eski, and a new empty alis column of the DDOVIZ domain is added. satis is left
            // as it was.
            c.execute(tr, u"DROP INDEX IX_DOVIZ_PB"_s);
            tr.commitRetaining();
            c.execute(tr, u"ALTER TABLE doviz ALTER COLUMN alis TO alis_eski"_s);
            tr.commitRetaining();
            c.execute(tr, u"ALTER TABLE doviz ADD alis DDOVIZ"_s);
            tr.commit();
        }
        // The report must name exactly the column change and the one missing index, in that order.
        QCOMPARE(upgradeDatabase(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword()),
                 (QStringList{u"DOVIZ.ALIS, DOVIZ.SATIS: NUMERIC(18, 4)"_s, u"IX_DOVIZ_PB"_s}));
        FbConnection c;
        c.attach(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
        FbTransaction tr(c);
        ResultSet rs;
        // Seed row 9 reads 1.7682|1.7767, so the new alis column holds a value again instead of
        // staying empty.
        c.select(tr, u"SELECT alis, satis FROM doviz WHERE id = 9"_s, rs);
        QCOMPARE(rs.text(0, 0) + u'|' + rs.text(0, 1), u"1.7682|1.7767"_s);
        tr.commit();
        c.detach();
        QCOMPARE(CreateScript::schemaVersion(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword()),
                 SchemaSteps::latest());
    }

    // A book of the level before the steps (the script, its indexes, four-decimal rates) gets
    // every step from upgrade-db, after a checked backup; the backup goes into the book's new
    // record of backups, so the reminder knows it.
    void upgradeAppliesTheSchemaSteps()
    {
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        DMdb().close();
        {
            FbConnection c;
            c.attach(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
            FbTransaction tr(c);
            // Dropping the backup record and the schema-step table leaves the book at
            // kBaseVersion, the level before any step, as the next check confirms.
            c.execute(tr, u"DROP TABLE yedekkayit"_s);
            tr.commitRetaining();
            c.execute(tr, u"DROP TABLE semasurum"_s);
            tr.commit();
        }
        QCOMPARE(CreateScript::schemaVersion(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword()),
                 SchemaSteps::kBaseVersion);
        QProcess admin;
        admin.start(QString::fromUtf8(VEZA_ADMIN_EXE), {u"upgrade-db"_s, db.path()});
        QVERIFY(admin.waitForFinished(120000));
        const QString out = QString::fromUtf8(admin.readAllStandardOutput());
        // Standard error is appended to the failure message, so a non-zero exit shows its cause.
        QVERIFY2(admin.exitCode() == 0, qPrintable(out + QString::fromUtf8(admin.readAllStandardError())));
        // The upgrade takes and checks a backup first. The output must say so, name step 4, and
        // say the backup went into the book's new record.
        QVERIFY2(out.contains(u"Yedek doğrulandı"_s), qPrintable(out));
        QVERIFY2(out.contains(u"Yapılan değişiklikler: şema adımı 4: Yedek kaydı"_s), qPrintable(out));
        QVERIFY2(out.contains(u"Güncellemeden önce alınan yedek defterin yedek kaydına yazıldı."_s),
                 qPrintable(out));
        QCOMPARE(CreateScript::schemaVersion(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword()),
                 SchemaSteps::latest());
        FbConnection c;
        c.attach(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
        FbTransaction tr(c);
        ResultSet rs;
        c.select(tr, u"SELECT surum, baslik FROM semasurum"_s, rs);
        // One semasurum row per entry of SchemaSteps::all(), so every step is recorded, not only
        // the last one.
        QCOMPARE(rs.rowCount(), int(SchemaSteps::all().size()));
        c.select(tr, u"SELECT kaynak, dogrulandi FROM yedekkayit"_s, rs);
        QCOMPARE(rs.rowCount(), 1);
        // The single backup row shows it came from the command (komut) and was verified (1).
        QCOMPARE(rs.text(0, 0) + u'|' + rs.text(0, 1), u"komut|1"_s);
        tr.commit();
        c.detach();
        // Nothing left to do the second time.
        QCOMPARE(upgradeDatabase(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword()),
                 QStringList());
    }

    // A step that broke off after some of its statements is finished by the next run, without
    // making anything twice.
    void halfAppliedStepIsFinished()
    {
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        DMdb().close();
        {
            FbConnection c;
            c.attach(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
            FbTransaction tr(c);
            // Removing the step's index and its semasurum row leaves step 4 half applied: its
            // table exists, but the step is unrecorded and the version falls back to kBaseVersion.
            c.execute(tr, u"DROP INDEX IX_YEDEKKAYIT_ZAMAN"_s);
            tr.commitRetaining();
            c.execute(tr, u"DELETE FROM semasurum WHERE surum = 4"_s);
            tr.commit();
            FbTransaction tr2(c);
            QCOMPARE(CreateScript::schemaVersion(c, tr2), SchemaSteps::kBaseVersion);
            QVERIFY(!SchemaSteps::has(c, tr2, 4));
            tr2.commit();
        }
        // Only step 4 is reported. The index count of 1 checked next shows the index was created
        // once, not twice.
        QCOMPARE(upgradeDatabase(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword()),
                 QStringList{u"şema adımı 4: Yedek kaydı"_s});
        QCOMPARE(allIndexes(db.path()).count(u"IX_YEDEKKAYIT_ZAMAN"_s), 1);
        QCOMPARE(CreateScript::schemaVersion(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword()),
                 SchemaSteps::latest());
    }

    void upgradeOfAMissingFileFails()
    {
        QProcess admin;
        // A file name under the temp folder that this test never creates. The admin program must
        // exit with 1 and say on standard error that the file was not found.
        admin.start(QString::fromUtf8(VEZA_ADMIN_EXE),
                    {u"upgrade-db"_s, QDir::tempPath() + u"/yok-boyle-bir.fdb"_s});
        QVERIFY(admin.waitForFinished(60000));
        QCOMPARE(admin.exitCode(), 1);
        QVERIFY(QString::fromUtf8(admin.readAllStandardError()).contains(u"bulunamadı"_s));
    }

    // The same statement with and without the indexes: the SQL text is unchanged, only the
    // engine's way to the rows differs.
    void statementIsTheSameWithAndWithoutIndexes()
    {
        MessageRecorder recorder;
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        DM().DbType = Backend::Firebird;
        {
            FbConnection c;
            c.attach(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
            FbTransaction tr(c);
            // The timestamps are out of order against the ids, so the statement's order shows
            // sorting by time rather than by id.
            const QStringList stamps{u"2013-01-02 10:00:00"_s, u"2013-01-01 09:00:00"_s,
                                     u"2013-01-03 08:00:00"_s, u"2012-12-31 23:59:59"_s};
            const QString insert = u"INSERT INTO carhrk (id, srcmdl, srcid, zaman, carkod, ack, borc, alck) "
                                   "VALUES (%1, 65538, %2, '%3', '%4', 'satır', %5, 0)"_s;
            for (int i = 0; i < stamps.size(); ++i) {
                // QString::arg fills the lowest remaining placeholder, so the chain sets id 100+i,
                // srcid 200+i, then zaman and carkod (the two-argument arg fills %3 and %4), then
                // borc 10, 20, 30 or 40. The C2 rows with borc 1 belong to another customer and
                // must not appear in C1's statement.
                c.execute(tr, insert.arg(100 + i).arg(200 + i).arg(stamps[i], u"C1"_s).arg(10 * (i + 1)));
                c.execute(tr, insert.arg(300 + i).arg(400 + i).arg(stamps[i], u"C2"_s).arg(1));
            }
            tr.commit();
        }
        // Closed before each reading and before dropAll, so no step runs while the shared
        // connection is still open from the previous one.
        DMdb().close();
        const QStringList withIndexes = statementOf(u"C1"_s);
        // Newest first, KALAN is the running balance in time order. Row 103 alone gives 40; adding
        // 101 (20) gives 60, 100 (10) gives 70 and 102 (30) gives 100, which is also the closing
        // balance.
        QCOMPARE(withIndexes,
                 (QStringList{u"2013-01-03 08:00:00|102|100"_s, u"2013-01-02 10:00:00|100|70"_s,
                              u"2013-01-01 09:00:00|101|60"_s, u"2012-12-31 23:59:59|103|40"_s, u"100"_s}));
        DMdb().close();
        // Once the lookup indexes are dropped, the same reading must give exactly the same rows
        // and balance.
        dropAll(db.path());
        QCOMPARE(statementOf(u"C1"_s), withIndexes);
        DMdb().close();
        QVERIFY(recorder.errors.isEmpty());
    }
};

// Defines main for this test class without a GUI application object.
VEZA_TEST_GUILESS_MAIN(TestUpgradeDb)
#include "tst_upgradedb.moc"
