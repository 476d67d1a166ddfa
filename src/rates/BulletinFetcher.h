#pragma once

#include "rates/Bulletin.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// What one fetch brought: the bulletin, or a Turkish reason why there is none.
struct BulletinFetch
{
    bool ok = false;
    bool cancelled = false;
    Bulletin bulletin;
    QString error;
    QString url; // the address read last
};

// Reads the central bank's bulletin over HTTP(S) without blocking the caller: today's from the
// [Rates] Url address, or the one in force on a chosen day from the archive (a weekend or a
// holiday has none, so the days before it are tried, up to two weeks back). Every request is
// bounded by the time-out; a page that is not a bulletin, a "not found", a time-out or no
// network gives a reason and no bulletin.
class BulletinFetcher : public QObject
{
    Q_OBJECT
public:
    explicit BulletinFetcher(QObject *parent = nullptr);
    ~BulletinFetcher() override;

    // Addresses and time-out come from veza.ini unless set here.
    void setUrls(const QString &todayUrl, const QString &archivePattern);
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // How many days before the chosen one are tried when the archive has no bulletin for it.
    void setMaxDaysBack(int days) { m_maxDaysBack = days; }

    // Today's bulletin when `date` is not valid or is today; else the archive's for `date`.
    void start(const QDate &date = {});
    void cancel();
    bool isRunning() const { return !m_reply.isNull(); }
    const BulletinFetch &result() const { return m_result; }

    // The same, waiting for the answer in a local event loop (veza-admin).
    static BulletinFetch fetch(const QDate &date = {});

    // The archive address of a day: YYYY, MM and DD in the pattern's path replaced.
    static QUrl archiveUrlFor(const QString &pattern, const QDate &date);

signals:
    void progress(const QString &text);
    void finished();

private:
    void request(const QUrl &url);
    void replied();
    void finish(const QString &error = {});

    QNetworkAccessManager *m_nam = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QString m_todayUrl, m_archive;
    int m_timeoutMs;
    int m_maxDaysBack = 14;
    QDate m_wanted; // the day asked for (invalid: today's bulletin)
    QDate m_trying; // the archive day being asked
    bool m_timedOut = false;
    bool m_tooBig = false;
    bool m_cancelled = false;
    BulletinFetch m_result;
};
