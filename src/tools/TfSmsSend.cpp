#include "tools/TfSmsSend.h"

#include "data/DM.h"
#include "data/Messages.h"
#include "data/TSQLiteHelper.h"
#include "shell/EnterAsTab.h"
#include "shell/IpAddressEdit.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kGroup = u"fSmsSend"_s;
constexpr quint32 kDefaultAddress = 0xC0A80100; // 192.168.1.0
constexpr int kSegmentBytes = 60;
constexpr int kBlankSearch = 10; // the segment's last ten characters

int utf8Length(QStringView text)
{
    return int(text.toUtf8().size());
}

} // namespace

QStringList TfSmsSend::wrapSegments(const QString &text)
{
    QStringList segments;
    QString rest = text;
    while (utf8Length(rest) > kSegmentBytes) {
        qsizetype n = qMin<qsizetype>(kSegmentBytes, rest.size());
        // Never cut between the two halves of a character outside the basic plane.
        auto fits = [&](qsizetype count) {
            return utf8Length(QStringView(rest).left(count)) <= kSegmentBytes && count > 0 &&
                   !rest.at(count - 1).isHighSurrogate();
        };
        while (n > 1 && !fits(n))
            --n;
        int k = 0;
        for (int d = 0; d < kBlankSearch && n - 1 - d >= 0; ++d) {
            if (rest.at(n - 1 - d) == u' ') {
                k = d;
                break;
            }
        }
        n -= k;
        segments << rest.left(n);
        rest = rest.mid(n);
    }
    segments << rest;
    return segments;
}

int TfSmsSend::characterCount(const QString &text)
{
    const int bytes = utf8Length(text);
    return bytes != text.size() ? bytes + 5 : bytes;
}

QString TfSmsSend::smsPort()
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    const QString text = s.value(u"Phone/SmsPort"_s, u"8081"_s).toString().trimmed();
    bool ok = false;
    const uint port = text.toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? QString::number(port) : u"8081"_s;
}

TfSmsSend::TfSmsSend(QWidget *parent) : QDialog(parent)
{
    setObjectName(kGroup);
    setWindowTitle(u"SMS Gönder"_s);
    setAttribute(Qt::WA_DeleteOnClose, false);

    lblTitle = new QLabel(u"SMS Gönder"_s, this);
    lblTitle->setObjectName(u"lblTitle"_s);
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont tf = lblTitle->font();
    tf.setPointSize(tf.pointSize() + 6);
    tf.setBold(true);
    lblTitle->setFont(tf);

    edAck = new QLineEdit(this);
    edAck->setObjectName(u"edAck"_s);
    cxMemo1 = new QPlainTextEdit(this);
    cxMemo1->setObjectName(u"cxMemo1"_s);
    cxMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    cxMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cxMemo1->setFont(QFont(u"DejaVu Sans Mono"_s, 10));
    cxMemo1->setTabChangesFocus(true);
    lbSay = new QLabel(this);
    lbSay->setObjectName(u"lbSay"_s);
    lbSay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btSendSMS = new QPushButton(u"Gönder"_s, this);
    btSendSMS->setObjectName(u"btSendSMS"_s);
    btSendSMS->setAutoDefault(false);
    lbSonuc = new QLabel(this);
    lbSonuc->setObjectName(u"lbSonuc"_s);
    lbSonuc->setWordWrap(true);
    lbSonuc->setAccessibleName(u"Gönderim sonucu"_s);
    edSMSSrvIP = new IpAddressEdit(this);
    edSMSSrvIP->setObjectName(u"edSMSSrvIP"_s);
    edSMSSrvIP->setAddress(kDefaultAddress);

    auto *form = new QFormLayout;
    auto *lblAck = new QLabel(u"&Alıcı :"_s, this);
    lblAck->setBuddy(edAck);
    auto *lblMemo = new QLabel(u"&Mesaj :"_s, this);
    lblMemo->setBuddy(cxMemo1);
    form->addRow(lblAck, edAck);
    form->addRow(lblMemo, cxMemo1);
    form->addRow(QString(), lbSay);
    form->addRow(QString(), btSendSMS);
    form->addRow(QString(), lbSonuc);
    auto *lblIP = new QLabel(u"SMS Hizmetini verecek Telefonun &IP adresi:"_s, this);
    lblIP->setBuddy(edSMSSrvIP);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(form, 1);
    layout->addWidget(lblIP);
    layout->addWidget(edSMSSrvIP);

    connect(cxMemo1, &QPlainTextEdit::textChanged, this, &TfSmsSend::updateCount);
    connect(btSendSMS, &QPushButton::clicked, this, &TfSmsSend::btSendSMSClick);
    // A changed text, recipient or phone is a new SMS: "Gönder" is offered again.
    connect(cxMemo1, &QPlainTextEdit::textChanged, this, &TfSmsSend::updateSendButton);
    connect(edAck, &QLineEdit::textChanged, this, &TfSmsSend::updateSendButton);
    connect(edSMSSrvIP, &QLineEdit::textChanged, this, &TfSmsSend::updateSendButton);

    new EnterAsTab(this);
    resize(520, 420);
    updateCount();
    readSettings();
}

TfSmsSend::~TfSmsSend() = default;

void TfSmsSend::open(const QString &recipient, const QString &message, QWidget *parent)
{
    TfSmsSend window(parent);
    window.edAck->setText(recipient);
    window.setMsg(message);
    window.exec();
}

