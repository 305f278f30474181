#include "common/file_io.h"

namespace tav {

WholeFileRead readWholeFile(const std::string &path, std::vector<std::uint8_t> &bytes)
{
    bytes.clear();
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return WholeFileRead::Missing;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    return std::ferror(f.get()) ? WholeFileRead::Error : WholeFileRead::Ok;
}

} // namespace tav
