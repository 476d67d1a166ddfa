#include "data/TurkishOrder.h"

using namespace Qt::StringLiterals;

namespace {

const QString kAlphabet = u"abcçdefgğhıijklmnoöpqrsştuüvwxyz"_s;

// The letter's place, Turkish case folding first (I is ı, İ is i).
char16_t weight(QChar c)
{
    if (c == u'I')
        c = u'ı';
    else if (c == u'İ')
        c = u'i';
    else
        c = c.toLower();
    if (c >= u'0' && c <= u'9')
        return char16_t(0x100 + (c.unicode() - u'0'));
    const qsizetype letter = kAlphabet.indexOf(c);
    if (letter >= 0)
        return char16_t(0x200 + letter);
    // Blanks and punctuation before digits and letters, anything else after them.
    return c.unicode() < 0x80 ? c.unicode() : char16_t(0x400 + c.unicode() % 0xF000);
}

} // namespace

int TurkishOrder::compare(QStringView a, QStringView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t wa = weight(a[i]);
        const char16_t wb = weight(b[i]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString TurkishOrder::sortKey(QStringView text)
{
    QString key(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        key[i] = QChar(weight(text[i]));
    return key;
}
