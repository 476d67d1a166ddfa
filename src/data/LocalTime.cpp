#include "data/LocalTime.h"

#include <QFileInfo>
#include <QtGlobal>

void pinLocalTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
}
