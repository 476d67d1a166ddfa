#pragma once

// Helpers shared by the shell's test programs (header only: each tst_*.cpp is its own program).

#include "data/DM.h"
#include "data/DMdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// An empty program folder (VEZA_HOME) for one test; the old one, the connection and the
// run-time settings are put back afterwards.
class TempHome
{
public:
    TempHome() : m_dir(QDir::tempPath() + u"/veza-shell-XXXXXX"_s)
    {
        m_hadHome = qEnvironmentVariableIsSet("VEZA_HOME");
        m_oldHome = qgetenv("VEZA_HOME");
        qputenv("VEZA_HOME", QFile::encodeName(m_dir.path()));
        resetDM();
    }
    ~TempHome()
    {
        DMdb().close();
        DMdb().setDatabaseName(QString());
        resetDM();
        if (m_hadHome)
            qputenv("VEZA_HOME", m_oldHome);
        else
            qunsetenv("VEZA_HOME");
    }
    bool isValid() const { return m_dir.isValid(); }
    QString folder() const { return m_dir.path() + u'/'; }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    bool m_hadHome = false;
};

inline void writeIni(const QString &key, const QVariant &value)
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    s.setValue(key, value);
    s.sync();
}

// Types text one character at a time (keyClicks cannot type Turkish letters).
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Answers the next modal window from inside its own event loop: polls for it, then runs
// `answer` with it once. Whether it ran is in ran().
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget *)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || m_ran)
                return;
            m_ran = true;
            m_timer.stop();
            m_answer(modal);
        });
        m_timer.start();
    }
    bool ran() const { return m_ran; }

private:
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    bool m_ran = false;
};

inline bool activate(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}
