/*
 * Backs up, restores and verifies the book that was current when the screen opened, lists that
 * book's backups, and edits the automatic-backup settings. Every long task goes through startJob:
 * it disables the controls, runs a task lambda on the single BackupJob, and when the job finishes
 * it re-enables them, runs that task's completion callback and reloads the list. Each task passes
 * its result to its callback through a shared_ptr that both lambdas hold. A restore branches on
 * where the book lives (phone, server or this computer) and refuses a backup of the wrong kind.
 * The settings widgets write to BackupSettings on every change, with no separate save step.
 */
#include "tools/TfYedek.h"

#include "backup/Backups.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "session/BookSession.h"
#include "shell/Guard.h"
#include "shell/TfWorkspace.h"
#include "tools/BackupJob.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Below 1 MiB the size is rounded up to whole KB and is never shown as less than 1: 0 bytes gives
// "1 KB" and 1025 bytes gives (1025+1023)/1024 = 2 KB. From 1 MiB upward it is shown in MB with
// one decimal, written the way displayLocale formats numbers.
QString sizeText(qint64 bytes)
{
    if (bytes < 1024 * 1024)
        return u"%1 KB"_s.arg(qMax<qint64>(1, (bytes + 1023) / 1024));
    return u"%1 MB"_s.arg(displayLocale().toString(double(bytes) / (1024.0 * 1024.0), 'f', 1));
}

// Every action button of the screen, İptal included, gets the same minimum height of 40.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(40);
    return b;
}

} // namespace

