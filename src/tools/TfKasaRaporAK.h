#pragma once

#include <QDialog>

class OptionalDateEdit;
class QLabel;
class QPushButton;

// "Kasa Raporları Arama Koşulu": the further conditions of the cash book report, a modal dialog
// over the report screen. "Tamam" answers OK, "İptal" cancel.
class TfKasaRaporAK : public QDialog
{
    Q_OBJECT
public:
    explicit TfKasaRaporAK(QWidget *parent = nullptr);

    QLabel *lblKasaKodu = nullptr; // "Kasa Kodu :"
    OptionalDateEdit *edTarih = nullptr;
    QPushButton *btTamam = nullptr; // "Tamam"
    QPushButton *btIptal = nullptr; // "İptal"
};
