#pragma once

#include "backup/FirebirdBackup.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QWidget;

// Runs one piece of backup work on a worker thread so that the window keeps painting and can
// cancel it. The work gets a progress callback (its calls reach progress() on the window's
// thread) and the cancel flag; on the worker, DMdb() and messages() are the thread's own
// (a failure is raised, never shown from there). finished() comes on the window's thread.
class BackupJob : public QObject
{
    Q_OBJECT
public:
    using Task = std::function<void(const BackupProgress &progress, const std::atomic<bool> *cancel)>;

    explicit BackupJob(QObject *parent = nullptr);
    ~BackupJob() override; // cancels a running task and waits for it

    // False when a task is running already.
    bool start(Task task);
    bool isRunning() const;
    void cancel();
    // Waits for the running task to end; returns at once when none runs.
    void wait();

    // Of the last task, once finished: done, stopped by cancel(), or failed with error().
    bool succeeded() const { return m_succeeded; }
    bool wasCancelled() const { return m_cancelled; }
    QString error() const { return m_error; }

    // Runs `task` with a small window of its own (title, progress bar, "İptal") and waits for it,
    // the window's thread keeping the screen painted. For work that must end before something
    // else happens (the automatic backup while the program closes).
    static bool runWithDialog(QWidget *parent, const QString &title, const Task &task,
                              QString *error = nullptr);

signals:
    void progress(int percent, const QString &stage);
    void finished();

private:
    void taskEnded();

    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    bool m_succeeded = false;
    bool m_cancelled = false;
    QString m_error;
};
