#include "backup/FbService.h"

#include "data/FbClient.h"
#include "data/FbStatus.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <ibase.h>

using namespace Qt::StringLiterals;

using namespace Firebird;

namespace {

std::atomic<bool> g_embeddedActionRan{false};

// The answer of one query holds at most this much; a piece of the stream is a little less.
constexpr int kAnswerSize = 64 * 1024 - 64;
// A piece of a restore's input travels in the query's send items, whose length is 16 bits.
constexpr qsizetype kMaxPiece = 60 * 1024;

quint32 vax(const char *p, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

// Waits up to a second for the service before answering, so that a cancel is seen soon.
QByteArray timeoutItem()
{
    QByteArray send;
    send += char(isc_info_svc_timeout);
    send += char(4);
    send += char(0);
    send += char(1);
    send += char(0);
    send += char(0);
    send += char(0);
    return send;
}

void throwIfCancelled(const std::atomic<bool> *cancel)
{
    if (cancel && cancel->load())
        throw BackupCancelled();
}

DbError serviceError(const QString &what, const QStringList &lines)
{
    QString text = what;
    if (!lines.isEmpty())
        text += u"\r\n"_s + lines.join(u"\r\n"_s);
    return DbError(text);
}

} // namespace

FbService::FbService() = default;

FbService::~FbService()
{
    detach();
}

QString FbService::managerName(const QString &host)
{
    return host.isEmpty() ? u"service_mgr"_s : host + u":service_mgr"_s;
}

void FbService::attach(const QString &host, const QString &user, const QString &password)
{
    detach();
    FbStatus st;
    IXpbBuilder *spb = FbClient::util()->getXpbBuilder(st.get(), IXpbBuilder::SPB_ATTACH, nullptr, 0);
    st.check();
    spb->insertString(st.get(), isc_spb_user_name, user.toUtf8().constData());
    spb->insertString(st.get(), isc_spb_password, password.toUtf8().constData());
    // Paths given to the service are UTF-8, as the file system names them.
    spb->insertTag(st.get(), isc_spb_utf8_filename);
    m_embedded = host.isEmpty();
    if (!st.failed()) {
        const QByteArray name = managerName(host).toUtf8();
        m_handle = FbClient::provider()->attachServiceManager(
            st.get(), name.constData(), spb->getBufferLength(st.get()), spb->getBuffer(st.get()));
    }
    spb->dispose();
    if (st.failed()) {
        m_handle = nullptr;
        throw st.error();
    }
}

void FbService::detach()
{
    if (!m_handle)
        return;
    FbStatus st;
    m_handle->detach(st.get());
    if (st.failed())
        m_handle->release();
    m_handle = nullptr;
}

void FbService::waitUntilEnded()
{
    // The engine's worker may still be tidying up after its output ended; an attachment left
    // before then has it run on while the program exits, and the engine's library crashes
    // under it.
    const QByteArray send = QByteArray(1, char(isc_info_end));
    const QByteArray receive(1, char(isc_info_svc_running));
    for (int i = 0; i < 600; ++i) {
        FbStatus st;
        m_answer.resize(64);
        m_handle->query(st.get(), unsigned(send.size()),
                        reinterpret_cast<const unsigned char *>(send.constData()), unsigned(receive.size()),
                        reinterpret_cast<const unsigned char *>(receive.constData()),
                        unsigned(m_answer.size()), reinterpret_cast<unsigned char *>(m_answer.data()));
        if (st.failed() || m_answer.at(0) != char(isc_info_svc_running) ||
            vax(m_answer.constData() + 1, 4) == 0)
            return;
        QThread::msleep(10);
    }
}

void FbService::dropHandle()
{
    // After a failed or abandoned action the service may still be busy: let it go.
    detach();
}

int FbService::finishProcess(int code)
{
    if (!g_embeddedActionRan)
        return code;
    std::fflush(nullptr);
    std::_Exit(code);
}

void FbService::start(const QByteArray &spb)
{
    if (!m_handle)
        throw DbError(u"Firebird hizmet yöneticisine bağlanılmadı."_s);
    if (m_embedded)
        g_embeddedActionRan = true;
    FbStatus st;
    m_handle->start(st.get(), unsigned(spb.size()), reinterpret_cast<const unsigned char *>(spb.constData()));
    st.check();
}

void FbService::query(const QByteArray &send, const QByteArray &receive)
{
    FbStatus st;
    m_answer.resize(kAnswerSize);
    m_handle->query(st.get(), unsigned(send.size()),
                    reinterpret_cast<const unsigned char *>(send.constData()), unsigned(receive.size()),
                    reinterpret_cast<const unsigned char *>(receive.constData()), unsigned(m_answer.size()),
                    reinterpret_cast<unsigned char *>(m_answer.data()));
    st.check();
}

namespace {

QByteArray startBlock(const std::function<void(IXpbBuilder *, CheckStatusWrapper *)> &fill)
{
    FbStatus st;
    IXpbBuilder *spb = FbClient::util()->getXpbBuilder(st.get(), IXpbBuilder::SPB_START, nullptr, 0);
    st.check();
    fill(spb, st.get());
    QByteArray block;
    if (!st.failed())
        block = QByteArray(reinterpret_cast<const char *>(spb->getBuffer(st.get())),
                           qsizetype(spb->getBufferLength(st.get())));
    spb->dispose();
    st.check();
    return block;
}

} // namespace

void FbService::backup(const QString &database, const Sink &sink, const std::atomic<bool> *cancel)
{
    const QByteArray db = database.toUtf8();
    start(startBlock([&](IXpbBuilder *spb, CheckStatusWrapper *st) {
        spb->insertTag(st, isc_action_svc_backup);
        spb->insertString(st, isc_spb_dbname, db.constData());
        spb->insertString(st, isc_spb_bkp_file, "stdout");
    }));
    pump(isc_info_svc_to_eof, cancel, sink);
}

void FbService::backupToFile(const QString &database, const QString &file, const std::atomic<bool> *cancel)
{
    const QByteArray db = database.toUtf8();
    const QByteArray target = file.toUtf8();
    start(startBlock([&](IXpbBuilder *spb, CheckStatusWrapper *st) {
        spb->insertTag(st, isc_action_svc_backup);
        spb->insertString(st, isc_spb_dbname, db.constData());
        spb->insertString(st, isc_spb_bkp_file, target.constData());
    }));
    waitForLines(cancel, nullptr);
}

void FbService::waitForLines(const std::atomic<bool> *cancel, QStringList *lines)
{
    pump(isc_info_svc_line, cancel, [lines](const char *data, qsizetype size) {
        if (lines)
            *lines << QString::fromUtf8(data, size);
    });
}

void FbService::pump(char item, const std::atomic<bool> *cancel, const Sink &text)
{
    const QByteArray send = timeoutItem() + char(isc_info_end);
    const QByteArray receive(1, item);
    try {
        for (;;) {
            throwIfCancelled(cancel);
            query(send, receive);
            if (!readAnswer(text, nullptr))
                break;
        }
        waitUntilEnded();
    } catch (...) {
        dropHandle();
        throw;
    }
}

bool FbService::readAnswer(const Sink &text, qsizetype *wanted) const
{
    const char *p = m_answer.constData();
    const char *const end = p + m_answer.size();
    bool more = false;
    while (p < end && *p != isc_info_end) {
        const char item = *p++;
        switch (item) {
        case isc_info_svc_stdin:
            if (!wanted)
                throw DbError(u"Firebird hizmetinden beklenmeyen bir cevap geldi (%1)."_s.arg(int(item)));
            *wanted = qsizetype(vax(p, 4));
            p += 4;
            break;
        case isc_info_svc_to_eof:
        case isc_info_svc_line: {
            const qsizetype length = vax(p, 2);
            p += 2;
            if (p + length > end)
                throw DbError(u"Firebird hizmetinden bozuk bir cevap geldi."_s);
            if (length > 0) {
                text(p, length);
                more = true;
            }
            p += length;
            break;
        }
        case isc_info_truncated:
        case isc_info_svc_timeout:
        case isc_info_data_not_ready:
            more = true;
            break;
        default:
            throw DbError(u"Firebird hizmetinden beklenmeyen bir cevap geldi (%1)."_s.arg(int(item)));
        }
    }
    return more;
}

void FbService::restore(const QString &database, const Source &source, const std::atomic<bool> *cancel)
{
    const QByteArray db = database.toUtf8();
    start(startBlock([&](IXpbBuilder *spb, CheckStatusWrapper *st) {
        spb->insertTag(st, isc_action_svc_restore);
        spb->insertString(st, isc_spb_bkp_file, "stdin");
        spb->insertString(st, isc_spb_dbname, db.constData());
        spb->insertInt(st, isc_spb_options, isc_spb_res_create);
    }));
    // The line first: the service answers it at once when the engine waits for input, and the
    // input asked for then follows in the same answer. A piece of no bytes is the end of the
    // stream; the engine reads ahead, so it is asked for even after a whole backup.
    QByteArray receive;
    receive += char(isc_info_svc_line);
    receive += char(isc_info_svc_stdin);
    QStringList lines;
    bool sending = true;
    qsizetype wanted = 0;
    QByteArray piece;
    bool ourSide = false; // the stream broke here (a damaged file), not in the engine
    try {
        for (;;) {
            throwIfCancelled(cancel);
            QByteArray send = timeoutItem();
            if (wanted > 0) {
                qsizetype n = 0;
                if (sending) {
                    piece.resize(qMin(wanted, kMaxPiece));
                    ourSide = true;
                    n = source(piece.data(), piece.size());
                    if (n < 0)
                        throw DbError(u"Yedek dosyası okunamadı."_s);
                    ourSide = false;
                    sending = n > 0;
                }
                // Input travels as a "line" item of the send block (the engine's own convention).
                send += char(isc_info_svc_line);
                send += char(n & 0xFF);
                send += char((n >> 8) & 0xFF);
                send += QByteArrayView(piece.constData(), n);
            }
            send += char(isc_info_end);
            query(send, receive);
            wanted = 0;
            bool more = readAnswer(
                [&lines](const char *data, qsizetype size) { lines << QString::fromUtf8(data, size); },
                &wanted);
            // After the end the service keeps showing the size of its read-ahead: then only the
            // engine's own work keeps the loop going.
            if (wanted > 0 && sending)
                more = true;
            if (!more)
                break;
        }
        waitUntilEnded();
    } catch (const BackupCancelled &) {
        endAbandonedRestore(receive, wanted);
        dropHandle();
        throw;
    } catch (const DbError &e) {
        // The engine may still hold input it has not read: heard out like a cancelled one.
        if (ourSide)
            endAbandonedRestore(receive, wanted);
        dropHandle();
        throw serviceError(e.message(), lines.mid(qMax<qsizetype>(0, lines.size() - 5)));
    } catch (...) {
        if (ourSide)
            endAbandonedRestore(receive, wanted);
        dropHandle();
        throw;
    }
}

void FbService::endAbandonedRestore(QByteArray receive, qsizetype wanted)
{
    // Left running, the engine's restore may still create its database after the caller has
    // removed it: it is told the stream ended (a piece of no bytes) and heard out.
    QElapsedTimer clock;
    clock.start();
    try {
        while (clock.elapsed() < 10000) {
            QByteArray send = timeoutItem();
            if (wanted > 0) {
                send += char(isc_info_svc_line);
                send += char(0);
                send += char(0);
            }
            send += char(isc_info_end);
            query(send, receive);
            wanted = 0;
            if (!readAnswer([](const char *, qsizetype) {}, &wanted))
                break;
        }
        waitUntilEnded();
    } catch (const DbError &) {
        // The engine gave up on the cut stream: what it was making is left to the caller.
    }
}

void FbService::validate(const QString &database)
{
    const QByteArray db = database.toUtf8();
    start(startBlock([&](IXpbBuilder *spb, CheckStatusWrapper *st) {
        spb->insertTag(st, isc_action_svc_repair);
        spb->insertString(st, isc_spb_dbname, db.constData());
        spb->insertInt(st, isc_spb_options,
                       isc_spb_rpr_validate_db | isc_spb_rpr_check_db | isc_spb_rpr_full);
    }));
    QStringList lines;
    try {
        waitForLines(nullptr, &lines);
    } catch (const DbError &e) {
        throw serviceError(u"Veritabanı motorunun doğrulaması hata buldu: "_s + e.message(), lines);
    }
}
