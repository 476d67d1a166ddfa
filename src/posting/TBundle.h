#pragma once

#include "data/Money.h"

#include <QString>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

class TOdmHrk;
class TOdmKartlar;

// The rows one operation must have in one ledger. combine() makes the ledger match: the
// operation's old rows go (their balance effect undone), the collected rows come in.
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

    TBundle(qint64 AId, int AIKod);
    virtual ~TBundle();
    void add(int ikod, qint64 id, const QString &zaman, const QString &kod, const QString &ack, Money bt,
             Money at);
    virtual void combine();
    const std::vector<Item> &items() const { return FList; }

protected:
    virtual std::unique_ptr<TOdmHrk> makeHrk() const = 0;
    virtual std::unique_ptr<TOdmKartlar> makeKart() const = 0;
    virtual QString notFoundMessage() const = 0;
    // direction +1 applies a row's effect, -1 undoes it.
    void adjustBalance(const QString &kod, Money borc, Money alck, int direction);

    int FSrcMdl;
    qint64 FSrcId;
    std::vector<Item> FList;
};

class CarHrkBundle : public TBundle
{
public:
    using TBundle::TBundle;

protected:
    std::unique_ptr<TOdmHrk> makeHrk() const override;
    std::unique_ptr<TOdmKartlar> makeKart() const override;
    QString notFoundMessage() const override { return u"Cari Hesap Bulunamadı"_s; }
};

class KasHrkBundle : public TBundle
{
public:
    using TBundle::TBundle;

protected:
    std::unique_ptr<TOdmHrk> makeHrk() const override;
    std::unique_ptr<TOdmKartlar> makeKart() const override;
    QString notFoundMessage() const override { return u"Kasa Hesabı Bulunamadı"_s; }
};

class BanHrkBundle : public TBundle
{
public:
    using TBundle::TBundle;

protected:
    std::unique_ptr<TOdmHrk> makeHrk() const override;
    std::unique_ptr<TOdmKartlar> makeKart() const override;
    QString notFoundMessage() const override { return u"Banka Hesabı Bulunamadı"_s; }
};
