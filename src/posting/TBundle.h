#pragma once

#include "data/Money.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

class TOdmHrk;
class TOdmKartlar;

// The cards of each ledger that a save or deletion may have moved. Whoever may repeat a broken
// attempt (a voucher) keeps it between attempts, so that the repeat repairs every card the
// earlier attempt touched, also one the repeat itself no longer posts to.
struct DokunulanKartlar
{
    QSet<QString> cari, kasa, banka;
};

// The rows one operation must have in one ledger. combine() makes the ledger match: the
// operation's old rows go, the collected rows come in, and the balances of the cards they name
// follow. On Firebird it runs inside the caller's transaction and moves each touched card's
// balance by the difference. On the phone, which has no transactions, a card the operation
// leaves is first set without the operation's rows, then the rows are replaced, then each
// touched card's balance is set to the sum of all its movements: every step gives the same
// result however often it runs, so saving or deleting again completes what a broken attempt
// left and never moves a balance twice, and two desks posting to one card at once both end up
// counted.
class TBundle
{
public:
    struct Item
    {
        int srcmdl = 0;
        qint64 srcid = 0;
        QString zaman;
        QString kod;
        QString ack;
        Money borc;
        Money alck;
    };

    // `touched`, when given, collects the cards moved and adds the ones it names to this attempt.
    TBundle(qint64 AId, int AIKod, DokunulanKartlar *touched = nullptr);
    virtual ~TBundle();
    void add(int ikod, qint64 id, const QString &zaman, const QString &kod, const QString &ack, Money bt,
             Money at);
    virtual void combine();
    // The operation's record was added in this very unit: no movement can belong to it yet, so
    // its old rows are not looked for.
    void setNewRecord(bool fresh) { m_newRecord = fresh; }
    // The operation's record was deleted (from `recordTable`) before its rows: on the phone, rows
    // that another desk's new operation carries under the reused id are left to it.
    void setRecordDeleted(const QString &recordTable) { m_deletedFrom = recordTable; }
    const std::vector<Item> &items() const { return FList; }
    // The ledger the bundle fills ("carhrk", "kashrk", "banhrk").
    virtual QString ledgerTable() const = 0;

protected:
    virtual std::unique_ptr<TOdmHrk> makeHrk() const = 0;
    virtual std::unique_ptr<TOdmKartlar> makeKart() const = 0;
    virtual QString notFoundMessage() const = 0;
    virtual QSet<QString> &touchedOf(DokunulanKartlar &touched) const = 0;

    int FSrcMdl;
    qint64 FSrcId;
    std::vector<Item> FList;

private:
    void combineFirebird(TOdmHrk &hrk, TOdmKartlar &kart);
    void combinePhone(TOdmHrk &hrk, TOdmKartlar &kart);
    // The new rows' effect on each card (debits raise, credits lower).
    QHash<QString, Money> newEffect() const;

    DokunulanKartlar *m_touched;
    bool m_newRecord = false;
    QString m_deletedFrom;
};

class CarHrkBundle : public TBundle
{
public:
    using TBundle::TBundle;

    QString ledgerTable() const override { return u"carhrk"_s; }

protected:
    std::unique_ptr<TOdmHrk> makeHrk() const override;
    std::unique_ptr<TOdmKartlar> makeKart() const override;
    QString notFoundMessage() const override { return u"Cari Hesap Bulunamadı"_s; }
    QSet<QString> &touchedOf(DokunulanKartlar &t) const override { return t.cari; }
};

class KasHrkBundle : public TBundle
{
public:
    using TBundle::TBundle;

    QString ledgerTable() const override { return u"kashrk"_s; }

protected:
    std::unique_ptr<TOdmHrk> makeHrk() const override;
    std::unique_ptr<TOdmKartlar> makeKart() const override;
    QString notFoundMessage() const override { return u"Kasa Hesabı Bulunamadı"_s; }
    QSet<QString> &touchedOf(DokunulanKartlar &t) const override { return t.kasa; }
};

class BanHrkBundle : public TBundle
{
public:
    using TBundle::TBundle;

    QString ledgerTable() const override { return u"banhrk"_s; }

protected:
    std::unique_ptr<TOdmHrk> makeHrk() const override;
    std::unique_ptr<TOdmKartlar> makeKart() const override;
    QString notFoundMessage() const override { return u"Banka Hesabı Bulunamadı"_s; }
    QSet<QString> &touchedOf(DokunulanKartlar &t) const override { return t.banka; }
};
