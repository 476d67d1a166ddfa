/*
 * Shows message boxes, the log window and a wait box for long work, all through UiMessageService.
 * The question and message methods run a local QMessageBox modally over the active window. Long
 * work reports in two ways. waitFor spins a local event loop until a WaitJob is done. beginWork,
 * workProgress and endWork keep a stack of WorkProgress entries that the work itself updates. Both
 * wrap the work in beginActivity and endActivity. showBoxWhenDue raises a TfWaitBox only after
 * kBoxDelayMs. A cancel from the box sets m_cancelled and cancels every registered job.
 */
#include "shell/UiMessageService.h"

#include "data/ActivityLog.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The Qt::Window flag makes this a separate top-level window even with a parent, and it deletes
// itself on close.
TfLogWindow::TfLogWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(u"Kayıt İzleme Yöneticisi"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(635, 337);
    auto *top = new QWidget(this);
    top->setFixedHeight(41);
    auto *clear = new QPushButton(u"Temizle"_s, top);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->addWidget(clear);
    topLayout->addStretch();
    m_file = new QLabel(top);
    m_file->setObjectName(u"lblDosya"_s);
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QString file = ActivityLog::file();
    m_file->setText(file.isEmpty() ? QString() : u"Kayıt dosyası: "_s + QDir::toNativeSeparators(file));
    topLayout->addWidget(m_file);
    m_txt = new QPlainTextEdit(this);
    m_txt->setReadOnly(true);
    m_txt->setObjectName(u"txtDebug"_s);
    m_txt->setAccessibleName(u"Kayıt satırları"_s);
    // Only five times ActivityLog's in-memory line count is kept; older lines drop off the top.
    m_txt->setMaximumBlockCount(ActivityLog::kMemoryLines * 5);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(m_txt);
    // "Temizle" clears the window only: the file keeps every line.
    connect(clear, &QPushButton::clicked, m_txt, &QPlainTextEdit::clear);
    // The window is filled with the recent lines first, so it opens with history rather than
    // empty.
    for (const QString &line : ActivityLog::recent())
        m_txt->appendPlainText(line);
}

TfErrorDetails::TfErrorDetails(const QString &message, const QStringList &logLines, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"fHataAyrinti"_s);
    setWindowTitle(u"VEZA - Hata Ayrıntıları"_s);
    setWindowModality(Qt::ApplicationModal);
    auto *lead = new QLabel(message, this);
    lead->setWordWrap(true);
    lead->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *caption = new QLabel(u"&Kayıt satırları (en yenisi en altta):"_s, this);
    m_txt = new QPlainTextEdit(this);
    m_txt->setObjectName(u"txtAyrinti"_s);
    m_txt->setReadOnly(true);
    m_txt->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txt->setPlainText(logLines.join(u'\n'));
    // The cursor is moved to the end so that the newest line is in view when the dialog opens.
    m_txt->moveCursor(QTextCursor::End);
    caption->setBuddy(m_txt);
    const QString file = ActivityLog::file();
    auto *where =
        new QLabel(file.isEmpty() ? QString() : u"Bütün kayıtlar: "_s + QDir::toNativeSeparators(file), this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *copy = new QPushButton(u"Kopyala"_s, this);
    copy->setObjectName(u"btKopyala"_s);
    auto *close = new QPushButton(u"Kapat"_s, this);
    close->setObjectName(u"btKapat"_s);
    close->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(where, 1);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lead);
    layout->addWidget(caption);
    layout->addWidget(m_txt, 1);
    layout->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, [this, message] {
        // The copy holds the message first, then every log line, so one paste carries the whole
        // report.
        QGuiApplication::clipboard()->setText(message + u'\n' + m_txt->toPlainText());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 360);
}

void TfLogWindow::append(const QString &line)
{
    m_txt->appendPlainText(line);
}

