/*
 * Builds the currency conversion panel on top of its C2C2CLogic member m_logic, which holds the
 * values and rules while this widget only mirrors them. Logic signals push values, codes, row
 * visibility, the difference text, the manual flag and focus requests onto the editors. Each user
 * edit goes back through userEdited. m_typing keeps the field being typed from being overwritten
 * by its own echo. Proposed rates are tinted and their origin is listed in lbOneri. m_typedFrom
 * and m_typedTo record hand typing, so typedByHand can tell a typed rate from a proposed one.
 */
#include "vouchers/TfC2C2C.h"

#include "shell/MoneyEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The accessible name stands in for the bare "X" text.
QToolButton *clearButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(u"X"_s);
    // Out of the tab order: Tab runs from rate to rate, the mouse clears.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(u"Kuru temizle"_s);
    button->setAccessibleName(name);
    return button;
}

} // namespace

TfC2C2C::TfC2C2C(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);

    cxLabel11 = boldLabel(u"DÖVİZ ÇEVRİM DETAYI"_s, this);
    lblFromTo = boldLabel(QString(), this);

    lbTutar = new QLabel(u"Tutar :"_s, this);
    edTutar = new MoneyEdit(MoneyEdit::Kind::ParaRO, this); // the owner's amount, shown here
    lbFromPB = new QLabel(this);

    lbFromKur = new QLabel(u"Kur  * :"_s, this);
    edFromKur = new MoneyEdit(MoneyEdit::Kind::BF, this);
    btFromKurCl = clearButton(u"Çarpan kuru temizle"_s, this);

    lbYpbSonuc = new QLabel(u"Sonuç :"_s, this);
    edYpbSonuc = new MoneyEdit(MoneyEdit::Kind::ParaRO, this);
    lbYerelPB = new QLabel(this);

    lbToKur = new QLabel(u"Kur  / :"_s, this);
    edToKur = new MoneyEdit(MoneyEdit::Kind::BF, this);
    btToKurCl = clearButton(u"Bölen kuru temizle"_s, this);

    lbSonuc = new QLabel(u"Sonuç :"_s, this);
    edSonuc = new MoneyEdit(MoneyEdit::Kind::Para, this);
    lbToPB = new QLabel(this);

    edManual = new QCheckBox(u"İşlem sonucunu kendim gireceğim"_s, this);

    lbFark = new QLabel(this);
    lbFark->setWordWrap(true);
    lbFark->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    {
        QFont font = lbFark->font();
        font.setBold(true);
        lbFark->setFont(font);
        QPalette pal = lbFark->palette();
        pal.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00)); // maroon
        lbFark->setPalette(pal);
    }

    // Each caption becomes its editor's buddy and gives the editor its accessible name.
    const std::pair<QLabel *, MoneyEdit *> captions[] = {{lbTutar, edTutar},
                                                         {lbFromKur, edFromKur},
                                                         {lbYpbSonuc, edYpbSonuc},
                                                         {lbToKur, edToKur},
                                                         {lbSonuc, edSonuc}};
    for (const auto &[label, editor] : captions) {
        label->setBuddy(editor);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        editor->setAccessibleName(label->text());
    }
    // Both result captions read "Sonuç :", so the local-currency result gets a name of its own to
    // tell the two apart.
    edYpbSonuc->setAccessibleName(u"Yerel para birimi sonucu"_s);

    // Rows 0–1 hold the titles, 2 the amount, 3 the from rate, 4 the local result, 5 the to rate,
    // 6 the final result, 7 the manual box, 8 the difference text and 9 the proposal line.
    grid->addWidget(cxLabel11, 0, 0, 1, 3);
    grid->addWidget(lblFromTo, 1, 0, 1, 3);
    grid->addWidget(lbTutar, 2, 0);
    grid->addWidget(edTutar, 2, 1);
    grid->addWidget(lbFromPB, 2, 2);
    grid->addWidget(lbFromKur, 3, 0);
    grid->addWidget(edFromKur, 3, 1);
    grid->addWidget(btFromKurCl, 3, 2);
    grid->addWidget(lbYpbSonuc, 4, 0);
    grid->addWidget(edYpbSonuc, 4, 1);
    grid->addWidget(lbYerelPB, 4, 2);
    grid->addWidget(lbToKur, 5, 0);
    grid->addWidget(edToKur, 5, 1);
    grid->addWidget(btToKurCl, 5, 2);
    grid->addWidget(lbSonuc, 6, 0);
    grid->addWidget(edSonuc, 6, 1);
    grid->addWidget(lbToPB, 6, 2);
    grid->addWidget(edManual, 7, 0, 1, 3);
    grid->addWidget(lbFark, 8, 0, 1, 3);
    // The stretch on row 8 takes the spare height, and its bottom alignment keeps the difference
    // text just above the proposal line.
    grid->setRowStretch(8, 1);

    lbOneri = new QLabel(this);
    lbOneri->setObjectName(u"lbOneri"_s);
    lbOneri->setWordWrap(true);
    grid->addWidget(lbOneri, 9, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    // The read-only amount and local result are not chained; Tab runs from rate to rate, then to
    // the result and the manual box.
    setTabOrder(edFromKur, edToKur);
    setTabOrder(edToKur, edSonuc);
    setTabOrder(edSonuc, edManual);

    // Logic to screen.
    connect(&m_logic, &C2C2CLogic::fieldChanged, this, &TfC2C2C::showField);
    connect(&m_logic, &C2C2CLogic::codesChanged, this, &TfC2C2C::showCodes);
    connect(&m_logic, &C2C2CLogic::titleChanged, this, [this] { lblFromTo->setText(m_logic.title()); });
    connect(&m_logic, &C2C2CLogic::controlsChanged, this, &TfC2C2C::showControls);
    connect(&m_logic, &C2C2CLogic::farkChanged, this, [this] { lbFark->setText(m_logic.fark()); });
    connect(&m_logic, &C2C2CLogic::manualChanged, this, [this](bool on) {
        // Blocking stops the check from firing toggled and calling setManual back into the logic.
        const QSignalBlocker block(edManual);
        edManual->setChecked(on);
    });
    connect(&m_logic, &C2C2CLogic::focusRequested, this, [this](C2C2CLogic::Field field) {
        if (MoneyEdit *editor = editorFor(field))
            editor->setFocus(Qt::OtherFocusReason);
    });
    m_logic.setVisibilityProbe([this] { return isVisible(); });
    connect(&m_logic, &C2C2CLogic::proposalChanged, this, &TfC2C2C::showProposals);
    // Proposals are redrawn on controlsChanged too, because the origin line depends on which rate
    // rows are visible.
    connect(&m_logic, &C2C2CLogic::controlsChanged, this, &TfC2C2C::showProposals);

    // Screen to logic.
    connect(edFromKur, &MoneyEdit::valueChanged, this, [this] { userEdited(C2C2CLogic::Field::FromKur); });
    connect(edToKur, &MoneyEdit::valueChanged, this, [this] { userEdited(C2C2CLogic::Field::ToKur); });
    connect(edSonuc, &MoneyEdit::valueChanged, this, [this] { userEdited(C2C2CLogic::Field::Sonuc); });
    connect(edManual, &QCheckBox::toggled, this, [this](bool on) { m_logic.setManual(on); });
    // A half-typed text goes too, even when the value it left behind was already empty.
    connect(btFromKurCl, &QToolButton::clicked, this, [this] {
        // The editor is cleared before the logic is told, so a half-typed text is gone too.
        edFromKur->clearValue();
        m_logic.btFromKurClClick();
    });
    connect(btToKurCl, &QToolButton::clicked, this, [this] {
        edToKur->clearValue();
        m_logic.btToKurClClick();
    });

    // The logic may already hold codes and rows from before these connections existed, so the
    // screen is synced once now.
    showCodes();
    showControls();
    showProposals();
}