// m_book is taken from BookRef::current() once, here; every listing, backup and restore below acts
// on it.
TfYedek::TfYedek(QWidget *parent) : TaaKart(parent), m_book(BookRef::current())
{
    setObjectName(u"fYedek"_s);
    setCaption(u"Yedekle Geri Yükle"_s);
    hdrLbl->setText(u"Yedekle Geri Yükle"_s);

    // One job, owned by the screen, serves all tasks; startJob refuses a second task while this
    // one runs.
    m_job = new BackupJob(this);

    lblDefter = new QLabel(body());
    lblDefter->setObjectName(u"lblDefter"_s);
    lblDefter->setWordWrap(true);
    lblDefter->setText(u"Defter: "_s + m_book.display());

    // The backups of this book.
    lblYedekler = new QLabel(u"&Son yedekler :"_s, body());
    // Every cell carries the backup's full path in Qt::UserRole, which is what selectedFile reads
    // back.
    grdYedekler = new QTableWidget(0, 5, body());
    grdYedekler->setObjectName(u"grdYedekler"_s);
    grdYedekler->setHorizontalHeaderLabels({u"Tarih"_s, u"Boyut"_s, u"Doğrulandı"_s, u"Tür"_s, u"Dosya"_s});
    grdYedekler->horizontalHeader()->setStretchLastSection(true);
    grdYedekler->verticalHeader()->setVisible(false);
    grdYedekler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdYedekler->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdYedekler->setSelectionMode(QAbstractItemView::SingleSelection);
    // With tab navigation off, Tab leaves the table for the next control instead of stepping
    // through its cells.
    grdYedekler->setTabKeyNavigation(false);
    lblYedekler->setBuddy(grdYedekler);

    btYedekle = button(u"Yedekle"_s, "btYedekle", body());
    btGeriYukle = button(u"Geri Yükle"_s, "btGeriYukle", body());
    btKlasorAc = button(u"Klasörü Aç"_s, "btKlasorAc", body());
    btDogrula = button(u"Doğrula"_s, "btDogrula", body());
    btDogrula->setToolTip(u"Seçili yedeği geçici bir deftere geri yükleyip denetler"_s);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btYedekle, btGeriYukle, btKlasorAc, btDogrula})
        buttons->addWidget(b);
    buttons->addStretch();

    // The automatic backup.
    auto *auto_ = new QGroupBox(u"Otomatik yedek"_s, body());
    auto_->setObjectName(u"grpOtomatik"_s);
    chkOtomatik =
        new QCheckBox(u"Program kapanırken bu bilgisayardaki defterin yedeğini al (günde bir kez)"_s, auto_);
    chkOtomatik->setObjectName(u"chkOtomatik"_s);
    // Each of these controls starts from the stored setting and writes back through the
    // connections below.
    chkOtomatik->setChecked(BackupSettings::automatic());
    lblKlasor = new QLabel(u"Yedek &klasörü :"_s, auto_);
    edKlasor = new QLineEdit(QDir::toNativeSeparators(BackupSettings::folder()), auto_);
    edKlasor->setObjectName(u"edKlasor"_s);
    lblKlasor->setBuddy(edKlasor);
    btKlasorSec = new QPushButton(u"Seç…"_s, auto_);
    btKlasorSec->setObjectName(u"btKlasorSec"_s);
    btKlasorSec->setAccessibleName(u"Yedek klasörünü seç"_s);
    lblSakla = new QLabel(u"Saklanacak otomatik &yedek sayısı :"_s, auto_);
    spSakla = new QSpinBox(auto_);
    spSakla->setObjectName(u"spSakla"_s);
    // The spin box keeps the number of kept automatic backups between 1 and 999.
    spSakla->setRange(1, 999);
    spSakla->setValue(BackupSettings::keep());
    lblSakla->setBuddy(spSakla);
    chkDogrula =
        new QCheckBox(u"Yedeği aldıktan sonra doğrula (geçici bir deftere geri yükleyip denetler)"_s, auto_);
    chkDogrula->setObjectName(u"chkDogrula"_s);
    chkDogrula->setChecked(BackupSettings::verifyAfterBackup());
    auto *grid = new QGridLayout(auto_);
    grid->addWidget(chkOtomatik, 0, 0, 1, 3);
    grid->addWidget(lblKlasor, 1, 0);
    grid->addWidget(edKlasor, 1, 1);
    grid->addWidget(btKlasorSec, 1, 2);
    grid->addWidget(lblSakla, 2, 0);
    grid->addWidget(spSakla, 2, 1, Qt::AlignLeft);
    grid->addWidget(chkDogrula, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    lblHatirlatma = new QLabel(body());
    lblHatirlatma->setObjectName(u"lblHatirlatma"_s);
    lblHatirlatma->setWordWrap(true);

    // The running work.
    lblIslem = new QLabel(u"İşlem :"_s, body());
    lblIslem->setObjectName(u"lblIslem"_s);
    pbIlerleme = new QProgressBar(body());
    pbIlerleme->setObjectName(u"pbIlerleme"_s);
    pbIlerleme->setRange(0, 100);
    pbIlerleme->setValue(0);
    lblIslem->setBuddy(pbIlerleme);
    btIptal = button(u"İptal"_s, "btIptal", body());
    btIptal->setEnabled(false);
    auto *work = new QHBoxLayout;
    work->addWidget(lblIslem);
    work->addWidget(pbIlerleme, 1);
    work->addWidget(btIptal);

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(20, 10, 20, 10);
    layout->addWidget(lblDefter);
    layout->addWidget(lblYedekler);
    layout->addWidget(grdYedekler, 1);
    layout->addLayout(buttons);
    layout->addWidget(auto_);
    layout->addWidget(lblHatirlatma);
    layout->addLayout(work);

    connect(btYedekle, &QPushButton::clicked, this, &TfYedek::btYedekleClick);
    connect(btGeriYukle, &QPushButton::clicked, this, &TfYedek::btGeriYukleClick);
    connect(btKlasorAc, &QPushButton::clicked, this, &TfYedek::btKlasorAcClick);
    connect(btDogrula, &QPushButton::clicked, this, &TfYedek::btDogrulaClick);
    connect(btKlasorSec, &QPushButton::clicked, this, &TfYedek::btKlasorSecClick);
    // İptal goes straight to the job; when the job then finishes, startJob's handler reports the
    // stop.
    connect(btIptal, &QPushButton::clicked, m_job, &BackupJob::cancel);
    connect(chkOtomatik, &QCheckBox::toggled, this, [](bool on) { BackupSettings::setAutomatic(on); });
    connect(chkDogrula, &QCheckBox::toggled, this, [](bool on) { BackupSettings::setVerifyAfterBackup(on); });
    connect(spSakla, &QSpinBox::valueChanged, this, [](int n) { BackupSettings::setKeep(n); });
    // The folder is stored, and the list reloaded, only when the text is not empty and, once
    // cleaned and converted from native separators, differs from the stored folder; an
    // editingFinished with no change therefore does nothing.
    connect(edKlasor, &QLineEdit::editingFinished, this, [this] {
        const QString folder = edKlasor->text().trimmed();
        if (!folder.isEmpty() &&
            QDir::cleanPath(QDir::fromNativeSeparators(folder)) != BackupSettings::folder()) {
            BackupSettings::setFolder(QDir::fromNativeSeparators(folder));
            reload();
        }
    });
    connect(m_job, &BackupJob::progress, this, [this](int percent, const QString &stage) {
        pbIlerleme->setValue(percent);
        lblIslem->setText(stage);
    });

    reload();
}

