/*
 * A money line edit that parses each edit at once into an optional Money. While the text cannot be
 * read, the edit keeps the last good value, marks itself invalid and turns its text red. On focus
 * out, invalid text is reverted to the value held when focus came in, and the error is reported
 * afterwards. Valid text is reformatted for display. Before saving, a screen calls commitInput()
 * so that an invalid entry blocks the save. valueChanged is emitted only when the held value
 * actually changes.
 */
#include "shell/MoneyEdit.h"

#include "data/Messages.h"

#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

using namespace Qt::StringLiterals;

MoneyEdit::MoneyEdit(Kind kind, QWidget *parent) : QLineEdit(parent), m_kind(kind)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // ParaRO fields are display-only; Ctrl+Delete and commitInput() both respect this.
    setReadOnly(kind == Kind::ParaRO);
    connect(this, &QLineEdit::textEdited, this, &MoneyEdit::onTextEdited);
}

QString MoneyEdit::formatted(std::optional<Money> value) const
{
    // No value is shown as a formatted zero.
    const Money m = value.value_or(Money());
    return m_kind == Kind::BF ? aBF(m) : aPara(m);
}

void MoneyEdit::setValue(std::optional<Money> value)
{
    m_value = value;
    // Also resets the focus-in baseline, so a later revert goes back to this value and not to an
    // older one.
    m_valueBeforeEdit = value;
    setInputValid(true);
    const QString text = formatted(value);
    // Skipping an identical setText keeps the cursor in place. setText does not raise textEdited,
    // so this never loops back into onTextEdited.
    if (text != QLineEdit::text())
        setText(text);
}

void MoneyEdit::onTextEdited(const QString &text)
{
    // Blank text is a valid "no value", not an error.
    if (text.trimmed().isEmpty()) {
        setInputValid(true);
        if (m_value) {
            m_value.reset();
            emit valueChanged();
        }
        return;
    }
    const std::optional<Money> parsed = readTyped(text);
    if (!parsed) {
        // Half-typed or foreign forms keep the last good value; the mark shows it is not taken.
        setInputValid(false);
        return;
    }
    setInputValid(true);
    // Retyping the same amount in another form, for example "100" over "100,00", compares equal
    // and emits nothing.
    if (parsed != m_value) {
        m_value = parsed;
        emit valueChanged();
    }
}

void MoneyEdit::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Delete clears the value and is consumed, even on a read-only field.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        event->accept();
        if (isReadOnly())
            return;
        const bool had = m_value.has_value();
        // setValue() never emits, so the signal is raised here, and only if there was a value to
        // clear.
        setValue(std::nullopt);
        if (had)
            emit valueChanged();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MoneyEdit::focusInEvent(QFocusEvent *event)
{
    // Records the value to revert to if the user leaves the field with unreadable text.
    m_valueBeforeEdit = m_value;
    QLineEdit::focusInEvent(event);
}

void MoneyEdit::focusOutEvent(QFocusEvent *event)
{
    if (!m_inputValid) {
        const QString typed = text();
        // The held value may already differ from the baseline if a valid value was typed before
        // the text went bad.
        const bool changed = m_value != m_valueBeforeEdit;
        setValue(m_valueBeforeEdit);
        if (changed)
            emit valueChanged();
        // The box comes after the focus change has finished, never from inside it.
        const QString problem = problemText(typed);
        QTimer::singleShot(0, [problem] { ShowError(problem + u"\r\nAlan önceki değerine döndürüldü."_s); });
    } else {
        // Whatever grouping the user typed, the field shows the one display form again.
        const QString shown = formatted(m_value);
        if (shown != text())
            setText(shown);
    }
    QLineEdit::focusOutEvent(event);
}

std::optional<Money> MoneyEdit::readTyped(const QString &text) const
{
    const std::optional<Money> parsed = Money::parseLocale(text, displayLocale());
    // Money is kept with two decimals: a third one would be rounded away without a word.
    if (parsed && decimals() < 4 && parsed->units() % 100 != 0)
        return std::nullopt;
    if (parsed && parsed->isNegative() && !m_negativeAllowed)
        return std::nullopt;
    return parsed;
}

QString MoneyEdit::problemText(const QString &typed) const
{
    // The example is a fixed amount shown in this field's own display form, so it matches the kind
    // and locale.
    const QString example = formatted(Money::fromUnits(12345000));
    const std::optional<Money> parsed = Money::parseLocale(typed, displayLocale());
    // Same parse as readTyped(). Whatever parses but was refused is either negative or carries too
    // many decimals; anything else failed to parse.
    if (parsed && parsed->isNegative() && !m_negativeAllowed)
        return negativeText();
    if (parsed)
        return u"Tutar en fazla %1 ondalık basamakla yazılabilir: \"%2\".\r\nÖrnek yazım: %3"_s.arg(
            QString::number(decimals()), typed, example);
    return u"Girilen değer sayı olarak okunamadı: \"%1\".\r\nÖrnek yazım: %2"_s.arg(typed, example);
}

QString MoneyEdit::negativeText()
{
    return u"Eksi tutar girilemez: işlemin yönünü türü belirler (örneğin Tahsilat ya da Ödeme, Borçlandır "
           "ya da Alacaklandır)."_s;
}

bool MoneyEdit::commitInput()
{
    // Every user edit is read as it is typed, so only text marked invalid is not the value.
    if (m_inputValid)
        return true;
    // Focus returns to the bad field so the user can correct it directly.
    setFocus(Qt::OtherFocusReason);
    ShowError(problemText(text()) + u"\r\nKayıt yapılmadı; değeri düzeltip yeniden deneyin."_s);
    return false;
}

void MoneyEdit::setInputValid(bool valid)
{
    // The palette, tooltip and signal are only touched on a real transition, so inputValidChanged
    // fires once per change.
    if (valid == m_inputValid)
        return;
    m_inputValid = valid;
    QPalette pal = palette();
    if (valid) {
        // An empty QPalette restores the inherited colours and removes the red text.
        setPalette(QPalette());
    } else {
        pal.setColor(QPalette::Text, Qt::red);
        setPalette(pal);
    }
    setToolTip(valid ? QString() : u"Sayı okunamadı; alan önceki değerini koruyor."_s);
    emit inputValidChanged(valid);
}