// Only the two rate fields take proposals; any other field returns without touching the logic.
void TfC2C2C::proposeRate(C2C2CLogic::Field field, Money rate, const QString &origin)
{
    if (field == C2C2CLogic::Field::FromKur) {
        m_fromOrigin = origin;
        // Clearing the typed flag lets typedByHand drop the field until the user types again.
        m_typedFrom = false;
    } else if (field == C2C2CLogic::Field::ToKur) {
        m_toOrigin = origin;
        m_typedTo = false;
    } else {
        return;
    }
    m_logic.proposeRate(field, rate);
    // The explicit redraw makes the new origin text show even when the proposed value equals the
    // old one.
    showProposals();
}

bool TfC2C2C::typedByHand(C2C2CLogic::Field field) const
{
    const bool typed = field == C2C2CLogic::Field::FromKur ? m_typedFrom
                       : field == C2C2CLogic::Field::ToKur ? m_typedTo
                                                           : false;
    // A rate counts as typed only while it is non-zero and not marked proposed. Typing 32.5 and
    // then clearing it yields false.
    return typed && !m_logic.isProposed(field) && !m_logic.value(field).isZero();
}

void TfC2C2C::showProposals()
{
    // A proposed rate stands out until the user types over it; the line says where it is from.
    QStringList lines;
    const std::pair<C2C2CLogic::Field, MoneyEdit *> fields[] = {{C2C2CLogic::Field::FromKur, edFromKur},
                                                                {C2C2CLogic::Field::ToKur, edToKur}};
    for (const auto &[field, editor] : fields) {
        // The origin line is listed only for visible rows, but the tint and tooltip follow the
        // proposed flag regardless.
        const bool used =
            field == C2C2CLogic::Field::FromKur ? m_logic.fromKurRowVisible() : m_logic.toKurRowVisible();
        const bool proposed = m_logic.isProposed(field);
        // A palette of its own rather than a style sheet, which would drop the screen's font.
        if (proposed) {
            QPalette pal = editor->palette();
            pal.setColor(QPalette::Base, QColor(0xff, 0xf6, 0xcc));
            editor->setPalette(pal);
        } else if (editor->palette().color(QPalette::Base) == QColor(0xff, 0xf6, 0xcc)) {
            editor->setPalette(QPalette());
        }
        editor->setToolTip(proposed ? u"Önerilen kur; değiştirebilirsiniz."_s : QString());
        if (proposed && used)
            lines << (field == C2C2CLogic::Field::FromKur ? m_fromOrigin : m_toOrigin);
    }
    lbOneri->setText(lines.isEmpty() ? QString() : u"Önerilen kur: "_s + lines.join(u"; "_s));
    lbOneri->setVisible(!lines.isEmpty());
}

