/*
 * Passes Qt's writes unbuffered to the SafeFile, so that a refusal shows in the very call that
 * caused it.
 */
#include "print/ui/safe_file_device.h"

#include <cerrno>

namespace tav {

SafeFileDevice::SafeFileDevice(SafeFile &file)
    : file_(file)
{
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 SafeFileDevice::writeData(const char *data, qint64 size)
{
    if (error_)
        return -1;
    if (!file_.write(data, static_cast<std::size_t>(size))) {
        // EIO stands in when the file reports no code, since a zero here would read as no failure.
        error_ = file_.error() ? file_.error() : EIO;
        return -1;
    }
    written_ += size;
    return size;
}

} // namespace tav
