#include "support/fake_platform.h"

#ifdef TAVORNE_FAKE_PLATFORM_FAILS_TESTS
#include <gtest/gtest.h>
#endif

namespace tav::test {
namespace {

class FakeProgressWindow : public ProgressWindow
{
public:
    explicit FakeProgressWindow(RecordedProgress *log) : log_(log) { }
    ~FakeProgressWindow() override { log_->closed = true; }
    void setText(const std::string &text) override { log_->texts.push_back(text); }
    void drawBar(int steps) override { log_->bars.push_back(steps); }

private:
    RecordedProgress *log_;
};

} // namespace

MessageAnswer FakePlatform::messageBox(MessageOwner owner, const std::string &text, const std::string &caption,
                                       MessageIcon icon, MessageButtons buttons)
{
    messages.push_back({owner, text, caption, icon, buttons});
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    if (!answers.empty()) {
        MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    if (defaultAnswer)
        return *defaultAnswer;
    unscriptedQuestions.push_back(text);
#ifdef TAVORNE_FAKE_PLATFORM_FAILS_TESTS
    ADD_FAILURE() << "a question no test scripted: \"" << text << "\" (" << caption << ")";
#endif
    return MessageAnswer::Cancel;
}

bool FakePlatform::chooseFileToOpen(std::string &path, const std::string &extension)
{
    fileDialogExtensions.push_back(extension);
    if (openPaths.empty() || !openPaths.front()) {
        if (!openPaths.empty())
            openPaths.pop_front();
        return false;
    }
    path = *openPaths.front();
    openPaths.pop_front();
    return true;
}

bool FakePlatform::chooseFileToSave(std::string &path, const std::string &extension)
{
    fileDialogExtensions.push_back(extension);
    if (savePaths.empty() || !savePaths.front()) {
        if (!savePaths.empty())
            savePaths.pop_front();
        return false;
    }
    path = *savePaths.front();
    savePaths.pop_front();
    return true;
}

std::unique_ptr<ProgressWindow> FakePlatform::openProgressWindow(const std::string &caption)
{
    progressLog.push_back(std::make_unique<RecordedProgress>());
    progressLog.back()->caption = caption;
    progressWindows.push_back(progressLog.back().get());
    return std::make_unique<FakeProgressWindow>(progressLog.back().get());
}

void FakePlatform::setWaitCursor(bool on)
{
    ++waitCursorCalls;
    waitCursorDepth += on ? 1 : -1;
}

std::optional<std::string> FakePlatform::inputText(const InputRequest &request)
{
    inputRequests.push_back(request);
    if (inputs.empty())
        return std::nullopt;
    auto v = inputs.front();
    inputs.pop_front();
    return v;
}

std::vector<std::string> FakePlatform::messageTexts() const
{
    std::vector<std::string> out;
    for (const auto &m : messages)
        out.push_back(m.text);
    return out;
}

} // namespace tav::test
