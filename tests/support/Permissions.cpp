#include "support/Permissions.h"

#include <linux/capability.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The calling thread's capabilities; the raw calls act on this thread only.
struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};

    void read() {
        if (::syscall(SYS_capget, &header, data) != 0)
            throw std::runtime_error("capget failed");
    }
    void write() {
        if (::syscall(SYS_capset, &header, data) != 0)
            throw std::runtime_error("capset failed");
    }
};

constexpr unsigned int kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

} // namespace

PermissionsBite::PermissionsBite() {
    Capabilities caps;
    caps.read();
    effective_ = caps.data[0].effective;
    if ((effective_ & kOverrides) == 0)
        return;
    caps.data[0].effective &= ~kOverrides;
    caps.write();
    dropped_ = true;
}

PermissionsBite::~PermissionsBite() {
    if (!dropped_)
        return;
    Capabilities caps;
    try {
        caps.read();
        caps.data[0].effective = effective_;
        caps.write();
    } catch (const std::runtime_error&) {
        // They stay in the permitted set, so giving them back does not fail.
    }
}

} // namespace testsupport
