// libFuzzer target for the dialect: translate() must stay inside its tokens on
// any text, and refuse only with Unsupported. Built with clang's fuzzer and
// address sanitizer when clang is there (see CMakeLists.txt), and run by a
// test for a bounded number of inputs.
#include "core/db/dialect.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        kf::db::dialect::translate(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const kf::db::dialect::Unsupported&) {
    }
    return 0;
}
