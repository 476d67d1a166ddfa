#pragma once

#include "data/Messages.h"

#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// The log window "Kayıt İzleme Yöneticisi": one line per log line, newest last.
class TfLogWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TfLogWindow(QWidget *parent = nullptr);
    void append(const QString &line);
    QPlainTextEdit *txtDebug() const { return m_txt; }

private:
    QPlainTextEdit *m_txt;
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
    bool askYesNo(const QString &message) override;
    Answer askYesNoCancel(const QString &message) override;
    void showStatus(const QString &text) override;
    void logLine(const QString &line) override;
    void processEvents() override;
    void beginWait() override;
    void endWait() override;

    // The status text panel; the service clears it 3 s after the last status.
    void setStatusLabel(QLabel *label) { m_statusLabel = label; }
    QTimer &timer1() { return m_timer; }
    // Opens (or raises) the log window; lines are kept only while it exists.
    TfLogWindow *openLogWindow(QWidget *mainWindow);
    TfLogWindow *logWindow() const { return m_log; }

private:
    QPointer<QLabel> m_statusLabel;
    QPointer<TfLogWindow> m_log;
    QTimer m_timer;
};
