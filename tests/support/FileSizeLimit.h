#pragma once

#include <sys/resource.h>

#include <csignal>

namespace Zandrel::test {

/// For as long as it lives, writes fail where they would take a file beyond a size, as if the disk had filled up.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t maxSize) : m_usualHandler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &m_usual);
        const rlimit tight{maxSize, m_usual.rlim_max};
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_usual);
        std::signal(SIGXFSZ, m_usualHandler);
    }

private:
    rlimit m_usual{};
    void (*m_usualHandler)(int);
};

} // namespace Zandrel::test
