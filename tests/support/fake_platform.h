#pragma once
// A platform for tests: records every call, answers message boxes, file dialogs and
// input dialogs from scripts, and never blocks.
#include "platform/platform.h"

#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tav::test {

struct RecordedMessage
{
    MessageOwner owner;
    std::string text;
    std::string caption;
    MessageIcon icon;
    MessageButtons buttons;

    bool operator==(const RecordedMessage &) const = default;
};
// Shows the whole message when a check of it fails.
void PrintTo(const RecordedMessage &message, std::ostream *out);

struct RecordedProgress
{
    std::string caption;
    std::vector<std::string> texts;
    std::vector<int> bars; // every drawBar call
    bool closed = false;
};

class FakePlatform : public Platform
{
public:
    // Scripts: the next answers, in order. A question without a scripted answer gets
    // defaultAnswer when one is set; otherwise it fails the test that asked it (in the test
    // programs) and is answered Cancel. A file or input dialog without a scripted answer is
    // cancelled.
    std::deque<MessageAnswer> answers;
    std::deque<std::optional<std::string>> openPaths;
    std::deque<std::optional<std::string>> savePaths;
    std::deque<std::optional<std::string>> inputs;
    std::optional<MessageAnswer> defaultAnswer;
    // The questions that found no scripted answer and no defaultAnswer.
    std::vector<std::string> unscriptedQuestions;

    std::int64_t memory = 64 * 1024 * 1024;
    CalendarDate date { 2026, 12, 22, 2 };
    TimeOfDay time { 11, 5 };

    std::vector<RecordedMessage> messages;
    int beeps = 0;
    std::vector<std::string> fileDialogExtensions;
    std::vector<InputRequest> inputRequests;
    std::vector<std::optional<std::string>> outsideLibraryCalls;
    std::vector<RecordedProgress *> progressWindows; // owned by `progressLog`
    std::vector<std::unique_ptr<RecordedProgress>> progressLog;
    int waitCursorDepth = 0;
    int waitCursorCalls = 0;

    MessageAnswer messageBox(MessageOwner owner, const std::string &text, const std::string &caption,
        MessageIcon icon, MessageButtons buttons) override;
    void beep() override { ++beeps; }
    std::int64_t freeMemory() override { return memory; }
    CalendarDate today() override { return date; }
    TimeOfDay now() override { return time; }
    bool chooseFileToOpen(std::string &path, const std::string &extension) override;
    bool chooseFileToSave(std::string &path, const std::string &extension) override;
    std::unique_ptr<ProgressWindow> openProgressWindow(const std::string &caption) override;
    void setWaitCursor(bool on) override;
    std::optional<std::string> inputText(const InputRequest &request) override;
    void notifyOutsideLibrary(const std::optional<std::string> &cardFilePath) override
    {
        outsideLibraryCalls.push_back(cardFilePath);
    }

    // Texts of the recorded messages, in order.
    std::vector<std::string> messageTexts() const;
    const RecordedProgress *lastProgress() const
    {
        return progressLog.empty() ? nullptr : progressLog.back().get();
    }
};

} // namespace tav::test
