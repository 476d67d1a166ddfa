/*
 * Reads the emulator's command line into PhoneOptions and converts Fault to and from its text
 * form. parsePhoneOptions() takes name/value pairs from arguments[1] on, checks each value with
 * small helpers, and stops at the first bad one with a message in error. After the loop it checks
 * that the two ports differ and fills in a default data folder. Fault::text() gives back a string
 * that Fault::parse() accepts for the same kind.
 */
#include "PhoneOptions.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

std::optional<Fault> Fault::parse(const QString &text)
{
    Fault f;
    // Names must match exactly, so case or surrounding blanks make parse fail.
    if (text == "none"_L1)
        f.kind = Kind::None;
    else if (text == "no-greeting"_L1)
        f.kind = Kind::NoGreeting;
    else if (text == "close-after-greeting"_L1)
        f.kind = Kind::CloseAfterGreeting;
    else if (text == "close-mid-answer"_L1)
        f.kind = Kind::CloseMidAnswer;
    else if (text == "garbage"_L1)
        f.kind = Kind::Garbage;
    else if (text.startsWith("delay:"_L1)) {
        bool ok = false;
        // "delay:250" gives Delay with 250 ms; "delay:", "delay:x" and "delay:-1" give nothing.
        const int ms = text.mid(6).toInt(&ok);
        if (!ok || ms < 0)
            return std::nullopt;
        f.kind = Kind::Delay;
        f.delayMs = ms;
    } else
        return std::nullopt;
    return f;
}

QString Fault::text() const
{
    switch (kind) {
    case Kind::None:
        return u"none"_s;
    case Kind::NoGreeting:
        return u"no-greeting"_s;
    case Kind::CloseAfterGreeting:
        return u"close-after-greeting"_s;
    case Kind::CloseMidAnswer:
        return u"close-mid-answer"_s;
    case Kind::Delay:
        return u"delay:"_s + QString::number(delayMs);
    case Kind::Garbage:
        return u"garbage"_s;
    }
    // Reached only for a kind value outside the enum.
    return {};
}

QString phoneUsage()
{
    return u"Kullanım: veza-phone [--data KLASÖR] [--port 8080] [--sms-port 8081] [--listen 127.0.0.1]\n"
           "                  [--version V:1.19] [--idle-timeout MS]\n"
           "                  [--fault "
           "none|no-greeting|close-after-greeting|close-mid-answer|delay:MS|garbage]\n"
           "                  [--fault-after N] [--sms-fault ARIZA] [--write-answer ok|empty]"_s;
}

namespace {

bool parsePort(const QString &text, quint16 *port)
{
    bool ok = false;
    // Signs and non-digits make toUInt fail; 0 passes, which lets the server pick a free port.
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    *port = quint16(value);
    return true;
}

bool parseCount(const QString &text, int *value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    // Zero is a valid count; only non-numbers and negatives fail.
    if (!ok || v < 0)
        return false;
    *value = v;
    return true;
}

// The version travels as one field of the greeting, which the desktop splits at ";", blanks
// and control characters and reads quoted fields of; any of those would shift the fields.
bool isValidVersion(const QString &version)
{
    if (version.isEmpty())
        return false;
    for (const QChar c : version)
        if (c == u';' || c == u'"' || c.unicode() <= 32)
            return false;
    return true;
}

} // namespace

std::optional<PhoneOptions> parsePhoneOptions(const QStringList &arguments, QString *error)
{
    PhoneOptions o;
    const auto fail = [error](const QString &message) {
        *error = message;
        return std::optional<PhoneOptions>();
    };
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &name = arguments.at(i);
        // Every option takes a value, so a name in the last position fails; the value itself is
        // skipped through ++i.
        if (i + 1 >= arguments.size())
            return fail(u"Seçeneğin değeri eksik: "_s + name);
        const QString value = arguments.at(++i);
        if (name == "--data"_L1) {
            o.dataDir = value;
        } else if (name == "--port"_L1) {
            if (!parsePort(value, &o.sqlPort))
                return fail(u"Geçersiz port: "_s + value);
        } else if (name == "--sms-port"_L1) {
            if (!parsePort(value, &o.smsPort))
                return fail(u"Geçersiz SMS portu: "_s + value);
        } else if (name == "--listen"_L1) {
            if (!o.listenAddress.setAddress(value))
                return fail(u"Geçersiz dinleme adresi: "_s + value);
        } else if (name == "--version"_L1) {
            if (!isValidVersion(value))
                return fail(u"Sürüm metni boş olamaz; \";\", tırnak ve boşluk içeremez: "_s + value);
            o.version = value;
        } else if (name == "--fault"_L1) {
            const auto f = Fault::parse(value);
            if (!f)
                return fail(u"Bilinmeyen arıza türü: "_s + value);
            o.fault = *f;
        } else if (name == "--sms-fault"_L1) {
            const auto f = Fault::parse(value);
            if (!f)
                return fail(u"Bilinmeyen arıza türü: "_s + value);
            o.smsFault = *f;
        } else if (name == "--fault-after"_L1) {
            if (!parseCount(value, &o.faultAfter))
                return fail(u"Geçersiz bağlantı sayısı: "_s + value);
        } else if (name == "--write-answer"_L1) {
            if (value == "ok"_L1)
                o.writeAnswer = "OK";
            else if (value == "empty"_L1)
                o.writeAnswer = QByteArray();
            else
                return fail(u"Geçersiz yazma cevabı (ok ya da empty olmalı): "_s + value);
        } else if (name == "--idle-timeout"_L1) {
            // The timeout must be a positive number of milliseconds, so zero is rejected even
            // though parseCount accepts it.
            if (!parseCount(value, &o.idleTimeoutMs) || o.idleTimeoutMs == 0)
                return fail(u"Geçersiz bekleme süresi: "_s + value);
        } else {
            // The message for an unknown option carries the usage text on its next line.
            return fail(u"Bilinmeyen seçenek: "_s + name + u'\n' + phoneUsage());
        }
    }
    // Skipped when the SQL port is 0, so both ports may be 0 and each is then picked by the
    // system.
    if (o.sqlPort != 0 && o.sqlPort == o.smsPort)
        return fail(u"SQL ve SMS portları farklı olmalı."_s);
    if (o.dataDir.isEmpty())
        o.dataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/veza-phone"_s;
    return o;
}
