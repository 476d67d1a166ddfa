/*
 * Walks every descendant widget of a screen's root. take() records each data field as a
 * kind-prefixed string, and makeReadOnly() locks the same kinds of field. Both skip the inner
 * editors of drop-downs and spin boxes, so each field is handled once. Comparing two take() lists
 * taken from the same widget tree tells whether anything was edited. This works because the walk
 * order is the same as long as the children are not rebuilt.
 */
#include "shell/FieldSnapshot.h"

#include "shell/MoneyEdit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

using namespace Qt::StringLiterals;

// Widgets opt out by setting this dynamic property to true; when it is missing, toBool() gives
// false, so the widget is recorded.
const char *const FieldSnapshot::kNotData = "fieldNotData";

namespace {

// A drop-down's own line edit and a spin box's belong to them, not to the screen.
bool ownedByField(const QWidget *w)
{
    // Checks every ancestor, not just the direct parent, because the inner editor may sit deeper
    // in the parent chain.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p))
            return true;
    }
    return false;
}

} // namespace

QStringList FieldSnapshot::take(const QWidget *root)
{
    QStringList out;
    if (!root)
        return out;
    // findChildren is recursive, so nested layouts and group boxes are included; the list order is
    // what makes two snapshots comparable line by line.
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        if (ownedByField(w) || w->property(kNotData).toBool())
            continue;
        // Tested before QLineEdit because MoneyEdit is a QLineEdit. Valid input is recorded as its
        // SQL form, or as an empty string when the field holds no value. Invalid input is recorded
        // as raw text, so a rejected entry still reads as a change.
        if (const auto *m = qobject_cast<const MoneyEdit *>(w)) {
            // By value: "100" typed over "100,00" is no change.
            if (!m->isReadOnly())
                out << u"m:"_s +
                           (m->isInputValid() ? (m->value() ? m->value()->toSql() : QString()) : m->text());
        } else if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
            if (!e->isReadOnly())
                out << u"e:"_s + e->text();
        } else if (const auto *c = qobject_cast<const QComboBox *>(w)) {
            // Drop-downs are recorded whether or not they are enabled.
            out << u"c:"_s + c->currentText();
        } else if (const auto *s = qobject_cast<const QAbstractSpinBox *>(w)) {
            // Also covers date and time fields, which are spin boxes; the displayed text includes
            // the format.
            out << u"s:"_s + s->text();
        } else if (const auto *p = qobject_cast<const QPlainTextEdit *>(w)) {
            out << u"p:"_s + p->toPlainText();
        } else if (const auto *t = qobject_cast<const QTextEdit *>(w)) {
            out << u"t:"_s + t->toPlainText();
        } else if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && b->isCheckable()) {
            out << (b->isChecked() ? u"b:1"_s : u"b:0"_s);
        }
    }
    return out;
}

void FieldSnapshot::makeReadOnly(QWidget *root)
{
    if (!root)
        return;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (ownedByField(w))
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setReadOnly(true);
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // QComboBox has no read-only mode, so it is disabled instead.
            c->setEnabled(false);
        } else if (auto *d = qobject_cast<QDateTimeEdit *>(w)) {
            d->setReadOnly(true);
            d->setCalendarPopup(false);
            d->setButtonSymbols(QAbstractSpinBox::NoButtons);
        } else if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) {
            s->setReadOnly(true);
            s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            p->setReadOnly(true);
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            t->setReadOnly(true);
        } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable()) {
            b->setEnabled(false);
        }
    }
}
