/*
 * Fills a read-only two-column table with the label and value rows that SystemInfo::gather
 * returns, and keeps those rows in m_rows so that "Kopyala" puts exactly the shown data on the
 * clipboard through SystemInfo::asText.
 */
#include "tools/TfSistemBilgisi.h"

#include "data/Messages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfSistemBilgisi::TfSistemBilgisi(QWidget *parent) : TaaKart(parent)
{
    setObjectName(u"fSistemBilgisi"_s);
    setCaption(u"Sistem Bilgisi"_s);
    hdrLbl->setText(u"Sistem Bilgisi"_s);

    btKopyala = new QPushButton(u"Kopyala"_s);
    btKopyala->setObjectName(u"btKopyala"_s);
    btKopyala->setMinimumSize(110, 58);
    btKopyala->setToolTip(u"Bütün bilgiyi metin olarak panoya kopyalar (destek isteği için)"_s);
    addHeaderWidget(btKopyala, HeaderSide::Left);

    grdBilgi = new QTableWidget(0, 2, body());
    grdBilgi->setObjectName(u"grdBilgi"_s);
    grdBilgi->setAccessibleName(u"Sistem bilgisi"_s);
    grdBilgi->setHorizontalHeaderLabels({u"Bilgi"_s, u"Değer"_s});
    grdBilgi->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdBilgi->verticalHeader()->hide();
    grdBilgi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdBilgi->setWordWrap(false);
    auto *layout = new QVBoxLayout(body());
    layout->addWidget(grdBilgi);

    connect(btKopyala, &QPushButton::clicked, this, &TfSistemBilgisi::btKopyalaClick);
    // The table is filled while the screen is built, so it opens with data; reload can be called
    // again later to refresh it.
    reload();
}

void TfSistemBilgisi::reload()
{
    {
        // The wait cursor lives only in this inner block, so it is gone before the table is
        // filled.
        WaitCursor wait;
        m_rows = SystemInfo::gather();
    }
    // Setting the row count first and then every cell replaces the rows of an earlier reload;
    // surplus old rows are dropped.
    grdBilgi->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        grdBilgi->setItem(i, 0, new QTableWidgetItem(m_rows.at(i).first));
        grdBilgi->setItem(i, 1, new QTableWidgetItem(m_rows.at(i).second));
    }
    grdBilgi->resizeColumnToContents(0);
}

void TfSistemBilgisi::btKopyalaClick()
{
    // The text is built from m_rows, so it matches the last reload rather than freshly gathered
    // data.
    if (QClipboard *clip = QGuiApplication::clipboard())
        clip->setText(text());
    ShowStatus(u"Sistem bilgisi panoya kopyalandı."_s);
}
