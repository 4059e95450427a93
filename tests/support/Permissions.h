#pragma once

namespace testsupport {

// For its lifetime, file permissions bite on the calling thread even when the tests run as
// root: root's power to read and search any file (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) is
// taken out of the thread's effective capabilities, and given back at the end. Other threads,
// and threads started meanwhile, are not covered. Does nothing for an ordinary user, whom
// permissions bind anyway.
class PermissionsBite {
public:
    PermissionsBite();
    ~PermissionsBite();
    PermissionsBite(const PermissionsBite&) = delete;
    PermissionsBite& operator=(const PermissionsBite&) = delete;

private:
    bool dropped_ = false;
    unsigned int effective_ = 0;
};

} // namespace testsupport
