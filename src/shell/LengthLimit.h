#pragma once

#include <QString>

class QLineEdit;

// Text fields that take at most what their column holds (the creation script's length) and say
// so as the user types: the tooltip names the limit, and reaching it puts a note on the status
// line. The table helper refuses a longer value in any case; this keeps the user from typing one.
class LengthLimit
{
public:
    LengthLimit() = delete;

    // `caption` names the field in the note ("Cari Hesap Adı"). A field whose characters are not
    // shown (a password) is not cut at the limit, where the user could not see it: it says the
    // limit, and saving a longer value is refused.
    static void apply(QLineEdit *field, const QString &table, const QString &column, const QString &caption);
    // Puts a stored value into a limited field. One longer than the limit (written by another
    // program) is shown whole rather than cut: saving it is refused with a message, so the user
    // shortens it knowingly.
    static void setText(QLineEdit *field, const QString &text);
    // A tighter limit for a field whose text is stored with something before it elsewhere (a
    // collection's description goes to the cash box's row after the account's name). Text it
    // already holds is not cut.
    static void narrow(QLineEdit *field, int limit);
    // The field's limit, 0 when it has none.
    static int limitOf(const QLineEdit *field);
};
