#pragma once

#include "rates/RateBook.h"

// Which of the day's two rates a voucher proposes for a currency, by the operation-code table:
// the code's own side (buying when foreign money comes in — collections, deposits, debit
// notes —, selling when it goes out — payments, withdrawals, credit notes); for a transfer or
// a cash exchange (Isleyis::Virman) the buying rate of the currency given (the panel's "from")
// and the selling rate of the currency taken ("to").
KurYonu proposedSide(int ikod, bool fromSide);

// A rate a voucher proposes: the value for its side and the day it was kept for.
struct ProposedRate
{
    QString code;
    KurYonu side = KurYonu::Alis;
    Money value;
    QDate date; // the day of the rate in force, on or before the voucher's date
};

// A rate older than this many weekdays before the operation's date is never proposed: the
// business has not kept the currency's rates lately (a new book holds only the samples of 2012),
// and a hurried save would post at a rate nobody looked at.
inline constexpr int kProposalMaxAgeWeekdays = 7;

// The rate in force on `date` for the currency the panel converts from (fromSide) or to, on the
// side the operation code calls for; nothing when the book knows none or only one older than
// kProposalMaxAgeWeekdays weekdays before `date`, for an unknown code, or for the local
// currency (which has no rate).
std::optional<ProposedRate> proposeRate(int ikod, const QString &code, bool fromSide, const QDate &date,
                                        const QString &local);

// "alış" or "satış".
QString kurYonuAdi(KurYonu side);
