// Fuzz target: a QIF statement as it comes from a bank.
//
// Every record the reader takes is built, its date split and its amount read
// as the import does. An amount the statement reader takes must be written
// back by Money in a form the reader takes again as the same amount.

#include "FuzzCheck.h"
#include "qif/QifReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qif::QifFile file = qif::ReadQif(bytes);
    for (int i = 0; i < file.count(); ++i) {
        QIFRecord r = file.record(i);
        if (qif::SplitImportDate(r))
            qif::CheckImportDate(r, 2000, 1);
        if (const auto amount = qif::StatementAmount(r.Amount)) {
            const auto again = qif::StatementAmount(amount->SaveValue());
            fuzzCheck(again && *again == *amount, "an amount does not read back as written",
                      r.Amount.toUtf8() + " -> " + amount->SaveValue().toUtf8());
        }
    }
    return 0;
}
