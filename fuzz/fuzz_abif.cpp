#include "tracefuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TraceFuzzInput input(QByteArrayLiteral("ABIF"));
    input.run(data, size);
    return 0;
}
