// Fuzz target: the accounts exchange file as an import reads it (ExchangeImport.h).

#include "ExchangeImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzexchange::Run(data, size, textio::ExchangeList::Accounts);
}