void TfSmsSend::setMsg(const QString &AMsg)
{
    cxMemo1->setPlainText(wrapSegments(oneLine(AMsg)).join(u'\n'));
    updateCount();
}

QString TfSmsSend::oneLine(const QString &text)
{
    // The memo's line breaks are only where a segment was cut, and the request to the phone is
    // one line: a line break of the text itself becomes a blank, so words stay apart.
    static const QRegularExpression breaks(u"\r\n|[\r\n\v\f\\x{0085}\\x{2028}\\x{2029}]"_s);
    QString out = text;
    out.replace(breaks, u" "_s);
    return out;
}

QString TfSmsSend::message() const
{
    // The memo keeps its lines with "\n"; the line breaks only display the segments.
    QString text = cxMemo1->toPlainText();
    text.remove(u'\n');
    text.remove(u'\r'); // a pasted break may leave its carriage return behind
    text.remove(QChar::ParagraphSeparator);
    text.remove(QChar::LineSeparator);
    return text;
}

QString TfSmsSend::requestText() const
{
    return u"s;"_s + edAck->text() + u"!!"_s + message();
}

void TfSmsSend::updateCount()
{
    lbSay->setText(QString::number(characterCount(message())) + u" karakter"_s);
}

QString TfSmsSend::phoneHost() const
{
    const auto address = edSMSSrvIP->address();
    return address ? IpAddressEdit::dotted(*address) : edSMSSrvIP->text();
}

void TfSmsSend::updateSendButton()
{
    const bool sent = !m_sentRequest.isEmpty() && requestText() == m_sentRequest && phoneHost() == m_sentHost;
    btSendSMS->setEnabled(!m_sending && !sent);
}

void TfSmsSend::btSendSMSClick()
{
    // A press that comes while sending, or the second half of a double press, sends nothing.
    if (m_sending || !btSendSMS->isEnabled() ||
        (m_finished.isValid() && m_finished.elapsed() < QApplication::doubleClickInterval()))
        return;
    const QString request = requestText();
    const QString host = phoneHost();
    m_sending = true;
    updateSendButton();
    lbSonuc->setText(u"Gönderiliyor…"_s);
    lbSonuc->repaint();
    TSQLiteHelper link(host, smsPort());
    // The window tells what happened itself, in its own line, rather than in a box.
    link.GetData(request, {}, [](TSQLiteHelper &) {});
    QString result;
    const QByteArray answer = link.output.trimmed();
    const bool refused = link.succeeded() && answer.startsWith("ERR;");
    // Once the request went out, only a whole answer tells that the phone sent it; one that
    // broke off or never came may stand for a sent SMS as well as for a refusal.
    if (link.requestSent() && !refused && !(link.succeeded() && link.answerComplete())) {
        result = u"Gönderilip gönderilmediği bilinmiyor: istek telefona gitti, cevabı tamamlanmadı. "
                 "Yeniden göndermeden önce telefonda gönderilen mesajlara bakınız."_s;
    } else if (link.succeeded()) {
        if (refused) {
            result = u"Gönderilemedi: telefon \""_s +
                     QString::fromUtf8(answer.mid(4).split('\n').first().trimmed()) + u"\" dedi."_s;
        } else {
            result = u"Gönderildi"_s;
            m_sentRequest = request;
            m_sentHost = host;
        }
    } else {
        QString why;
        switch (link.outcome()) {
        case TSQLiteHelper::Outcome::NoConnection:
            why = TSQLiteHelper::noConnectionText();
            break;
        case TSQLiteHelper::Outcome::BadCommand:
            why = TSQLiteHelper::badCommandText();
            break;
        default:
            // No greeting (or none we can talk to): the request did not go out.
            why = TSQLiteHelper::noGreetingText();
        }
        result = u"Gönderilemedi: "_s + why.replace(u"\r\n"_s, u" "_s);
    }
    lbSonuc->setText(result);
    m_sending = false;
    m_finished.start();
    updateSendButton();
}

void TfSmsSend::done(int result)
{
    writeSettings();
    QDialog::done(result);
}

void TfSmsSend::readSettings()
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    s.beginGroup(kGroup);
    bool ok = false;
    const int stored = s.value(u"SMSSrvIP"_s).toInt(&ok);
    if (ok)
        edSMSSrvIP->setAddress(IpAddressEdit::fromStored(stored));
    bool okL = false, okT = false, okW = false, okH = false;
    const int left = s.value(u"Left"_s).toInt(&okL);
    const int top = s.value(u"Top"_s).toInt(&okT);
    const int width = s.value(u"Width"_s).toInt(&okW);
    const int height = s.value(u"Height"_s).toInt(&okH);
    s.endGroup();
    if (okW && okH && width > 100 && height > 100)
        resize(width, height);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1000, 700);
    // A placement saved on a screen that is gone would put the window out of reach.
    if (okL && okT && avail.intersects(QRect(left, top, this->width(), this->height())))
        move(left, top);
}

void TfSmsSend::writeSettings()
{
    const auto s = VezaSettings::forWriting();
    s->beginGroup(kGroup);
    if (const auto a = edSMSSrvIP->address())
        s->setValue(u"SMSSrvIP"_s, IpAddressEdit::toStored(*a));
    s->setValue(u"Left"_s, x());
    s->setValue(u"Top"_s, y());
    s->setValue(u"Width"_s, width());
    s->setValue(u"Height"_s, height());
    s->endGroup();
    s->sync();
    if (s->status() != QSettings::NoError)
        WriteLogError(u"Ayar dosyası yazılamadı: "_s + QDir::toNativeSeparators(settingsPath()));
}
