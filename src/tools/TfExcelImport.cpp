/*
 * Imports current-account postings from a spreadsheet in two steps. Analiz reads the chosen
 * columns, from the start row to the sheet's last used row, into the in-memory work list m_qTmp;
 * it looks up each account code and records why a row is refused. Aktar is allowed only when no
 * row was refused. transfer then posts every row in one unit and keeps per-row state in
 * m_durumlar, so that pressing again after a failure adds no row twice. The list can also be saved
 * as .xlsx, and a sample file can be written.
 */
#include "tools/TfExcelImport.h"

#include "accounts/GridFooter.h"
#include "codes/IslemKodlari.h"
#include "data/DM.h"
#include "data/K.h"
#include "data/Messages.h"
#include "data/Waiting.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartlar.h"
#include "posting/IslemKaydi.h"
#include "posting/IslemlerCRUD.h"
#include "posting/WriteUnit.h"
#include "sheets/SpreadsheetReader.h"
#include "shell/EnterAsTab.h"
#include "shell/Guard.h"
#include "shell/ResultSetModel.h"
#include "tools/OptionalDateEdit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The grid shows the first five; the rest keep what an exported list needs: the row as the sheet
// has it and why the row was refused.
enum Field { fID, fKOD, fAD, fACK, fTUTAR, fSATIR, fSHEETAD, fSHEETACK, fDURUM };

// Only columns A to G can be chosen; columnNumber maps these letters to 1 to 7.
const QStringList kLetters{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s};

// The work list keeps texts at the lengths of its columns.
constexpr int kKodLength = 20;
// kKodLength applies to KOD, and kTextLength to AD and ACK.
constexpr int kTextLength = 128;

QComboBox *letterChoice(const QString &name, const QString &preset, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(kLetters);
    c->setCurrentText(preset);
    return c;
}

// Rounds an exact decimal text ("-12.345", "0.30000000000000004") to whole cents, half away from zero.
std::optional<Money> centsOfDecimal(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    // The sign is taken off and put back at the end, so rounding works on the magnitude. For
    // example, "-12.345" splits into "12" and "345" and becomes "12.34". Because the third digit
    // is 5, Money::fromUnits(100) is added, and the result is negated.
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(u'.');
    QString whole = point < 0 ? t : t.left(point);
    QString frac = point < 0 ? QString() : t.mid(point + 1);
    // A text like ".5" has no whole part. It is read with "0" as the whole part, and its fraction
    // is padded to "50".
    if (whole.isEmpty())
        whole = u"0"_s;
    for (const QChar c : whole + frac) {
        // Only ASCII digits pass. isDigit also accepts other scripts' digits, and all of those lie
        // above '9'. Any other character, as in "1e5" or "1,5", gives no value.
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
    }
    // Only the third fractional digit decides. "0.30000000000000004" keeps "30" and is not raised,
    // while "2.996" becomes "2.99" plus the rounding step.
    const bool roundUp = frac.size() > 2 && frac.at(2) >= u'5';
    frac = frac.left(2).leftJustified(2, u'0');
    std::optional<Money> value = Money::parseSql(whole + u'.' + frac);
    if (!value)
        return std::nullopt;
    if (roundUp)
        *value += Money::fromUnits(100);
    return negative ? -*value : *value;
}

QString footerMoney(Money sum)
{
    const QString text = aPara(sum);
    // When aPara gives an empty text for the sum, the footer still shows a zero in the display
    // locale's form, such as "0,00" where the decimal point is a comma.
    return text.isEmpty() ? u"0"_s + displayLocale().decimalPoint() + u"00"_s : text;
}

} // namespace

int TfExcelImport::columnNumber(const QString &letter)
{
    // The letter is trimmed and upper-cased first, so "c" gives 3. A text not in the list gives 0,
    // because indexOf returns -1.
    return int(kLetters.indexOf(letter.trimmed().toUpper())) + 1;
}

