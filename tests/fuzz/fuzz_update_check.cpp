// libFuzzer target: arbitrary bytes as the answer of the update check.
#include "ErrorCodes.h"
#include "UpdateCheck.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int code = UpdateCode(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)), 32);
    // Only three answers exist; anything else is a fault of the reading.
    if (code != kNoError && code != kUpdateAvailable && code != kUpdateRequired)
        std::abort();
    return 0;
}
