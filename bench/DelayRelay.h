#pragma once

#include <QThread>
#include <atomic>

// A TCP relay on loopback that holds every chunk for a delay before passing it on, each way: a
// network between the desktop and the server. It runs its own event loop in a thread, so the
// blocking client calls of the caller go through it. Round trips are counted as the turns of
// the conversation: a chunk from the client after an answer from the server starts a new one.
class DelayRelay : public QThread
{
public:
    DelayRelay(quint16 targetPort, int delayMs);
    ~DelayRelay() override;
    // Blocks until the relay listens; 0 when it could not.
    quint16 port();
    qint64 roundTrips() const { return m_trips.load(); }

protected:
    void run() override;

private:
    quint16 m_target;
    int m_delay;
    std::atomic<quint16> m_port{0};
    std::atomic<bool> m_ready{false};
    std::atomic<qint64> m_trips{0};
};
