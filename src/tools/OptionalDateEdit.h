#pragma once

#include <QDateEdit>
#include <optional>

// A date field that may be empty (it starts empty): "dd.MM.yyyy" with a calendar, blank while
// no date is chosen. Ctrl+Del or Backspace over the whole text empties it again.
class OptionalDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    std::optional<QDate> value() const;
    void setValue(const std::optional<QDate> &date);
    void clearValue() { setValue(std::nullopt); }
    bool isEmpty() const { return !value().has_value(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startFromToday();
};
