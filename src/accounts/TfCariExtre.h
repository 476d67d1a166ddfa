#pragma once

#include "accounts/TfExtre.h"

// "Cari Hesap Extresi": the statement of a current account, with ticks and the SMS reminder.
class TfCariExtre : public TfExtre
{
    Q_OBJECT
public:
    explicit TfCariExtre(QWidget *parent = nullptr);

protected:
    std::unique_ptr<TOdmKartlar> newKart() const override;
    std::unique_ptr<TOdmHrk> newHrk() const override;
    QList<QPair<QString, QString>> extraCardLines() const override;
    QString telefon() const override;
};
