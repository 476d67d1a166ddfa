#pragma once

// Shared by the voucher test programs (header only: each tst_*.cpp is its own program).

#include "MessageRecorder.h"
#include "TestBackend.h"
#include "codes/IslemKodlari.h"
#include "convert/MetaMetni.h"
#include "data/DM.h"
#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmBankaKartHrk.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmKasaIslem.h"
#include "ledger/TOdmKasaKartHrk.h"
#include "ledger/TOdmKasaKartlar.h"
#include "shell/MoneyEdit.h"
#include "shell/TfWorkspace.h"
#include "vouchers/TfC2C2C.h"
#include "vouchers/TfFis.h"
#include "vouchers/VoucherOpener.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

// Types text one character at a time (keyClicks cannot type Turkish letters).
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Replaces a money field's value as the user does: select everything, then type.
inline void retype(QLineEdit *w, const QString &text)
{
    w->setFocus(Qt::OtherFocusReason);
    w->selectAll();
    if (text.isEmpty())
        QTest::keyClick(w, Qt::Key_Delete);
    else
        typeText(w, text);
}

inline Money money(const char *sql)
{
    return *Money::parseSql(QString::fromLatin1(sql));
}

// The cards every case starts from, besides the seed cash boxes TL, USD, EUR and ALT.
inline void addCards()
{
    TOdmCariKartlar cari;
    cari.KayitEkle(u"C1"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s);
    cari.KayitEkle(u"C2"_s, u"Veli Ltd"_s, {}, {}, u"USD"_s);
    cari.KayitEkle(u"C3"_s, u"Ayşe Gül"_s, {}, {}, u"EUR"_s);
    cari.KayitEkle(u"C4"_s, u"Öz İnşaat"_s, {}, {}, u"TL"_s);
    TOdmBankaKartlar banka;
    banka.KayitEkle(u"B1"_s, u"Ziraat"_s, u"TL"_s, u"TR1"_s);
    banka.KayitEkle(u"B2"_s, u"Garanti"_s, u"USD"_s, u"TR2"_s);
    banka.KayitEkle(u"B3"_s, u"Halk"_s, u"TL"_s, u"TR3"_s);
}

inline qint64 cardId(TfFis::CardKind kind, const QString &kod)
{
    std::unique_ptr<TOdmKartlar> m;
    if (kind == TfFis::CardKind::Cari)
        m = std::make_unique<TOdmCariKartlar>();
    else if (kind == TfFis::CardKind::Kasa)
        m = std::make_unique<TOdmKasaKartlar>();
    else
        m = std::make_unique<TOdmBankaKartlar>();
    return m->GetByKod(kod) ? m->Id() : -1;
}

// A ledger as sorted "code borc alck description" lines.
inline QStringList ledger(TOdmHrk &&model)
{
    model.GetAll();
    QStringList out;
    for (model.First(); model.NotEof(); model.Next())
        out << model.Kodu() + u' ' + model.Borc().toSql() + u' ' + model.Alck().toSql() + u' ' + model.Ack();
    out.sort();
    return out;
}
inline QStringList carRows()
{
    return ledger(TOdmCariKartHrk());
}
inline QStringList kasRows()
{
    return ledger(TOdmKasaKartHrk());
}
inline QStringList banRows()
{
    return ledger(TOdmBankaKartHrk());
}

// The balances that are not zero, "code=amount" joined by blanks.
inline QString balances()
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

// A stored operation record, or nothing when there is none.
struct Record
{
    bool found = false;
    int ikod = 0, kht = 0;
    QString kod, khk, ack, zaman;
    QString meta;  // the conversion text, without the save token
    QString jeton; // the save token
    Money tutar;
};

inline Record record(int code, qint64 id)
{
    std::unique_ptr<TOdmIslem> m;
    switch (islemModulu(code)) {
    case IslemModulu::Kasa:
        m = std::make_unique<TOdmKasaIslem>();
        break;
    case IslemModulu::Banka:
        m = std::make_unique<TOdmBankaIslem>();
        break;
    default:
        m = std::make_unique<TOdmCariIslem>();
    }
    Record r;
    if (!m->GetById(id))
        return r;
    r.found = true;
    r.ikod = m->IKod();
    r.kht = m->KarsiHesapTuru();
    r.kod = m->Kodu();
    r.khk = m->KarsiHesapKodu();
    r.ack = m->Ack();
    const MetaMetni stored = metaMetniOku(m->Meta());
    r.meta = stored.cevrim;
    r.jeton = stored.jeton;
    r.zaman = m->Zaman();
    r.tutar = m->Tutar();
    return r;
}

inline int recordCount(int code)
{
    std::unique_ptr<TOdmIslem> m;
    switch (islemModulu(code)) {
    case IslemModulu::Kasa:
        m = std::make_unique<TOdmKasaIslem>();
        break;
    case IslemModulu::Banka:
        m = std::make_unique<TOdmBankaIslem>();
        break;
    default:
        m = std::make_unique<TOdmCariIslem>();
    }
    m->GetAll();
    return m->RecordCount();
}

// The main window with its page area, active, so shortcuts and focus work as for a user.
// Declare after the back-end: it closes its screens before the database goes.
struct Desk
{
    TfWorkspace ws;
    int called = 0;
    QString lastSender; // object name of the last sender (it goes with its voucher)
    qint64 savedId = 0;
    bool active = false; // shortcuts and focus need an active window

    Desk()
    {
        ws.showPageArea();
        ws.show();
        ws.activateWindow();
        active = QTest::qWaitForWindowActive(&ws);
    }

    // The callback a caller hands to a voucher: counts the calls and keeps the saved id.
    NotifyCallback callback()
    {
        return [this](QObject *sender) {
            ++called;
            lastSender = sender ? sender->objectName() : QString();
            if (auto *fis = sender ? qobject_cast<TfFis *>(sender->parent()) : nullptr)
                savedId = fis->FId;
        };
    }

    template <class T = TfFis> T *top() const { return qobject_cast<T *>(ws.topScreen()); }

    // F2 where the user is; then lets a closing voucher go.
    void pressF2()
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &ws;
        QTest::keyClick(target, Qt::Key_F2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

inline void selectCode(QComboBox *list, const QString &code)
{
    const int index = list->findText(code);
    QVERIFY2(index >= 0, qPrintable(code));
    list->setCurrentIndex(index);
}

inline QStringList items(const QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

inline int logCount(const MessageRecorder &rec, const QString &text)
{
    int n = 0;
    for (const QString &line : rec.log)
        n += line.endsWith(u"] "_s + text) ? 1 : 0;
    return n;
}
