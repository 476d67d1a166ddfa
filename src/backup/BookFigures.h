#pragma once

#include "data/Money.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class FbConnection;
class FbTransaction;

// What a backup says it holds, so that a restore can be checked against it: the rows of every
// table of accounts (not the book's records about itself: SchemaSteps::housekeepingTables()) and, per card
// kind ("cari", "kasa", "banka") and currency, the sum of the cards' balances. Counts and sums from one
// snapshot of the book.
struct BookFigures
{
    std::map<QString, qint64> counts;                     // table → rows
    std::map<QString, std::map<QString, Money>> balances; // kind → currency → sum of BAKIYE

    // The tables of a book, in the order the creation script makes them.
    static const QStringList &tables();
    // Reads the figures in `tr` (a snapshot, so the statements agree with each other). Tables
    // in `known` were counted already, in the same state of the book, and are not read again.
    static BookFigures read(FbConnection &db, FbTransaction &tr, const std::map<QString, qint64> &known = {});

    qint64 count(const QString &table) const;
    qint64 cards() const;      // carkart + kaskart + bankart
    qint64 operations() const; // carislem + kasislem + banislem
    qint64 movements() const;  // carhrk + kashrk + banhrk

    bool operator==(const BookFigures &other) const;
    // One Turkish line per difference, `this` being what the backup said.
    QStringList differences(const BookFigures &actual) const;
};

// The card kinds whose balances are summed, with their tables.
struct CardTable
{
    const char *kind;  // "cari"
    const char *table; // "carkart"
};
const std::vector<CardTable> &cardTables();

// The level of a Firebird book's schema, read from the book itself: 1 is what the first
// creation script made, 3 the script with its indexes and four-decimal rates, and above that
// the schema steps the book has had (CreateScript::schemaVersion(), SchemaSteps.h).
int bookSchemaVersion(FbConnection &db, FbTransaction &tr);
// The level a book made by this program has.
int currentSchemaVersion();
