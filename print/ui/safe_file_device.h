#pragma once
// A write-only QIODevice over a SafeFile, so that Qt's PDF writer produces the file under
// its temporary name and the file takes its name only once it is complete: the first
// refused write (a full disk, an error of the device) stops every later one and is kept,
// with its system error, for the report.
#include "common/safe_file.h"

#include <QIODevice>

namespace tav {

class SafeFileDevice : public QIODevice
{
    Q_OBJECT
public:
    explicit SafeFileDevice(SafeFile &file);
    bool isSequential() const override { return true; }
    // True when a write was refused; error() then says why.
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }
    qint64 written() const { return written_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    SafeFile &file_;
    int error_ = 0;
    qint64 written_ = 0;
};

} // namespace tav