TfWaitBox::TfWaitBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"fWaitBox"_s);
    setWindowTitle(u"VEZA - Lütfen bekleyin"_s);
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(380);
    m_label = new QLabel(this);
    m_label->setObjectName(u"lblBekle"_s);
    m_label->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(u"pbBekle"_s);
    m_bar->setAccessibleName(u"İlerleme"_s);
    m_cancel = new QPushButton(u"İptal"_s, this);
    m_cancel->setObjectName(u"btIptal"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &TfWaitBox::reject);
}

void TfWaitBox::setProgress(const QString &caption, int done, int total)
{
    // While cancelling, the "İptal ediliyor…" caption is kept, so progress reports cannot
    // overwrite it.
    if (!m_cancelling)
        m_label->setText(caption);
    if (total > 0) {
        m_bar->setRange(0, total);
        // `done` is clamped to the range: done 12 of total 10 shows "10 / 10". Negative values
        // show 0.
        m_bar->setValue(qBound(0, done, total));
        m_bar->setFormat(u"%v / %m"_s);
    } else {
        m_bar->setRange(0, 0); // moving to and fro: no count is known
    }
}

void TfWaitBox::setCancellable(bool cancellable)
{
    // Once cancelling has started, the button stays disabled whatever the caller asks.
    m_cancel->setEnabled(cancellable && !m_cancelling);
}

void TfWaitBox::showCancelling()
{
    m_cancelling = true;
    m_label->setText(u"İptal ediliyor…"_s);
    m_cancel->setEnabled(false);
}

// reject is overridden, so Esc never closes the box directly. A box that cannot be cancelled, or
// is already cancelling, ignores Esc.
void TfWaitBox::reject()
{
    // Esc, the button and the close button all ask; the box goes when the work has ended.
    if (m_cancel->isEnabled())
        emit cancelRequested();
}

void TfWaitBox::closeEvent(QCloseEvent *event)
{
    // The window's close button is refused and treated like a cancel request.
    event->ignore();
    reject();
}

UiMessageService::UiMessageService(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(3000);
    // The single-shot timer clears the status text three seconds after the last showStatus.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timer.stop();
        if (m_statusLabel)
            m_statusLabel->clear();
    });
}

UiMessageService::~UiMessageService()
{
    delete m_box;
}

static QWidget *boxParent()
{
    // The result may be null when no window of the application is active; the box then has no
    // parent.
    return QApplication::activeWindow();
}

void UiMessageService::showInfo(const QString &message)
{
    QMessageBox box(QMessageBox::Information, kTitleInfo, u"Bilgi :\r\n"_s + message, QMessageBox::Ok,
                    boxParent());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void UiMessageService::showError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, kTitleError, u"Hata :\r\n"_s + message, QMessageBox::Ok,
                    boxParent());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void UiMessageService::showUnexpectedError(const QString &message, const QStringList &logLines)
{
    QMessageBox box(QMessageBox::Critical, kTitleError, u"Hata :\r\n"_s + message, QMessageBox::Ok,
                    boxParent());
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton *more = box.addButton(u"Ayrıntılar"_s, QMessageBox::ActionRole);
    more->setObjectName(u"btAyrintilar"_s);
    // The box stays while the lines are read: the button opens them instead of ending it.
    more->disconnect();
    connect(more, &QPushButton::clicked, &box, [&] {
        // The details dialog is parented to the box so it opens above it.
        TfErrorDetails details(message, logLines, &box);
        details.exec();
    });
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

bool UiMessageService::askYesNo(const QString &message)
{
    return ask(message, DefaultButton::Yes);
}

bool UiMessageService::askYesNoDefaultNo(const QString &message)
{
    return ask(message, DefaultButton::No);
}

bool UiMessageService::ask(const QString &message, DefaultButton enter)
{
    QMessageBox box(QMessageBox::Question, kTitleQuestion, message, QMessageBox::Yes | QMessageBox::No,
                    boxParent());
    box.setWindowModality(Qt::ApplicationModal);
    box.button(QMessageBox::Yes)->setText(u"Evet"_s);
    box.button(QMessageBox::No)->setText(u"Hayır"_s);
    box.setDefaultButton(enter == DefaultButton::No ? QMessageBox::No : QMessageBox::Yes);
    // Only Yes or No ends the box: Esc and the close button choose nothing.
    box.setEscapeButton(static_cast<QAbstractButton *>(nullptr));
    box.setWindowFlag(Qt::WindowCloseButtonHint, false);
    int answer;
    // Any other result, such as a close from outside, shows the box again until Yes or No is
    // chosen.
    do {
        answer = box.exec();
    } while (answer != QMessageBox::Yes && answer != QMessageBox::No);
    return answer == QMessageBox::Yes;
}

Answer UiMessageService::askYesNoCancel(const QString &message)
{
    QMessageBox box(QMessageBox::Question, kTitleQuestion, message,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, boxParent());
    box.setWindowModality(Qt::ApplicationModal);
    box.button(QMessageBox::Yes)->setText(u"Evet"_s);
    box.button(QMessageBox::No)->setText(u"Hayır"_s);
    box.button(QMessageBox::Cancel)->setText(u"İptal"_s);
    // Staying where one was is the answer that loses nothing.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Cancel and any other result count as Cancel.
    default:
        return Answer::Cancel;
    }
}

