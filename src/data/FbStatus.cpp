#include "data/FbStatus.h"

#include "data/FbClient.h"

#include <QStringDecoder>
#include <iberror.h>

using namespace Qt::StringLiterals;

using namespace Firebird;

FbStatus::FbStatus() : m_status(FbClient::master()->getStatus()), m_wrapper(m_status) {}

FbStatus::~FbStatus()
{
    m_status->dispose();
}

bool FbStatus::failed() const
{
    return (const_cast<CheckStatusWrapper &>(m_wrapper).getState() & IStatus::STATE_ERRORS) != 0;
}

long FbStatus::gdsCode() const
{
    if (!failed())
        return 0;
    const intptr_t *v = const_cast<CheckStatusWrapper &>(m_wrapper).getErrors();
    return v[0] == isc_arg_gds ? long(v[1]) : 0;
}

bool FbStatus::hasCode(long code) const
{
    if (!failed())
        return false;
    const intptr_t *v = const_cast<CheckStatusWrapper &>(m_wrapper).getErrors();
    while (*v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds && v[1] == code)
            return true;
        v += kind == isc_arg_cstring ? 3 : 2; // a counted string has a length and a pointer
    }
    return false;
}

void FbStatus::check()
{
    if (failed())
        throw error();
}

DbError FbStatus::error() const
{
    auto &w = const_cast<CheckStatusWrapper &>(m_wrapper);
    const intptr_t *vector = w.getErrors();

    char buffer[4096];
    FbClient::util()->formatStatus(buffer, sizeof buffer, &w);
    // Object names arrive as UTF-8 metadata; values in the connection's code page.
    QByteArray raw(buffer);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(raw);
    if (utf8.hasError())
        text = QStringDecoder("windows-1254")(raw);
    text = text.trimmed();
    // The engine speaks English; the user is first told in Turkish what happened, the engine's
    // own words follow for whoever has to look into it.
    const QString lead = turkishLead();
    if (!lead.isEmpty())
        text = lead + u"\r\n"_s + text;

    const int sqlCode = int(isc_sqlcode(vector));
    char state[FB_SQLSTATE_SIZE] = {};
    fb_sqlstate(state, vector);
    return DbError(text, sqlCode, gdsCode(), QString::fromLatin1(state));
}

QString FbStatus::turkishLead() const
{
    // A value longer than its column, or a search value longer than any key of the index.
    if (hasCode(isc_string_truncation) || hasCode(isc_keytoobig))
        return u"Metin, veritabanındaki alanın alabileceğinden uzun; kısaltıp yeniden deneyiniz. "
               "Hiçbir şey kaydedilmedi."_s;
    // "İptal" while the server worked on a statement: the engine undid the statement.
    if (hasCode(isc_cancelled))
        return u"İstek iptal edildi; iptal edilen istek veritabanına işlenmedi."_s;
    if (hasCode(isc_read_only_database) || hasCode(isc_read_only_trans))
        return u"Veritabanı salt okunur; değişiklik kaydedilemez."_s;
    if (isConnectionLost(gdsCode()) || hasCode(isc_network_error) || hasCode(isc_net_read_err) ||
        hasCode(isc_net_write_err) || hasCode(isc_conn_lost) || hasCode(isc_lost_db_connection) ||
        hasCode(isc_connect_reject) || hasCode(isc_unavailable) || hasCode(isc_att_shutdown) ||
        hasCode(isc_shutdown))
        return u"Veritabanı sunucusuyla bağlantı kurulamadı ya da kesildi; son işlem "
               "kaydedilmedi. Sunucunun çalıştığını kontrol edip yeniden deneyiniz."_s;
    return {};
}

bool isConnectionLost(long gdsCode)
{
    switch (gdsCode) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_conn_lost:
    case isc_lost_db_connection:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_bad_db_handle:
        return true;
    default:
        return false;
    }
}
