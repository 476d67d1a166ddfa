#pragma once

#include "report/LedgerReports.h"
#include "shell/TaaKart.h"

#include <QStringList>
#include <memory>

class Report;
class OptionalDateEdit;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTabWidget;
class QTableWidget;
class ReportPreview;

// "Kasa Defteri": the cash book report screen, docked over the reports menu. A page for the
// report design with the embedded preview, a page of search conditions, "Görüntüle" to prepare
// the pages and show them, "Yazdır" to print what was prepared, "PDF", "PNG" and "Excel" to save
// them. The designs: every movement with day totals, or the day totals alone; the cash box and
// the dates of the conditions page reach the report.
class TfRapKasaDefteri : public TaaKart
{
    Q_OBJECT
public:
    explicit TfRapKasaDefteri(QWidget *parent = nullptr);
    ~TfRapKasaDefteri() override;

    // The report the last "Görüntüle" prepared; null before the first.
    std::shared_ptr<const Report> preparedReport() const { return m_report; }
    // The conditions as the fields and the chosen design hold them.
    LedgerReports::Kosullar kosullar() const;
    // Prints the prepared report on `printer` (no dialog). False, with a message, when there is
    // nothing prepared yet or printing failed.
    bool printTo(QPrinter &printer);

    QPushButton *btView = nullptr;  // "Görüntüle"
    QPushButton *btPrint = nullptr; // "Yazdır"
    QPushButton *btPdf = nullptr;   // "PDF"
    QPushButton *btPng = nullptr;   // "PNG"
    QPushButton *btXlsx = nullptr;  // "Excel"
    QTabWidget *pcMain = nullptr;   // "Rapor Tasarımı", "Arama koşulları"
    QWidget *tsTasarim = nullptr;
    QWidget *tsKosullar = nullptr;
    QTableWidget *grdTasarim = nullptr; // "RAPOR TASARIMINI SEÇİN"
    ReportPreview *frxPreview = nullptr;
    QComboBox *cbKasaKodu = nullptr;      // "Kasa Kodu :"
    OptionalDateEdit *edTarih1 = nullptr; // "Tarih Aralığı :" from
    OptionalDateEdit *edTarih2 = nullptr; // to
    QPushButton *btDahaFazla = nullptr;   // "Daha Fazla Arama Koşulu"

    static QString nothingToPrintText();
    static QStringList designNames(); // the rows of "RAPOR TASARIMINI SEÇİN"
    // The prepared report into a file by its suffix (pdf, png, xlsx); false with a message.
    // Printing and saving after the conditions changed prepare the report anew first.
    bool saveTo(const QString &path);

public slots:
    void btViewClick();
    void btPrintClick();
    void btDahaFazlaClick();

private:
    // The prepared report for the conditions on screen, made anew when they changed since; false,
    // told, when there is none.
    bool preparedForScreen();

    std::shared_ptr<const Report> m_report;
    LedgerReports::Kosullar m_preparedFor;
};
