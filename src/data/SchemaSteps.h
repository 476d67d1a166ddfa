#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class FbConnection;
class FbTransaction;

// A change that a later version of the program makes to a Firebird book: new tables with their
// indexes and seed rows. The original tables keep their columns; what a card, the owner or an
// operation gains goes into a table of its own, keyed by code or id, so a phone book keeps the
// same shape. create-db applies every step to a new book, upgrade-db the missing ones to an
// older book, and each applied step leaves a row (its version, title, time) in SEMASURUM.
struct SchemaStep
{
    int version = 0;
    QString title; // Turkish, for upgrade-db's report and the book's record: "Yedek kaydı"
    // Schema statements (CREATE TABLE, CREATE INDEX, CREATE DOMAIN, CREATE SEQUENCE, ALTER TABLE
    // … ADD …). Each commits on its own — the engine needs a table committed before rows go
    // in — and one whose object is there already is skipped, so a step that broke off half-way
    // is finished by the next run.
    QStringList ddl;
    // Rows the step's tables start with; they commit together with the step's version row.
    QStringList seed;
    // Tables of the step that hold records about the book (its backups), not the accounts: they
    // stay out of a backup's counts and a phone book has none. A table of account data is not
    // listed here and joins BookFigures::tables() instead.
    QStringList housekeeping;
};

namespace SchemaSteps {

// The version a book has before any step: the creation script with its lookup indexes and
// four-decimal rates (CreateScript::schemaVersion() reads levels 1 to 3 from what a book holds).
constexpr int kBaseVersion = 3;

// Every step, in the order of their versions (each one above the previous, the first above
// kBaseVersion).
const std::vector<SchemaStep> &all();
// The version of a book this program makes: the last step's.
int latest();

// The table of applied steps, made by the first step a book gets.
const QString &versionTableStatement();
// SEMASURUM and every step's housekeeping tables, lower case.
QStringList housekeepingTables();

// Whether the book has a table (the name without regard to case).
bool hasTable(FbConnection &db, FbTransaction &tr, const QString &table);
// The highest version recorded in SEMASURUM; 0 when the book has no such table.
int storedVersion(FbConnection &db, FbTransaction &tr);
// Whether the book has had the step of `version` applied.
bool has(FbConnection &db, FbTransaction &tr, int version);

// Applies, in order, every step above the book's recorded version (kBaseVersion when none is
// recorded); the caller has brought the book to kBaseVersion. Returns one line per step applied:
// "4: Yedek kaydı". Throws DbError; the steps applied before the failing one stay.
QStringList apply(FbConnection &db);

// The object a schema statement makes ("TABLE YEDEKKAYIT", "INDEX IX_…", "COLUMN T.C"), or
// an empty text for a statement the runner cannot tell is done already: such a statement is
// refused in a step.
QString objectOf(const QString &ddl);

} // namespace SchemaSteps
