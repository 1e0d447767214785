/*
 * Hands each fuzz input to one static TraceFuzzInput for SCF.
 */
#include "scfsequencetrace.h"
#include "tracefuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TraceFuzzInput<ScfSequenceTrace> input(QByteArrayLiteral(".scf"));
    input.run(data, size);
    return 0;
}
