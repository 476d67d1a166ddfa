#pragma once

// Shared by the account screens' test programs (header only: each tst_*.cpp is its own program).

#include "MessageRecorder.h"
#include "TestBackend.h"
#include "data/DM.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmKasaKartlar.h"
#include "shell/TaaKart.h"
#include "shell/TfWorkspace.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// The main window with its page area, on a fresh back-end with TL as the local currency.
struct Desk
{
    MessageRecorder rec;
    TestBackend backend;
    std::unique_ptr<TfWorkspace> ws;

    explicit Desk(TestBackend::Kind kind = TestBackend::Firebird) : backend(kind)
    {
        if (!backend.isReady())
            return;
        DM().YPB = u"TL"_s;
        ws = std::make_unique<TfWorkspace>();
        ws->showPageArea();
        ws->show();
        // Keyboard commands (F2) reach only the active window.
        ws->activateWindow();
        m_active = QTest::qWaitForWindowActive(ws.get());
    }
    ~Desk()
    {
        // Screens go first, while the back-end still exists.
        ws.reset();
    }
    bool ready() const { return backend.isReady() && m_active; }
    template <class T> T *top() const { return qobject_cast<T *>(ws->topScreen()); }
    int stackSize() const { return int(ws->frmlist().size()); }
    // Closes the top screen as "< Geri" does and lets its deferred deletion run.
    void back()
    {
        ws->topScreen()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool m_active = false;

    int logCount(const QString &text) const
    {
        int n = 0;
        for (const QString &l : rec.log)
            n += l.endsWith(text) ? 1 : 0;
        return n;
    }
};

inline qint64 addCari(const QString &kod, const QString &adi, const QString &tel = {}, const QString &pb = {})
{
    TOdmCariKartlar m;
    return m.KayitEkle(kod, adi, u"x@y.com"_s, tel, pb.isEmpty() ? u"TL"_s : pb);
}

// A movement row straight into the current-account ledger (what posting would write) and the
// matching balance on the card.
inline qint64 addCariHrk(const QString &kod, const QString &zaman, const char *borc, const char *alck,
                         const QString &ack, int srcmdl = 65538, qint64 srcid = 1)
{
    TOdmCariKartHrk h;
    const Money b = *Money::parseSql(QString::fromLatin1(borc));
    const Money a = *Money::parseSql(QString::fromLatin1(alck));
    const qint64 id = h.KayitEkle(srcmdl, srcid, zaman, kod, ack, b, a);
    TOdmCariKartlar k;
    if (k.GetByKod(kod))
        k.BakiyeDuzelt(k.Id(), k.Bakiye() + b - a);
    return id;
}

inline Money money(const char *sql)
{
    return *Money::parseSql(QString::fromLatin1(sql));
}

inline void typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
