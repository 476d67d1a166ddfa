#pragma once

#include "data/Money.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// How an amount goes from one currency to another through the local one. The numbers are stored
// in the meta text ("m") and never change.
enum class CevrimYontemi : int {
    Yok = 0,            // the same currency on both sides
    YabanciYerel = 1,   // foreign to local: amount × from-rate
    YerelYabanci = 2,   // local to foreign: amount ÷ to-rate
    YabanciYabanci = 3, // foreign to foreign: amount × from-rate ÷ to-rate
};

// Whether a method uses the rate of the from (given) and of the to (taken) currency.
constexpr bool kurGerekir(CevrimYontemi y, bool fromSide)
{
    return fromSide ? y == CevrimYontemi::YabanciYerel || y == CevrimYontemi::YabanciYabanci
                    : y == CevrimYontemi::YerelYabanci || y == CevrimYontemi::YabanciYabanci;
}

// Result of one conversion step: the amount in the "to" currency and, for a conversion through
// the local currency, the local amount shown between the two rates.
struct C2C2CConversion
{
    Money result;
    std::optional<Money> intermediate;
};

// The currency conversion of the voucher screens, without any widget: the state of the panel
// (codes, amount, rates, intermediate, result, manual flag, difference line), its rules and its
// meta text. TfC2C2C shows it; tests drive it directly.
class C2C2CLogic : public QObject
{
    Q_OBJECT

public:
    enum class Field { Tutar, FromKur, YpbSonuc, ToKur, Sonuc };
    Q_ENUM(Field)
    // The owner's handler, called with no sender (nullptr) after the result may have changed.
    using CallBack = std::function<void(QObject *sender)>;

    explicit C2C2CLogic(QObject *parent = nullptr);

    // Conversion method from the three codes.
    static CevrimYontemi methodFor(const QString &from, const QString &local, const QString &to);
    // The arithmetic of one method on counts of 1/10000: products and quotients exact, rounded
    // once to the nearest count (ties to even), then cut to whole hundredths.
    // A zero rate, or a result that does not fit the money type, gives 0.
    static C2C2CConversion convert(CevrimYontemi method, Money amount, Money fromRate, Money toRate);
    // Invariant decimal text of the meta text: 100, 1.7682, -6.5, 0.
    static QString numberText(Money value);

    // Format version of the last meta text read; nothing depends on it.
    int FVersion = 0;
    // Conversion method, re-derived from the codes by every calcResult and setControls.
    CevrimYontemi FMethod = CevrimYontemi::Yok;

    // Codes: the owner writes them, then calls setTitle. Compared exactly, case included.
    QString FromPB() const { return m_fromPB; }
    QString YerelPB() const { return m_yerelPB; }
    QString ToPB() const { return m_toPB; }
    void setFromPB(const QString &code);
    void setYerelPB(const QString &code);
    void setToPB(const QString &code);
    // The local code from the global setting, for an owner preparing a new operation.
    void setYerelPBFromSettings();
    QString title() const { return m_title; }

    Money Tutar() const { return m_tutar; }
    Money FromKur() const { return m_fromKur; }
    Money YpbSonuc() const { return m_ypbSonuc; }
    Money ToKur() const { return m_toKur; }
    Money Sonuc() const { return m_sonuc; }
    Money value(Field field) const;
    bool manual() const { return m_manual; }
    // The difference line of a hand-entered result; empty when there is none.
    QString fark() const { return m_fark; }

    // What setControls decided last.
    bool fromKurEnabled() const { return m_fromKurEnabled; }
    bool toKurEnabled() const { return m_toKurEnabled; }
    bool sonucEnabled() const { return m_sonucEnabled; }
    bool fromKurRowVisible() const { return m_fromKurRowVisible; }
    bool ypbRowVisible() const { return m_ypbRowVisible; }
    bool toKurRowVisible() const { return m_toKurRowVisible; }

    // Edits of the fields, as the user or the owner makes them. A rate change recomputes the
    // result and notifies the owner; a result change in manual mode refreshes the difference
    // line and notifies the owner. Writing a value a field already holds is no change.
    void editFromKur(Money rate);
    void editToKur(Money rate);
    void editSonuc(Money result);
    // The tick box: a change of state runs edManualClick.
    void setManual(bool on);
    void btFromKurClClick();
    void btToKurClClick();
    // A rate the program proposes (the rate in force on the voucher's date) for FromKur or ToKur:
    // written as an edit of the field and marked as proposed until the user changes that field
    // or a meta text is loaded.
    void proposeRate(Field field, Money rate);
    bool isProposed(Field field) const;

    int setTitle();
    int calcBL(Money amount);
    void setCallBack(CallBack callBack) { m_callBack = std::move(callBack); }
    int setEvents();
    // Restores the state from a meta text. False when the text is a JSON value that is not an
    // object (nothing changes) or when "v" or "m" is not a whole number (the fields read before
    // it keep their new values); errorString() then tells why. The panel itself shows nothing.
    bool LoadFromMeta(const QString &meta);
    QString SaveToJSON() const;
    QString getAck() const;
    QString errorString() const { return m_error; }

    CevrimYontemi detectMethod();
    // Runs detectMethod and the arithmetic of the method; in method 3 it also writes the
    // intermediate field.
    Money calcResult(Money amount, Money fromRate, Money toRate);

    // Whether the panel is on screen: focus moves and the restoring of the result on unticking
    // happen only then. Without a probe the logic counts as hidden.
    void setVisibilityProbe(std::function<bool()> probe) { m_visible = std::move(probe); }

signals:
    void fieldChanged(C2C2CLogic::Field field);
    void codesChanged();
    void titleChanged();
    void controlsChanged();
    void manualChanged(bool on);
    void farkChanged();
    void focusRequested(C2C2CLogic::Field field);
    void proposalChanged();

private:
    void setField(Field field, Money value);
    void setFark(const QString &text);
    void setManualSilently(bool on);
    void setControls();
    void showDifference();
    void edFromKurPropertiesChange();
    void edSonucPropertiesChange();
    void edManualClick();
    void notifyOwner();
    bool isShown() const { return m_visible && m_visible(); }
    void setProposed(Field field, bool on);

    QString m_fromPB, m_yerelPB, m_toPB, m_title;
    Money m_tutar, m_fromKur, m_ypbSonuc, m_toKur, m_sonuc;
    bool m_manual = false;
    QString m_fark;
    bool m_fromKurEnabled = false, m_toKurEnabled = false, m_sonucEnabled = false;
    bool m_fromKurRowVisible = false, m_ypbRowVisible = false, m_toKurRowVisible = false;
    CallBack m_callBack;
    std::function<bool()> m_visible;
    QString m_error;
    bool m_fromProposed = false, m_toProposed = false, m_proposing = false;
};
