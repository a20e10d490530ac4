// Root writes files whatever their permissions say (CAP_DAC_OVERRIDE).
// Without that power a root test sees them as users do. Root stays root
// otherwise: another user might not reach the program (a clone in a folder
// only root enters), and root can still search every folder on the way
// (CAP_DAC_READ_SEARCH).
#pragma once

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace krlc::test {

// Drops the power from this process for good, and from every program it
// starts; a process that is not root has nothing to drop. Call it in a child.
// Returns nullptr, or the call that failed.
inline const char* DropPermissionOverride()
{
    // Out of the bounding set, or execve gives it back to root.
    if ((getuid() == 0 || geteuid() == 0) && prctl(PR_CAPBSET_READ, CAP_DAC_OVERRIDE) == 1 &&
        prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) != 0)
        return "dropping CAP_DAC_OVERRIDE from the bounding set";
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, sets) != 0)
        return "capget";
    __user_cap_data_struct& set = sets[CAP_DAC_OVERRIDE / 32];
    const std::uint32_t bit = 1u << (CAP_DAC_OVERRIDE % 32);
    set.effective &= ~bit;
    set.permitted &= ~bit;
    set.inheritable &= ~bit; // and with it the ambient set
    if (syscall(SYS_capset, &header, sets) != 0)
        return "capset";
    return nullptr;
}

} // namespace krlc::test
