#pragma once

#include "shell/TaaKart.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

// "Para Birimleri" (settings menu): the currencies of the book with their order and the local
// flag, and a form to add, change and delete one, under the rules of CurrencyRules (refusals
// are shown as they come). The list and the local currency of the settings are read again
// after every change, so screens opened afterwards offer the new list.
class TfParaBirimleri : public TaaKart
{
    Q_OBJECT
public:
    explicit TfParaBirimleri(QWidget *parent = nullptr);

    // Reads the currencies again; keeps the row of `selectId` selected when given.
    void reload(qint64 selectId = 0);
    // The id the form edits, 0 for a new currency.
    qint64 editedId() const { return m_id; }

    QPushButton *btYeni = nullptr; // "Yeni"
    QPushButton *btSave = nullptr; // "Kaydet" (F2)
    QPushButton *btSil = nullptr;  // "Sil"
    QAction *acSave = nullptr;
    QTableWidget *grdPB = nullptr;
    QLineEdit *edKod = nullptr;   // "Kodu :"
    QLineEdit *edAdi = nullptr;   // "Adı :"
    QSpinBox *edSira = nullptr;   // "Sıra No :"
    QCheckBox *cbYerel = nullptr; // "Yerel para birimi"
    QLabel *lblKullanim = nullptr;

public slots:
    void btYeniClick();
    void acSaveExecute();
    void btSilClick();

private:
    void rowSelected();
    void fillForm(int row);

    qint64 m_id = 0;
};
