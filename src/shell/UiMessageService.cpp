#include "shell/UiMessageService.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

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
    m_txt = new QPlainTextEdit(this);
    m_txt->setReadOnly(true);
    m_txt->setObjectName(u"txtDebug"_s);
    m_txt->setAccessibleName(u"Kayıt satırları"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(m_txt);
    connect(clear, &QPushButton::clicked, m_txt, &QPlainTextEdit::clear);
}

void TfLogWindow::append(const QString &line)
{
    m_txt->appendPlainText(line);
}

UiMessageService::UiMessageService(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(3000);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timer.stop();
        if (m_statusLabel)
            m_statusLabel->clear();
    });
}

UiMessageService::~UiMessageService() = default;

static QWidget *boxParent()
{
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

bool UiMessageService::askYesNo(const QString &message)
{
    QMessageBox box(QMessageBox::Question, kTitleQuestion, message, QMessageBox::Yes | QMessageBox::No,
                    boxParent());
    box.setWindowModality(Qt::ApplicationModal);
    // Only Yes or No ends the box: Esc and the close button choose nothing.
    box.setEscapeButton(static_cast<QAbstractButton *>(nullptr));
    box.setWindowFlag(Qt::WindowCloseButtonHint, false);
    int answer;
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
    default:
        return Answer::Cancel;
    }
}

void UiMessageService::showStatus(const QString &text)
{
    m_timer.stop();
    if (m_statusLabel) {
        m_statusLabel->setText(text);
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

void UiMessageService::beginWait()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void UiMessageService::endWait()
{
    QApplication::restoreOverrideCursor();
}

TfLogWindow *UiMessageService::openLogWindow(QWidget *mainWindow)
{
    if (!m_log) {
        m_log = new TfLogWindow(mainWindow);
        if (mainWindow) {
            // Just right of the centred main window, top edges level.
            const QRect screen = mainWindow->screen()->availableGeometry();
            const int left = (screen.width() - mainWindow->width()) / 2 + mainWindow->width();
            const int top = (screen.height() - mainWindow->height()) / 2;
            m_log->move(left, top);
        }
    }
    m_log->show();
    m_log->raise();
    return m_log;
}