TfYedek::~TfYedek() = default;

bool TfYedek::isBusy() const
{
    return m_job->isRunning();
}

// wait blocks until the job has ended, so the screen is not taken down while its task still runs.
void TfYedek::FormClose()
{
    // Leaving the screen stops the work; what it had begun is removed.
    if (m_job->isRunning()) {
        m_job->cancel();
        m_job->wait();
    }
}

// While busy, every control that could start a task or change the folder is off and only İptal is
// on; "Klasörü Aç" stays usable because it starts no job.
void TfYedek::setBusy(bool busy)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{btYedekle, btGeriYukle, btDogrula, edKlasor, btKlasorSec})
        w->setEnabled(!busy);
    btIptal->setEnabled(busy);
    if (busy) {
        pbIlerleme->setValue(0);
        btIptal->setFocus();
    }
}

// Returns false and does nothing when a job already runs. The Connection is held on the heap so
// the handler can disconnect itself on its first call; each task's done callback thus runs once
// and is never called by a later job.
bool TfYedek::startJob(const BackupJob::Task &task, const std::function<void()> &done)
{
    if (m_job->isRunning())
        return false;
    setBusy(true);
    QPointer<TfYedek> self(this);
    auto *connection = new QMetaObject::Connection;
    *connection = connect(m_job, &BackupJob::finished, this, [self, connection, done] {
        QObject::disconnect(*connection);
        delete connection;
        // The screen may be gone by the time the job finishes; then none of its widgets or
        // callbacks are touched.
        if (!self)
            return;
        self->setBusy(false);
        // A stop is reported here, before done runs; the callbacks therefore stay silent when
        // wasCancelled is true.
        if (self->m_job->wasCancelled()) {
            self->lblIslem->setText(u"Durduruldu"_s);
            self->pbIlerleme->setValue(0);
            ShowStatus(u"İşlem durduruldu; yarım kalan bir dosya bırakılmadı."_s);
        }
        done();
        // The screen may be gone after done returns, so self is checked again before reloading.
        if (self)
            self->reload();
    });
    m_job->start(task);
    return true;
}

