#include "data/FbCodec.h"

#include "data/DbError.h"

#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *kCodePage = "windows-1254";

bool isC1Control(char32_t c)
{
    return c >= 0x80 && c <= 0x9F;
}

// One code point at `i` (a surrogate pair counts as one); advances i.
QString codePointAt(const QString &text, qsizetype &i)
{
    const qsizetype start = i;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        i += 2;
    else
        i += 1;
    return text.mid(start, i - start);
}

bool storable(const QString &codePoint)
{
    if (codePoint.size() == 1 && isC1Control(codePoint[0].unicode()))
        return false;
    QStringEncoder encoder(kCodePage);
    const QByteArray bytes = encoder(codePoint);
    return !encoder.hasError();
}

QString describe(const QString &codePoint)
{
    const char32_t c = codePoint.size() == 2 ? QChar::surrogateToUcs4(codePoint[0], codePoint[1])
                                             : char32_t(codePoint[0].unicode());
    const QString hex = QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0');
    if (isC1Control(c) || c < 0x20)
        return u"U+"_s + hex;
    return u'"' + codePoint + u"\" (U+"_s + hex + u')';
}

} // namespace

QString FbCodec::firstUnstorable(const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const QString cp = codePointAt(text, i);
        if (!storable(cp))
            return cp;
    }
    return {};
}

QByteArray FbCodec::encode(const QString &text)
{
    // Plain ASCII is the same bytes in the code page; most SQL text is nothing else.
    bool ascii = true;
    for (QChar ch : text) {
        if (ch.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toLatin1();
    QStringEncoder encoder(kCodePage);
    QByteArray bytes = encoder(text);
    bool bad = encoder.hasError();
    if (!bad) {
        for (QChar ch : text) {
            if (isC1Control(ch.unicode())) {
                bad = true;
                break;
            }
        }
    }
    if (bad) {
        const QString cp = firstUnstorable(text);
        throw DbError(u"Metin, Türkçe Windows kod sayfasında (WIN1254) bulunmayan karakterler "
                      "içeriyor: %1. Bu karakteri çıkarıp yeniden deneyiniz."_s.arg(
                          cp.isEmpty() ? u"?"_s : describe(cp)));
    }
    return bytes;
}

namespace {

// The code page has one character per byte: what the decoder makes of each byte, found once.
// Opening a decoder costs far more than decoding a short value, and a statement decodes a few
// values for every row. A byte that does not come out as exactly one UTF-16 unit (0 marks
// that) sends its text to the decoder itself.
struct DecodeTable
{
    char16_t unit[256] = {};
    DecodeTable()
    {
        for (int b = 0; b < 256; ++b) {
            QStringDecoder decoder(kCodePage);
            const char byte = char(b);
            const QString one = decoder(QByteArrayView(&byte, 1));
            unit[b] = one.size() == 1 && !decoder.hasError() && one[0].unicode() != 0 ? one[0].unicode() : 0;
        }
    }
};

} // namespace

QString FbCodec::decode(const char *data, qsizetype size)
{
    static const DecodeTable table;
    QString text(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b == 0) {
            out[i] = 0;
            continue;
        }
        const char16_t u = table.unit[b];
        if (u == 0) {
            QStringDecoder decoder(kCodePage);
            return decoder(QByteArrayView(data, size));
        }
        out[i] = u;
    }
    return text;
}
