#pragma once

class MakbuzReport;
class QWidget;
class Report;

// The windows around a report: the print preview, with its print button and the PDF, image
// and (where the report has one) spreadsheet exports, and the print dialog.
namespace ReportDialogs {
void preview(const Report &report, QWidget *parent);
// The preview of a receipt with the paper to choose ("Kağıt :", A5 or A4); the choice is
// remembered for the next receipt.
void previewReceipt(const MakbuzReport &report, QWidget *parent);
// The print dialog, then the printing; false when the user cancelled or printing failed.
bool print(const Report &report, QWidget *parent);
} // namespace ReportDialogs