// The list comes from two sources. First come the book's record entries; then come files in the
// backup folder whose manifest names this book and whose exact path the record lacks. A failure to
// read the record does not stop the listing: its message is kept in m_recordProblem for
// updateReminder.
void TfYedek::reload()
{
    grdYedekler->setRowCount(0);
    // The record knows where every backup went; the folder may hold more (taken by veza-admin).
    std::map<QString, int> rows;
    struct Row
    {
        QDateTime when;
        qint64 bytes = 0;
        QString verified;
        QString origin;
        QString file;
    };
    std::vector<Row> list;
    std::vector<BackupRecord::Entry> entries;
    m_recordProblem.clear();
    try {
        entries = BackupRecord::entriesOf(m_book.key());
    } catch (const BackupRecordError &e) {
        m_recordProblem = e.message();
    }
    for (const BackupRecord::Entry &e : entries) {
        Row r;
        r.when = e.taken;
        r.bytes = QFileInfo(e.file).size();
        // A failed check shows "Hayır" with the first line of its message, a passed check "Evet"
        // with its time, and an unchecked backup a dash.
        r.verified = e.verifyFailed ? u"Hayır: "_s + e.verifyMessage.section(u'\n', 0, 0)
                     : e.verifiedAt.isValid()
                         ? u"Evet ("_s + e.verifiedAt.toString(u"dd.MM.yyyy HH:mm"_s) + u')'
                         : u"—"_s;
        r.origin = e.automatic ? u"otomatik"_s : u"elle"_s;
        r.file = e.file;
        // Only the keys of rows are used, to leave out recorded paths in the folder pass below.
        rows[e.file] = int(list.size());
        list.push_back(r);
    }
    for (const Backups::FileInfo &f : Backups::filesIn(BackupSettings::folder())) {
        // Unreadable files, backups of other books and files already listed from the record are
        // skipped.
        if (!f.readable || f.manifest.bookKey != m_book.key() || rows.count(f.file))
            continue;
        Row r;
        r.when = f.manifest.created;
        r.bytes = f.bytes;
        r.verified = u"—"_s;
        r.origin = BackupManifest::originName(f.manifest.origin);
        r.file = f.file;
        list.push_back(r);
    }
    // Newest first; stable_sort keeps record entries ahead of folder files when their times are
    // equal.
    std::stable_sort(list.begin(), list.end(), [](const Row &a, const Row &b) { return a.when > b.when; });
    grdYedekler->setRowCount(int(list.size()));
    for (int i = 0; i < int(list.size()); ++i) {
        const Row &r = list[size_t(i)];
        const QStringList cells{r.when.toString(u"dd.MM.yyyy HH:mm"_s), sizeText(r.bytes), r.verified,
                                r.origin, QFileInfo(r.file).fileName()};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setData(Qt::UserRole, r.file);
            item->setToolTip(QDir::toNativeSeparators(r.file));
            grdYedekler->setItem(i, c, item);
        }
    }
    grdYedekler->resizeColumnsToContents();
    // The newest backup starts selected, so "Doğrula" and "Geri Yükle" offer it without a click.
    if (!list.empty())
        grdYedekler->selectRow(0);
    updateReminder();
}

void TfYedek::updateReminder()
{
    const BackupReminder reminder = backupReminder(m_book);
    QString text = reminder.text();
    // The record problem is added only when the reminder text does not already contain it, so the
    // same message is not shown twice.
    if (!m_recordProblem.isEmpty() && !text.contains(m_recordProblem))
        text += u'\n' + m_recordProblem;
    if (m_book.isServer())
        text +=
            u"\nBu defter bir sunucuda: program kapanırken otomatik yedek alınmaz. Sunucudaki günlük yedek "
            "için veza-admin backup komutunu zamanlayın (README, \"Yedekleme\"); \"Yedekle\" bu bilgisayara "
            "istediğiniz an bir yedek alır."_s;
    else if (m_book.isPhone())
        text += u"\nTelefondaki defterin otomatik yedeği yok: \"Yedekle\" ile bu bilgisayara yedek alın."_s;
    lblHatirlatma->setText(text);
}

QString TfYedek::selectedFile() const
{
    const QList<QTableWidgetItem *> items = grdYedekler->selectedItems();
    // With single-row selection, the first selected item's path is the path of the whole row; the
    // result is empty when nothing is selected.
    return items.isEmpty() ? QString() : items.first()->data(Qt::UserRole).toString();
}

void TfYedek::btYedekleClick()
{
    // The task lambda gets book, folder and options as its own values, because it runs inside the
    // job; its result goes into taken for the callback.
    const BookRef book = m_book;
    const QString folder = BackupSettings::folder() + u'/';
    Backups::TakeOptions options;
    options.origin = BackupManifest::Origin::Manual;
    options.verify = BackupSettings::verifyAfterBackup();
    auto taken = std::make_shared<Backups::Taken>();
    startJob(
        [book, folder, options, taken](const BackupProgress &progress, const std::atomic<bool> *cancel) {
            *taken = Backups::take(book, folder, options, progress, cancel);
        },
        [this, taken] {
            // On failure an error is shown unless the user stopped the job, since startJob has
            // already told about a stop.
            if (!m_job->succeeded()) {
                if (!m_job->wasCancelled())
                    ShowError(u"Yedek alınamadı.\r\n"_s + m_job->error());
                return;
            }
            QString text =
                u"Yedek alındı: %1 (%2)"_s.arg(QDir::toNativeSeparators(taken->file), sizeText(taken->bytes));
            if (taken->verifyRan)
                text += taken->verification.ok
                            ? u"\r\nYedek doğrulandı: geçici bir deftere geri yüklendi ve denetlendi."_s
                            : u"\r\nDİKKAT: yedek doğrulanamadı; yeniden yedek alın.\r\n"_s +
                                  taken->verification.failure;
            for (const QString &e : taken->recordErrors)
                text += u"\r\nDİKKAT: "_s + e;
            // Either a failed verification or any record error turns the report into an error box;
            // a clean backup gets an info box.
            if ((taken->verifyRan && !taken->verification.ok) || !taken->recordErrors.isEmpty())
                ShowError(text);
            else
                ShowInfo(text);
        });
}

