/*
 * Reads the [Rates] keys of the INI file at settingsPath(), opening it anew on every call. A key
 * that is missing or blank after trimming gets its default. Only the start-up fetch switch is
 * written, through VezaSettings::forWriting().
 */
#include "rates/RateSettings.h"

#include "data/DM.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace RateSettings {

static QString value(const QString &key, const QString &fallback)
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    const QString v = s.value(key, fallback).toString().trimmed();
    return v.isEmpty() ? fallback : v;
}

QString url()
{
    return value(u"Rates/Url"_s, kDefaultUrl);
}

QString archiveUrl()
{
    return value(u"Rates/ArchiveUrl"_s, kDefaultArchiveUrl);
}

int timeoutMs()
{
    bool ok = false;
    const int v = value(u"Rates/TimeoutMs"_s, u"20000"_s).toInt(&ok);
    // A value that is not a number, or is zero or negative, falls back to 20000 ms.
    return ok && v > 0 ? v : 20000;
}

bool fetchAtStart()
{
    // Only "true", "1" or "evet", in any case, turn the fetch on; any other text leaves it off.
    const QString v = value(u"Rates/FetchAtStart"_s, u"false"_s).toLower();
    return v == u"true"_s || v == u"1"_s || v == u"evet"_s;
}

void setFetchAtStart(bool on)
{
    const auto s = VezaSettings::forWriting();
    s->setValue(u"Rates/FetchAtStart"_s, on);
}

} // namespace RateSettings
