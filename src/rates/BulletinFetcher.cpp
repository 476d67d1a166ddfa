/*
 * Drives one bulletin download at a time on Qt's network manager. start() resets the result and
 * picks today's address or the archive address. request() sends a GET with a user agent, a
 * redirect limit, a size guard and a deadline timer. replied() turns the finished reply into a
 * BulletinFetch, stepping one archive day back on each 404 until the day limit is reached. The
 * flags for time-out, size and cancel are set before the reply is aborted, so replied() can tell
 * why it ended. finish() is the single exit; it emits finished(), and fetch() waits for that
 * signal in a local event loop.
 */
#include "rates/BulletinFetcher.h"

#include "rates/RateSettings.h"
#include "version.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

namespace {

// Only http and https addresses with a host pass; a relative address or any other scheme is
// refused before any request is sent.
bool webAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s) &&
           !url.host().isEmpty();
}

} // namespace

BulletinFetcher::BulletinFetcher(QObject *parent)
    : QObject(parent), m_nam(new QNetworkAccessManager(this)), m_todayUrl(RateSettings::url()),
      m_archive(RateSettings::archiveUrl()), m_timeoutMs(RateSettings::timeoutMs())
{
    // The handler marks the time-out before aborting, so replied() reports the time-out and not
    // the abort's network error.
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
}

// The reply is disconnected first, so its finished signal cannot reach replied() on an object
// being destroyed.
BulletinFetcher::~BulletinFetcher()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void BulletinFetcher::setUrls(const QString &todayUrl, const QString &archivePattern)
{
    m_todayUrl = todayUrl;
    m_archive = archivePattern;
}

QUrl BulletinFetcher::archiveUrlFor(const QString &pattern, const QDate &date)
{
    QUrl url(pattern);
    // Only the path carries the day: a host name keeps its letters.
    QString path = url.path();
    // YYYY is replaced first; the replacements are digits only, so a later replacement never
    // changes an earlier one, though any other MM or DD in the path is replaced too.
    path.replace(u"YYYY"_s, date.toString(u"yyyy"_s));
    path.replace(u"MM"_s, date.toString(u"MM"_s));
    path.replace(u"DD"_s, date.toString(u"dd"_s));
    url.setPath(path);
    return url;
}

void BulletinFetcher::start(const QDate &date)
{
    cancel();
    m_result = BulletinFetch{};
    m_cancelled = false;
    const QDate today = QDate::currentDate();
    // A future day fails at once and finished() is emitted inside start(), a case fetch() covers
    // with its done flag.
    if (date.isValid() && date > today) {
        finish(u"İleri bir tarihin kur bülteni olmaz (%1)."_s.arg(date.toString(u"dd.MM.yyyy"_s)));
        return;
    }
    // Today asked by date uses today's address, so m_wanted stays invalid and no day-by-day
    // fallback follows.
    m_wanted = date.isValid() && date != today ? date : QDate();
    m_trying = m_wanted;
    const QUrl url = m_wanted.isValid() ? archiveUrlFor(m_archive, m_wanted) : QUrl(m_todayUrl);
    request(url);
}

void BulletinFetcher::cancel()
{
    if (!m_reply)
        return;
    m_cancelled = true;
    m_reply->abort();
}

void BulletinFetcher::request(const QUrl &url)
{
    // The address is recorded before it is checked, so every message, including this error, names
    // it.
    m_result.url = url.toString();
    if (!webAddress(url)) {
        finish(u"Kur bülteninin adresi geçersiz (veza.ini, [Rates]): %1"_s.arg(m_result.url));
        return;
    }
    emit progress(u"Kur bülteni okunuyor: %1"_s.arg(m_result.url));
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::UserAgentHeader,
                  QStringLiteral("VEZA/") + QString::fromUtf8(kVezaVersion));
    req.setMaximumRedirectsAllowed(5);
    // The per-request flags are reset here because the 404 fallback calls request() again for the
    // same fetch.
    m_timedOut = false;
    m_tooBig = false;
    QNetworkReply *reply = m_nam->get(req);
    m_reply = reply;
    // Once more than the limit has arrived the download is aborted; the flag lets replied() report
    // the size instead of the abort.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (received > kBulletinMaxBytes) {
            m_tooBig = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, &BulletinFetcher::replied);
    m_deadline.start(m_timeoutMs);
}

