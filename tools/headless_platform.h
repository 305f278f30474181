/*
 * Answers the core's platform calls without a user: choices of files and text come back as
 * cancelled, and beeps, cursor changes and progress bars do nothing. The date and time are the
 * real local ones.
 */
#pragma once
// The platform of the command-line tool: no window, no dialog, no progress window. The
// core's readers and writers only need it for their progress display.
#include "platform/platform.h"

#include <ctime>

namespace tav::tool {

class HeadlessPlatform : public Platform
{
public:
    MessageAnswer messageBox(
        MessageOwner, const std::string &, const std::string &, MessageIcon, MessageButtons buttons) override
    {
        // A plain message is acknowledged, while any real question gets No, so nothing is agreed
        // to on the user's behalf.
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    }
    void beep() override { }
    // Reports 1 TiB. The 1 is widened before the shift, because shifting a 32-bit int by 40 is
    // undefined.
    std::int64_t freeMemory() override { return std::int64_t(1) << 40; }
    CalendarDate today() override
    {
        std::time_t t = std::time(nullptr);
        std::tm tm {};
        localtime_r(&t, &tm);
        // tm_year counts from 1900 and tm_mon from 0, so 97 and 0 become 1997 and 1. The weekday
        // passes unchanged, with Sunday as 0.
        return { tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday };
    }
    TimeOfDay now() override
    {
        std::time_t t = std::time(nullptr);
        std::tm tm {};
        localtime_r(&t, &tm);
        return { tm.tm_hour, tm.tm_min };
    }
    bool chooseFileToOpen(std::string &, const std::string &) override { return false; }
    bool chooseFileToSave(std::string &, const std::string &) override { return false; }
    std::unique_ptr<ProgressWindow> openProgressWindow(const std::string &) override
    {
        // Gives the caller a window object it owns and can call without testing for null.
        return std::make_unique<SilentProgress>();
    }
    void setWaitCursor(bool) override { }
    std::optional<std::string> inputText(const InputRequest &) override { return std::nullopt; }
    void notifyOutsideLibrary(const std::optional<std::string> &) override { }

private:
    class SilentProgress : public ProgressWindow
    {
    public:
        void setText(const std::string &) override { }
        void drawBar(int) override { }
    };
};

} // namespace tav::tool
