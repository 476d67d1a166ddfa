/*
 * Drives the online exchange-rate screen: btAlClick starts BulletinFetcher for today's bulletin or
 * a chosen date, fetched() takes its result and asks BulletinImport for a plan against the book,
 * and showPlan() lays that plan out one grid row per line. acSaveExecute, reached from Kaydet or
 * F2, maps ticked rows back to plan lines by index, stores them and plans again from the same
 * bulletin. m_plan and the grid rows must stay in step, so each change of the plan is followed by
 * showPlan() or by clearing the grid.
 */
#include "tools/TfOnlineKurlar.h"

#include "data/Messages.h"
#include "rates/BulletinFetcher.h"
#include "rates/RateSettings.h"
#include "shell/Guard.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Header buttons take no keyboard focus, so clicking one leaves focus in the field the user was
// in.
QPushButton *headerButton(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(110, 58);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Every text cell is read-only; numbers are right-aligned so their digits line up.
QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString durumText(ImportLine::Durum d)
{
    switch (d) {
    case ImportLine::Durum::Yeni:
        return u"Yeni"_s;
    case ImportLine::Durum::Ayni:
        return u"Defterdekiyle aynı"_s;
    case ImportLine::Durum::Farkli:
        return u"Defterdekinden farklı"_s;
    case ImportLine::Durum::Tanimsiz:
        return u"Tanımsız: işaretlerseniz tanımlanır"_s;
    case ImportLine::Durum::Bos:
        return u"Bültende kur yok"_s;
    }
    // Reached only for a value outside the listed ones; the status cell is then left blank.
    return {};
}

// A zero amount is shown as an empty cell; any other amount goes through aBF.
QString rateText(Money m)
{
    return m.isZero() ? QString() : aBF(m);
}

} // namespace

TfOnlineKurlar::TfOnlineKurlar(QWidget *parent) : TaaKart(parent), m_fetcher(new BulletinFetcher(this))
{
    setObjectName(u"fOnlineKurlar"_s);
    setCaption(u"Online Döviz Kurları"_s);
    hdrLbl->setText(u"Online Döviz Kurları"_s);

    btAl = headerButton(u"Bülteni Al"_s, "btAl");
    btKaydet = headerButton(u"Kaydet"_s, "btKaydet");
    btKaydet->setToolTip(u"İşaretli kurları deftere kaydet (F2)"_s);
    btIptal = headerButton(u"İptal"_s, "btIptal");
    addHeaderWidget(btAl, HeaderSide::Left);
    addHeaderWidget(btKaydet, HeaderSide::Left);
    addHeaderWidget(btIptal, HeaderSide::Left);
    // İptal is shown only while a fetch runs, and Kaydet stays off until a plan without error has
    // been shown.
    btIptal->hide();
    btKaydet->setEnabled(false);
    acSave = new QAction(u"Kaydet"_s, this);
    acSave->setObjectName(u"acSave"_s);
    acSave->setShortcut(QKeySequence(Qt::Key_F2));
    // F2 goes through acSave, which the Kaydet button also triggers, so both reach acSaveExecute
    // by one path.
    AdoptActions({acSave});

    rbBugun = new QRadioButton(u"&Bugünkü bülten"_s, body());
    rbBugun->setObjectName(u"rbBugun"_s);
    rbBugun->setChecked(true);
    rbTarih = new QRadioButton(u"Şu &tarihte geçerli bülten :"_s, body());
    rbTarih->setObjectName(u"rbTarih"_s);
    edTarih = new QDateEdit(QDate::currentDate(), body());
    edTarih->setObjectName(u"edTarih"_s);
    edTarih->setCalendarPopup(true);
    edTarih->setDisplayFormat(u"dd.MM.yyyy"_s);
    // A bulletin date cannot lie after today; the field is enabled only while the date option is
    // chosen.
    edTarih->setMaximumDate(QDate::currentDate());
    edTarih->setAccessibleName(u"Bülten tarihi"_s);
    edTarih->setEnabled(false);
    cbAcilista =
        new QCheckBox(u"Program bir kitabı açınca günün bültenini al ve eksik kurları kaydet"_s, body());
    cbAcilista->setObjectName(u"cbAcilista"_s);
    // The setting is read here and written back at each toggle, with no separate save step.
    cbAcilista->setChecked(RateSettings::fetchAtStart());
    auto *source = new QLabel(
        u"Adres: %1 (geçmiş günler: %2) — veza.ini, [Rates]. Hafta sonu ve tatilde bülten "
        "yayımlanmaz; o günlerde önceki son bülten geçerlidir. Yalnızca döviz alış ve satış "
        "kurları alınır (efektif kurlar alınmaz)."_s.arg(RateSettings::url(), RateSettings::archiveUrl()),
        body());
    source->setWordWrap(true);
    source->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lblDurum = new QLabel(body());
    lblDurum->setObjectName(u"lblDurum"_s);
    lblDurum->setWordWrap(true);
    lblCevrim = new QLabel(body());
    lblCevrim->setObjectName(u"lblCevrim"_s);
    lblCevrim->setWordWrap(true);
    {
        QFont f = lblCevrim->font();
        f.setBold(true);
        lblCevrim->setFont(f);
    }
    lblCevrim->hide();

    grdBulten = new QTableWidget(0, 8, body());
    grdBulten->setObjectName(u"grdBulten"_s);
    grdBulten->setAccessibleName(u"Bültendeki kurlar"_s);
    grdBulten->setHorizontalHeaderLabels({u"Kaydet"_s, u"Kodu"_s, u"Adı"_s, u"Bülten Alış"_s,
                                          u"Bülten Satış"_s, u"Defterde Alış"_s, u"Defterde Satış"_s,
                                          u"Durum"_s});
    grdBulten->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its contents except the status, which takes the remaining width.
    grdBulten->horizontalHeader()->setSectionResizeMode(ColDurum, QHeaderView::Stretch);
    grdBulten->verticalHeader()->hide();
    grdBulten->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *choice = new QGridLayout;
    choice->addWidget(rbBugun, 0, 0);
    choice->addWidget(rbTarih, 1, 0);
    choice->addWidget(edTarih, 1, 1);
    choice->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(body());
    layout->addLayout(choice);
    layout->addWidget(cbAcilista);
    layout->addWidget(source);
    layout->addWidget(lblDurum);
    layout->addWidget(lblCevrim);
    layout->addWidget(grdBulten, 1);

    connect(rbTarih, &QRadioButton::toggled, edTarih, &QWidget::setEnabled);
    connect(cbAcilista, &QCheckBox::toggled, this, [](bool on) { RateSettings::setFetchAtStart(on); });
    connect(btAl, &QPushButton::clicked, this, &TfOnlineKurlar::btAlClick);
    connect(btIptal, &QPushButton::clicked, m_fetcher, &BulletinFetcher::cancel);
    connect(btKaydet, &QPushButton::clicked, acSave, &QAction::trigger);
    connect(acSave, &QAction::triggered, this, &TfOnlineKurlar::acSaveExecute);
    connect(m_fetcher, &BulletinFetcher::progress, lblDurum, &QLabel::setText);
    connect(m_fetcher, &BulletinFetcher::finished, this, &TfOnlineKurlar::fetched);
}

