#pragma once

#include "print/Report.h"
#include "report/Makbuz.h"

// The receipt of a collection or payment on one sheet, A5 landscape or A4 portrait: the owner's
// name, the title, date, account, the amount in figures and in words, the cash box or bank and
// the conversion when the money was in another currency, the description, two signature lines.
class MakbuzReport : public Report
{
public:
    enum class Kagit { A5, A4 };
    explicit MakbuzReport(Makbuz makbuz, Kagit kagit = Kagit::A5);

    // The paper chosen last on this computer (setting "Makbuz/Sayfa": "A5" or "A4"), A5 at first.
    static Kagit savedKagit();
    static void saveKagit(Kagit kagit);

    const Makbuz &makbuz() const { return m_makbuz; }
    Kagit kagit() const { return m_kagit; }

    int pageCount() const override { return 1; }
    void paintPage(QPainter &painter, int index) const override;
    QString documentName() const override { return m_makbuz.baslik(); }
    QPageLayout pageLayout() const override;

    // The lines of the body, as printed (tests read them back from the PDF).
    QList<QPair<QString, QString>> satirlar() const;

private:
    Makbuz m_makbuz;
    Kagit m_kagit;
};
