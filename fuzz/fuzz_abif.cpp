/*
 * Hands each fuzz input to one static TraceFuzzInput set up for ABIF.
 */
#include "abifsequencetrace.h"
#include "tracefuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TraceFuzzInput<AbifSequenceTrace> input(QByteArrayLiteral("ABIF"));
    input.run(data, size);
    return 0;
}
