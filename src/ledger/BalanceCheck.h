#pragma once

#include "data/Money.h"
#include "data/ResultSet.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Whether a book agrees with itself, on either back-end: every card's stored BAKIYE equals the sum
// of its movements (debits raise, credits lower, for every account kind), every movement
// row has the operation record it names (srcmdl/srcid = ikod/id), and every operation record
// has at least one movement row (each posting writes one even for a zero amount).
class BalanceCheck
{
public:
    // Where the rules read a book: every row of a table, the named columns in that order ("id"
    // for the key, whatever the back-end calls it), ordered by `order` when given.
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual ResultSet rows(const QString &table, const QStringList &columns,
                               const QStringList &order) = 0;
    };
    // The book the program has open (DM()): Firebird through DMdb(), the phone through the table
    // helper.
    static std::unique_ptr<Source> programBook();
    // A phone at this address, whichever book the program has open.
    static std::unique_ptr<Source> phoneAt(const QString &host, const QString &port);

    // Reads the book the program has open.
    BalanceCheck();
    // Reads the book `source` gives; the source must outlive run().
    explicit BalanceCheck(Source &source);

    enum class CardKind { Cari, Kasa, Banka };

    struct BalanceFault
    {
        CardKind kind = CardKind::Cari;
        qint64 id = 0;
        QString kod;
        Money stored;     // BAKIYE, an empty one as 0
        Money movements;  // sum of borc - sum of alck of the rows with the card's code
        int sameCode = 1; // cards sharing this code; posting adjusts none of them when above 1
    };

    struct OrphanMovement
    {
        QString table; // carhrk, kashrk, banhrk
        qint64 id = 0;
        qint64 srcmdl = 0;
        std::optional<qint64> srcid; // kashrk allows null
        QString kod;
    };

    struct EmptyOperation
    {
        QString table; // carislem, kasislem, banislem
        qint64 id = 0;
        qint64 ikod = 0;
        QString kod;
    };

    struct Fix
    {
        CardKind kind = CardKind::Cari;
        qint64 id = 0;
        QString kod;
        Money before;
        Money after;
    };

    // Reads the whole book; throws DbError when it cannot.
    void run();

    bool isConsistent() const { return m_balances.empty() && m_orphans.empty() && m_empty.empty(); }
    const std::vector<BalanceFault> &balanceFaults() const { return m_balances; }
    const std::vector<OrphanMovement> &orphanMovements() const { return m_orphans; }
    const std::vector<EmptyOperation> &emptyOperations() const { return m_empty; }
    // Rows read from each card, record and movement table.
    const std::map<QString, qint64> &tableRows() const { return m_tableRows; }
    // Faults whose balance a fix can set: the card's code is its own.
    int fixableCount() const;

    // One Turkish line per fault, in the order balances, movements, records.
    QStringList faultLines() const;
    // What was read and what was found.
    QString summary() const;

    // Sets every fixable differing balance to its movement sum, in the book the program has open.
    // On Firebird in one transaction (nothing changes when any update fails), the sums taken
    // again inside it, so a posting between run() and fixBalances() is not undone; on the phone
    // each balance is set from its movements in one statement. Throws DbError.
    std::vector<Fix> fixBalances();

    static QString kindName(CardKind kind);
    static QString amountText(Money amount); // "1234,50", "-80,00"

private:
    void readBalances(CardKind kind, const QHash<QString, Money> &movements);
    ResultSet read(const QString &table, const QStringList &columns, const QStringList &order = {});

    std::unique_ptr<Source> m_own;
    Source *m_source = nullptr;

    std::vector<BalanceFault> m_balances;
    std::vector<OrphanMovement> m_orphans;
    std::vector<EmptyOperation> m_empty;
    std::map<QString, qint64> m_tableRows;
    int m_cards[3] = {0, 0, 0};
    qint64 m_movementCount = 0;
    qint64 m_operationCount = 0;
};
