#pragma once

#include "rates/BulletinImport.h"
#include "shell/TaaKart.h"

class BulletinFetcher;
class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QTableWidget;

// "Online Döviz Kurları": reads the central bank's bulletin (today's, or the one in force on a
// chosen date) from the addresses of veza.ini, shows it beside what the book holds for that
// day, and stores the ticked currencies with one press. Currencies the book does not define are
// offered unticked; ticking one defines it. With a local currency other than the lira the
// rates are converted through the lira, and the screen says so. Reading does not block the
// window and can be cancelled; a failure is told and changes nothing.
class TfOnlineKurlar : public TaaKart
{
    Q_OBJECT
public:
    explicit TfOnlineKurlar(QWidget *parent = nullptr);
    ~TfOnlineKurlar() override;

    bool isFetching() const;
    const ImportPlan &plan() const { return m_plan; }
    BulletinFetcher *fetcher() const { return m_fetcher; }

    QPushButton *btAl = nullptr;     // "Bülteni Al"
    QPushButton *btKaydet = nullptr; // "Kaydet" (F2)
    QPushButton *btIptal = nullptr;  // "İptal", while reading
    QAction *acSave = nullptr;
    QRadioButton *rbBugun = nullptr; // "Bugünkü bülten"
    QRadioButton *rbTarih = nullptr; // "Şu tarihte geçerli bülten :"
    QDateEdit *edTarih = nullptr;
    QCheckBox *cbAcilista = nullptr; // [Rates] FetchAtStart
    QLabel *lblDurum = nullptr;
    QLabel *lblCevrim = nullptr; // the conversion through the lira, when there is one
    QTableWidget *grdBulten = nullptr;

    enum Column { ColSec, ColKod, ColAdi, ColAlis, ColSatis, ColDefterAlis, ColDefterSatis, ColDurum };

public slots:
    void btAlClick();
    void acSaveExecute();

private:
    void fetched();
    void showPlan();

    BulletinFetcher *m_fetcher = nullptr;
    Bulletin m_bulletin;
    ImportPlan m_plan;
};
