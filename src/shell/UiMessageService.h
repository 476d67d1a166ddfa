#pragma once

#include "data/Messages.h"
#include "data/Waiting.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// The log window "Kayıt İzleme Yöneticisi": one line per log line, newest last. It opens with the
// lines kept since the program started (the last thousand) and names the log file.
class TfLogWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TfLogWindow(QWidget *parent = nullptr);
    void append(const QString &line);
    QPlainTextEdit *txtDebug() const { return m_txt; }
    QLabel *lblFile() const { return m_file; }

private:
    QPlainTextEdit *m_txt;
    QLabel *m_file;
};

// "Ayrıntılar" of an error box: the activity log's lines that led to the error.
class TfErrorDetails : public QDialog
{
    Q_OBJECT
public:
    TfErrorDetails(const QString &message, const QStringList &logLines, QWidget *parent = nullptr);
    QPlainTextEdit *txtAyrinti() const { return m_txt; }

private:
    QPlainTextEdit *m_txt;
};

class QProgressBar;
class QPushButton;

// The progress box of long work: what is awaited, a bar, and "İptal". Closing it (Esc, the
// window's close button) is the same as "İptal"; it goes away only when the work has ended.
class TfWaitBox : public QDialog
{
    Q_OBJECT
public:
    explicit TfWaitBox(QWidget *parent = nullptr);
    void setProgress(const QString &caption, int done, int total);
    void setCancellable(bool cancellable);
    void showCancelling();
    QPushButton *btIptal() const { return m_cancel; }
    QLabel *label() const { return m_label; }

signals:
    void cancelRequested();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    bool m_cancelling = false;
};

// Real boxes, the status line with its 3-second timer, and the log window for the core's messages.
class UiMessageService : public QObject, public IMessageService
{
    Q_OBJECT
public:
    explicit UiMessageService(QObject *parent = nullptr);
    ~UiMessageService() override;

    void showInfo(const QString &message) override;
    void showError(const QString &message) override;
    void showUnexpectedError(const QString &message, const QStringList &logLines) override;
    bool askYesNo(const QString &message) override;
    bool askYesNoDefaultNo(const QString &message) override;
    Answer askYesNoCancel(const QString &message) override;
    void showStatus(const QString &text) override;
    void logLine(const QString &line) override;
    void processEvents() override;
    void beginWait() override;
    void endWait() override;
    void waitFor(WaitJob &job) override;
    void beginWork(const WorkProgress &progress) override;
    bool workProgress(const WorkProgress &progress) override;
    void endWork() override;

    // Half a second of waiting before the progress box shows.
    static constexpr int kBoxDelayMs = 500;
    TfWaitBox *waitBox() const { return m_box; }

    // The status text panel; the service clears it 3 s after the last status.
    void setStatusLabel(QLabel *label) { m_statusLabel = label; }
    QTimer &timer1() { return m_timer; }
    // Opens (or raises) the log window; lines are kept only while it exists.
    TfLogWindow *openLogWindow(QWidget *mainWindow);
    TfLogWindow *logWindow() const { return m_log; }

private:
    static bool ask(const QString &message, DefaultButton enter);
    bool onOwnThread() const;
    void beginActivity();
    void endActivity();
    bool activityRunning() const { return m_waits > 0 || !m_works.isEmpty(); }
    void showBoxWhenDue(const QString &caption, bool cancellable);
    void updateBox(const QString &caption);
    void cancelActivity();
    // Runs what is pending; user input only once the box is up (it is modal then).
    void pump(bool waitForMore);

    QPointer<QLabel> m_statusLabel;
    QPointer<TfLogWindow> m_log;
    QTimer m_timer;

    // Long work: the LongWork steps and the waits under way on this thread, innermost last.
    QList<WorkProgress> m_works;
    QList<WaitJob *> m_jobs;
    int m_waits = 0;
    bool m_cancelled = false;
    QElapsedTimer m_activityClock;
    QPointer<TfWaitBox> m_box;
};