void BulletinFetcher::replied()
{
    // m_reply is cleared first, so isRunning() turns false and a repeated finished signal finds
    // nothing left to do.
    m_deadline.stop();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    const QString where = m_result.url;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    // Cancel, time-out and size are checked before the status, since each of those aborts also
    // shows as a network error.
    if (m_cancelled) {
        m_result.cancelled = true;
        finish(u"Kur bülteninin okunması iptal edildi."_s);
        return;
    }
    if (m_timedOut) {
        finish(u"Kur bülteni alınamadı: sunucu %1 saniye içinde cevap vermedi (%2)."_s.arg(
            QString::number(m_timeoutMs / 1000.0, 'f', m_timeoutMs % 1000 ? 1 : 0), where));
        return;
    }
    if (m_tooBig) {
        finish(u"Gelen sayfa bir kur bülteni değil: çok büyük (%1)."_s.arg(where));
        return;
    }
    if (status == 404) {
        // With m_maxDaysBack 14, each 404 steps one day back until wanted minus 14 has been tried:
        // fifteen requests at most, the wanted day included.
        if (m_wanted.isValid() && m_trying > m_wanted.addDays(-m_maxDaysBack)) {
            // No bulletin on weekends and holidays: the one before is in force.
            m_trying = m_trying.addDays(-1);
            request(archiveUrlFor(m_archive, m_trying));
            return;
        }
        if (m_wanted.isValid())
            finish(u"%1 tarihinde ve önceki %2 günde yayımlanmış bir kur bülteni bulunamadı (%3)."_s.arg(
                m_wanted.toString(u"dd.MM.yyyy"_s), QString::number(m_maxDaysBack), where));
        else
            finish(u"Kur bülteni bulunamadı (%1)."_s.arg(where));
        return;
    }
    // Status 0 with an error means no HTTP answer came at all; an error that has a status goes on
    // to the status check.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        finish(u"Kur bülteni alınamadı: sunucuya ulaşılamadı (%1): %2. İnternet bağlantınızı ve "
               "veza.ini'deki [Rates] adresini kontrol edin."_s.arg(where, reply->errorString()));
        return;
    }
    if (status != 200) {
        finish(u"Kur bülteni alınamadı: sunucu %1 hatası verdi (%2)."_s.arg(QString::number(status), where));
        return;
    }
    QString error;
    // Reads at most one byte past the limit, so parseBulletin's own size check still refuses an
    // answer the progress guard let through.
    std::optional<Bulletin> b = parseBulletin(reply->read(kBulletinMaxBytes + 1), &error);
    if (!b) {
        finish(error + u" ("_s + where + u')');
        return;
    }
    // An answer dated after the asked day is refused; an earlier one is accepted as the bulletin
    // then in force.
    if (m_wanted.isValid() && b->date > m_wanted) {
        finish(u"Gelen bültenin tarihi (%1) istenen tarihten (%2) sonra; kaydedilmedi (%3)."_s.arg(
            b->date.toString(u"dd.MM.yyyy"_s), m_wanted.toString(u"dd.MM.yyyy"_s), where));
        return;
    }
    m_result.bulletin = std::move(*b);
    m_result.ok = true;
    finish();
}

// An empty error leaves ok as replied() set it; any error clears ok.
void BulletinFetcher::finish(const QString &error)
{
    m_result.error = error;
    if (!error.isEmpty())
        m_result.ok = false;
    emit finished();
}

// Uses the fetcher's default settings. done covers a finish() inside start(), which would
// otherwise leave exec() waiting for a signal that was already sent.
BulletinFetch BulletinFetcher::fetch(const QDate &date)
{
    BulletinFetcher f;
    QEventLoop loop;
    bool done = false;
    connect(&f, &BulletinFetcher::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    f.start(date);
    if (!done)
        loop.exec();
    return f.result();
}
