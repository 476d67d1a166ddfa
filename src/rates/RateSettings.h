#pragma once

#include <QString>

// The [Rates] section of veza.ini: where the central bank's bulletin is read and whether the
// program reads it when a book is opened.
namespace RateSettings {
// [Rates] Url: today's bulletin.
QString url();
// [Rates] ArchiveUrl: the bulletin of a given day; YYYY, MM and DD in its path stand for the
// day's year, month and day.
QString archiveUrl();
// [Rates] TimeoutMs: how long one request may take, 20000.
int timeoutMs();
// [Rates] FetchAtStart: read the day's bulletin when a book is opened, off by default.
bool fetchAtStart();
void setFetchAtStart(bool on);

inline const QString kDefaultUrl = QStringLiteral("https://www.tcmb.gov.tr/kurlar/today.xml");
inline const QString kDefaultArchiveUrl =
    QStringLiteral("https://www.tcmb.gov.tr/kurlar/YYYYMM/DDMMYYYY.xml");
} // namespace RateSettings
