#pragma once

#include "shell/TaaKart.h"

#include <QDate>

class MoneyEdit;
class QAction;
class QDateEdit;
class QLabel;
class QTableWidget;

// "Döviz Kurları": the book's daily rates by date. For the chosen date every currency but the
// local one shows the rate in force (its own day's, or the latest before it, with that day);
// the selected currency's buying and selling rate of the chosen day are typed, corrected or
// removed below, and its earlier rates are listed beside. Gold and any currency the bulletin
// lacks are kept here by hand. Opened from the main menu's rate panel and the tools menu.
class TfDovizKurlari : public TaaKart
{
    Q_OBJECT
public:
    explicit TfDovizKurlari(QWidget *parent = nullptr);

    // Shows the rates in force on `date`.
    void setDate(const QDate &date);
    QDate date() const;
    // Reads the currencies and rates again; keeps the selected currency.
    void reload();
    // Selects a currency's row; false when the list has none of that code.
    bool selectCode(const QString &code);
    QString selectedCode() const;

    QPushButton *btSave = nullptr;   // "Kaydet" (F2)
    QPushButton *btSil = nullptr;    // "Sil": the selected currency's rate of the chosen day
    QPushButton *btOnline = nullptr; // "Online Döviz Kurları"
    QAction *acSave = nullptr;
    QDateEdit *edTarih = nullptr;      // "Tarih :"
    QTableWidget *grdKurlar = nullptr; // the rates in force on the date
    QLabel *lblSecili = nullptr;
    MoneyEdit *edAlis = nullptr;       // "Alış :"
    MoneyEdit *edSatis = nullptr;      // "Satış :"
    QTableWidget *grdGecmis = nullptr; // the selected currency's rates, newest first

    enum Column { ColKod, ColAdi, ColAlis, ColSatis, ColTarih, ColDurum };

public slots:
    void acSaveExecute();
    void btSilClick();

private:
    void fillEditor();
    void fillHistory();

    QString m_local;
};
