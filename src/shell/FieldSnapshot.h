#pragma once

#include <QStringList>

class QWidget;

// What the fields of a screen hold, to tell whether the user changed anything since the screen
// was filled: the texts of line edits, drop-downs, date and time fields and memos, and the
// states of tick boxes under a widget, in a fixed order. Read-only line edits are left out:
// the program fills them (balances, converted amounts, names of chosen accounts).
class FieldSnapshot
{
public:
    FieldSnapshot() = delete;

    static QStringList take(const QWidget *root);
    // A widget with this property true is no data (a tick box that only shows the passwords).
    static const char *const kNotData;
    // A screen opened to look at: every field under `root` shows its value and takes no edit
    // (line edits, memos, date and time fields read-only; drop-downs and tick boxes disabled).
    static void makeReadOnly(QWidget *root);
};
