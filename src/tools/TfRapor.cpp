/*
 * Builds one report screen for the ledger report it is named after: the constructor creates only
 * the condition widgets that report uses and leaves the rest null, and kosullar() reads them back
 * by checking the same names, so the two lists of names must stay in step. Görüntüle turns the
 * conditions into a TableReport shown in the preview and records them in m_preparedFor. Printing
 * and the PDF, PNG and Excel buttons go through preparedForScreen, which first builds the report
 * again when the fields have changed since.
 */
#include "tools/TfRapor.h"

#include "data/Messages.h"
#include "print/ReportRenderer.h"
#include "print/TableReport.h"
#include "shell/Guard.h"
#include "tools/ReportDialogs.h"
#include "tools/ReportPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using LedgerReports::Kosullar;

namespace {

// Every date field gets the dd.MM.yyyy format and a calendar popup.
QDateEdit *dateEdit(const QString &name, const QDate &value, QWidget *parent)
{
    auto *e = new QDateEdit(value, parent);
    e->setObjectName(name);
    e->setDisplayFormat(u"dd.MM.yyyy"_s);
    e->setCalendarPopup(true);
    return e;
}

QPushButton *headerButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumSize(90, 58);
    return b;
}

} // namespace

QString TfRapor::nothingPreparedText()
{
    return u"Hazırlanmış rapor yok. Önce \"Görüntüle\" ile raporu hazırlayınız."_s;
}

