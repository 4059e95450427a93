#include "support/PrivateServices.h"

#include <cstdio>

namespace bench {

platform::Answer FailingPrompts::message(const platform::Message& m) {
    std::fprintf(stderr, "%s\n", qPrintable(m.text));
    failed = true;
    return platform::ScriptedPrompts::message(m);
}

} // namespace bench
