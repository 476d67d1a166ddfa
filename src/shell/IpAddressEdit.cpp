/*
 * Holds an IPv4 address in a line edit. The validator rejects any keystroke that cannot lead to a
 * dotted quad. parse() turns a complete quad into a host-order 32-bit number, and dotted() turns
 * the number back into text. address() and setAddress() go through these two helpers.
 */
#include "shell/IpAddressEdit.h"

#include <QStringList>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace {

class Ipv4Validator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Empty and part-typed text such as "192.168." (last part empty) is Intermediate, so the
        // user can keep typing.
        if (input.isEmpty())
            return Intermediate;
        const QStringList parts = input.split(u'.');
        if (parts.size() > 4)
            return Invalid;
        for (const QString &p : parts) {
            if (p.size() > 3)
                return Invalid;
            for (QChar c : p)
                if (c < u'0' || c > u'9')
                    return Invalid;
            // "256" is Invalid at once, while "25" stays open because it could still become "255".
            if (!p.isEmpty() && p.toInt() > 255)
                return Invalid;
        }
        return IpAddressEdit::parse(input) ? Acceptable : Intermediate;
    }
};

} // namespace

IpAddressEdit::IpAddressEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new Ipv4Validator(this));
    setMaxLength(15);
    setPlaceholderText(u"0.0.0.0"_s);
}

std::optional<quint32> IpAddressEdit::parse(const QString &text)
{
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QString &p : parts) {
        bool ok = false;
        const uint n = p.toUInt(&ok);
        // The size check rejects forms such as "0001" that toUInt would accept.
        if (!ok || p.isEmpty() || p.size() > 3 || n > 255)
            return std::nullopt;
        value = (value << 8) | n;
    }
    return value;
}

QString IpAddressEdit::dotted(quint32 a)
{
    return u"%1.%2.%3.%4"_s.arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

std::optional<quint32> IpAddressEdit::address() const
{
    return parse(text());
}

void IpAddressEdit::setAddress(quint32 address)
{
    setText(dotted(address));
}
