#pragma once

#include "convert/C2C2CLogic.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;
class MoneyEdit;

// The currency conversion panel that vouchers embed beside their own fields. All state and
// rules live in C2C2CLogic; this widget shows them and hands the user's edits back.
class TfC2C2C : public QWidget
{
    Q_OBJECT

public:
    explicit TfC2C2C(QWidget *parent = nullptr);

    C2C2CLogic &logic() { return m_logic; }
    const C2C2CLogic &logic() const { return m_logic; }

    // The owner's side, as the vouchers use it.
    QString FromPB() const { return m_logic.FromPB(); }
    QString YerelPB() const { return m_logic.YerelPB(); }
    QString ToPB() const { return m_logic.ToPB(); }
    void setFromPB(const QString &code) { m_logic.setFromPB(code); }
    void setYerelPB(const QString &code) { m_logic.setYerelPB(code); }
    void setToPB(const QString &code) { m_logic.setToPB(code); }
    void setYerelPBFromSettings() { m_logic.setYerelPBFromSettings(); }
    Money Tutar() const { return m_logic.Tutar(); }
    Money FromKur() const { return m_logic.FromKur(); }
    Money YpbSonuc() const { return m_logic.YpbSonuc(); }
    Money ToKur() const { return m_logic.ToKur(); }
    Money Sonuc() const { return m_logic.Sonuc(); }
    int setTitle() { return m_logic.setTitle(); }
    int calcBL(Money amount) { return m_logic.calcBL(amount); }
    void setCallBack(C2C2CLogic::CallBack callBack) { m_logic.setCallBack(std::move(callBack)); }
    int setEvents() { return m_logic.setEvents(); }
    bool LoadFromMeta(const QString &meta)
    {
        m_typedFrom = m_typedTo = false;
        return m_logic.LoadFromMeta(meta);
    }
    QString SaveToJSON() const { return m_logic.SaveToJSON(); }
    QString getAck() const { return m_logic.getAck(); }

    // The panel's fields, top to bottom.
    QLabel *cxLabel11 = nullptr; // header
    QLabel *lblFromTo = nullptr; // title
    QLabel *lbTutar = nullptr;
    MoneyEdit *edTutar = nullptr;
    QLabel *lbFromPB = nullptr;
    QLabel *lbFromKur = nullptr;
    MoneyEdit *edFromKur = nullptr;
    QToolButton *btFromKurCl = nullptr;
    QLabel *lbYpbSonuc = nullptr;
    MoneyEdit *edYpbSonuc = nullptr;
    QLabel *lbYerelPB = nullptr;
    QLabel *lbToKur = nullptr;
    MoneyEdit *edToKur = nullptr;
    QToolButton *btToKurCl = nullptr;
    QLabel *lbSonuc = nullptr;
    MoneyEdit *edSonuc = nullptr;
    QLabel *lbToPB = nullptr;
    QCheckBox *edManual = nullptr;
    QLabel *lbFark = nullptr;
    QLabel *lbOneri = nullptr; // where the proposed rates come from

    // Proposes FromKur or ToKur (C2C2CLogic::proposeRate); `origin` tells where the rate comes
    // from ("USD alış kuru, 11.12.2026") and shows while the field stays proposed.
    void proposeRate(C2C2CLogic::Field field, Money rate, const QString &origin);
    bool isProposed(C2C2CLogic::Field field) const { return m_logic.isProposed(field); }
    // Whether the user typed the rate now in the field (not proposed, not loaded).
    bool typedByHand(C2C2CLogic::Field field) const;

private:
    MoneyEdit *editorFor(C2C2CLogic::Field field) const;
    void showField(C2C2CLogic::Field field);
    void showCodes();
    void showControls();
    void userEdited(C2C2CLogic::Field field);
    void showProposals();

    C2C2CLogic m_logic;
    // The field whose own typing is being handed to the logic: its text is left as typed.
    std::optional<C2C2CLogic::Field> m_typing;
    QString m_fromOrigin, m_toOrigin;
    bool m_typedFrom = false, m_typedTo = false;
};
