#pragma once

#include "session/SystemInfo.h"
#include "shell/TaaKart.h"

class QTableWidget;

// "Sistem Bilgisi": the program's version, where the book is and on what, its size and
// contents, where the settings and the log are, the last backup; "Kopyala" puts it all on the
// clipboard as text for a support request.
class TfSistemBilgisi : public TaaKart
{
    Q_OBJECT
public:
    explicit TfSistemBilgisi(QWidget *parent = nullptr);

    void reload();
    QString text() const { return SystemInfo::asText(m_rows); }

    QPushButton *btKopyala = nullptr; // "Kopyala"
    QTableWidget *grdBilgi = nullptr;

public slots:
    void btKopyalaClick();

private:
    QList<SystemInfo::Row> m_rows;
};
