// A phone answer (JSON text) read into a model's result set, then every cell read back.
#include "data/Messages.h"
#include "data/TdsHelper.h"

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// Message sink that shows and logs nothing and answers no to every question, so a prompt raised
// while reading gets an immediate answer.
class Quiet : public IMessageService
{
public:
    void showInfo(const QString &) override {}
    void showError(const QString &) override {}
    bool askYesNo(const QString &) override { return false; }
    void showStatus(const QString &) override {}
    void logLine(const QString &) override {}
};

VEZA_COLUMNS(EFuzzCols, CK_iID, CK_iCARKOD, CK_iADI, CK_iBAKIYE)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static so the pointer handed to setMessageService stays valid across every run.
    static Quiet quiet;
    setMessageService(&quiet);
    TdsHelper model(u"TFuzzModel"_s, EFuzzColsMembers());
    model.txt2ds(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Every row and column is read through each getter, whatever the cell holds, so mismatched
    // conversions are exercised too.
    for (model.First(); model.NotEof(); model.Next()) {
        for (int c = 0; c < model.columnCount(); ++c) {
            (void)model.GetString(c);
            (void)model.GetInteger(c);
            (void)model.GetCurrency(c);
            (void)model.IsNull(c);
        }
    }
    return 0;
}
