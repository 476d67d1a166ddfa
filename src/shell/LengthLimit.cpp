/*
 * Sets per-field length limits taken from the creation script and stores them as dynamic
 * properties on the QLineEdit. apply() must run first; setText(), narrow() and the textEdited
 * lambda read those properties back later. Only fields that show their characters get a maxLength
 * cut. Other fields only report the limit.
 */
#include "shell/LengthLimit.h"

#include "data/CreateScript.h"
#include "data/Messages.h"

#include <QLineEdit>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {
// Property names that hold each field's limit, caption and cut flag between calls.
const char *const kLimit = "columnLength";
const char *const kCaption = "columnCaption";
const char *const kCut = "columnCut";
} // namespace

int LengthLimit::limitOf(const QLineEdit *field)
{
    return field ? field->property(kLimit).toInt() : 0;
}

void LengthLimit::apply(QLineEdit *field, const QString &table, const QString &column, const QString &caption)
{
    const int limit = CreateScript::textLength(table, column);
    // With no known column length the field is left unlimited, and limitOf() then returns 0.
    if (!field || limit <= 0)
        return;
    const bool cut = field->echoMode() == QLineEdit::Normal;
    field->setProperty(kLimit, limit);
    field->setProperty(kCaption, caption);
    field->setProperty(kCut, cut);
    if (cut)
        field->setMaxLength(limit);
    field->setToolTip(u"En fazla %1 karakter"_s.arg(limit));
    QObject::connect(field, &QLineEdit::textEdited, field, [field, cut](const QString &text) {
        // The limit is read back on every edit rather than captured, so a later narrow() takes
        // effect here.
        const int max = limitOf(field);
        // A stored over-long value keeps its room only until the user has cut it down.
        if (cut && field->maxLength() > max && text.size() <= max)
            field->setMaxLength(max);
        // Uses >= so the note appears as soon as the limit is reached, not only when it is passed.
        if (text.size() >= max)
            ShowStatus(
                u"%1 en fazla %2 karakter olabilir."_s.arg(field->property(kCaption).toString()).arg(max));
    });
}

void LengthLimit::setText(QLineEdit *field, const QString &text)
{
    const int limit = limitOf(field);
    // maxLength never drops below the incoming text's length; otherwise QLineEdit would truncate
    // the text silently.
    if (limit > 0 && field->property(kCut).toBool())
        field->setMaxLength(qMax(limit, int(text.size())));
    field->setText(text);
}

void LengthLimit::narrow(QLineEdit *field, int limit)
{
    if (!field || limit <= 0)
        return;
    field->setProperty(kLimit, limit);
    field->setToolTip(u"En fazla %1 karakter"_s.arg(limit));
    // Same rule as setText(): text already in the field keeps its room.
    if (field->property(kCut).toBool())
        field->setMaxLength(qMax(limit, int(field->text().size())));
}
