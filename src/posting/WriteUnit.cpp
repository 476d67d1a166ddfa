#include "posting/WriteUnit.h"

#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

using namespace Qt::StringLiterals;

WriteUnit::WriteUnit() : m_db(DM().DbType == Backend::Firebird)
{
    if (m_db)
        DMdb().beginUnit();
}

WriteUnit::~WriteUnit()
{
    if (m_db && !m_done) {
        try {
            DMdb().rollbackUnit();
        } catch (...) {
            // A lost connection has rolled the work back already.
        }
    }
}

void WriteUnit::commit()
{
    m_done = true;
    if (m_db)
        DMdb().commitUnit();
}

static bool isLockConflict(const DbError &e)
{
    switch (e.gdsCode()) {
    case 335544345: // lock conflict on no wait transaction
    case 335544336: // deadlock
    case 335544451: // update conflicts with concurrent update
    case 335544878: // concurrent transaction number
        return true;
    default:
        return e.sqlCode() == -913;
    }
}

namespace {
int g_unitDepth = 0;

struct UnitDepth
{
    UnitDepth() { ++g_unitDepth; }
    ~UnitDepth() { --g_unitDepth; }
};
} // namespace

namespace {

const QString kCutOff = u"Kayıt tamamlanırken veritabanı sunucusuyla bağlantı kesildi. "_s;

bool answerCutOff(const CommitCutOff &e, CommitCheck *check)
{
    if (!check || !check->isInBook) {
        ShowError(e.message());
        return false;
    }
    const auto withHint = [](const QString &message, const QString &hint) {
        return hint.isEmpty() ? message : message + u"\r\n\r\n"_s + hint;
    };
    bool inBook = false;
    try {
        // The connection went with the commit: this asks on a new one, made within the time the
        // commit had (a server that stopped answering would hold it for minutes).
        const int connectTimeout = DMdb().connectTimeout();
        DMdb().setConnectTimeout((VezaSettings::commitTimeoutMs() + 999) / 1000);
        const auto restore = qScopeGuard([connectTimeout] { DMdb().setConnectTimeout(connectTimeout); });
        inBook = check->isInBook();
    } catch (const DbError &again) {
        // Its text speaks of the last request as not saved, which is what nobody knows here.
        WriteLog(u"Kesilen kaydın sonucu sorulamadı: "_s + again.message());
        check->result = CommitCheck::Result::Unknown;
        ShowError(withHint(kCutOff + u"Sunucuya yeniden bağlanılamadı; işlemin kaydedilip kaydedilmediği "
                                     u"bilinmiyor."_s,
                           check->unknownHint));
        return false;
    }
    if (inBook) {
        check->result = CommitCheck::Result::Saved;
        ShowInfo(kCutOff + u"Yeniden bağlanılıp bakıldı: işlem kaydedilmiş."_s);
        return true;
    }
    check->result = CommitCheck::Result::NotSaved;
    ShowError(withHint(kCutOff + u"Yeniden bağlanılıp bakıldı: işlem kaydedilmedi."_s, check->notSavedHint));
    return false;
}

} // namespace

// The attempts of an outermost unit: returns once committed; a lock conflict with another
// desktop rolls back and tries again a few times; any other failure, or the conflict that outlasts
// the retries, is thrown.
static void attemptUnit(const std::function<void()> &steps)
{
    // Another desktop holds the card only for the length of one operation: a few seconds of
    // retries outlast any realistic queue of them.
    constexpr int attempts = 25;
    for (int attempt = 1;; ++attempt) {
        try {
            const UnitDepth outer;
            WriteUnit unit;
            steps();
            unit.commit();
            return;
        } catch (const CommitCutOff &) {
            throw;
        } catch (const DbError &e) {
            if (isLockConflict(e) && attempt < attempts && DMdb().unitDepth() == 0) {
                WriteLog(u"Kayıt başka bir kullanıcı tarafından değiştiriliyor, tekrar deneniyor ("_s +
                         QString::number(attempt) + u')');
                QThread::msleep(5 + QRandomGenerator::global()->bounded(qMin(20 * attempt, 300)));
                continue;
            }
            throw;
        }
    }
}

static QString lockConflictMessage(const DbError &e)
{
    return u"Kayıt şu anda başka bir kullanıcı tarafından değiştiriliyor. İşlem kaydedilmedi; lütfen tekrar "
           u"deneyin.\r\n"_s +
           e.message();
}

bool runUnit(const std::function<void()> &steps, const QString &phoneHint, CommitCheck *check)
{
    if (g_unitDepth > 0) {
        // Part of the enclosing unit: its transaction, its retries, its one message.
        const UnitDepth nested;
        steps();
        return true;
    }
    try {
        attemptUnit(steps);
        return true;
    } catch (const CommitCutOff &e) {
        if (DMdb().unitDepth() > 0)
            throw; // a unit opened by the caller decides
        return answerCutOff(e, check);
    } catch (const DbError &e) {
        if (DMdb().unitDepth() > 0)
            throw; // a unit opened by the caller decides
        QString message = isLockConflict(e) ? lockConflictMessage(e) : e.message();
        if (DM().DbType == Backend::Phone && !phoneHint.isEmpty())
            message += u"\r\n\r\n"_s + phoneHint;
        ShowError(message);
        return false;
    }
}

void runUnitOrThrow(const std::function<void()> &steps)
{
    if (g_unitDepth > 0) {
        const UnitDepth nested;
        steps();
        return;
    }
    try {
        attemptUnit(steps);
    } catch (const CommitCutOff &) {
        throw;
    } catch (const DbError &e) {
        if (DMdb().unitDepth() > 0 || !isLockConflict(e))
            throw;
        throw DbError(lockConflictMessage(e), e.sqlCode(), e.gdsCode(), e.sqlState());
    }
}

void requireStep(bool ok, const QString &message)
{
    if (!ok)
        throw StepFailed(message);
}