TfRapor::TfRapor(const QString &reportName, QWidget *parent) : TaaKart(parent), m_name(reportName)
{
    // An unknown name still yields a screen, captioned with the name itself.
    const auto info = LedgerReports::find(reportName);
    setObjectName(u"fRapor"_s);
    setCaption(info ? info->title : reportName);
    hdrLbl->setText(QString());

    btView = headerButton(u"Görüntüle"_s, u"btView"_s, hdrPnl);
    btPrint = headerButton(u"Yazdır"_s, u"btPrint"_s, hdrPnl);
    btPdf = headerButton(u"PDF"_s, u"btPdf"_s, hdrPnl);
    btPng = headerButton(u"PNG"_s, u"btPng"_s, hdrPnl);
    btXlsx = headerButton(u"Excel"_s, u"btXlsx"_s, hdrPnl);
    for (QPushButton *b : {btView, btPrint, btPdf, btPng, btXlsx})
        addHeaderWidget(b, HeaderSide::Left);

    auto *conditions = new QWidget(body());
    conditions->setObjectName(u"pnlKosullar"_s);
    conditions->setMaximumWidth(340);
    auto *form = new QFormLayout(conditions);
    auto *title = new QLabel(u"Arama koşullarını seçin"_s, conditions);
    form->addRow(title);
    auto addRow = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, conditions);
        label->setBuddy(field);
        form->addRow(label, field);
    };

    const Kosullar buAy = Kosullar::buAy();
    // Range reports get a start and an end field; point-in-time reports get only the end field,
    // labelled as the date; all others get no date field.
    const bool range = reportName == u"kasa-defteri" || reportName == u"banka-hesaplari" ||
                       reportName == u"cari-hesap-extreleri" || reportName == u"tahsilat-odeme-raporlari";
    const bool atDate =
        reportName == u"kasa-durumlari" || reportName == u"cari-yaslandirma" || reportName == u"genel-durum";
    if (range) {
        edTarih1 = dateEdit(u"edTarih1"_s, buAy.from, conditions);
        addRow(u"&Başlangıç :"_s, edTarih1);
        edTarih2 = dateEdit(u"edTarih2"_s, buAy.to, conditions);
        addRow(u"Bi&tiş :"_s, edTarih2);
    } else if (atDate) {
        edTarih2 = dateEdit(u"edTarih2"_s, buAy.to, conditions);
        addRow(u"&Tarih :"_s, edTarih2);
    }

    if (reportName == u"banka-hesaplari" || reportName == u"kasa-defteri") {
        cbHesap = new QComboBox(conditions);
        cbHesap->setObjectName(u"cbHesap"_s);
        cbHesap->addItem(u"(Hepsi)"_s, QString());
        // The same combo serves cash and bank cards; each entry shows code and name, but its data,
        // copied into k.kod, is the code alone, and the first entry carries an empty code.
        const auto tur =
            reportName == u"kasa-defteri" ? LedgerReports::HesapTuru::Kasa : LedgerReports::HesapTuru::Banka;
        guarded([&] {
            for (const LedgerReports::Kart &k : LedgerReports::kartlar(tur))
                cbHesap->addItem(k.kod + u" - "_s + k.adi, k.kod);
        });
        addRow(reportName == u"kasa-defteri" ? u"&Kasa :"_s : u"Banka &Hesabı :"_s, cbHesap);
        // chk1 means something different per report: day totals alone here, vouchers for
        // collections, our debts for ageing; kosullar() reads it under the same report name.
        chk1 = new QCheckBox(u"Yalnız gün toplamları"_s, conditions);
        chk1->setObjectName(u"chkOzet"_s);
        form->addRow(chk1);
    } else if (reportName == u"cari-hesaplar-listesi") {
        cbSecim = new QComboBox(conditions);
        cbSecim->setObjectName(u"cbSecim"_s);
        // kosullar() reads the item index as a Kosullar::CariFiltre value, so this order must
        // follow that enum's order.
        cbSecim->addItems(
            {u"Hepsi"_s, u"Yalnız borçlular"_s, u"Yalnız alacaklılar"_s, u"Bakiyesi sıfır olmayanlar"_s});
        addRow(u"&Süzgeç :"_s, cbSecim);
        edMetin = new QLineEdit(conditions);
        edMetin->setObjectName(u"edMetin"_s);
        addRow(u"&Adı ya da kodu içerir :"_s, edMetin);
    } else if (reportName == u"cari-hesap-extreleri") {
        cbSecim = new QComboBox(conditions);
        cbSecim->setObjectName(u"cbSecim"_s);
        // Likewise read by index as a Kosullar::Secim value.
        cbSecim->addItems({u"Bütün hesaplar"_s, u"Bakiyesi sıfır olmayanlar"_s, u"Seçilen hesaplar"_s});
        addRow(u"&Hesaplar :"_s, cbSecim);
        edMetin = new QLineEdit(conditions);
        edMetin->setObjectName(u"edMetin"_s);
        // Codes are typed separated by commas; kosullar() splits and trims them.
        edMetin->setPlaceholderText(u"C1, C2, …"_s);
        addRow(u"Hesap &kodları :"_s, edMetin);
    } else if (reportName == u"tahsilat-odeme-raporlari") {
        cbSecim = new QComboBox(conditions);
        cbSecim->setObjectName(u"cbSecim"_s);
        cbSecim->addItems({u"Güne göre"_s, u"Hesaba göre"_s});
        addRow(u"&Gruplama :"_s, cbSecim);
        chk1 = new QCheckBox(u"Borç / alacak dekontları da"_s, conditions);
        chk1->setObjectName(u"chkDekont"_s);
        form->addRow(chk1);
        chk2 = new QCheckBox(u"Virmanlar da"_s, conditions);
        chk2->setObjectName(u"chkVirman"_s);
        form->addRow(chk2);
    } else if (reportName == u"cari-yaslandirma") {
        chk1 = new QCheckBox(u"Borçlarımız (alacaklı hesaplar)"_s, conditions);
        chk1->setObjectName(u"chkBorclar"_s);
        form->addRow(chk1);
    }

    frxPreview = new ReportPreview(body());
    auto *layout = new QHBoxLayout(body());
    layout->addWidget(conditions);
    layout->addWidget(frxPreview, 1);

    connect(btView, &QPushButton::clicked, this, &TfRapor::btViewClick);
    connect(btPrint, &QPushButton::clicked, this, &TfRapor::btPrintClick);
    connect(btPdf, &QPushButton::clicked, this, [this] { saveAs(u"pdf"_s); });
    connect(btPng, &QPushButton::clicked, this, [this] { saveAs(u"png"_s); });
    connect(btXlsx, &QPushButton::clicked, this, [this] { saveAs(u"xlsx"_s); });
}

TfRapor::~TfRapor() = default;

