/*
 * Runs the cash-book report screen: kosullar() reads the conditions page and the chosen design,
 * and btViewClick turns them into a TableReport through LedgerReports::tablo, shows it in the
 * preview and records the conditions it used in m_preparedFor. Printing, printTo and the three
 * save buttons all go through preparedForScreen, which builds the report again when the fields no
 * longer match those conditions. btDahaFazla takes an extra start date from TfKasaRaporAK.
 */
#include "tools/TfRapKasaDefteri.h"

#include "data/Messages.h"
#include "print/ReportRenderer.h"
#include "print/TableReport.h"
#include "report/LedgerReports.h"
#include "shell/Guard.h"
#include "tools/OptionalDateEdit.h"
#include "tools/ReportDialogs.h"
#include "tools/ReportPreview.h"
#include "tools/TfKasaRaporAK.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString TfRapKasaDefteri::nothingToPrintText()
{
    return u"Yazdırılacak sayfa yok. Önce \"Görüntüle\" ile raporu hazırlayınız."_s;
}

TfRapKasaDefteri::TfRapKasaDefteri(QWidget *parent) : TaaKart(parent)
{
    setObjectName(u"fRapKasaDefteri"_s);
    setCaption(u"Kasa Defteri"_s);
    // The caption alone names the screen; the header label is left empty.
    hdrLbl->setText(QString());

    btView = new QPushButton(u"Görüntüle"_s, hdrPnl);
    btView->setObjectName(u"btView"_s);
    btView->setMinimumSize(110, 58);
    btPrint = new QPushButton(u"Yazdır"_s, hdrPnl);
    btPrint->setObjectName(u"btPrint"_s);
    btPrint->setMinimumSize(110, 58);
    addHeaderWidget(btView, HeaderSide::Left);
    addHeaderWidget(btPrint, HeaderSide::Left);
    int n = 0;
    // texts and names are indexed by n in the same order as the pointer list, so PDF, PNG and
    // Excel land on btPdf, btPng and btXlsx.
    for (QPushButton **b : {&btPdf, &btPng, &btXlsx}) {
        static const char16_t *const texts[] = {u"PDF", u"PNG", u"Excel"};
        static const char16_t *const names[] = {u"btPdf", u"btPng", u"btXlsx"};
        *b = new QPushButton(QString::fromUtf16(texts[n]), hdrPnl);
        (*b)->setObjectName(QString::fromUtf16(names[n]));
        (*b)->setMinimumSize(90, 58);
        addHeaderWidget(*b, HeaderSide::Left);
        ++n;
    }

    pcMain = new QTabWidget(body());
    pcMain->setObjectName(u"pcMain"_s);

    // The design page: the list of designs, and the preview.
    tsTasarim = new QWidget;
    tsTasarim->setObjectName(u"tsTasarim"_s);
    grdTasarim = new QTableWidget(0, 1, tsTasarim);
    grdTasarim->setObjectName(u"grdTasarim"_s);
    grdTasarim->setHorizontalHeaderLabels({u"RAPOR TASARIMINI SEÇİN"_s});
    grdTasarim->horizontalHeader()->setStretchLastSection(true);
    grdTasarim->verticalHeader()->setVisible(false);
    grdTasarim->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTasarim->setAccessibleName(u"Rapor tasarımları"_s);
    grdTasarim->setMaximumWidth(280);
    grdTasarim->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTasarim->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row order of designNames matters: kosullar() reads row 1 as the day-totals design.
    for (const QString &design : designNames()) {
        const int row = grdTasarim->rowCount();
        grdTasarim->insertRow(row);
        grdTasarim->setItem(row, 0, new QTableWidgetItem(design));
    }
    // Selecting the first design makes currentRow() 0, not -1, before the user picks one.
    grdTasarim->setCurrentCell(0, 0);
    auto *lblKosul1 = new QLabel(u"Arama koşullarını seçin"_s, tsTasarim);
    lblKosul1->setObjectName(u"lblKosul1"_s);
    frxPreview = new ReportPreview(tsTasarim);
    auto *left = new QVBoxLayout;
    left->addWidget(grdTasarim, 1);
    left->addWidget(lblKosul1);
    auto *design = new QHBoxLayout(tsTasarim);
    design->addLayout(left);
    design->addWidget(frxPreview, 1);

    // The conditions page.
    tsKosullar = new QWidget;
    tsKosullar->setObjectName(u"tsKosullar"_s);
    auto *lblKosul2 = new QLabel(u"Arama koşullarını seçin"_s, tsKosullar);
    lblKosul2->setObjectName(u"lblKosul2"_s);
    cbKasaKodu = new QComboBox(tsKosullar);
    cbKasaKodu->setObjectName(u"cbKasaKodu"_s);
    edTarih1 = new OptionalDateEdit(tsKosullar);
    edTarih1->setObjectName(u"edTarih1"_s);
    edTarih1->setAccessibleName(u"Başlangıç tarihi"_s);
    edTarih2 = new OptionalDateEdit(tsKosullar);
    edTarih2->setObjectName(u"edTarih2"_s);
    edTarih2->setAccessibleName(u"Bitiş tarihi"_s);
    btDahaFazla = new QPushButton(u"Daha Fazla Arama Koşulu"_s, tsKosullar);
    btDahaFazla->setObjectName(u"btDahaFazla"_s);
    // The first entry carries an empty code as its data; each card after it carries its own code,
    // which kosullar() copies into k.kod.
    cbKasaKodu->addItem(u"(Hepsi)"_s, QString());
    // Loaded inside guarded so the screen is built even if this fails; the list keeps whatever was
    // added before the failure.
    guarded([this] {
        for (const LedgerReports::Kart &k : LedgerReports::kartlar(LedgerReports::HesapTuru::Kasa))
            cbKasaKodu->addItem(k.kod, k.kod);
    });
    // This month, as every report starts.
    const LedgerReports::Kosullar buAy = LedgerReports::Kosullar::buAy();
    edTarih1->setValue(buAy.from);
    edTarih2->setValue(buAy.to);
    auto *lblKasa = new QLabel(u"&Kasa Kodu :"_s, tsKosullar);
    lblKasa->setBuddy(cbKasaKodu);
    auto *lblTarih = new QLabel(u"&Tarih Aralığı :"_s, tsKosullar);
    lblTarih->setBuddy(edTarih1);
    auto *conditions = new QGridLayout(tsKosullar);
    conditions->addWidget(lblKosul2, 0, 0, 1, 3);
    conditions->addWidget(lblKasa, 1, 0);
    conditions->addWidget(cbKasaKodu, 1, 1, 1, 2);
    conditions->addWidget(lblTarih, 2, 0);
    conditions->addWidget(edTarih1, 2, 1);
    conditions->addWidget(edTarih2, 2, 2);
    conditions->addWidget(btDahaFazla, 3, 1, 1, 2);
    conditions->setRowStretch(4, 1);
    conditions->setColumnStretch(3, 1);

    pcMain->addTab(tsTasarim, u"Rapor Tasarımı"_s);
    pcMain->addTab(tsKosullar, u"Arama koşulları"_s);
    pcMain->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(pcMain);

    connect(btView, &QPushButton::clicked, this, &TfRapKasaDefteri::btViewClick);
    connect(btPrint, &QPushButton::clicked, this, &TfRapKasaDefteri::btPrintClick);
    connect(btDahaFazla, &QPushButton::clicked, this, &TfRapKasaDefteri::btDahaFazlaClick);
    // The report is checked before the file name is asked for, so no file dialog appears when
    // there is nothing to save; saveTo checks again and then finds the conditions unchanged.
    auto save = [this](const QString &suffix, const QString &filter) {
        if (!preparedForScreen())
            return;
        // The default name is kasa-defteri with the button's suffix, e.g. kasa-defteri.pdf.
        const QString path =
            QFileDialog::getSaveFileName(this, caption(), u"kasa-defteri."_s + suffix, filter);
        if (!path.isEmpty())
            saveTo(path);
    };
    connect(btPdf, &QPushButton::clicked, this, [save] { save(u"pdf"_s, u"PDF (*.pdf)"_s); });
    connect(btPng, &QPushButton::clicked, this, [save] { save(u"png"_s, u"PNG (*.png)"_s); });
    connect(btXlsx, &QPushButton::clicked, this, [save] { save(u"xlsx"_s, u"Excel (*.xlsx)"_s); });
}

