#pragma once

#include "data/Money.h"

#include <QString>
#include <vector>

// An operation whose record stands but whose movements are not what posting the record writes:
// what a save or a deletion broken on the phone may leave behind (a unit on Firebird leaves
// nothing). Such an operation is removed whole and entered again; half of it would be worse.
struct YarimIslem
{
    QString table; // carislem, kasislem, banislem
    qint64 id = 0;
    int ikod = 0;
    QString zaman;
    QString kod;
    Money tutar;
    bool hareketYok = false; // not one movement is there

    // "05.01.2013 09:07:03 Cari Tahsilat, C1, 100" — what the user needs to enter it again.
    QString tarif() const;
};

// Reads every record and movement of the book in use and returns the records whose movements
// are missing or differ (in account, side or amount) from what posting the record writes.
// Records of a code the program does not know are left alone. Throws DbError.
std::vector<YarimIslem> yarimIslemleriBul();

// Removes one, inside the caller's unit: its record, then its rows (the balances following).
void yarimIslemiKaldir(const YarimIslem &islem);