TfOnlineKurlar::~TfOnlineKurlar() = default;

bool TfOnlineKurlar::isFetching() const
{
    return m_fetcher->isRunning();
}

void TfOnlineKurlar::btAlClick()
{
    // A second press during a fetch is ignored; the button is also disabled below.
    if (isFetching())
        return;
    // The plan is cleared together with the grid so their rows stay in step, since acSaveExecute
    // reads the plan by grid row.
    m_plan = ImportPlan{};
    grdBulten->setRowCount(0);
    lblCevrim->hide();
    btKaydet->setEnabled(false);
    btAl->setEnabled(false);
    btIptal->show();
    lblDurum->setText(u"Kur bülteni okunuyor…"_s);
    // A null date is passed when today's bulletin is chosen; otherwise the date field's value.
    m_fetcher->start(rbTarih->isChecked() ? edTarih->date() : QDate());
}

void TfOnlineKurlar::fetched()
{
    // Restored before the result is looked at, so a failure or a cancel still leaves the screen
    // ready for another try.
    btAl->setEnabled(true);
    btIptal->hide();
    const BulletinFetch &r = m_fetcher->result();
    if (!r.ok) {
        lblDurum->setText(r.error);
        // A cancel is only noted in the status line; other failures also get an error box. The
        // plan and grid stay empty from btAlClick, so Kaydet stays disabled.
        if (!r.cancelled)
            ShowError(r.error);
        return;
    }
    m_bulletin = r.bulletin;
    // The bulletin is kept so acSaveExecute can plan again from it after storing.
    guarded([this] { m_plan = BulletinImport::plan(m_bulletin); });
    QString text = u"Bülten: %1 günü"_s.arg(m_bulletin.date.toString(u"dd.MM.yyyy"_s));
    if (!m_bulletin.number.isEmpty())
        text += u", sayı "_s + m_bulletin.number;
    text += u" (%1)."_s.arg(r.url);
    // When no bulletin came out on the chosen day, e.g. a Saturday, the returned bulletin carries
    // an earlier date and the text says it is the one in force for that day.
    if (rbTarih->isChecked() && m_bulletin.date != edTarih->date())
        text += u" %1 günü bülten yayımlanmadı; o gün bu bülten geçerlidir."_s.arg(
            edTarih->date().toString(u"dd.MM.yyyy"_s));
    if (!m_bulletin.notes.isEmpty())
        text += u"\n"_s + m_bulletin.notes.join(u"\n"_s);
    lblDurum->setText(text);
    showPlan();
    // A plan with an error is still shown; showPlan then leaves Kaydet disabled.
    if (!m_plan.error.isEmpty())
        ShowError(m_plan.error);
}

