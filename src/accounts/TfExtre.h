#pragma once

class MakbuzReport;

#include "data/Money.h"
#include "print/ExtreReport.h"
#include "shell/TaaKart.h"

#include <QDate>
#include <memory>
#include <optional>

class ExtreGridModel;
class GridFooter;
class QAction;
class QCheckBox;
class QComboBox;
class OptionalDateEdit;
class QMenu;
class QTableView;
class QToolButton;
class TOdmHrk;
class TOdmKartlar;

// The shared statement screen of the three account kinds: every movement of one account,
// newest first, with the balance after each, the totals below, and the operation behind a
// movement to show, change or delete. The current-account statement also ticks movements
// and composes the payment reminder from them. The opener is called back on close only when
// an operation was changed or deleted from here.
class TfExtre : public TaaKart
{
    Q_OBJECT
public:
    ~TfExtre() override;

    void doLoad(qint64 Aid, const NotifyCallback &ACallBack);
    // The days the statement shows (both included; an empty end is open); the movements before
    // them are carried into the first row, "Devir". Rebuilds the statement.
    void setRange(const std::optional<QDate> &from, const std::optional<QDate> &to);
    std::optional<QDate> rangeFrom() const { return m_from; }
    std::optional<QDate> rangeTo() const { return m_to; }
    // The choices of "Dönem :", in order.
    enum class Donem { Tumu, BuAy, GecenAy, BuYil, Aralik };
    void acFindExecute(); // builds the statement, keeping the focused movement
    void ExtreCallBack(QObject *sender);
    NotifyCallback callBack();

    void acSelectExecute();
    void acEditExecute();
    void acDeleteExecute();
    void acPrintExecute();
    void selectAll(bool on); // "Tümünü Seç" / "Hiçbiri"
    void selectDebts();      // "Borçları Seç"
    QString smsMessage() const;
    void sendSms();

    // The printout of the statement as it stands.
    ExtreReport report() const;

    // The focused movement's row and id; -1 and 0 when there is none.
    int focusedRow() const;
    // The receipt of the focused row's collection or payment; null, after telling why, for
    // any other row.
    std::unique_ptr<MakbuzReport> focusedReceipt();
    static QString noReceiptText();
    qint64 focusedId() const;

    QAction *acSelect = nullptr; // "İşlemi Göster"
    QAction *acEdit = nullptr;   // "İşlemi Değiştir"
    QAction *acDelete = nullptr; // "İşlemi Sil"
    QAction *acPrint = nullptr;  // "Yazdır"
    QAction *acFind = nullptr;
    QAction *acSelectAll = nullptr;   // current account only
    QAction *acDeselectAll = nullptr; // current account only
    QToolButton *btBorclariSec = nullptr;
    QAction *acSms = nullptr;
    QAction *acMakbuz = nullptr; // "Makbuz Yazdır", in every statement's row menu
    QCheckBox *edSMSeb = nullptr;
    QMenu *gridMenu = nullptr;
    QComboBox *edDonem = nullptr;            // "Dönem :"
    OptionalDateEdit *edBaslangic = nullptr; // "Başlangıç :"
    OptionalDateEdit *edBitis = nullptr;     // "Bitiş :"
    QTableView *grid = nullptr;
    ExtreGridModel *gridModel = nullptr;
    GridFooter *footer = nullptr;

    Money FBakiye;
    NotifyCallback FCallBack;
    bool FCallBackReq = false;
    std::unique_ptr<TOdmKartlar> hKart;
    std::unique_ptr<TOdmHrk> hHrk;

    // Grid columns; the hidden ID is column 0.
    enum Column { ColId, ColTs, ColIslem, ColAck, ColBorc, ColAlck, ColKalan, ColSelected };

protected:
    struct Tanim
    {
        QString caption;
        QString islemBaslik;            // heading of ISLEMTURU
        QString borcBaslik, alckBaslik; // grid headings of BORC and ALCK
        QString logLine;
        bool secim = false;           // ticks, "Borçları Seç", SMS, context menu, double click
        QString printTitle;           // before " (" + currency + ")"
        QString printBorc, printAlck; // amount headings of the printout
    };
    TfExtre(const Tanim &def, QWidget *parent = nullptr);

    virtual std::unique_ptr<TOdmKartlar> newKart() const = 0;
    virtual std::unique_ptr<TOdmHrk> newHrk() const = 0;
    // Card lines of the printout after code and name.
    virtual QList<QPair<QString, QString>> extraCardLines() const { return {}; }
    virtual QString telefon() const { return QString(); }

    void closeEvent(QCloseEvent *event) override;
    // F5 and coming back to the statement: rebuilt, the ticks kept on the movements still there.
    void reloadShown() override;

private:
    void donemChosen();
    void datesEdited();
    // The focused row is the carried balance: says so and gives true.
    bool focusedIsDevir() const;
    QAction *action(const QString &name, const QString &caption, const std::function<void()> &run);
    void updateFooter();
    void focusRow(int row);
    int rowOfId(qint64 id) const;
    int rowOfOperation(qint64 srcmdl, qint64 srcid) const;
    int field(const QString &name) const;

    Tanim m_def;
    bool m_closed = false;
    qint64 m_kartId = 0;
    std::optional<QDate> m_from, m_to;
};
