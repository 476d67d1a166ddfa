#pragma once

#include "shell/TaaKart.h"

#include <memory>

class KasaDefteriReport;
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
// the page and show it, "Yazdır" to print what was prepared. The page it prepares is the
// placeholder of KasaDefteriReport; the conditions do not reach it.
class TfRapKasaDefteri : public TaaKart
{
    Q_OBJECT
public:
    explicit TfRapKasaDefteri(QWidget *parent = nullptr);
    ~TfRapKasaDefteri() override;

    // The report the last "Görüntüle" prepared; null before the first.
    std::shared_ptr<const KasaDefteriReport> preparedReport() const { return m_report; }
    // Prints the prepared report on `printer` (no dialog). False, with a message, when there is
    // nothing prepared yet or printing failed.
    bool printTo(QPrinter &printer);

    QPushButton *btView = nullptr;  // "Görüntüle"
    QPushButton *btPrint = nullptr; // "Yazdır"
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

public slots:
    void btViewClick();
    void btPrintClick();
    void btDahaFazlaClick();

private:
    std::shared_ptr<const KasaDefteriReport> m_report;
};
