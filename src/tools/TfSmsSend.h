#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

class IpAddressEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The window in which the user checks a prepared reminder and has the phone send it as an SMS:
// recipient, message (wrapped into segments of at most 60 UTF-8 bytes), its length, and the
// phone's address. "Gönder" hands the text to the phone's SMS port; the window stays open.
// Its placement and the address persist in veza.ini, section "fSmsSend".
class TfSmsSend : public QDialog
{
    Q_OBJECT
public:
    explicit TfSmsSend(QWidget *parent = nullptr);
    ~TfSmsSend() override;

    // Creates the window with the recipient and the message, shows it modally and frees it when
    // the user closes it (what the lists and statements do for a reminder).
    static void open(const QString &recipient, const QString &message, QWidget *parent = nullptr);

    // Puts the message into the memo, one wrapped segment per line, and updates the count.
    // Line breaks of the text become blanks (oneLine).
    void setMsg(const QString &AMsg);
    // The text with each line break (CR LF, CR, LF, VT, FF, NEL, U+2028, U+2029) as one blank.
    static QString oneLine(const QString &text);
    // The message as it will be sent: the memo's lines joined with nothing between them.
    QString message() const;
    // The request text of "Gönder": "s;" + recipient + "!!" + message.
    QString requestText() const;

    // The segments of setMsg: at most 60 UTF-8 bytes each, broken after a blank among the last ten
    // characters where there is one; joined they give back the text. The last may be empty.
    static QStringList wrapSegments(const QString &text);
    // UTF-8 bytes, plus 5 when the text holds a character outside ASCII.
    static int characterCount(const QString &text);
    // The port the phone listens on for SMS: 8081, or [Phone] SmsPort of veza.ini (an emulator).
    static QString smsPort();

    QLabel *lblTitle = nullptr;          // "SMS Gönder"
    QLineEdit *edAck = nullptr;          // "Alıcı :" — the recipient, set by the caller
    QPlainTextEdit *cxMemo1 = nullptr;   // "Mesaj :"
    QLabel *lbSay = nullptr;             // "<n> karakter"
    QPushButton *btSendSMS = nullptr;    // "Gönder"; off while sending and after a text was sent
    QLabel *lbSonuc = nullptr;           // what came of the last "Gönder": "Gönderildi" or why not
    IpAddressEdit *edSMSSrvIP = nullptr; // the phone's address, 192.168.1.0 until set

public slots:
    void btSendSMSClick();

protected:
    // Every way of closing (the close button, Esc) ends here: the placement and address are saved.
    void done(int result) override;

private:
    void updateCount();
    // "Gönder" is offered unless a send is running or this very text went to this phone.
    void updateSendButton();
    QString phoneHost() const;

    bool m_sending = false;
    QString m_sentRequest; // what the last successful send sent, and where
    QString m_sentHost;
    QElapsedTimer m_finished;
    void readSettings();
    void writeSettings();
};
