#pragma once

#include "shell/TaaKart.h"

#include <QList>

class QPushButton;

// "Raporlar": three columns of report buttons. Each runs the command registered under
// "TfRaporlar::" + its name ("TfRaporlar::btKasaDefteri" opens the cash book report once that
// screen registers it); the others do nothing.
class TfRaporlar : public TaaKart
{
    Q_OBJECT
public:
    explicit TfRaporlar(QWidget *parent = nullptr);
    static QString commandKey(const QString &buttonName);

    QList<QPushButton *> buttons; // column by column, top to bottom
    QPushButton *btKasaDefteri = nullptr;
};
