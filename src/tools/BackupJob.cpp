/*
 * Runs one backup task on a QThread and brings its progress, outcome and end back to the job's own
 * thread. start() resets the outcome and creates the thread. Inside the thread, messages go
 * through WorkerMessages, which queues log lines and errors to the application thread and answers
 * every question with no or cancel. Progress calls that repeat the last values are dropped, and
 * the rest are queued to the progress signal. The thread's finished signal reaches taskEnded,
 * which lets go of the thread and emits finished. runWithDialog wraps this in a modal window and a
 * local event loop.
 */
#include "tools/BackupJob.h"

#include "backup/FbService.h"
#include "data/DbError.h"
#include "data/Messages.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// What the worker tells the user: log lines go to the window's log, on its thread; boxes,
// the cursor and the status line are the window's alone.
class WorkerMessages : public IMessageService
{
public:
    void showInfo(const QString &) override {}
    // An error is never shown from the worker; it is sent on as a log line built from the
    // HATA-prefixed text.
    void showError(const QString &message) override { forward(::logLine(u"HATA: "_s + message)); }
    // Questions get the answer that commits to nothing: no, or cancel.
    bool askYesNo(const QString &) override { return false; }
    Answer askYesNoCancel(const QString &) override { return Answer::Cancel; }
    void showStatus(const QString &) override {}
    void logLine(const QString &line) override { forward(line); }

private:
    static void forward(const QString &line)
    {
        // Queued on qApp, so messages() is evaluated on the application thread and reaches the
        // window's service rather than the worker's routed one.
        QMetaObject::invokeMethod(
            qApp, [line] { messages().logLine(line); }, Qt::QueuedConnection);
    }
};

} // namespace

BackupJob::BackupJob(QObject *parent) : QObject(parent) {}

// Cancelling and then waiting keeps the thread from outliving the object its lambda uses as this.
BackupJob::~BackupJob()
{
    cancel();
    wait();
}

bool BackupJob::isRunning() const
{
    return m_thread != nullptr;
}

void BackupJob::cancel()
{
    m_cancel = true;
}

void BackupJob::wait()
{
    if (m_thread) {
        m_thread->wait();
        // taskEnded is called directly because the queued finished signal may not have arrived
        // yet; when that signal is delivered later, taskEnded finds m_thread null and returns.
        taskEnded();
    }
}

bool BackupJob::start(Task task)
{
    if (m_thread)
        return false;
    m_cancel = false;
    m_succeeded = false;
    m_cancelled = false;
    m_error.clear();
    // self lets a queued progress call skip the emit if the job was destroyed before that call
    // ran.
    QPointer<BackupJob> self(this);
    m_thread = QThread::create([this, self, task = std::move(task)] {
        WorkerMessages quiet;
        ThreadMessages route(&quiet);
        // Starting at -1 and an empty stage lets the first real report through. Identical repeats
        // are dropped, so ten calls of (40, "x") queue one signal.
        int shown = -1;
        QString shownStage;
        const BackupProgress progress = [&](int percent, const QString &stage) {
            if (percent == shown && stage == shownStage)
                return;
            shown = percent;
            shownStage = stage;
            QMetaObject::invokeMethod(
                this,
                [self, percent, stage] {
                    if (self)
                        emit self->progress(percent, stage);
                },
                Qt::QueuedConnection);
        };
        // Each outcome sets its own field: success, cancelled on BackupCancelled, or an error text
        // from DbError, std::exception (decoded as local 8-bit) or a fixed message for anything
        // else.
        try {
            task(progress, &m_cancel);
            m_succeeded = true;
        } catch (const BackupCancelled &) {
            m_cancelled = true;
        } catch (const DbError &e) {
            m_error = e.message();
        } catch (const std::exception &e) {
            m_error = QString::fromLocal8Bit(e.what());
        } catch (...) {
            m_error = u"Beklenmeyen bir hata oluştu."_s;
        }
    });
    // QThread::finished is emitted on the worker, so with this as the receiver the call is queued
    // and taskEnded runs on the job's thread.
    connect(m_thread, &QThread::finished, this, &BackupJob::taskEnded);
    m_thread->start();
    return true;
}

void BackupJob::taskEnded()
{
    if (!m_thread)
        return;
    // m_thread is cleared first, so isRunning() is already false when finished is emitted and a
    // second call returns at the null check.
    QThread *t = m_thread;
    m_thread = nullptr;
    t->wait();
    t->deleteLater();
    emit finished();
}

bool BackupJob::runWithDialog(QWidget *parent, const QString &title, const Task &task, QString *error)
{
    QDialog dialog(parent);
    dialog.setObjectName(u"fYedekIlerleme"_s);
    dialog.setWindowTitle(title);
    dialog.setModal(true);
    auto *stage = new QLabel(title, &dialog);
    stage->setObjectName(u"lblIslem"_s);
    auto *bar = new QProgressBar(&dialog);
    bar->setObjectName(u"pbIlerleme"_s);
    bar->setRange(0, 100);
    bar->setAccessibleName(title);
    stage->setBuddy(bar);
    auto *cancel = new QPushButton(u"İptal"_s, &dialog);
    cancel->setObjectName(u"btIptal"_s);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(stage);
    layout->addWidget(bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    dialog.resize(420, dialog.sizeHint().height());

    // Job and loop are locals: exec() blocks until finished quits the loop, and only then are the
    // outcome fields read.
    BackupJob job;
    QEventLoop loop;
    connect(&job, &BackupJob::progress, &dialog, [stage, bar](int percent, const QString &text) {
        bar->setValue(percent);
        stage->setText(text);
    });
    connect(&job, &BackupJob::finished, &loop, &QEventLoop::quit);
    connect(cancel, &QPushButton::clicked, &job, &BackupJob::cancel);
    // Closing the little window is a cancel as well; the work still ends properly.
    connect(&dialog, &QDialog::rejected, &job, &BackupJob::cancel);
    job.start(task);
    dialog.show();
    if (job.isRunning())
        loop.exec();
    dialog.hide();
    if (error)
        *error = job.wasCancelled() ? u"Yedekleme durduruldu."_s : job.error();
    return job.succeeded();
}
