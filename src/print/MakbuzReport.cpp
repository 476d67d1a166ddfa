/*
 * Builds the one-page receipt. The constructor keeps the receipt data and the paper choice, and
 * pageLayout() turns that choice into A5 landscape or the default A4 portrait. satirlar() turns
 * the data into caption/value pairs, and paintPage() stacks the owner name, the title and those
 * pairs from the top, then draws two signature lines at the foot. The paper choice lives in the
 * settings file under "Makbuz/Sayfa".
 */
#include "print/MakbuzReport.h"

#include "data/DM.h"

#include <QPageSize>
#include <QPainter>
#include <QSettings>

using namespace Qt::StringLiterals;

MakbuzReport::MakbuzReport(Makbuz makbuz, Kagit kagit) : m_makbuz(std::move(makbuz)), m_kagit(kagit) {}

MakbuzReport::Kagit MakbuzReport::savedKagit()
{
    const QSettings s(settingsPath(), QSettings::IniFormat);
    // Any stored value other than "A4" after trimming and upper-casing, including a missing key,
    // gives A5; " a4 " reads as A4.
    return s.value(u"Makbuz/Sayfa"_s).toString().trimmed().toUpper() == u"A4" ? Kagit::A4 : Kagit::A5;
}

void MakbuzReport::saveKagit(Kagit kagit)
{
    const auto s = VezaSettings::forWriting();
    s->setValue(u"Makbuz/Sayfa"_s, kagit == Kagit::A4 ? u"A4"_s : u"A5"_s);
}

QPageLayout MakbuzReport::pageLayout() const
{
    if (m_kagit == Kagit::A4)
        return defaultPageLayout();
    // A5 landscape keeps the default 10 mm margins: 210 x 148 mm paper leaves 1900 x 1280 units of
    // content.
    return QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

QList<QPair<QString, QString>> MakbuzReport::satirlar() const
{
    const Makbuz &m = m_makbuz;
    const QLocale loc = displayLocale();
    QList<QPair<QString, QString>> out;
    out << qMakePair(u"Tarih"_s, m.zaman.toString(u"dd.MM.yyyy HH:mm"_s));
    out << qMakePair(u"Hesap"_s, m.hesapKod + u" - "_s + m.hesapAdi);
    out << qMakePair(u"Tutar"_s, aPara(m.tutar, loc) + u' ' + m.pb);
    out << qMakePair(u"Yazıyla"_s, m.yaziyla());
    // The caption of the counter account follows the direction: a collection names where the money
    // was received, a payment where it was paid.
    out << qMakePair(m.tahsilat() ? u"Alındığı yer"_s : u"Ödendiği yer"_s, m.karsiHesap);
    if (m.cevrimVar())
        out << qMakePair(u"Çevrim"_s, u"%1 %2 = %3 %4"_s.arg(aPara(m.karsiTutar, loc), m.karsiPb,
                                                             aPara(m.tutar, loc), m.pb));
    out << qMakePair(u"Açıklama"_s, m.ack);
    return out;
}

void MakbuzReport::paintPage(QPainter &p, int index) const
{
    // Only page 0 exists; any other index paints nothing.
    if (index != 0)
        return;
    const QRectF c = contentRect();
    p.save();
    p.setPen(Qt::black);
    double y = c.top();
    p.setFont(font(10, true));
    p.drawText(QRectF(c.left(), y, c.width(), 60), Qt::AlignLeft | Qt::AlignVCenter, m_makbuz.sahip);
    y += 80;
    p.setFont(font(15, true));
    p.drawText(QRectF(c.left(), y, c.width(), 90), Qt::AlignHCenter | Qt::AlignVCenter, m_makbuz.baslik());
    y += 120;
    p.setFont(font(10));
    for (const auto &[caption, value] : satirlar()) {
        p.setFont(font(10, true));
        p.drawText(QRectF(c.left(), y, 350, 60), Qt::AlignLeft | Qt::AlignVCenter, caption + u" :"_s);
        p.setFont(font(10));
        p.drawText(QRectF(c.left() + 360, y, c.width() - 360, 60),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, value);
        y += 70;
    }
    // Two signature lines at the foot.
    const double sy = c.bottom() - 120;
    const double half = c.width() / 2;
    p.setFont(font(9));
    // Each half of the width gets a line inset 80 units on both sides: on A5 landscape a half is
    // 950 units, so each line is 950 - 160 = 790 units, 79 mm.
    for (int i = 0; i < 2; ++i) {
        const double x = c.left() + i * half + 80;
        p.drawLine(QPointF(x, sy), QPointF(x + half - 160, sy));
        p.drawText(QRectF(x, sy + 10, half - 160, 50), Qt::AlignHCenter | Qt::AlignTop,
                   i == 0 ? u"Teslim Eden"_s : u"Teslim Alan"_s);
    }
    p.restore();
}
