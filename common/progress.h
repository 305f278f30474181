#pragma once
// The progress of long loads and re-sorts: a modeless window with a text and a bar of
// ten 24-pixel steps. startProgress divides the total into ten parts (rounded to the
// nearest, halves up); each stepProgress counts one unit and draws one more step when
// the counter reaches a multiple of that part.
#include "platform/platform.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tav {

class Progress
{
public:
    explicit Progress(Platform &platform)
        : platform_(platform)
    { }

    // progressShown: true while the window exists.
    bool shown() const { return window_ != nullptr; }
    // Creates and shows the window with the given caption; the bar starts at 0 steps.
    void open(const std::string &caption);
    void startProgress(const std::string &text, std::uint32_t total);
    void stepProgress();
    void close();

    int stepsDrawn() const { return steps_; }
    std::uint32_t perStep() const { return perStep_; }

private:
    Platform &platform_;
    std::unique_ptr<ProgressWindow> window_;
    std::uint32_t perStep_ = 0;
    std::uint32_t counter_ = 0;
    int steps_ = 0;
};

} // namespace tav