void TfOnlineKurlar::showPlan()
{
    lblCevrim->setText(m_plan.note());
    // The conversion note is shown only when the plan has one.
    lblCevrim->setVisible(!m_plan.note().isEmpty());
    grdBulten->setRowCount(int(m_plan.lines.size()));
    const QSet<QString> chosen = BulletinImport::defaultChoice(m_plan);
    for (int i = 0; i < m_plan.lines.size(); ++i) {
        const ImportLine &l = m_plan.lines.at(i);
        auto *sec = new QTableWidgetItem;
        // Rows with no rate in the bulletin or the same rate as the book get no checkbox
        // interaction and can only be selected; their check state is still set from the default
        // choice.
        const bool offered = l.durum != ImportLine::Durum::Bos && l.durum != ImportLine::Durum::Ayni;
        sec->setFlags(offered ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable
                              : Qt::ItemIsSelectable);
        sec->setCheckState(chosen.contains(l.code) ? Qt::Checked : Qt::Unchecked);
        grdBulten->setItem(i, ColSec, sec);
        grdBulten->setItem(i, ColKod, cell(l.code));
        grdBulten->setItem(i, ColAdi, cell(l.name));
        grdBulten->setItem(i, ColAlis, cell(rateText(l.alis), true));
        grdBulten->setItem(i, ColSatis, cell(rateText(l.satis), true));
        grdBulten->setItem(i, ColDefterAlis, cell(l.stored ? rateText(l.stored->alis) : QString(), true));
        grdBulten->setItem(i, ColDefterSatis, cell(l.stored ? rateText(l.stored->satis) : QString(), true));
        grdBulten->setItem(i, ColDurum, cell(durumText(l.durum)));
    }
    // Saving needs a plan without error and at least one line.
    btKaydet->setEnabled(m_plan.error.isEmpty() && !m_plan.lines.isEmpty());
}

void TfOnlineKurlar::acSaveExecute()
{
    // F2 reaches here even while the button is disabled, so the same rule is checked again.
    if (!btKaydet->isEnabled() || isFetching())
        return;
    QSet<QString> codes, define;
    for (int i = 0; i < grdBulten->rowCount(); ++i) {
        if (grdBulten->item(i, ColSec)->checkState() != Qt::Checked)
            continue;
        // Row i was filled from lines[i] in showPlan, so the row index leads back to its plan
        // line.
        const ImportLine &l = m_plan.lines.at(i);
        (l.durum == ImportLine::Durum::Tanimsiz ? define : codes).insert(l.code);
    }
    if (codes.isEmpty() && define.isEmpty()) {
        ShowError(u"Kaydedilecek kur işaretlenmedi."_s);
        return;
    }
    // Currencies the book does not define need a yes before they are added; the names are sorted
    // so the question lists them in a fixed order.
    if (!define.isEmpty()) {
        QStringList names(define.begin(), define.end());
        names.sort();
        if (!AskYesNo(
                u"Şu para birimleri deftere yeni para birimi olarak eklenecek: %1. Devam edilsin mi?"_s.arg(
                    names.join(u", "_s))))
            return;
    }
    int written = 0;
    // store returns how many currencies it wrote; when guarded reports failure, nothing more is
    // shown or planned.
    if (!guarded([&] { written = BulletinImport::store(m_plan, codes, define); }))
        return;
    ShowStatus(u"%1 günü için %2 para biriminin kuru kaydedildi."_s.arg(m_plan.date.toString(u"dd.MM.yyyy"_s))
                   .arg(written));
    lblDurum->setText(lblDurum->text() + u"\n"_s + u"%1 para biriminin kuru kaydedildi."_s.arg(written));
    // What the book holds now, for the same bulletin.
    guarded([this] { m_plan = BulletinImport::plan(m_bulletin); });
    // showPlan also resets every tick to the default choice of the new plan.
    showPlan();
}