MoneyEdit *TfC2C2C::editorFor(C2C2CLogic::Field field) const
{
    switch (field) {
    case C2C2CLogic::Field::Tutar:
        return edTutar;
    case C2C2CLogic::Field::FromKur:
        return edFromKur;
    case C2C2CLogic::Field::YpbSonuc:
        return edYpbSonuc;
    case C2C2CLogic::Field::ToKur:
        return edToKur;
    case C2C2CLogic::Field::Sonuc:
        return edSonuc;
    }
    // Reached only for a value outside the enum's five fields.
    return nullptr;
}

void TfC2C2C::showField(C2C2CLogic::Field field)
{
    // The logic's own recalculation of the field being typed is dropped, so its text isn't
    // reformatted under the cursor.
    if (m_typing == field)
        return; // the user's own text stays as typed until the field is left
    MoneyEdit *editor = editorFor(field);
    const Money value = m_logic.value(field);
    // A zero value shows as an empty editor rather than "0".
    editor->setValue(value.isZero() ? std::nullopt : std::optional<Money>(value));
}

void TfC2C2C::showCodes()
{
    lbFromPB->setText(m_logic.FromPB());
    lbYerelPB->setText(m_logic.YerelPB());
    lbToPB->setText(m_logic.ToPB());
}

void TfC2C2C::showControls()
{
    edFromKur->setEnabled(m_logic.fromKurEnabled());
    edToKur->setEnabled(m_logic.toKurEnabled());
    edSonuc->setEnabled(m_logic.sonucEnabled());

    const bool fromRow = m_logic.fromKurRowVisible();
    const bool ypbRow = m_logic.ypbRowVisible();
    const bool toRow = m_logic.toKurRowVisible();
    lbFromKur->setVisible(fromRow);
    edFromKur->setVisible(fromRow);
    btFromKurCl->setVisible(fromRow);
    lbYpbSonuc->setVisible(ypbRow);
    edYpbSonuc->setVisible(ypbRow);
    lbYerelPB->setVisible(ypbRow);
    lbToKur->setVisible(toRow);
    edToKur->setVisible(toRow);
    btToKurCl->setVisible(toRow);
}

void TfC2C2C::userEdited(C2C2CLogic::Field field)
{
    // The value is read before the typed flag and guard change, so it is exactly what the editor
    // held.
    const Money value = editorFor(field)->money();
    if (field == C2C2CLogic::Field::FromKur)
        m_typedFrom = true;
    else if (field == C2C2CLogic::Field::ToKur)
        m_typedTo = true;
    // The previous guard is saved and restored rather than cleared, so a nested edit raised by the
    // logic leaves the outer field still guarded.
    const std::optional<C2C2CLogic::Field> outer = m_typing;
    m_typing = field;
    switch (field) {
    case C2C2CLogic::Field::FromKur:
        m_logic.editFromKur(value);
        break;
    case C2C2CLogic::Field::ToKur:
        m_logic.editToKur(value);
        break;
    case C2C2CLogic::Field::Sonuc:
        m_logic.editSonuc(value);
        break;
    // The amount and the local result are read-only here, so edits to them are ignored.
    default:
        break;
    }
    m_typing = outer;
}
