#pragma once

#include "codes/IslemKodlari.h"
#include "posting/IslemKaydi.h"

#include "data/DbError.h"
#include "data/Money.h"
#include "shell/TaaKart.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

class MoneyEdit;
class QAction;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QToolButton;
class TOdmIslem;
struct PostingArgs;

// What every voucher shares: the screen state, the modes and titles, the save action and the
// save sequence (record write and posting in one unit, then the caller's callback and close).
// Each voucher adds its fields, its checks, the record values and its posting routine.
class TfFis : public TaaKart
{
    Q_OBJECT
public:
    explicit TfFis(QWidget *parent = nullptr);
    ~TfFis() override;

    enum class CardKind { Cari, Kasa, Banka };
    struct CardInfo
    {
        bool found = false;
        QString kod, adi, pb;
    };
    // Reads one card by id when id > 0, else by code.
    static CardInfo readCard(CardKind kind, qint64 id, const QString &kod = {});
    // "Kasa kartı bulunamadı. …" and its two siblings.
    static QString cardMissingMessage(CardKind kind);

    // Fills the screen: a new operation for card AKartId when Aid <= 0, else the stored one.
    // False when the screen could not be filled (the user has been told why).
    virtual bool doLoad(int AIkod, qint64 Aid, ScreenMode AOpMode, qint64 AKartId,
                        const NotifyCallback &ACallBack) = 0;

    // Shows and enables, or hides and disables, the save action.
    void setSaveBtn(bool AEnable);
    // Validates, writes the record, posts it, calls the caller back and closes.
    void acSaveExecute();

    // The field's text when it has one, else its hint (the automatic description).
    static QString ackOrHint(const QLineEdit *field);
    // Fills `list` with the counter-account codes the type selects and sets `label`'s text;
    // the first code is selected. An unknown type shows an error and leaves the list empty.
    static bool loadKhk(int type, QComboBox *list, QLabel *label);

    // Whether a field was changed since the voucher was filled (never in view mode).
    bool hasChanges() const override;

    // The voucher screen this class is.
    virtual FisTuru fisTuru() const = 0;
    // The title word of an operation code, "****" for a code this voucher does not know.
    QString titleWord(int ikod) const;

    qint64 FId = 0;
    int FIkod = 0;
    ScreenMode FOp = ScreenMode::View;
    NotifyCallback FCallBack;

    QAction *acSave = nullptr; // "Kaydet", F2
    QToolButton *btSave = nullptr;
    QLineEdit *edCarKod = nullptr; // the voucher's own account
    QLineEdit *edAdi = nullptr;
    MoneyEdit *edTutar = nullptr;
    QLineEdit *edAck = nullptr;
    QDateEdit *edTarih = nullptr;
    QTimeEdit *edSaat = nullptr;

protected:
    // The values of the operation record this voucher writes.
    using RecordValues = KayitAlanlari;

    // The checks before writing, in order; false after the first failure has been shown.
    virtual bool validate() = 0;
    virtual RecordValues recordValues() = 0;
    // What posting the saved operation with record id AId gets.
    virtual PostingArgs postingArgsFor(qint64 AId) const = 0;
    // Posts the saved operation with record id AId by its code's rule; a code of another
    // voucher posts nothing.
    void saveLinks(qint64 AId);
    // A fresh model of the voucher's operation table.
    virtual TOdmIslem *newIslemModel() const = 0;
    // After a successful save, before the caller is called back and the screen closes.
    virtual void afterSave() {}

    // Stores the doLoad arguments and hides the save action in view mode.
    void beginLoad(int AIkod, qint64 Aid, ScreenMode AOpMode, const NotifyCallback &ACallBack);
    // word + " Ekle", " Değiştir" or " İncele", by record and save action.
    void setModeTitle();
    // The arguments every posting routine shares, from the voucher's own fields.
    PostingArgs postingArgs(qint64 AId) const;
    // Focuses the amount and refreshes the main window's breadcrumb.
    void finishLoad();
    void setDateTime(const QDate &date, const QTime &time);
    // The date, time, description row group of every voucher.
    void addAckAndTime(QGridLayout *grid, int row, const QString &ackCaption, const QString &timeCaption);
    // Puts the stored code into a list of codes, adding it when the list does not hold it
    // (its card was deleted since), so the stored operation shows as it was saved.
    static void selectCode(QComboBox *list, const QString &code);
    static QLabel *captionFor(const QString &text, QWidget *buddy, QWidget *parent);

    bool m_saveShown = true;

    void saveChanges() override;
    // The stored record as loaded (just after GetById), to tell another desk's change at save.
    void rememberLoaded(TOdmIslem &islem);
    // A negative amount is refused with a Turkish message (focus on the field); true then.
    static bool refuseNegative(MoneyEdit *field, const QString &what);
    // Closing after a failed save on the phone removes what the save half-wrote.
    void FormClose() override;

private:
    // Another desk changed or deleted the operation: say so, and offer the stored one.
    void offerReload(const RecordChanged &changed);
    QString m_loadedRow;

    // What a failed save on the phone left: the next save completes it, closing removes it (a new
    // operation) or puts back the stored one (a change).
    KayitDurumu m_durum;
    // The stored operation as loaded for a change.
    std::optional<KayitliIslem> m_kayitli;
};
