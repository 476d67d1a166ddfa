#pragma once

#include "data/DbError.h"

#include <QElapsedTimer>
#include <QString>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

using namespace Qt::StringLiterals;

// Work that can wait — a phone answer, a statement on a server over a slow network — runs on a
// worker thread while the calling thread waits through the message service (IMessageService::
// waitFor): the window goes on painting and firing its timers, user input is held back, and after
// half a second a modal progress box offers "İptal". The data layer stays synchronous for its
// callers: a model's query() returns when the answer is there, or raises as for any failure.
//
// To make another slow call wait this way, run it through runWaiting() (or make a WaitJob of your
// own and hand it to messages().waitFor()). The work must not touch widgets, the message service or
// DM(): read what it needs before, report after. It ends soon after cancel(): it polls
// isCancelled() or is interrupted by the cancel hook, and then throws (WaitCancelled or the error
// its own failure raises).
class WaitJob
{
public:
    explicit WaitJob(QString caption) : m_caption(std::move(caption)) {}
    virtual ~WaitJob() = default;
    WaitJob(const WaitJob &) = delete;
    WaitJob &operator=(const WaitJob &) = delete;

    // What the progress box says ("Telefondan cevap bekleniyor…").
    const QString &caption() const { return m_caption; }
    // Whether the box offers "İptal".
    bool canCancel() const { return m_canCancel; }
    void setCanCancel(bool can) { m_canCancel = can; }

    // Any thread.
    bool isDone() const;
    bool isCancelled() const;
    // Asks the work to stop (any thread; usually the waiting one, from "İptal"). Runs the cancel
    // hook once, on the calling thread.
    void cancel();
    // Called on the thread that cancels; must be safe to run while the work runs elsewhere.
    void setCancelHook(std::function<void()> hook);

    // Run by `wake` on the worker thread when the work ends (at once when it has ended). An empty
    // function removes the waker; after that returns, the old one is never called again.
    void setWaker(std::function<void()> wake);
    // Blocks until the work has ended, or `ms` milliseconds passed (< 0: no limit). True when done.
    bool waitDone(int ms = -1) const;

    // Called by whoever runs the work, on its thread, when the work has ended.
    void markDone();

private:
    QString m_caption;
    bool m_canCancel = true;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    bool m_done = false;
    bool m_cancelled = false;
    std::function<void()> m_wake;
    std::function<void()> m_cancelHook;
};

// The failure of a request the user cancelled before it was sent anywhere: nothing was done.
class WaitCancelled : public DbError
{
public:
    explicit WaitCancelled(const QString &message = defaultText()) : DbError(message) {}
    static QString defaultText() { return u"İşlem iptal edildi; hiçbir şey yapılmadı."_s; }
};

namespace waiting {

// Starts `work` on a worker thread and returns when it has ended; the calling thread waits through
// messages().waitFor(job). The work's exception, if any, is thrown here.
void run(WaitJob &job, const std::function<void()> &work);

// How many waits are running on this thread right now (nested waits count each).
int depth();

} // namespace waiting

// Runs `work(job)` on a worker thread under a wait captioned `caption` and gives its result (or
// throws its exception). `cancelHook`, when given, interrupts the work from the waiting thread.
template <class F>
auto runWaiting(const QString &caption, F &&work, std::function<void()> cancelHook = {})
    -> std::invoke_result_t<F, const WaitJob &>
{
    using R = std::invoke_result_t<F, const WaitJob &>;
    WaitJob job(caption);
    if (cancelHook)
        job.setCancelHook(std::move(cancelHook));
    if constexpr (std::is_void_v<R>) {
        waiting::run(job, [&] { work(std::as_const(job)); });
    } else {
        std::optional<R> result;
        waiting::run(job, [&] { result.emplace(work(std::as_const(job))); });
        return std::move(*result);
    }
}

// A long piece of work made of many steps on the calling thread (an import's rows): one progress
// box for the whole of it, shown after half a second, counting the steps; "İptal" ends the work at
// the next step() or inside the request under way. Waits of requests made during it use its box.
class LongWork
{
public:
    LongWork(const QString &caption, int total);
    ~LongWork();
    LongWork(const LongWork &) = delete;
    LongWork &operator=(const LongWork &) = delete;

    // `done` of the total steps are done. Throws WaitCancelled(message) once the user cancelled.
    // Cheap to call often: the service hears of it every few hundredths of a second.
    void step(int done, const QString &cancelledMessage = WaitCancelled::defaultText());
    bool isCancelled() const { return m_cancelled; }

private:
    QString m_caption;
    int m_total;
    bool m_cancelled = false;
    QElapsedTimer m_sinceReport;
};

// What the message service is told about long work on the calling thread.
struct WorkProgress
{
    QString caption;
    int done = 0;
    int total = 0; // 0: unknown (a busy indicator)
};