Kosullar TfRapor::kosullar() const
{
    Kosullar k = Kosullar::buAy();
    // Without an end field the end stays at buAy()'s value.
    if (edTarih2)
        k.to = edTarih2->date();
    // Without a start field the range starts on the first of the end date's month, e.g. an end on
    // the 15th gives the 1st of that month.
    k.from = edTarih1 ? edTarih1->date() : QDate(k.to.year(), k.to.month(), 1);
    if (cbHesap)
        k.kod = cbHesap->currentData().toString();
    if (m_name == u"kasa-defteri" || m_name == u"banka-hesaplari")
        k.gunlukOzet = chk1 && chk1->isChecked();
    // cbSecim and edMetin are created for exactly these names, so they are read here without a
    // null check.
    if (m_name == u"cari-hesaplar-listesi") {
        k.filtre = Kosullar::CariFiltre(cbSecim->currentIndex());
        k.icerir = edMetin->text().trimmed();
    }
    if (m_name == u"cari-hesap-extreleri") {
        k.secim = Kosullar::Secim(cbSecim->currentIndex());
        // e.g. "C1, C2," gives C1 and C2: the empty last part is skipped and each code is trimmed.
        for (const QString &c : edMetin->text().split(u',', Qt::SkipEmptyParts))
            k.secili << c.trimmed();
    }
    if (m_name == u"tahsilat-odeme-raporlari") {
        // Index 1 is "Hesaba göre"; index 0 groups by day.
        k.hesabaGore = cbSecim->currentIndex() == 1;
        k.dekontlar = chk1->isChecked();
        k.virmanlar = chk2->isChecked();
    }
    if (m_name == u"cari-yaslandirma")
        k.borclar = chk1->isChecked();
    return k;
}

void TfRapor::btViewClick()
{
    const Kosullar k = kosullar();
    // A reversed range is refused before any report is built; the last prepared report stays.
    if (k.from > k.to) {
        ShowError(u"Başlangıç tarihi bitiş tarihinden sonra olamaz."_s);
        return;
    }
    guarded([&] {
        // m_report and m_preparedFor change together and only after tablo returns, so the recorded
        // conditions describe the report held.
        m_report = std::make_shared<TableReport>(LedgerReports::tablo(m_name, k));
        m_preparedFor = k;
        frxPreview->setReport(m_report);
    });
}

bool TfRapor::preparedForScreen()
{
    if (!m_report) {
        ShowError(nothingPreparedText());
        return false;
    }
    // Kosullar is compared as a whole, so a change to any condition makes the report out of date.
    if (kosullar() == m_preparedFor)
        return true;
    btViewClick(); // tells why when it cannot
    // When btViewClick refuses or fails, m_preparedFor keeps the old conditions, so this returns
    // false.
    return m_report && kosullar() == m_preparedFor;
}

void TfRapor::btPrintClick()
{
    if (!preparedForScreen())
        return;
    ReportDialogs::print(*m_report, this);
}

void TfRapor::saveAs(const QString &suffix)
{
    if (!preparedForScreen())
        return;
    // Each suffix maps to its save-dialog filter; the default file name is the report name with
    // the suffix, e.g. kasa-defteri.pdf.
    static const QHash<QString, QString> filters{
        {u"pdf"_s, u"PDF (*.pdf)"_s}, {u"png"_s, u"PNG (*.png)"_s}, {u"xlsx"_s, u"Excel (*.xlsx)"_s}};
    const QString path =
        QFileDialog::getSaveFileName(this, caption(), m_name + u'.' + suffix, filters.value(suffix));
    // A cancelled file dialog gives an empty path and nothing is written; saveTo checks the report
    // again and finds it current.
    if (!path.isEmpty())
        saveTo(path);
}

bool TfRapor::saveTo(const QString &path)
{
    if (!preparedForScreen())
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString error;
    bool ok = false;
    // The path's suffix, not the button, picks the writer; any suffix but pdf and xlsx is written
    // as images, which count as written when writeImages returns a non-empty result.
    if (suffix == u"pdf")
        ok = ReportRenderer::writePdf(*m_report, path, &error);
    else if (suffix == u"xlsx")
        ok = m_report->writeXlsx(path, &error);
    else
        ok = !ReportRenderer::writeImages(*m_report, path, 150, &error).isEmpty();
    // The writer's own reason is shown when it gives one; otherwise the message names the path.
    if (!ok)
        ShowError(error.isEmpty() ? u"Dosya yazılamadı: "_s + path : error);
    return ok;
}