void TfYedek::btGeriYukleClick()
{
    // The file dialog opens at the selected backup, or at the backup folder when nothing is
    // selected.
    QString start = selectedFile();
    if (start.isEmpty())
        start = BackupSettings::folder();
    const QString file = QFileDialog::getOpenFileName(this, u"Geri yüklenecek yedeği seçin"_s, start,
                                                      u"VEZA yedekleri (*.fbk);;Tüm dosyalar (*)"_s);
    if (!file.isEmpty())
        restoreFrom(file);
}

void TfYedek::restoreFrom(const QString &file, const QString &serverTarget)
{
    // While a job runs this does nothing. guarded returns false when reading the manifest fails,
    // so no restore branch starts.
    if (m_job->isRunning())
        return;
    BackupManifest manifest;
    // A file that is no backup is refused here, before anything starts.
    if (!guarded([&] { manifest = Backups::readManifest(file); }))
        return;
    // serverTarget matters only for a server book; the other branches ignore it.
    if (m_book.isPhone())
        restorePhone(file, manifest);
    else if (m_book.isServer())
        restoreServer(file, manifest, serverTarget);
    else
        restoreLocal(file, manifest);
}

void TfYedek::restoreLocal(const QString &file, const BackupManifest &manifest)
{
    if (manifest.kind == BackupManifest::Kind::Phone) {
        ShowError(u"Bu yedek bir telefon defterinin; bu bilgisayardaki deftere geri yüklenemez."_s);
        return;
    }
    const QString live = m_book.database;
    const QString temp = Backups::localRestorePath(live);
    QFile::remove(temp); // a copy left by a restore that never ended: it is ours
    // The restore goes into the temp copy and is checked there; the live book is untouched until
    // the user agrees.
    auto check = std::make_shared<RestoreCheck>();
    startJob(
        [file, temp, check](const BackupProgress &progress, const std::atomic<bool> *cancel) {
            *check = FirebirdBackup::restore(file, BookRef::firebird(temp), progress, cancel);
        },
        [this, temp, live, check] {
            if (!m_job->succeeded()) {
                if (!m_job->wasCancelled())
                    ShowError(u"Yedek geri yüklenemedi; defter değiştirilmedi.\r\n"_s + m_job->error());
                return;
            }
            QString question =
                u"Yedek denetlendi ve geri yüklenmeye hazır.\n\n"_s + check->manifest.summary();
            if (!check->upgrades.isEmpty())
                question += u"\n\nYedek programın eski bir sürümünün defteri; geri yüklenen defter bu sürüme "
                            "güncellendi (eklenen: %1)."_s.arg(check->upgrades.join(u", "_s));
            question += u"\n\nŞu anki defter bu yedekle değiştirilsin mi? Şu anki defter silinmez, yanına "
                        "\"…-before-restore\" adıyla saklanır."_s;
            // On "no" the checked copy is deleted and the book stays as it was.
            if (!AskYesNo(question)) {
                QFile::remove(temp);
                ShowInfo(u"Geri yükleme yapılmadı; defter değiştirilmedi."_s);
                return;
            }
            // upgrades is copied out because the deferred lambda does not keep check.
            const QStringList upgrades = check->upgrades;
            // The screens go, this one too: the book is put in place once its slot has ended.
            QTimer::singleShot(0, qApp, [temp, live, upgrades] {
                QString aside;
                bool replaced = false;
                // The open database is closed before the file is replaced; replaced becomes true
                // only once replaceLocalBook has returned.
                const auto change = [&] {
                    DMdb().close();
                    aside = Backups::replaceLocalBook(temp, live);
                    replaced = true;
                };
                bool done = false;
                // With a workspace, reopenBook runs change and opens the book again; without one,
                // guarded only runs the change.
                if (TfWorkspace *ws = TfWorkspace::instance())
                    done = ws->reopenBook(change);
                else
                    done = guarded(change);
                // Only when the swap did not happen at all is the prepared copy deleted, with no
                // report following.
                if (!done && !replaced) {
                    QFile::remove(temp);
                    return;
                }
                // In place but not open (its password not given, or it failed to open): the user
                // must still learn where the previous book is kept.
                QString text = (done ? u"Defter yedekten geri yüklendi.\r\nÖnceki defter: %1"_s
                                     : u"Defter yedekten geri yüklendi ama açılmadı.\r\nÖnceki defter: %1"_s)
                                   .arg(QDir::toNativeSeparators(aside));
                if (!upgrades.isEmpty())
                    text += u"\r\nYedek eski bir sürümün defteriydi; defter bu sürüme güncellendi."_s;
                ShowInfo(text);
            });
        });
}