void UiMessageService::showStatus(const QString &text)
{
    // Stopping and restarting the timer lets each new text stay a full three seconds.
    m_timer.stop();
    if (m_statusLabel) {
        m_statusLabel->setText(text);
        // repaint draws the text immediately, so it appears even when the caller does not return
        // to the event loop.
        m_statusLabel->repaint();
    }
    m_timer.start();
}

void UiMessageService::logLine(const QString &line)
{
    if (m_log)
        m_log->append(line);
}

void UiMessageService::processEvents()
{
    // Painting goes on during long work; clicks wait, so no second operation starts inside the first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool UiMessageService::onOwnThread() const
{
    return QThread::currentThread() == thread();
}

void UiMessageService::beginActivity()
{
    // beginActivity runs before the wait or work is registered, and endActivity after it is
    // removed. This lets activityRunning tell an outer activity from the outermost one.
    if (activityRunning())
        return;
    // Only the outermost start resets the cancel flag and starts the clock that times the wait
    // box.
    m_cancelled = false;
    m_activityClock.start();
}

void UiMessageService::endActivity()
{
    if (activityRunning())
        return;
    // Only the outermost end clears the flag and removes the box. The box is hidden at once and
    // deleted later.
    m_cancelled = false;
    if (m_box) {
        m_box->hide();
        m_box->deleteLater();
        m_box = nullptr;
    }
}

void UiMessageService::showBoxWhenDue(const QString &caption, bool cancellable)
{
    // Work that finishes within kBoxDelayMs never shows the box. A cancel made before the box
    // existed makes it open already in the cancelling state.
    if (!m_box && m_activityClock.elapsed() >= kBoxDelayMs) {
        QWidget *parent = QApplication::activeWindow();
        m_box = new TfWaitBox(parent);
        connect(m_box, &TfWaitBox::cancelRequested, this, &UiMessageService::cancelActivity);
        if (m_cancelled)
            m_box->showCancelling();
        updateBox(caption);
        m_box->show();
        m_box->raise();
    }
    // Whether the work can be cancelled is updated on every call, since it can differ from one job
    // to the next.
    if (m_box)
        m_box->setCancellable(cancellable);
}

void UiMessageService::updateBox(const QString &caption)
{
    if (!m_box)
        return;
    // With no work entry, the bar is indeterminate under the given caption. Otherwise the
    // innermost work's caption and counts are used instead.
    if (m_works.isEmpty())
        m_box->setProgress(caption, 0, 0);
    else
        m_box->setProgress(m_works.last().caption, m_works.last().done, m_works.last().total);
}

void UiMessageService::cancelActivity()
{
    m_cancelled = true;
    if (m_box)
        m_box->showCancelling();
    // The loop runs over a copy, so m_jobs may change during the cancel calls.
    const QList<WaitJob *> jobs = m_jobs;
    for (WaitJob *job : jobs)
        job->cancel();
}

void UiMessageService::pump(bool waitForMore)
{
    QEventLoop::ProcessEventsFlags flags =
        waitForMore ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents;
    // Before the box is up no click or key may start a second piece of work inside this one; they
    // wait their turn. Once it is up it is modal, and only it takes input.
    if (!m_box || !m_box->isVisible())
        flags |= QEventLoop::ExcludeUserInputEvents;
    QCoreApplication::processEvents(flags);
}

void UiMessageService::waitFor(WaitJob &job)
{
    // From another thread there is no box and no event loop; the caller just blocks on the job.
    if (!onOwnThread()) {
        job.waitDone();
        return;
    }
    beginActivity();
    ++m_waits;
    m_jobs << &job;
    if (m_cancelled)
        job.cancel(); // the long work around it was cancelled already
    // Any event posted to this object wakes the loop below.
    job.setWaker([this] {
        QMetaObject::invokeMethod(
            this, [] {}, Qt::QueuedConnection);
    });
    QTimer due;
    due.setSingleShot(true);
    while (!job.isDone()) {
        showBoxWhenDue(job.caption(), job.canCancel());
        // The timer wakes the loop when the box is due; with no other events, the loop would
        // otherwise sleep past the delay. If the delay were 500 ms and 300 ms had passed, the
        // timer would run for 200 ms. qMax keeps the interval at least 1 ms once the delay has
        // passed.
        if (!m_box && !due.isActive())
            due.start(int(qMax<qint64>(1, kBoxDelayMs - m_activityClock.elapsed())));
        pump(true);
    }
    // The waker is cleared before the job leaves the list, so a late call cannot post to a
    // finished wait.
    job.setWaker({});
    m_jobs.removeOne(&job);
    --m_waits;
    endActivity();
}

void UiMessageService::beginWork(const WorkProgress &progress)
{
    if (!onOwnThread())
        return;
    beginActivity();
    m_works << progress;
}

bool UiMessageService::workProgress(const WorkProgress &progress)
{
    // It returns true, meaning "go on", from another thread or without a matching beginWork. After
    // a cancel it returns false so the work can stop.
    if (!onOwnThread() || m_works.isEmpty())
        return true;
    m_works.last() = progress;
    showBoxWhenDue(progress.caption, true);
    updateBox(progress.caption);
    // pump(false) handles pending events without blocking, so the work continues straight after.
    pump(false);
    return !m_cancelled;
}

void UiMessageService::endWork()
{
    if (!onOwnThread() || m_works.isEmpty())
        return;
    m_works.removeLast();
    endActivity();
}

void UiMessageService::beginWait()
{
    // Override cursors stack, so each beginWait needs exactly one endWait.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void UiMessageService::endWait()
{
    QApplication::restoreOverrideCursor();
}

TfLogWindow *UiMessageService::openLogWindow(QWidget *mainWindow)
{
    // The window is created once and reused, so the position is set only when it is first made.
    if (!m_log) {
        m_log = new TfLogWindow(mainWindow);
        if (mainWindow) {
            // Just right of the centred main window, top edges level.
            const QRect screen = mainWindow->screen()->availableGeometry();
            // The position assumes a centred main window. On a 1920×1040 area with a 1000×700
            // window, left is 460 + 1000 = 1460 and top is 170.
            const int left = (screen.width() - mainWindow->width()) / 2 + mainWindow->width();
            const int top = (screen.height() - mainWindow->height()) / 2;
            m_log->move(left, top);
        }
    }
    m_log->show();
    m_log->raise();
    return m_log;
}
