#include "groups/member_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tav {

MemberFile::~MemberFile()
{
    close();
}

void MemberFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

MemberOpen MemberFile::open(const std::string &path)
{
    close();
    if (path.empty())
        return MemberOpen::Missing;
    // Look before opening: a named pipe or a device is never opened at all.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? MemberOpen::Missing : MemberOpen::Error;
    if (!S_ISREG(st.st_mode))
        return MemberOpen::NotRegular;
    // Without blocking, in case the file was replaced by something else in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? MemberOpen::Missing : MemberOpen::Error;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return MemberOpen::Error;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return MemberOpen::NotRegular;
    }
    fd_ = fd;
    size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return MemberOpen::Ok;
}

bool MemberFile::readAt(std::uint64_t offset, void *buffer, std::size_t n) const
{
    if (fd_ < 0 || offset > size_ || n > size_ - offset)
        return false;
    auto *out = static_cast<unsigned char *>(buffer);
    while (n > 0) {
        const ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false; // an error, or the file became shorter
        out += got;
        offset += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace tav
