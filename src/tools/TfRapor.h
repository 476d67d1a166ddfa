#pragma once

#include "report/LedgerReports.h"
#include "shell/TaaKart.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class Report;
class ReportPreview;

// One report of the reports menu as a docked screen: its conditions on the left (the date
// range, this month at first, and the report's own filters, each with its caption as buddy),
// the embedded preview on the right; "Görüntüle" prepares the pages and shows them, "Yazdır"
// prints them, "PDF", "PNG" and "Excel" save them. Before "Görüntüle" there is nothing to print.
class TfRapor : public TaaKart
{
    Q_OBJECT
public:
    explicit TfRapor(const QString &reportName, QWidget *parent = nullptr);
    ~TfRapor() override;

    QString reportName() const { return m_name; }
    // The conditions as the fields hold them.
    LedgerReports::Kosullar kosullar() const;
    std::shared_ptr<const Report> preparedReport() const { return m_report; }

    // Saves the prepared report (no dialog); false with a message when there is none or the file
    // cannot be written. The format follows the suffix: pdf, png, xlsx. Conditions changed since
    // "Görüntüle" prepare the report anew first, so the file holds what the screen asks for.
    bool saveTo(const QString &path);

    QPushButton *btView = nullptr;  // "Görüntüle"
    QPushButton *btPrint = nullptr; // "Yazdır"
    QPushButton *btPdf = nullptr;   // "PDF"
    QPushButton *btPng = nullptr;   // "PNG"
    QPushButton *btXlsx = nullptr;  // "Excel"
    QDateEdit *edTarih1 = nullptr;  // "Başlangıç :" (reports over a range)
    QDateEdit *edTarih2 = nullptr;  // "Bitiş :" or "Tarih :"
    QComboBox *cbHesap = nullptr;   // "Banka Hesabı :"
    QComboBox *cbSecim = nullptr;   // "Süzgeç :", "Hesaplar :", "Gruplama :"
    QLineEdit *edMetin = nullptr;   // "Adı ya da kodu içerir :", "Hesap kodları :"
    QCheckBox *chk1 = nullptr;      // report's options
    QCheckBox *chk2 = nullptr;
    ReportPreview *frxPreview = nullptr;

    static QString nothingPreparedText();

public slots:
    void btViewClick();
    void btPrintClick();
    void saveAs(const QString &suffix);

private:
    // The prepared report for the conditions on screen, made anew when they changed since; false,
    // told, when there is none.
    bool preparedForScreen();

    QString m_name;
    std::shared_ptr<const Report> m_report;
    LedgerReports::Kosullar m_preparedFor;
};