QStringList TfRapKasaDefteri::designNames()
{
    return {u"Günlük ayrıntı"_s, u"Dönem özeti (günlere göre)"_s};
}

bool TfRapKasaDefteri::saveTo(const QString &path)
{
    if (!preparedForScreen())
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString error;
    bool ok = false;
    // The writer follows the suffix of the chosen path, not the button pressed: pdf and xlsx by
    // name, any other suffix as images, which count as written when writeImages returns a
    // non-empty result.
    if (suffix == u"pdf")
        ok = ReportRenderer::writePdf(*m_report, path, &error);
    else if (suffix == u"xlsx")
        ok = m_report->writeXlsx(path, &error);
    else
        ok = !ReportRenderer::writeImages(*m_report, path, 150, &error).isEmpty();
    // When the writer gives no reason, the message names the path instead.
    if (!ok)
        ShowError(error.isEmpty() ? u"Dosya yazılamadı: "_s + path : error);
    return ok;
}

TfRapKasaDefteri::~TfRapKasaDefteri() = default;

LedgerReports::Kosullar TfRapKasaDefteri::kosullar() const
{
    // Starting from buAy() gives every field not set below its default value.
    LedgerReports::Kosullar k = LedgerReports::Kosullar::buAy();
    // An empty date leaves that end of the range open.
    k.from = edTarih1->value().value_or(QDate(1900, 1, 1));
    // With both dates cleared the range runs from 1 January 1900 to today.
    k.to = edTarih2->value().value_or(QDate::currentDate());
    k.kod = cbKasaKodu->currentData().toString();
    // Row 1 of the design list is the day totals alone; row 0, or no selection, gives the detailed
    // design.
    k.gunlukOzet = grdTasarim->currentRow() == 1;
    return k;
}

