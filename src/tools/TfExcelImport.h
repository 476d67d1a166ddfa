#pragma once

#include "data/Money.h"
#include "data/ResultSet.h"
#include "posting/IslemKaydi.h"
#include "sheets/ImportSheets.h"

#include <QDialog>
#include <optional>

using namespace Qt::StringLiterals;

class GridFooter;
class OptionalDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimeEdit;
class QToolButton;
class ResultSetModel;
struct SheetCell;

// "Excel'den Aktarım": debit or credit notes for current accounts read from a spreadsheet (.xlsx,
// .xls or .csv). "Analiz" reads the first worksheet into the work list and looks every account code
// up; "Aktar" writes and posts one operation per listed row, all at the chosen date and time, as one
// unit: every row lands or none does. Both show their progress after half a second and stop at
// "İptal". "Örnek Dosya" writes a sample in the layout the window reads; "Listeyi Kaydet" writes the
// analysed list, refused rows first with the reason, to correct and analyse again. The window is
// modal over the main window and closes after a transfer.
class TfExcelImport : public QDialog
{
    Q_OBJECT
public:
    explicit TfExcelImport(QWidget *parent = nullptr);
    ~TfExcelImport() override;

    // What the tools menu does: the window, modal, freed when it closes.
    static void open(QWidget *parent = nullptr);

    static QString notFoundName() { return u"** Cari Hesap Bulunamadı **"_s; }
    static QString noColumnName() { return u"Sütun Adı"_s; }
    // "A" → 1 … "G" → 7.
    static int columnNumber(const QString &letter);
    static QString columnLetters(int column); // 1 → "A", 27 → "AA"
    // An amount cell as money rounded to whole cents (half away from zero), what the database keeps:
    // an empty cell is 0, a number is read exactly from its decimal text, a text must be a number
    // in the display locale's form or with a "." decimal point. Empty when the cell is not a number.
    static std::optional<Money> amountOf(const SheetCell &cell);

    // The work list (fields ID, KOD, AD, ACK, TUTAR) and the operation code of the chosen type.
    const ResultSet &qTmp() const { return m_qTmp; }
    int islemKodu() const;
    bool isBusy() const { return m_busy; }

    QLineEdit *JvFilenameEdit1 = nullptr; // "Excel Dosyası"
    QToolButton *btBrowse = nullptr;
    QComboBox *edIslemTuru = nullptr;    // "Borçlandır", "Alacaklandır"
    OptionalDateEdit *edTarih = nullptr; // empty at first
    QTimeEdit *edSaat = nullptr;         // 00:00:00 at first
    QComboBox *edKodCol = nullptr;       // "A"
    QComboBox *edAdCol = nullptr;        // "B"
    QComboBox *edAckCol = nullptr;       // "C"
    QComboBox *edTutarCol = nullptr;     // "D"
    QLabel *lblKod = nullptr, *lblAd = nullptr, *lblAck = nullptr, *lblTutar = nullptr;
    QComboBox *edStartLine = nullptr; // "1" … "6", "3"
    QPushButton *Button1 = nullptr;   // "Analiz"
    QPushButton *Button2 = nullptr;   // "Aktar"
    QPushButton *btOrnek = nullptr;   // "Örnek Dosya"
    QPushButton *btListe = nullptr;   // "Listeyi Kaydet"; with a work list only
    QProgressBar *pbAktar = nullptr;  // shown while a transfer runs
    QTableView *grid = nullptr;
    GridFooter *footer = nullptr;

    // The sample and the list, without the file dialog of their buttons. False (after telling the
    // user) when the file could not be written.
    bool writeSample(const QString &path);
    bool writeWorkList(const QString &path);
    // The columns and start row the window is set to.
    ImportSheets::Layout layout() const;

public slots:
    void Button1Click(); // analysis
    void Button2Click(); // transfer
    void browse();
    void btOrnekClick();
    void btListeClick();

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void clearWorkList();
    void updateFooter();
    void setBusy(bool busy);
    bool transfer(int code, const QDate &date, const QTime &time);
    void dropFirstRows(int count);

    ResultSet m_qTmp;
    ResultSetModel *m_model = nullptr;
    bool m_busy = false;
    bool m_aktarWasEnabled = true;
    // Why the rows of the last analysis cannot be transferred as read; empty when they can.
    QString m_refusal;
    // Per row of the list: what an earlier "Aktar" left for the next one (the row's save token, a
    // record written, an insert whose answer was lost, the cards it moved).
    std::vector<KayitDurumu> m_durumlar;
};
