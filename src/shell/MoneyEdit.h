#pragma once

#include "data/Money.h"

#include <QLineEdit>
#include <optional>

// The shared money and rate editor of every screen. It shows its value in the display locale
// with digit grouping (two decimals for money, four for rates) and an empty field for zero;
// the same form is accepted while typing, with or without grouping ("1.234,56" or "1234,56" in
// Turkish). Text that is not a number in that form ("1234.56" in Turkish, "12a"), or that has
// more decimals than the field shows ("12,345" for money), never becomes a value: while the user types, the
// field keeps the last value that could be read and is marked invalid; on leaving it, the field goes back to
// the value it had before this edit (the owner hears of it through valueChanged()) and the user is told why
// in an error message.
class MoneyEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool inputValid READ isInputValid NOTIFY inputValidChanged)

public:
    enum class Kind {
        Para,   // money, two decimals (aPara)
        ParaRO, // money, two decimals, read-only (aParaRO)
        BF,     // exchange rate, four decimals (aBF)
    };

    explicit MoneyEdit(Kind kind = Kind::Para, QWidget *parent = nullptr);
    explicit MoneyEdit(QWidget *parent) : MoneyEdit(Kind::Para, parent) {}

    Kind kind() const { return m_kind; }
    int decimals() const { return m_kind == Kind::BF ? 4 : 2; }

    // The value as it stands, including one still being typed; empty is null.
    std::optional<Money> value() const { return m_value; }
    // The value with null read as 0 (what a screen writes or computes with).
    Money money() const { return m_value.value_or(Money()); }
    // Sets the value and shows it in the display form. Emits no valueChanged(): that signal
    // tells of the user's edits only, so screens may write their own fields freely.
    void setValue(std::optional<Money> value);
    void setMoney(Money value) { setValue(value); }
    // Empties the field as Ctrl+Del does, but as a program step (no valueChanged()).
    void clearValue() { setValue(std::nullopt); }

    // A field for an amount whose direction is chosen elsewhere (a voucher's kind) refuses a
    // minus sign: typed, it is text that is not taken, with its own message.
    void setNegativeAllowed(bool allowed) { m_negativeAllowed = allowed; }
    bool negativeAllowed() const { return m_negativeAllowed; }
    // What the user is told of a refused minus sign.
    static QString negativeText();

    // False while the typed text is not a number; the value is then the last good one.
    bool isInputValid() const { return m_inputValid; }
    // What a save calls before it reads the value: true when the text as it stands (perhaps still
    // being typed) is the value. Otherwise the user is told why, the typed text stays for
    // correcting, the focus goes into the field and the answer is false.
    bool commitInput();
    // The text the given value shows as in this editor.
    QString formatted(std::optional<Money> value) const;

signals:
    // The user changed the value: typing (each keystroke that gives a number or empties the
    // field) or Ctrl+Del.
    void valueChanged();
    void inputValidChanged(bool valid);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onTextEdited(const QString &text);
    void setInputValid(bool valid);
    // The value the typed text stands for; null when it is empty or cannot be taken.
    std::optional<Money> readTyped(const QString &text) const;
    // Why the typed text is not taken, with an example of a form that is.
    QString problemText(const QString &typed) const;

    Kind m_kind;
    std::optional<Money> m_value;
    std::optional<Money> m_valueBeforeEdit;
    bool m_inputValid = true;
    bool m_negativeAllowed = true;
};
