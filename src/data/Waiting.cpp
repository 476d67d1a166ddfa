#include "data/Waiting.h"

#include "data/Messages.h"

#include <QThreadPool>
#include <chrono>
#include <memory>

bool WaitJob::isDone() const
{
    std::lock_guard lock(m_mutex);
    return m_done;
}

bool WaitJob::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void WaitJob::cancel()
{
    std::function<void()> hook;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled || m_done)
            return;
        m_cancelled = true;
        hook = m_cancelHook;
    }
    if (hook)
        hook();
}

void WaitJob::setCancelHook(std::function<void()> hook)
{
    std::lock_guard lock(m_mutex);
    m_cancelHook = std::move(hook);
}

void WaitJob::setWaker(std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
    if (m_done && m_wake)
        m_wake();
}

bool WaitJob::waitDone(int ms) const
{
    std::unique_lock lock(m_mutex);
    if (ms < 0) {
        m_cv.wait(lock, [this] { return m_done; });
        return true;
    }
    return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; });
}

void WaitJob::markDone()
{
    // The waker runs under the lock, so that once setWaker({}) has returned it never runs again.
    std::lock_guard lock(m_mutex);
    m_done = true;
    if (m_wake)
        m_wake();
    m_cv.notify_all();
}

namespace {

thread_local int t_depth = 0;

// Threads kept for waiting work: starting one per request would cost more than a phone request
// on loopback. Pool threads are QThreads, so sockets made by the work have an event dispatcher.
QThreadPool &workers()
{
    static QThreadPool pool;
    static const bool ready = [] {
        pool.setMaxThreadCount(8);
        pool.setExpiryTimeout(60000);
        return true;
    }();
    (void)ready;
    return pool;
}

} // namespace

namespace waiting {

int depth()
{
    return t_depth;
}

void run(WaitJob &job, const std::function<void()> &work)
{
    std::exception_ptr error;
    workers().start([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        job.markDone();
    });
    ++t_depth;
    try {
        messages().waitFor(job);
    } catch (...) {
        // A service that failed while waiting must not leave the work running on our stack.
        job.cancel();
    }
    --t_depth;
    // markDone() is the work's last touch of anything on this stack.
    job.waitDone();
    if (error)
        std::rethrow_exception(error);
}

} // namespace waiting

LongWork::LongWork(const QString &caption, int total) : m_caption(caption), m_total(total)
{
    messages().beginWork({m_caption, 0, m_total});
    m_sinceReport.start();
}

LongWork::~LongWork()
{
    messages().endWork();
}

void LongWork::step(int done, const QString &cancelledMessage)
{
    // Painting and "İptal" need no more than a look every 25 ms; the first and last steps always count.
    constexpr qint64 kReportMs = 25;
    const bool report = done == 0 || done >= m_total || m_sinceReport.elapsed() >= kReportMs;
    if (report && !m_cancelled) {
        m_sinceReport.restart();
        if (!messages().workProgress({m_caption, done, m_total}))
            m_cancelled = true;
    }
    if (m_cancelled)
        throw WaitCancelled(cancelledMessage);
}
