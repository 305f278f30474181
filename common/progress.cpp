/*
 * Drives a ten-step bar in a window that exists from open to close; without a window,
 * startProgress and stepProgress do nothing.
 */
#include "common/progress.h"

namespace tav {

void Progress::open(const std::string &caption)
{
    window_ = platform_.openProgressWindow(caption);
    perStep_ = 0;
    counter_ = 0;
    steps_ = 0;
}

void Progress::startProgress(const std::string &text, std::uint32_t total)
{
    if (!window_)
        return;
    window_->setText(text);
    perStep_ = (total + 5) / 10; // total / 10 rounded, halves away from zero
    if (perStep_ == 0)
        return;
    // A total of 24 gives parts of 2 and starts at 1, so step ten falls on call 20; 28 gives parts
    // of 3, starts at 0 and ends on call 28.
    counter_ = total >= 10 * perStep_ ? 1 : 0;
    steps_ = 0;
    window_->drawBar(0);
}

void Progress::stepProgress()
{
    if (!window_ || perStep_ == 0)
        return;
    if (counter_ % perStep_ == 0 && steps_ < 10) {
        ++steps_;
        window_->drawBar(steps_);
    }
    ++counter_;
}

void Progress::close()
{
    window_.reset();
    perStep_ = 0;
    counter_ = 0;
    steps_ = 0;
}

} // namespace tav
