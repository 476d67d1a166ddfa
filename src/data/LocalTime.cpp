/*
 * Sets TZ to the system zone file unless TZ is already set or that file is missing.
 */
#include "data/LocalTime.h"

#include <QFileInfo>
#include <QtGlobal>

using namespace Qt::StringLiterals;

void pinLocalTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(u"/etc/localtime"_s))
        return;
    qputenv("TZ", ":/etc/localtime");
}
