#include "tools/OptionalDateEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// Shown blank: the field's "no date" (Qt shows the special text at the minimum date).
const QDate kEmpty(1900, 1, 1);
} // namespace

OptionalDateEdit::OptionalDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(u"dd.MM.yyyy"_s);
    setCalendarPopup(true);
    setMinimumDate(kEmpty);
    setMaximumDate(QDate(9999, 12, 31));
    setSpecialValueText(u" "_s);
    setDate(kEmpty);
    calendarWidget()->installEventFilter(this);
}

std::optional<QDate> OptionalDateEdit::value() const
{
    if (date() == kEmpty)
        return std::nullopt;
    return date();
}

void OptionalDateEdit::setValue(const std::optional<QDate> &value)
{
    setDate(value && value->isValid() && *value > kEmpty ? *value : kEmpty);
}

void OptionalDateEdit::startFromToday()
{
    // Typing into an empty field starts from today, not from the blank's date.
    if (isEmpty()) {
        setDate(QDate::currentDate());
    }
}

void OptionalDateEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Delete && event->modifiers().testFlag(Qt::ControlModifier)) ||
        (event->key() == Qt::Key_Backspace && lineEdit()->selectedText() == lineEdit()->text())) {
        clearValue();
        event->accept();
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isDigit() && isEmpty()) {
        startFromToday();
        // Typing goes into the day first, then on to the month and the year.
        setSelectedSection(QDateTimeEdit::DaySection);
    } else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        if (isEmpty()) {
            startFromToday();
            event->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

bool OptionalDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The calendar of an empty field opens on this month rather than on the blank's date.
    if (watched == calendarWidget() && event->type() == QEvent::Show && isEmpty())
        calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
    return QDateEdit::eventFilter(watched, event);
}
