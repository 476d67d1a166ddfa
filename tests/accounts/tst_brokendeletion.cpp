#include "AccountsTestSupport.h"
#include "ConsistencyCheck.h"
#include "PhoneEmulator.h"
#include "PostingSupport.h"
#include "TestSupport.h"
#include "accounts/ActCari.h"
#include "accounts/ActKasa.h"
#include "accounts/ExtreGridModel.h"
#include "accounts/TfCariExtre.h"
#include "accounts/TfKasaExtre.h"
#include "codes/IslemKodlari.h"
#include "data/ResultSet.h"
#include "ledger/TOdmCariIslem.h"

#include <QAction>
#include <QSettings>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The statement row of operation `srcid`, -1 when the statement has none.
int operationRow(TfExtre *e, qint64 srcid)
{
    const ResultSet *l = e->gridModel->list();
    for (int r = 0; l && r < l->rowCount(); ++r) {
        if (l->integer(r, l->indexOf(u"SRCID"_s)) == srcid)
            return r;
    }
    return -1;
}

// Deletes operation `srcid` from the open statement as the user does; false when the statement
// does not show it.
bool deleteFromStatement(Desk &d, TfExtre *e, qint64 srcid)
{
    const int row = operationRow(e, srcid);
    if (row < 0)
        return false;
    e->grid->setCurrentIndex(e->gridModel->index(row, TfExtre::ColTs));
    d.rec.answers.push_back(true);
    e->acDelete->trigger();
    return true;
}

} // namespace

// A deletion from a statement that breaks off on the phone says that deleting again completes
// it: whatever it left, a statement still shows the operation to delete again, or nothing of it
// is left.
class TestBrokenDeletion : public QObject
{
    Q_OBJECT

private slots:
    void deletingAgainCompletes()
    {
        Desk d(TestBackend::Phone);
        if (!d.backend.isReady())
            VEZA_SKIP(qPrintable(d.backend.errorString()));
        if (!d.backend.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        QVERIFY(d.ready());
        const qint64 cari = addCari(u"C1"_s, u"Cari"_s);
        TOdmKasaKartlar kasa;
        QVERIFY(kasa.GetByKod(u"TL"_s));
        const qint64 kutu = kasa.Id();
        PostingArgs a;
        a.ATutar = money("100");
        a.ASonuc = a.ATutar;
        a.ACarKod = u"C1"_s;
        a.ACarAd = u"Cari"_s;
        a.AAck = u"tahsilat"_s;
        a.edKhk = u"TL"_s;
        a.edKht = 0;

        bool wentThrough = false;
        for (int n = 0; n < 20 && !wentThrough; ++n) {
            const qint64 id = save(IslemKodu::CariTahsilat, a);
            QVERIFY(id > 0);
            ActCari::Extre(cari, {});
            TfExtre *e = d.top<TfCariExtre>();
            QVERIFY(e);
            d.rec.clear();
            // The phone takes the connection and never answers: the request is not done.
            QVERIFY(d.backend.phone()->setFault(u"close-after-greeting"_s, n));
            QVERIFY(deleteFromStatement(d, e, id));
            QVERIFY(d.backend.phone()->setFault(u"none"_s));
            // The statement's reload after the deletion may fail too; the deletion's own failure
            // comes first and says how to complete it.
            wentThrough = d.rec.errors.isEmpty() || !d.rec.errors.first().contains(u"yeniden silmek"_s);
            if (!wentThrough) {
                // The phone is back: the statement shows what the book holds, and the user deletes
                // again from whichever statement still shows the operation.
                d.rec.clear();
                e->acFindExecute();
                if (!deleteFromStatement(d, e, id)) {
                    d.back();
                    ActKasa::Extre(kutu, {});
                    e = d.top<TfKasaExtre>();
                    QVERIFY(e);
                    deleteFromStatement(d, e, id);
                }
                QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'|')));
            }
            d.back();
            QVERIFY2(wholeBookFaults().isEmpty(),
                     qPrintable(u"break after %1 requests: "_s.arg(n) + wholeBookFaults()));
            TOdmCariIslem islem;
            QVERIFY(!islem.GetById(id));
        }
        QVERIFY2(wentThrough, "the deletion never went through");
    }
};

VEZA_TEST_MAIN(TestBrokenDeletion)
#include "tst_brokendeletion.moc"