void TfYedek::restoreServer(const QString &file, const BackupManifest &manifest, const QString &serverTarget)
{
    if (manifest.kind == BackupManifest::Kind::Phone) {
        ShowError(u"Bu yedek bir telefon defterinin; sunucudaki bir deftere geri yüklenemez."_s);
        return;
    }
    QString target = serverTarget;
    // An explicit target wins; otherwise Backups proposes one, and an empty proposal means the
    // user has to name the path.
    if (target.isEmpty())
        target = Backups::serverRestorePath(m_book);
    if (target.isEmpty()) {
        // The book's path is an alias of the server: the new one must be named by the user.
        bool ok = false;
        const QString path = QInputDialog::getText(
            this, u"Yedekle Geri Yükle"_s,
            u"Yedek sunucuda yeni bir veritabanı olarak açılacak. Sunucudaki yolu (örneğin "
            "/var/lib/firebird/data/VEZA-geri.GDB):"_s,
            QLineEdit::Normal, QString(), &ok);
        if (!ok || path.trimmed().isEmpty())
            return;
        // The path the user typed is joined to the book's server host as "host:path".
        target = m_book.serverHost() + u':' + path.trimmed();
    }
    const BookRef targetBook = BookRef::firebird(target);
    // The question shows the manifest summary and the new database; the current book is not
    // changed in either case.
    if (!AskYesNo(manifest.summary() +
                  u"\n\nYedek sunucuda yeni bir veritabanı olarak geri yüklensin mi?\n%1\n"
                  "Şu anki defter değiştirilmez."_s.arg(targetBook.display())))
        return;
    auto check = std::make_shared<RestoreCheck>();
    startJob(
        [file, targetBook, check](const BackupProgress &progress, const std::atomic<bool> *cancel) {
            *check = FirebirdBackup::restore(file, targetBook, progress, cancel);
        },
        [this, targetBook, check] {
            if (!m_job->succeeded()) {
                if (!m_job->wasCancelled())
                    ShowError(u"Yedek geri yüklenemedi; sunucuda hiçbir şey değiştirilmedi.\r\n"_s +
                              m_job->error());
                return;
            }
            QString text =
                u"Yedek sunucuda yeni bir veritabanına geri yüklendi ve denetlendi:\r\n%1\r\n\r\nBu "
                "defterle çalışmak için veza.ini dosyasında [Database] bölümüne RemotePath=%2 yazın, "
                "sonra \"Başka Bilgisayara Bağlan\" ile yeniden bağlanın. Şu anki defter "
                "değiştirilmedi."_s.arg(targetBook.display(), targetBook.enginePath());
            if (!check->upgrades.isEmpty())
                text += u"\r\nYedek eski bir sürümün defteriydi; yeni veritabanı bu sürüme güncellendi."_s;
            ShowInfo(text);
        });
}

