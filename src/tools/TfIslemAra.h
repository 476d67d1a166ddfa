#pragma once

#include "ledger/TOdmIslemArama.h"
#include "shell/TaaKart.h"

class MoneyEdit;
class OptionalDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ResultSetModel;

// "İşlem Ara": finds operations across every account by date range, amount (exact, or a range),
// description and kind; lists them with their account, and opens the chosen one as a statement
// does ("İncele" to look at it, "Değiştir" to change it). Docked over the tools menu.
class TfIslemAra : public TaaKart
{
    Q_OBJECT
public:
    explicit TfIslemAra(QWidget *parent = nullptr);

    // The conditions as the fields stand (the second amount empty: the first is exact).
    IslemAramaKosullari kosullar() const;
    const ResultSet &sonuc() const { return m_arama.sonuc(); }
    // The operation code the kind list holds at `index` (0 for "Tümü").
    int kodAt(int index) const;

    OptionalDateEdit *edIlkTarih = nullptr; // "Tarih Aralığı :" from
    OptionalDateEdit *edSonTarih = nullptr; // to
    MoneyEdit *edTutar1 = nullptr;          // "Tutar :" exact, or the lower end
    MoneyEdit *edTutar2 = nullptr;          // the upper end
    QLineEdit *edAciklama = nullptr;        // "Açıklama :"
    QComboBox *cbIslemTuru = nullptr;       // "İşlem Türü :" "Tümü" and every kind
    QPushButton *btAra = nullptr;           // "Ara" (F5)
    QPushButton *btIncele = nullptr;        // "İncele" (Enter, double click)
    QPushButton *btDegistir = nullptr;      // "Değiştir"
    QTableView *grid = nullptr;
    QLabel *lblSonuc = nullptr; // "12 işlem bulundu."

public slots:
    bool btAraClick();
    bool btInceleClick();
    bool btDegistirClick();

private:
    bool open(ScreenMode mode);
    int selectedRow() const;

    TOdmIslemArama m_arama;
    ResultSetModel *m_model = nullptr;
    bool m_searched = false;
};
