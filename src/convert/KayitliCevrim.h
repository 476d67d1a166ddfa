#pragma once

#include <QString>

class C2C2CLogic;

// What came of reading an operation's stored conversion back into the panel.
struct KayitliCevrim
{
    // False when the text was empty or could not be read: the panel holds no amount, rates or
    // result of the operation, and its owner recomputes from the stored amount.
    bool okundu = true;
    // What the user must be told (a damaged text); empty when there is nothing to tell.
    QString uyari;
};

// Fills the panel from an operation's stored meta text, its save token passed over. An operation
// written without a panel (an empty text, or the token alone) or with a damaged one has no local
// currency to give: the settings' one is taken, so the conversion method follows the accounts and
// not a missing code. A damaged text is reported, never passed over in silence.
KayitliCevrim kayitliCevrimiYukle(C2C2CLogic &panel, const QString &meta);
