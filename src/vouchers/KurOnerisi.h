#pragma once

#include <QDate>

class TfC2C2C;

// The rates that follow the user, on the voucher side: a new operation's conversion panel gets
// the rate in force on the voucher's date for each rate its method needs (the side by the
// operation-code table, see proposedSide), marked as proposed; a rate the user typed is never
// replaced, a proposal that no longer fits (another currency, a date without a rate) is taken
// back. After a save the rates typed by hand are offered to be kept for that day.

// Proposes the panel's empty or still proposed rates for operation code `ikod` on `date`.
void proposeRates(TfC2C2C *panel, int ikod, const QDate &date);
// Before a save: a proposed rate older than the previous weekday of `date` (a rate of the last
// kProposalMaxAgeWeekdays weekdays; older ones are never proposed) is confirmed by the user,
// with "Hayır" under Enter; false when the user would rather look at it (the focus is then in
// that rate).
bool confirmProposedRates(TfC2C2C *panel, int ikod, const QDate &date);
// Asks (through the message service) whether the rates typed by hand that the book does not
// already hold for `date` are to be kept, and keeps them on Yes. Throws DbError.
void offerTypedRates(TfC2C2C *panel, int ikod, const QDate &date);
