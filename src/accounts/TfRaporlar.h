#pragma once

#include "shell/TaaKart.h"

#include <QList>
#include <QStringList>

class QPushButton;

// "Raporlar": three columns of report buttons. Each runs the command registered under
// "TfRaporlar::" + its name ("TfRaporlar::btKasaDefteri" opens the cash book report once that
// screen registers it); the buttons of reports this version lacks are disabled.
class TfRaporlar : public TaaKart
{
    Q_OBJECT
public:
    explicit TfRaporlar(QWidget *parent = nullptr);
    static QString commandKey(const QString &buttonName);
    // The buttons that open a report; the others are shown disabled with this tooltip.
    static QStringList reportButtonNames();
    static QString notInThisVersionText();

    QList<QPushButton *> buttons; // column by column, top to bottom
    QPushButton *btKasaDefteri = nullptr;
};
