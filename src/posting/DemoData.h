#pragma once

#include "convert/PanelCevirici.h"
#include "data/Money.h"
#include "posting/IslemKaydi.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

// Fills an empty book with sample data: an owner name, customers and suppliers in TL, USD and
// EUR, a second cash box, bank accounts, and operations of every code spread over one year, each
// written and posted as one unit exactly as a voucher saves it. The same seed always gives the
// same data.
class DemoData
{
public:
    struct Options
    {
        int customers = 50;
        int operations = 2000;
        quint64 seed = 1;
        // Further operations on the accounts a book already has, instead of a new book's cards
        // and operations (load tests, several desks at once).
        bool append = false;
    };

    // Called after every operation written.
    using Progress = std::function<void(int done, int total)>;

    explicit DemoData(const Options &options);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Writes everything on the selected back-end. Stops at the first failure and returns false;
    // the user has been told why. A book that already holds accounts or operations is refused;
    // with `append`, a book without two current accounts, a cash box and a bank account in
    // the local currency, USD or EUR is.
    bool run();

    // Operations written, by operation code.
    const QMap<int, int> &counts() const { return m_counts; }

    // The year the operations fall in, and the rates of a day of it (4 decimals).
    static constexpr int kYear = 2024;
    Money rate(const QString &pb, const QDate &date) const;

private:
    struct Hesap
    {
        QString kod, adi, pb;
    };

    quint64 next();
    int below(int n);            // 0 .. n-1
    int between(int lo, int hi); // lo .. hi
    bool chance(int percent);    // true in `percent` of 100 draws
    template <class T> const T &pick(const QList<T> &list) { return list.at(below(int(list.size()))); }

    bool bosMu();
    bool paraBirimleriVar();
    bool kartlariOku();
    bool kartlariYaz();
    void kurlariHazirla();
    bool islemleriYaz();
    bool islemYaz(int code, const QDate &date, const QTime &time);
    void yazCariTahsilat(IslemKaydi &k, bool giris, const QString &ay);
    void yazCariNot(IslemKaydi &k, bool borc, const QString &ay);
    void yazCariVirman(IslemKaydi &k);
    void yazHesapIslemi(IslemKaydi &k, bool giris, bool banka, const QString &ay);
    void yazAktarim(IslemKaydi &k, bool banka);
    QString aciklama(const QString &typed, const PanelCevrimi &c);

    Money tutar(const QString &pb, int loWhole, int hiWhole);
    QString belgeNo(const QString &prefix);
    QString uniqueName(const std::function<QString()> &make);
    PanelCevrimi cevir(const QString &from, const QString &to, Money amount, const QDate &date);
    Hesap karsiKasaVeyaBanka(bool banka, const QString &preferPb);
    Money cikis(Hesap &h, const QList<Hesap> &all, int loWhole, int hiWhole);

    Options m_options;
    Progress m_progress;
    quint64 m_state = 0;
    QString m_yerel;
    QList<Hesap> m_cariler, m_kasalar, m_bankalar;
    QString m_ilkKasa; // first code of a cash voucher's list, stored as its counter-account
    QString m_ilkBanka;
    QList<qint64> m_usd, m_eur; // rate per day of the year, in 1/10000
    QMap<int, int> m_counts;
    QMap<QString, qint64> m_bakiye; // cash and bank balances so far, 1/10000
    int m_belge = 0;
    QStringList m_usedNames;
};
