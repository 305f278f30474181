#pragma once
// Small helpers for the binary files of fixed-size records: a FILE handle that closes
// itself, and the reading of a whole file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tav {

struct FileCloser
{
    void operator()(std::FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

enum class WholeFileRead
{
    Ok,
    Missing,
    Error
};

// Reads every byte of a regular file. Missing only when the file does not exist; a folder,
// a device, a pipe, a refused access or a file that shrank while read is an error.
WholeFileRead readWholeFile(const std::string &path, std::vector<std::uint8_t> &bytes);

} // namespace tav