void TfYedek::restorePhone(const QString &file, const BackupManifest &manifest)
{
    // A phone book accepts only a phone backup; restoreLocal and restoreServer refuse phone
    // backups the other way round.
    if (manifest.kind != BackupManifest::Kind::Phone) {
        ShowError(u"Bu yedek bir Firebird veritabanının; telefona geri yüklenemez."_s);
        return;
    }
    if (!AskYesNo(manifest.summary() + u"\n\nYedek telefondaki deftere yazılsın mı? Yalnızca yeni, boş bir "
                                       "telefon defterine yazılır."_s))
        return;
    const BookRef phone = m_book;
    auto restored = std::make_shared<PhoneBackup::Restored>();
    startJob(
        [file, phone, restored](const BackupProgress &progress, const std::atomic<bool> *cancel) {
            *restored = PhoneBackup::restore(file, phone, progress, cancel);
        },
        [this, restored] {
            if (!m_job->succeeded()) {
                if (!m_job->wasCancelled())
                    ShowError(u"Yedek telefona geri yüklenemedi.\r\n"_s + m_job->error());
                return;
            }
            // A job that ended without error is not enough: the written records must also pass the
            // consistency check.
            if (!restored->check.consistent) {
                ShowError(restored->failure());
                return;
            }
            ShowInfo(u"Yedek telefona geri yüklendi: %1 kayıt yazıldı, %2 kayıt zaten yerindeydi.\r\n%3"_s
                         .arg(restored->written)
                         .arg(restored->kept)
                         .arg(restored->check.summary));
        });
}

void TfYedek::verifyFile(const QString &file)
{
    // book is set only for a book that is not a phone book and whose key matches the manifest's. A
    // DbError while reading leaves book empty, and the verification still runs to report the
    // problem.
    auto check = std::make_shared<RestoreCheck>();
    // The outcome goes into the book's own record too, when the file is a backup of this book.
    std::optional<BookRef> book;
    try {
        if (!m_book.isPhone() && Backups::readManifest(file).bookKey == m_book.key())
            book = m_book;
    } catch (const DbError &) {
        // Not readable as a backup: the check below says so.
    }
    startJob(
        [file, check, book](const BackupProgress &progress, const std::atomic<bool> *cancel) {
            *check = Backups::verify(file, progress, cancel, book);
        },
        [this, check, file] {
            if (!m_job->succeeded()) {
                if (!m_job->wasCancelled()) {
                    // A failed check is written to the record under guarded, so a record error
                    // here does not hide the message that follows.
                    guarded([&] { BackupRecord::markVerified(file, false, m_job->error()); });
                    ShowError(u"Yedek doğrulanamadı.\r\n"_s + m_job->error());
                }
                return;
            }
            QString notes;
            for (const QString &e : check->recordErrors)
                notes += u"\r\nDİKKAT: "_s + e;
            // There are three outcomes. A sound backup with no record errors gets an info box. A
            // sound backup whose record could not be updated gets an error box with the notes. An
            // unsound backup shows its failure and the notes.
            if (check->ok && notes.isEmpty())
                ShowInfo(u"Yedek sağlam: geri yüklenebilir ve denetimden geçti.\r\n"_s +
                         check->manifest.summary());
            else if (check->ok)
                ShowError(u"Yedek sağlam: geri yüklenebilir ve denetimden geçti.\r\n"_s +
                          check->manifest.summary() + notes);
            else
                ShowError(u"Yedek doğrulanamadı.\r\n"_s + check->failure + notes);
        });
}

void TfYedek::btDogrulaClick()
{
    const QString file = selectedFile();
    if (file.isEmpty()) {
        ShowError(u"Doğrulanacak yedeği listeden seçin."_s);
        return;
    }
    verifyFile(file);
}

void TfYedek::btKlasorAcClick()
{
    const QString folder = BackupSettings::folder();
    // The folder is created first so that it can be opened; when the desktop cannot open it, its
    // path is shown instead.
    QDir().mkpath(folder);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        ShowInfo(u"Yedek klasörü: %1"_s.arg(QDir::toNativeSeparators(folder)));
}

void TfYedek::btKlasorSecClick()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, u"Yedek klasörünü seçin"_s, BackupSettings::folder());
    // An empty result means the dialog was cancelled: nothing changes.
    if (folder.isEmpty())
        return;
    edKlasor->setText(QDir::toNativeSeparators(folder));
    // The chosen path is stored as the dialog gave it, while the field shows native separators.
    BackupSettings::setFolder(folder);
    reload();
}
