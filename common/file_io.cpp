#include "common/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav {

WholeFileRead readWholeFile(const std::string &path, std::vector<std::uint8_t> &bytes)
{
    bytes.clear();
    // Opened without blocking, so that a named pipe or a device never holds the program; only a
    // regular file is read, and no more than the size it had when it was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? WholeFileRead::Missing : WholeFileRead::Error;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return WholeFileRead::Error;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != size) {
        bytes.clear();
        return WholeFileRead::Error;
    }
    return WholeFileRead::Ok;
}

} // namespace tav
