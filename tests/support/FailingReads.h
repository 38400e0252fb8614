#pragma once

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

namespace Zandrel::test {

/// In place of an error: the read gives no bytes, as if the file had shrunk.
constexpr std::uint32_t kEndOfFile = 0;

/// Runs `work` while every read that asks for `minCount` bytes or more fails with `error`, as on a damaged disk.
/// The kernel's filter can never be lifted, so `work` gets a thread of its own.
inline void withFailingReads(std::uint32_t minCount, std::uint32_t error, const std::function<void()>& work) {
    constexpr std::uint32_t kCountOffset = offsetof(seccomp_data, args) + 2 * sizeof(std::uint64_t);
    sock_filter steps[] = {
        {BPF_LD | BPF_W | BPF_ABS, 0, 0, offsetof(seccomp_data, nr)},
        {BPF_JMP | BPF_JEQ | BPF_K, 1, 0, SYS_read},
        {BPF_JMP | BPF_JEQ | BPF_K, 0, 3, SYS_pread64},
        {BPF_LD | BPF_W | BPF_ABS, 0, 0, kCountOffset},
        {BPF_JMP | BPF_JGE | BPF_K, 0, 1, minCount},
        {BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ERRNO | error},
        {BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ALLOW},
    };
    const sock_fprog filter{std::size(steps), steps};
    std::thread([&] {
        ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1UL, 0UL, 0UL, 0UL), 0);
        ASSERT_EQ(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter), 0);
        work();
    }).join();
}

} // namespace Zandrel::test
