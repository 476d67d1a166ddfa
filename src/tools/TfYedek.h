#pragma once

#include "backup/BookRef.h"
#include "shell/TaaKart.h"
#include "tools/BackupJob.h"

#include <QString>

struct BackupManifest;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Yedekle Geri Yükle": the backups of the open book (date, size, whether verified, kind, file),
// "Yedekle", "Geri Yükle", "Klasörü Aç", "Doğrula", the automatic backup's settings, and the
// progress of the running work with "İptal". The work runs on a worker thread; the screen stays
// usable and the user may cancel, which leaves no file behind.
//
// A local book is restored into a new file first, checked, and only after the user confirms
// the backup's summary put in place of the book (the book kept beside it as
// "…-before-restore"); the program then opens it again. A server book is restored under a new
// name on the server and the user is told how to switch to it. A phone backup goes only into
// an empty phone book.
class TfYedek : public TaaKart
{
    Q_OBJECT
public:
    explicit TfYedek(QWidget *parent = nullptr);
    ~TfYedek() override;

    // What "Geri Yükle" does once the file is chosen; `serverTarget` is the new database on
    // the server for a server book (empty: next to the book, or asked for).
    void restoreFrom(const QString &file, const QString &serverTarget = {});
    // What "Doğrula" does for a file.
    void verifyFile(const QString &file);
    // Reads the list of backups again.
    void reload();
    bool isBusy() const;
    BackupJob *job() const { return m_job; }
    const BookRef &book() const { return m_book; }

    QLabel *lblDefter = nullptr;   // which book
    QLabel *lblYedekler = nullptr; // "Son yedekler :"
    QTableWidget *grdYedekler = nullptr;
    QPushButton *btYedekle = nullptr;   // "Yedekle"
    QPushButton *btGeriYukle = nullptr; // "Geri Yükle"
    QPushButton *btKlasorAc = nullptr;  // "Klasörü Aç"
    QPushButton *btDogrula = nullptr;   // "Doğrula"
    QCheckBox *chkOtomatik = nullptr;   // the automatic backup at close
    QLabel *lblKlasor = nullptr;        // "Yedek klasörü :"
    QLineEdit *edKlasor = nullptr;
    QPushButton *btKlasorSec = nullptr; // "Seç…"
    QLabel *lblSakla = nullptr;         // "Saklanacak otomatik yedek :"
    QSpinBox *spSakla = nullptr;
    QCheckBox *chkDogrula = nullptr; // verify right after a backup
    QLabel *lblHatirlatma = nullptr; // the last good backup, or what to do
    QLabel *lblIslem = nullptr;      // the running work's stage
    QProgressBar *pbIlerleme = nullptr;
    QPushButton *btIptal = nullptr; // "İptal"

    // The file of the selected row, empty when none.
    QString selectedFile() const;

public slots:
    void btYedekleClick();
    void btGeriYukleClick();
    void btKlasorAcClick();
    void btDogrulaClick();
    void btKlasorSecClick();

protected:
    void FormClose() override;

private:
    void setBusy(bool busy);
    bool startJob(const BackupJob::Task &task, const std::function<void()> &done);
    void restoreLocal(const QString &file, const BackupManifest &manifest);
    void restoreServer(const QString &file, const BackupManifest &manifest, const QString &target);
    void restorePhone(const QString &file, const BackupManifest &manifest);
    void updateReminder();

    BookRef m_book;
    BackupJob *m_job = nullptr;
    QString m_recordProblem; // this desk's record could not be read
};