void TfRapKasaDefteri::btViewClick()
{
    const LedgerReports::Kosullar k = kosullar();
    // A reversed range is refused before any report is built, leaving the last prepared report and
    // its conditions as they were.
    if (k.from > k.to) {
        ShowError(u"Başlangıç tarihi bitiş tarihinden sonra olamaz."_s);
        return;
    }
    guarded([&] {
        // m_report and m_preparedFor are set together and only after tablo returns, so the
        // recorded conditions describe the report held.
        m_report = std::make_shared<TableReport>(LedgerReports::tablo(u"kasa-defteri"_s, k));
        m_preparedFor = k;
        frxPreview->setReport(m_report);
        // Switches to the design page, where the preview sits, in case Görüntüle was pressed from
        // the conditions page.
        pcMain->setCurrentWidget(tsTasarim);
    });
}

bool TfRapKasaDefteri::preparedForScreen()
{
    if (!m_report) {
        ShowError(nothingToPrintText());
        return false;
    }
    // Kosullar is compared as a whole, so a change to any field, the design included, counts as a
    // change.
    if (kosullar() == m_preparedFor)
        return true;
    btViewClick(); // tells why when it cannot
    // When btViewClick refuses or fails, m_preparedFor keeps the old conditions, so the comparison
    // stays false.
    return m_report && kosullar() == m_preparedFor;
}

void TfRapKasaDefteri::btPrintClick()
{
    if (!preparedForScreen())
        return;
    // The printer dialog is left to ReportDialogs::print.
    ReportDialogs::print(*m_report, this);
}

bool TfRapKasaDefteri::printTo(QPrinter &printer)
{
    if (!preparedForScreen())
        return false;
    return ReportRenderer::print(*m_report, printer);
}

void TfRapKasaDefteri::btDahaFazlaClick()
{
    // The dialog lives on the stack only for the length of exec().
    TfKasaRaporAK dialog(this);
    // Only on Tamam is the dialog's date copied into the start date; İptal leaves the fields
    // alone.
    if (dialog.exec() == QDialog::Accepted)
        edTarih1->setValue(dialog.edTarih->value());
}
