#pragma once
// Read-only access to a file named by a group: the card files of a group and their
// companions are opened without blocking, only when they are regular files, and never
// read past the size they had when they were opened. Nothing here writes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tav {

enum class MemberOpen
{
    Ok,
    Missing, // no such file
    NotRegular, // a folder, a device, a named pipe, a socket
    Error, // any other failure to open it
};

class MemberFile
{
public:
    MemberFile() = default;
    ~MemberFile();
    MemberFile(const MemberFile &) = delete;
    MemberFile &operator=(const MemberFile &) = delete;

    MemberOpen open(const std::string &path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // The size found when the file was opened.
    std::uint64_t size() const { return size_; }
    std::uint64_t recordCount(std::size_t recordSize) const { return size_ / recordSize; }
    // Reads exactly `n` bytes at `offset`; false when they lie beyond the size found at
    // open or the system cannot read them.
    bool readAt(std::uint64_t offset, void *buffer, std::size_t n) const;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace tav
