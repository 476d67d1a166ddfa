#pragma once

#include "backup/BookFigures.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// "manifest.json" of a backup file: what the backup holds and where it came from, so that a
// restore can be checked and the user can see what he is about to bring back.
//
//   {"format": "VEZA-YEDEK", "formatVersion": 1, "program": "1.19c",
//    "kind": "firebird" | "phone", "schema": 2, "created": "2026-12-13T15:30:12",
//    "origin": "elle" | "otomatik" | "komut", "owner": "…", "book": "…", "bookKey": "…",
//    "counts": {"pb": 4, …, "carhrk": 1200, …},
//    "balances": {"cari": {"TL": "1234.5", "USD": "-80"}, "kasa": {…}, "banka": {…}},
//    "data": {"entry": "veza.fbk", "bytes": 123456, "sha256": "…"}}
//
// Counts are numbers; sums are exact texts ("." decimal point). A phone backup's data are its
// tables ("telefon/<table>.json"); "data" then names no single entry.
struct BackupManifest
{
    enum class Kind { Firebird, Phone };
    enum class Origin { Manual, Automatic, Command };

    static constexpr int kFormatVersion = 1;

    int formatVersion = kFormatVersion;
    QString program; // the program's version that made it
    Kind kind = Kind::Firebird;
    int schema = 1;
    QDateTime created;
    Origin origin = Origin::Manual;
    QString owner;
    QString book;    // BookRef::display() of the book backed up
    QString bookKey; // BookRef::key()
    BookFigures figures;
    QString dataEntry;     // "veza.fbk" for a Firebird book
    qint64 dataBytes = 0;  // its uncompressed length
    QByteArray dataSha256; // hex

    QByteArray toJson() const;
    // Throws BackupFileError (Turkish) when the text is not a manifest of this program.
    static BackupManifest fromJson(const QByteArray &json);

    static QString originName(Origin origin); // "elle", "otomatik", "komut"
    // What the user is asked to confirm: date, owner, counts.
    QString summary() const;
};
