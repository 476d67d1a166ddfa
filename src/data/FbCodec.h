#pragma once

#include <QByteArray>
#include <QString>

// The one place where text crosses between the program (Unicode) and the database's
// Turkish Windows code page. Everything sent to the engine — SQL text, user names,
// passwords — and every text read back goes through here.
class FbCodec
{
public:
    FbCodec() = delete;

    // Strict: a character the code page cannot hold raises DbError naming it, so nothing is
    // stored as garbage. The C1 control characters are refused too: the code page leaves
    // their bytes (0x81, 0x8D …) undefined and the engine would store them unchecked.
    static QByteArray encode(const QString &text);
    static QString decode(const char *data, qsizetype size);
    static QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

    // The first character of text that cannot be stored, or an empty string.
    static QString firstUnstorable(const QString &text);
};
