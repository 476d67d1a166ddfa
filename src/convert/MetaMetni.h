#pragma once

#include <QString>

// An operation's meta text holds two things: the conversion of the voucher's currency panel (its
// members, docs/meta-text.md) and the operation's save token, a member of its own ("kimlik"). The
// token is made when the user first saves the operation and stays with it for life: an insert
// whose answer was lost is looked up by it, and nothing else. A text holding only the token is an
// operation without a conversion.
struct MetaMetni
{
    QString cevrim; // the conversion text without the token; empty when there is no conversion
    QString jeton;  // the save token; empty when the text holds none (or one not of our form)
};

// The member's name; stored data: never change it.
inline constexpr char kJetonAnahtari[] = "kimlik";

// Splits a stored meta text. A text that is not a JSON object is all conversion (its readers
// report it as damaged), without a token.
MetaMetni metaMetniOku(const QString &meta);

// The text to store: `cevrim` (empty for none) with `jeton` as its last member, a token it held
// before replaced. Without a token, or with a conversion text that is not a JSON object (which can
// hold no member), the conversion text as it is.
QString metaMetniYaz(const QString &cevrim, const QString &jeton);

// A fresh token: 128 random bits as 32 lowercase hexadecimal digits.
QString yeniJeton();

// Whether `jeton` has the form yeniJeton() gives.
bool jetonBicimi(const QString &jeton);

// The part of a SQL LIKE pattern that finds `jeton` in a meta column (jetonBicimi must hold:
// the digits need no escape).
QString jetonDeseni(const QString &jeton);