QString TfExcelImport::columnLetters(int column)
{
    QString s;
    // This writes letters with no zero digit: 26 gives "Z", and 27 gives "A" and then, with (27 −
    // 1) / 26 = 1, another "A", so "AA". A column of 0 or less gives an empty text.
    for (int c = column; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

std::optional<Money> TfExcelImport::amountOf(const SheetCell &cell)
{
    switch (cell.type) {
    case CellType::Empty:
        // An empty cell counts as a zero amount, not as an error, so its row is still listed.
        return Money();
    case CellType::Number:
        // The cell's exact decimal text is rounded, not its floating value.
        return centsOfDecimal(cell.decimal);
    case CellType::Text: {
        const QString t = cell.text.trimmed();
        if (t.isEmpty())
            return Money();
        // The user's own form first ("1.234,56" in Turkish), then the plain form with a point.
        if (const auto m = Money::parseLocale(t, displayLocale()))
            return centsOfDecimal(m->toSql());
        // This is reached when the locale form fails. A locale-parsed amount above goes through
        // toSql and centsOfDecimal, so it gets the same rounding.
        return centsOfDecimal(t);
    }
    default:
        // A date, a truth value or an error is no amount, whatever number stands behind it.
        return std::nullopt;
    }
}

TfExcelImport::TfExcelImport(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"fExcelImport"_s);
    setWindowTitle(u"Excel'den Aktarım"_s);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    // The fields are added in the order of the Field enum, whose values serve as column indexes
    // throughout; the grid model shows only the first five.
    m_qTmp.addField(u"ID"_s, FieldType::Integer, true);
    m_qTmp.addField(u"KOD"_s, FieldType::Text, true);
    m_qTmp.addField(u"AD"_s, FieldType::Text, true);
    m_qTmp.addField(u"ACK"_s, FieldType::Text);
    m_qTmp.addField(u"TUTAR"_s, FieldType::Money, true);
    m_qTmp.addField(u"SATIR"_s, FieldType::Integer);
    m_qTmp.addField(u"SHEETAD"_s, FieldType::Text);
    m_qTmp.addField(u"SHEETACK"_s, FieldType::Text);
    m_qTmp.addField(u"DURUM"_s, FieldType::Text);
    m_qTmp.setOpen(true);

    // File, type and time.
    JvFilenameEdit1 = new QLineEdit(this);
    JvFilenameEdit1->setObjectName(u"JvFilenameEdit1"_s);
    btBrowse = new QToolButton(this);
    btBrowse->setObjectName(u"btBrowse"_s);
    btBrowse->setText(u"…"_s);
    btBrowse->setToolTip(u"Dosya seç"_s);
    btBrowse->setAccessibleName(u"Dosya seç"_s);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(JvFilenameEdit1, 1);
    fileRow->addWidget(btBrowse);

    edIslemTuru = new QComboBox(this);
    edIslemTuru->setObjectName(u"edIslemTuru"_s);
    edIslemTuru->addItems({u"Borçlandır"_s, u"Alacaklandır"_s});
    edIslemTuru->setCurrentIndex(0);

    edTarih = new OptionalDateEdit(this);
    edTarih->setObjectName(u"edTarih"_s);
    edTarih->setAccessibleName(u"İşlem tarihi"_s);
    edSaat = new QTimeEdit(QTime(0, 0, 0), this);
    edSaat->setObjectName(u"edSaat"_s);
    edSaat->setDisplayFormat(u"HH:mm:ss"_s);
    edSaat->setAccessibleName(u"İşlem saati"_s);
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(edTarih);
    timeRow->addWidget(edSaat);
    timeRow->addStretch();

    auto *top = new QFormLayout;
    auto *lblFile = new QLabel(u"&Excel Dosyası"_s, this);
    lblFile->setBuddy(JvFilenameEdit1);
    auto *lblTuru = new QLabel(u"İşlem &Türü :"_s, this);
    lblTuru->setBuddy(edIslemTuru);
    auto *lblZaman = new QLabel(u"İşlem &Zamanı :"_s, this);
    lblZaman->setBuddy(edTarih);
    top->addRow(lblFile, fileRow);
    top->addRow(lblTuru, edIslemTuru);
    top->addRow(lblZaman, timeRow);

    // Columns and start row.
    auto *columns = new QGroupBox(u"Aktarılacak bilgilerin bulunduğu sütunlar"_s, this);
    auto *grid2 = new QGridLayout(columns);
    auto columnRow = [&](int row, const QString &caption, QComboBox *choice, QLabel *&label,
                         const QString &name) {
        auto *cap = new QLabel(caption, columns);
        cap->setBuddy(choice);
        // Each column's heading label shows noColumnName until an analysis reads the heading row.
        label = new QLabel(noColumnName(), columns);
        label->setObjectName(name);
        label->setMinimumWidth(160);
        grid2->addWidget(cap, row, 0);
        grid2->addWidget(choice, row, 1);
        grid2->addWidget(label, row, 2);
    };
    edKodCol = letterChoice(u"edKodCol"_s, u"A"_s, columns);
    edAdCol = letterChoice(u"edAdCol"_s, u"B"_s, columns);
    edAckCol = letterChoice(u"edAckCol"_s, u"C"_s, columns);
    edTutarCol = letterChoice(u"edTutarCol"_s, u"D"_s, columns);
    columnRow(0, u"Hesap &Kodu :"_s, edKodCol, lblKod, u"lblKod"_s);
    columnRow(1, u"Hesap A&dı :"_s, edAdCol, lblAd, u"lblAd"_s);
    columnRow(2, u"Açıkla&ma :"_s, edAckCol, lblAck, u"lblAck"_s);
    columnRow(3, u"T&utar :"_s, edTutarCol, lblTutar, u"lblTutar"_s);
    edStartLine = new QComboBox(columns);
    edStartLine->setObjectName(u"edStartLine"_s);
    edStartLine->addItems({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s});
    // Start rows 1 to 6 can be chosen, with 3 as the default; analysis reads the headings from the
    // row above the start row.
    edStartLine->setCurrentText(u"3"_s);
    auto *lblStart = new QLabel(u"&Başlangıç Satırı :"_s, columns);
    lblStart->setBuddy(edStartLine);
    grid2->addWidget(lblStart, 4, 0);
    grid2->addWidget(edStartLine, 4, 1);
    grid2->setColumnStretch(2, 1);

    Button1 = new QPushButton(u"Analiz"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(u"Aktar"_s, this);
    Button2->setObjectName(u"Button2"_s);
    Button2->setAutoDefault(false);
    btOrnek = new QPushButton(u"Örnek Dosya"_s, this);
    btOrnek->setObjectName(u"btOrnek"_s);
    btOrnek->setAutoDefault(false);
    btOrnek->setToolTip(u"Bu pencerenin okuduğu düzende örnek bir .xlsx dosyası yazar."_s);
    btListe = new QPushButton(u"Listeyi Kaydet"_s, this);
    btListe->setObjectName(u"btListe"_s);
    btListe->setAutoDefault(false);
    btListe->setToolTip(
        u"Analiz listesini, reddedilen satırlar önde ve nedenleriyle, .xlsx olarak kaydeder."_s);
    // The list can only be saved once an analysis has filled it.
    btListe->setEnabled(false);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addSpacing(12);
    buttons->addWidget(btOrnek);
    buttons->addWidget(btListe);
    buttons->addStretch();

    auto *middle = new QHBoxLayout;
    middle->addWidget(columns, 1);
    middle->addLayout(buttons);

    pbAktar = new QProgressBar(this);
    pbAktar->setObjectName(u"pbAktar"_s);
    // Progress is shown as done rows over all rows, for example "4 / 10".
    pbAktar->setFormat(u"%v / %m"_s);
    pbAktar->setVisible(false);

    // The work list.
    grid = new QTableView(this);
    grid->setObjectName(u"cxGrid1"_s);
    grid->setAccessibleName(u"Aktarılacak satırlar"_s);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setVisible(false);
    m_model = new ResultSetModel(this);
    m_model->setColumns({{u"ID"_s, u"SIRA"_s},
                         {u"KOD"_s, u"HESAP KODU"_s},
                         {u"AD"_s, u"HESAP ADI"_s},
                         {u"ACK"_s, u"AÇIKLAMA"_s},
                         {u"TUTAR"_s, u"TUTAR"_s}});
    m_model->setResultSet(&m_qTmp);
    grid->setModel(m_model);
    // Model columns 2 and 3 are the account name and the description.
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // Footer cells 0 and 4 sit under the SIRA and TUTAR columns; updateFooter fills them with the
    // row count and the amount sum.
    footer = new GridFooter(grid, this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addWidget(pbAktar);
    layout->addWidget(grid, 1);
    layout->addWidget(footer);

    connect(btBrowse, &QToolButton::clicked, this, &TfExcelImport::browse);
    connect(Button1, &QPushButton::clicked, this, &TfExcelImport::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfExcelImport::Button2Click);
    connect(btOrnek, &QPushButton::clicked, this, &TfExcelImport::btOrnekClick);
    connect(btListe, &QPushButton::clicked, this, &TfExcelImport::btListeClick);

    new EnterAsTab(this);
    updateFooter();
    resize(820, 640);
}

TfExcelImport::~TfExcelImport() = default;

void TfExcelImport::open(QWidget *parent)
{
    // The window is shown modally and destroyed when exec returns.
    TfExcelImport window(parent);
    window.exec();
}

int TfExcelImport::islemKodu() const
{
    switch (edIslemTuru->currentIndex()) {
    case 0:
        return IslemKodu::Borclandir;
    case 1:
        return IslemKodu::Alacaklandir;
    default:
        // Any other index gives 0, which Button2Click refuses as an undefined operation code.
        return 0;
    }
}

void TfExcelImport::browse()
{
    // The dialog opens in the folder of the file already named, with any surrounding quotes
    // removed.
    const QString start = SpreadsheetReader::stripQuotes(JvFilenameEdit1->text());
    const QString file =
        QFileDialog::getOpenFileName(this, u"Excel Dosyası"_s, QFileInfo(start).absolutePath(),
                                     u"All files (*.*);;Excel (*.xls *.xlsx);;CSV (*.csv)"_s);
    if (!file.isEmpty())
        JvFilenameEdit1->setText(QDir::toNativeSeparators(file));
}

// Empties everything an analysis leaves behind: the refusal text, the rows, the per-row transfer
// state, the grid and the footer. It also disables saving the list.
void TfExcelImport::clearWorkList()
{
    m_refusal.clear();
    m_qTmp.clearRows();
    m_durumlar.clear();
    m_model->reload();
    updateFooter();
    btListe->setEnabled(false);
}

void TfExcelImport::updateFooter()
{
    Money sum;
    for (int r = 0; r < m_qTmp.rowCount(); ++r)
        sum += m_qTmp.money(r, fTUTAR);
    footer->setText(0, QString::number(m_qTmp.rowCount()), Qt::AlignRight);
    footer->setText(4, footerMoney(sum), Qt::AlignRight);
}

void TfExcelImport::Button1Click()
{
    // m_busy is set while transfer runs, and a new analysis would replace the rows being posted,
    // so the press is ignored.
    if (m_busy)
        return;
    if (JvFilenameEdit1->text().trimmed().isEmpty()) {
        ShowError(u"Dosya seçilmelidir."_s);
        return;
    }
    // A failed analysis leaves nothing that "Aktar" could transfer.
    auto failed = [this](const QString &message) {
        clearWorkList();
        Button2->setEnabled(false);
        ShowError(message);
    };

    QString error;
    std::unique_ptr<SpreadsheetReader> sheet;
    {
        WaitCursor wait;
        sheet = SpreadsheetReader::openFile(JvFilenameEdit1->text(), &error);
    }
    if (!sheet) {
        failed(error);
        return;
    }

    // The sheet's own range decides where reading ends: its last row, also when its first
    // rows are empty and the range therefore starts lower.
    const int lastRow = sheet->usedRange().lastRow;

    // The old list is dropped before new rows are appended; a failure after this point leaves the
    // list empty.
    clearWorkList();
    const int kodCol = columnNumber(edKodCol->currentText());
    const int adCol = columnNumber(edAdCol->currentText());
    const int ackCol = columnNumber(edAckCol->currentText());
    const int tutarCol = columnNumber(edTutarCol->currentText());
    const int startRow = edStartLine->currentText().toInt();

    // The headings stand in the row above the first data row; with start row 1 there is none.
    if (startRow > 1) {
        lblKod->setText(sheet->text(startRow - 1, kodCol));
        lblAd->setText(sheet->text(startRow - 1, adCol));
        lblAck->setText(sheet->text(startRow - 1, ackCol));
        lblTutar->setText(sheet->text(startRow - 1, tutarCol));
    } else {
        for (QLabel *l : {lblKod, lblAd, lblAck, lblTutar})
            l->setText(noColumnName());
    }

    int errors = 0;
    int tooLong = 0;
    qsizetype firstLength = 0;
    QString firstTooLong;
    QString cellError;
    const bool ok = guarded([&] {
        WaitCursor wait;
        TOdmCariKartlar kart;
        // Start row 3 and last row 10 give 8 steps. When the last row lies above the start row,
        // qMax makes the count 0 and the loop does not run.
        LongWork work(u"Hesap kodları aranıyor…"_s, qMax(0, lastRow - startRow + 1));
        for (int row = startRow; row <= lastRow; ++row) {
            work.step(row - startRow, u"Analiz iptal edildi; liste boş bırakıldı."_s);
            const QString kod = sheet->text(row, kodCol).trimmed();
            // Rows without an account code are skipped, but their sheet position still counts in
            // SIRA: row 3 is 1, and row 5 is 3 even when row 4 was blank.
            if (kod.isEmpty())
                continue;
            const SheetCell amountCell = sheet->cell(row, tutarCol);
            const std::optional<Money> tutar = amountOf(amountCell);
            // The first amount that is not a number stops the whole analysis. The cell's text is
            // cut to 40 characters for the message, and the caller recognises this case by a
            // non-empty cellError.
            if (!tutar) {
                const QString shown =
                    amountCell.text.size() > 40 ? amountCell.text.left(40) + u'…' : amountCell.text;
                cellError = u"%1%2 hücresindeki tutar bir sayı değil: \"%3\"\r\nDosya: %4"_s.arg(
                    columnLetters(tutarCol), QString::number(row), shown,
                    QDir::toNativeSeparators(sheet->fileName()));
                return false;
            }
            QString ad;
            QStringList durum;
            // An unknown code keeps its row, with notFoundName as the name and a reason in DURUM.
            // It counts as an error, which keeps Aktar disabled.
            if (kart.GetByKod(kod)) {
                ad = kart.Adi();
            } else {
                ++errors;
                ad = notFoundName();
                durum << u"Bu kodla bir cari hesap yok."_s;
            }
            const int r = m_qTmp.appendRow();
            // SATIR keeps the sheet row itself, and SHEETAD and SHEETACK keep the sheet's own
            // texts, so the exported list can show a row as the sheet has it.
            m_qTmp.setInteger(r, fID, row - startRow + 1);
            m_qTmp.setText(r, fKOD, kod.left(kKodLength));
            m_qTmp.setText(r, fAD, ad.left(kTextLength));
            const QString ack = sheet->text(row, ackCol);
            if (ack.size() > kTextLength) {
                // Cut to fit, the description would be stored other than the sheet has it.
                if (tooLong == 0) {
                    // Only the first over-long cell is named in the message, together with its
                    // length; the rest are only counted.
                    firstTooLong = u"%1%2"_s.arg(columnLetters(ackCol), QString::number(row));
                    firstLength = ack.size();
                }
                ++tooLong;
                durum << u"Açıklama %1 karakter; en fazla %2 olabilir."_s.arg(ack.size()).arg(kTextLength);
            }
            m_qTmp.setText(r, fACK, ack.left(kTextLength));
            m_qTmp.setMoney(r, fTUTAR, *tutar);
            m_qTmp.setInteger(r, fSATIR, row);
            m_qTmp.setText(r, fSHEETAD, sheet->text(row, adCol));
            m_qTmp.setText(r, fSHEETACK, ack);
            m_qTmp.setText(r, fDURUM, durum.join(u' '));
        }
        return true;
    });
    if (!ok) {
        // With cellError empty, the failure came from elsewhere, such as a cancelled LongWork or
        // an error that guarded handled, so the list is only emptied here.
        if (cellError.isEmpty()) {
            clearWorkList();
            Button2->setEnabled(false);
        } else {
            failed(cellError);
        }
        return;
    }
    m_model->reload();
    updateFooter();
    btListe->setEnabled(m_qTmp.rowCount() > 0);
    // Over-long descriptions set m_refusal, which Button2Click shows again instead of
    // transferring. With three such rows, for example, the message names the first cell and adds
    // that there are 3 rows in all.
    if (tooLong > 0) {
        m_refusal = u"%1 hücresindeki açıklama %2 karakter; açıklama en fazla %3 karakter olabilir."_s.arg(
            firstTooLong, QString::number(firstLength), QString::number(kTextLength));
        if (tooLong > 1)
            m_refusal += u" Bu durumda toplam %1 satır var."_s.arg(tooLong);
        m_refusal += u"\r\nDosyayı düzeltip yeniden analiz edin; aktarım yapılamaz."_s;
        errors += tooLong;
    }
    // Aktar is enabled only when no code was unknown and no description was too long.
    Button2->setEnabled(errors == 0);
    if (!m_refusal.isEmpty())
        ShowError(m_refusal);
}

void TfExcelImport::Button2Click()
{
    if (m_busy)
        return;
    // The date must be filled in; after that, the refusal and the operation code are checked
    // before any row is written.
    const std::optional<QDate> date = edTarih->value();
    if (!date) {
        ShowError(u"Tarih girilmelidir."_s);
        edTarih->setFocus();
        return;
    }
    if (!m_refusal.isEmpty()) {
        ShowError(m_refusal);
        return;
    }
    const int code = islemKodu();
    if (code == 0) {
        ShowError(u"İşlem kodu tanımsız"_s);
        return;
    }
    if (!transfer(code, *date, edSaat->time()))
        return;
    ShowInfo(u"Excel Aktarım tamamlandı"_s);
    // The dialog closes only after a successful transfer; on failure it stays open for another
    // press of Aktar.
    accept();
}

bool TfExcelImport::transfer(int code, const QDate &date, const QTime &time)
{
    const int rows = m_qTmp.rowCount();
    setBusy(true);
    // A range of at least 1 avoids the 0–0 range, in which QProgressBar shows a busy indicator
    // instead of a value.
    pbAktar->setRange(0, qMax(1, rows));
    pbAktar->setValue(0);
    pbAktar->setVisible(rows > 0);

    // Milliseconds are dropped, so the stored time has whole seconds only.
    const QTime at(time.hour(), time.minute(), time.second());
    const QString zaman = K::TarihSaatSql(date, at);
    const bool onPhone = DM().DbType == Backend::Phone;
    // What each row keeps between presses of "Aktar", as a voucher does between saves.
    m_durumlar.resize(size_t(rows));
    int written = 0;
    TOdmCariIslem islem;
    // On a database the rows are one commit: when it is cut off, any row tells whether all are in.
    CommitCheck check;
    // All rows share one commit, so finding the last row's token means the whole transfer is in;
    // an empty list counts as in.
    check.isInBook = [&] { return rows == 0 || islem.findByJeton(m_durumlar[size_t(rows - 1)].jeton) > 0; };
    check.notSavedHint = u"Liste duruyor; Aktar ile yeniden aktarabilirsiniz."_s;
    check.unknownHint =
        u"Sunucu yeniden cevap verdiğinde Aktar, önce satırların kayıtta olup olmadığına bakar; "
        u"hiçbir satır iki kez yazılmaz."_s;
    const bool ok = guarded([&] {
        return runUnit(
            [&] {
                LongWork work(u"İşlemler aktarılıyor…"_s, rows);
                // The rows before are in the unit: on a database they go back with it; the phone keeps them.
                auto cancelled = [onPhone](int done) {
                    return onPhone
                               ? u"Aktarım iptal edildi; ilk %1 satır telefona yazıldı, kalanlar aktarılmadı."_s
                                     .arg(done)
                               : u"Aktarım iptal edildi; hiçbir satır aktarılmadı."_s;
                };
                for (int r = 0; r < rows; ++r) {
                    work.step(r, cancelled(r));
                    PostingArgs a;
                    a.IKod = code;
                    a.zaman = zaman;
                    a.ATutar = m_qTmp.money(r, fTUTAR);
                    a.ACarKod = m_qTmp.text(r, fKOD);
                    a.ACarAd = m_qTmp.text(r, fAD);
                    a.AAck = m_qTmp.text(r, fACK);
                    const KayitAlanlari alanlar{0, a.ACarKod, a.AAck, QString(), QString(), a.ATutar};
                    // A record the phone kept from a stopped attempt, or whose insert answer was
                    // lost, is completed, not added again.
                    KayitDurumu &durum = m_durumlar[size_t(r)];
                    qint64 id = 0;
                    try {
                        // Each row is saved as a voucher saves it, inside the one unit of the transfer.
                        kaydetVeIsle(
                            islem, code, alanlar, date, at, 0,
                            [&a, &durum](qint64 recordId) {
                                // The callback posts the row's operation under the new record id,
                                // and durum.kartlar collects the cards that posting touches. An
                                // unknown operation code fails the step.
                                a.AId = recordId;
                                a.dokunulan = &durum.kartlar;
                                requireStep(postOperation(a), u"Bilinmeyen işlem kodu: %1"_s.arg(a.IKod));
                            },
                            &id, &durum);
                    } catch (const DbError &e) {
                        // A database error becomes StepFailed with the row's SIRA number. On the
                        // phone, after the first row, the message also says how many rows were
                        // already written.
                        const QString failed =
                            onPhone && r > 0
                                ? u"%1 sıradaki işlem kaydedilemedi; ilk %2 satır telefona yazıldı, kalanlar "
                                  "aktarılmadı.\r\n"_s.arg(m_qTmp.integer(r, fID))
                                      .arg(r)
                                : u"%1 sıradaki işlem kaydedilemedi; aktarım yapılmadı.\r\n"_s.arg(
                                      m_qTmp.integer(r, fID));
                        throw StepFailed(failed + e.message());
                    }
                    // written counts only rows saved without error; on the phone it decides how
                    // many rows leave the list.
                    ++written;
                    pbAktar->setValue(r + 1);
                }
                // A final step at the full count, carrying the message for all rows.
                work.step(rows, cancelled(rows));
            },
            {}, &check);
    });
    if (!ok &&
        (check.result == CommitCheck::Result::Unknown || check.result == CommitCheck::Result::NotSaved)) {
        // Either all of the transfer is in the book or none, and a commit still under way in the
        // network could arrive after the book was asked: each row is looked up by its token before
        // it is added again. (A row known already is one an earlier transfer left.)
        for (KayitDurumu &durum : m_durumlar)
            durum.belirsizEkleme = durum.id <= 0;
    }
    // The phone keeps the rows it was given: the list keeps the rest, so "Aktar" again completes
    // the transfer instead of posting them twice.
    if (!ok && onPhone && written > 0)
        dropFirstRows(written);
    // The busy state ends on success and failure alike; this restores the buttons and lets the
    // window close again.
    setBusy(false);
    pbAktar->setVisible(false);
    return ok;
}

void TfExcelImport::dropFirstRows(int count)
{
    // The rows are copied before the list is cleared, and the rows from count on are appended
    // again. With 5 rows and count 2, rows 3 to 5 become rows 1 to 3.
    const ResultSet all = m_qTmp;
    m_qTmp.clearRows();
    // The states move up with their rows. qMin keeps the erase within m_durumlar when count
    // exceeds its size.
    m_durumlar.erase(m_durumlar.begin(),
                     m_durumlar.begin() + qMin(qsizetype(count), qsizetype(m_durumlar.size())));
    for (int r = count; r < all.rowCount(); ++r) {
        const int to = m_qTmp.appendRow();
        for (int c = 0; c < all.fieldCount(); ++c)
            m_qTmp.setCell(to, c, all.cell(r, c));
    }
    m_model->reload();
    updateFooter();
}

ImportSheets::Layout TfExcelImport::layout() const
{
    // The column choices and start row are read the same way analysis reads them, so the written
    // sheets share the analysis layout.
    ImportSheets::Layout l;
    l.kodColumn = columnNumber(edKodCol->currentText());
    l.adColumn = columnNumber(edAdCol->currentText());
    l.ackColumn = columnNumber(edAckCol->currentText());
    l.tutarColumn = columnNumber(edTutarCol->currentText());
    l.startRow = edStartLine->currentText().toInt();
    return l;
}

static QString saveName(QWidget *parent, const QString &title, const QString &suggested)
{
    QString file = QFileDialog::getSaveFileName(parent, title, suggested, u"Excel (*.xlsx)"_s);
    // "liste" is saved as "liste.xlsx", while "liste.XLSX" is kept, since the check ignores case.
    if (!file.isEmpty() && !file.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        file += u".xlsx"_s;
    return file;
}

bool TfExcelImport::writeSample(const QString &path)
{
    // The book's own current accounts make a sample that analyses without a refusal.
    QList<ImportSheets::Row> rows;
    // The sample takes at most three accounts, in the order GetAll gives them, and has no rows
    // when there are none. Their amounts are Money::fromUnits(1000000) times the row's place: 1, 2
    // and 3.
    guarded([&] {
        TOdmCariKartlar kart;
        kart.GetAll();
        for (kart.First(); kart.NotEof() && rows.size() < 3; kart.Next())
            rows << ImportSheets::Row{0,
                                      kart.Kodu(),
                                      kart.Adi(),
                                      u"Örnek açıklama %1"_s.arg(rows.size() + 1),
                                      Money::fromUnits(1000000 * (rows.size() + 1)),
                                      {}};
    });
    const QString error = ImportSheets::writeSample(path, layout(), rows);
    if (!error.isEmpty())
        return ShowError(error);
    return true;
}

bool TfExcelImport::writeWorkList(const QString &path)
{
    QList<ImportSheets::Row> rows;
    for (int r = 0; r < m_qTmp.rowCount(); ++r) {
        const QString durum = m_qTmp.text(r, fDURUM);
        // A refused row goes out as the sheet had it, for correcting; the others as they will be posted.
        const QString ad = durum.isEmpty() ? m_qTmp.text(r, fAD) : m_qTmp.text(r, fSHEETAD);
        // SATIR goes out as the sheet row number, and the description as the sheet had it, not cut
        // to 128 characters.
        rows << ImportSheets::Row{int(m_qTmp.integer(r, fSATIR)), m_qTmp.text(r, fKOD),    ad,
                                  m_qTmp.text(r, fSHEETACK),      m_qTmp.money(r, fTUTAR), durum};
    }
    const QString error = ImportSheets::writeAnalysis(path, layout(), rows);
    if (!error.isEmpty())
        return ShowError(error);
    return true;
}

void TfExcelImport::btOrnekClick()
{
    const QString file =
        saveName(this, u"Örnek Dosya"_s, QDir::home().filePath(u"VEZA-aktarim-ornegi.xlsx"_s));
    if (file.isEmpty() || !writeSample(file))
        return;
    // Once the sample is written, its name fills the file field, so the next Analiz reads it.
    JvFilenameEdit1->setText(QDir::toNativeSeparators(file));
    ShowInfo(u"Örnek dosya yazıldı: %1\r\nDoldurup \"Analiz\" ile okuyabilirsiniz."_s.arg(
        QDir::toNativeSeparators(file)));
}

void TfExcelImport::btListeClick()
{
    if (m_qTmp.rowCount() == 0)
        return;
    const QString source = SpreadsheetReader::stripQuotes(JvFilenameEdit1->text());
    // For a source named "kasa.xlsx", the suggested name is "kasa-analiz.xlsx" in the same folder.
    const QString suggested =
        QFileInfo(source).absolutePath() + u'/' + QFileInfo(source).completeBaseName() + u"-analiz.xlsx"_s;
    const QString file = saveName(this, u"Listeyi Kaydet"_s, suggested);
    if (file.isEmpty() || !writeWorkList(file))
        return;
    ShowInfo(u"Analiz listesi kaydedildi: %1"_s.arg(QDir::toNativeSeparators(file)));
}

void TfExcelImport::setBusy(bool busy)
{
    m_busy = busy;
    Button1->setEnabled(!busy);
    // Aktar's state is remembered when a transfer starts and given back when it ends, so a list
    // with refusals never becomes transferable. This relies on setBusy(true) coming before
    // setBusy(false).
    if (busy)
        m_aktarWasEnabled = Button2->isEnabled();
    Button2->setEnabled(busy ? false : m_aktarWasEnabled);
    btBrowse->setEnabled(!busy);
}

void TfExcelImport::done(int result)
{
    // The window stays while a transfer runs; it ends with the transfer.
    if (m_busy)
        return;
    QDialog::done(result);
}

void TfExcelImport::closeEvent(QCloseEvent *event)
{
    // Closing the window is ignored as well while a transfer runs.
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
