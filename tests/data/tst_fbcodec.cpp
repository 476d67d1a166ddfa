#include "TestMain.h"
#include "data/DbError.h"
#include "data/FbCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

// Text from the database is decoded with a table built once; it must give exactly what the
// code page's decoder gives, byte for byte, and encoding must refuse what the page cannot hold.
class TestFbCodec : public QObject
{
    Q_OBJECT

private slots:
    void everyByteDecodesAsTheCodePage()
    {
        for (int b = 0; b < 256; ++b) {
            const QByteArray bytes = QByteArray("a") + char(b) + QByteArray("z");
            QStringDecoder decoder("windows-1254");
            const QString expected = decoder(bytes);
            QCOMPARE(FbCodec::decode(bytes), expected);
        }
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII SQL") << u"select * from carhrk where carkod ='C0001' order by zaman"_s;
        QTest::newRow("Turkish letters") << u"ŞŞirket İğdır ıslak çöp ÜĞ"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("euro sign") << u"100 €"_s;
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        const QByteArray bytes = FbCodec::encode(text);
        QStringEncoder encoder("windows-1254");
        QCOMPARE(bytes, QByteArray(encoder(text)));
        QCOMPARE(FbCodec::decode(bytes), text);
    }

    void unstorableIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Cyrillic") << u"Жук"_s;
        QTest::newRow("C1 control") << QString(QChar(0x81));
    }
    void unstorableIsRefused()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(DbError, FbCodec::encode(u"ad "_s + text));
    }
};

VEZA_TEST_APPLESS_MAIN(TestFbCodec)
#include "tst_fbcodec.moc"
