#pragma once

#include <QString>

// Fills a new VEZA database with a book of a given shape, fast (prepared statements, one
// transaction): customers with their debit and credit notes and the movement rows those wrote,
// balances that match the movements. Every row is what the program itself would have written.
struct BookShape
{
    int customers = 1000;
    int movements = 100000; // rows in carhrk, one debit or credit note each
    int hotMovements = 0;   // of those, how many belong to the first customer ("C0000")
    quint32 seed = 1;
    // Of the movements, how many (the last ones) are collections and payments through the cash
    // boxes and the bank accounts, with their cash or bank rows. With any, every twentieth
    // customer keeps US dollars (and pays into the USD box and bank), the book gets bank
    // accounts and two years of daily rates.
    int collections = 0;
};

class BookBuilder
{
public:
    // Creates the database at path (the creation script, as the program does) and fills it.
    static void build(const QString &path, const BookShape &shape);
    static QString customerCode(int index); // "C0000" …
    // Drops the lookup indexes the creation script adds, for the before/after measurement.
    static void dropIndexes(const QString &path);
};
