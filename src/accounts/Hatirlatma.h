#pragma once

#include "data/Money.h"

#include <QString>
#include <functional>

class ResultSet;

// The payment reminders sent as SMS from the current-account screens: the texts are composed
// here, the SMS window shows them for the user to check and send.
class Hatirlatma
{
public:
    Hatirlatma() = delete;

    // The list's reminder of an account's whole balance.
    static QString bakiyeMesaji(Money bakiye, const QString &pb);

    // The statement's reminder of the ticked movements of `list` (a statement list, newest
    // first): the ticked ones oldest first, then, when `oncekiBakiye` is on and the unticked
    // rows do not net to zero, those rows' net as the previous balance. `listeDisi` is the net of
    // the account's movements the list does not show (after its days): part of that balance too.
    static QString extreMesaji(const ResultSet &list, const QString &pb, bool oncekiBakiye,
                               Money listeDisi = Money());

    // Opens the SMS window with the recipient and message filled in and waits until the user
    // closes it. Tests put a recorder in its place with setPencere().
    using Pencere = std::function<void(const QString &telefon, const QString &mesaj)>;
    static void smsPenceresi(const QString &telefon, const QString &mesaj);
    static void setPencere(Pencere pencere); // an empty one restores the SMS window
};
