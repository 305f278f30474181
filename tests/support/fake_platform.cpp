/*
 * Stands in for the real platform in tests: each call is logged in public members, and calls that
 * need a reply take it from queues the test filled beforehand. Message boxes fall back from the
 * queue to a default answer, then to a logged Cancel. Progress windows are small objects that
 * write into records owned by the platform, so a test can still read them after the window is
 * gone. The printing helpers turn a recorded message into readable text for failed checks.
 */
#include "support/fake_platform.h"

#include <ostream>

#ifdef TAVORNE_FAKE_PLATFORM_FAILS_TESTS
#include <gtest/gtest.h>
#endif

namespace tav::test {
namespace {

class FakeProgressWindow : public ProgressWindow
{
public:
    explicit FakeProgressWindow(RecordedProgress *log)
        : log_(log)
    { }
    // Writes through log_, so the window must be destroyed before the platform that owns the
    // record.
    ~FakeProgressWindow() override { log_->closed = true; }
    void setText(const std::string &text) override { log_->texts.push_back(text); }
    void drawBar(int steps) override { log_->bars.push_back(steps); }

private:
    RecordedProgress *log_;
};

const char *ownerName(MessageOwner owner)
{
    switch (owner) {
    case MessageOwner::MainWindow:
        return "MainWindow";
    case MessageOwner::ActiveDialog:
        return "ActiveDialog";
    case MessageOwner::None:
        return "None";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new one is not handled.
    return "?";
}

const char *iconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Exclamation:
        return "Exclamation";
    case MessageIcon::Question:
        return "Question";
    case MessageIcon::Error:
        return "Error";
    case MessageIcon::Information:
        return "Information";
    case MessageIcon::Warning:
        return "Warning";
    }
    return "?";
}

const char *buttonsName(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return "Ok";
    case MessageButtons::YesNo:
        return "YesNo";
    case MessageButtons::YesNoCancel:
        return "YesNoCancel";
    }
    return "?";
}

// The text as a C++ literal would spell it, so that line breaks and bytes outside ASCII show.
void printQuoted(const std::string &text, std::ostream &out)
{
    static const char hex[] = "0123456789ABCDEF";
    out << '"';
    // Unsigned, so that bytes from 0x80 up do not turn negative, which would break the range test
    // and the index into hex.
    for (unsigned char c : text) {
        if (c == '\r')
            out << "\\r";
        else if (c == '\n')
            out << "\\n";
        else if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (c < 0x20 || c >= 0x7F)
            out << "\\x" << hex[c >> 4] << hex[c & 0xF] << "\"\"";
        else
            out << c;
    }
    out << '"';
}

} // namespace

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RecordedMessage.
void PrintTo(const RecordedMessage &message, std::ostream *out)
{
    *out << "{MessageOwner::" << ownerName(message.owner) << ", ";
    printQuoted(message.text, *out);
    *out << ", ";
    printQuoted(message.caption, *out);
    *out << ", MessageIcon::" << iconName(message.icon)
         << ", MessageButtons::" << buttonsName(message.buttons) << "}";
}

MessageAnswer FakePlatform::messageBox(MessageOwner owner, const std::string &text,
    const std::string &caption, MessageIcon icon, MessageButtons buttons)
{
    messages.push_back({ owner, text, caption, icon, buttons });
    // A box with only OK uses up no scripted answer, so the queue holds replies to real questions
    // only.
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
    // An empty queue and a queued nullopt both cancel and leave path unchanged, but the nullopt is
    // used up.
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
    // Shares this log with the open dialog, so entries of both kinds stand in call order.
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
    // Held by pointer so that the record keeps its address when the log grows.
    progressLog.push_back(std::make_unique<RecordedProgress>());
    progressLog.back()->caption = caption;
    progressWindows.push_back(progressLog.back().get());
    return std::make_unique<FakeProgressWindow>(progressLog.back().get());
}

void FakePlatform::setWaitCursor(bool on)
{
    ++waitCursorCalls;
    // Returns to 0 when calls are balanced: on, on, off leaves depth 1 after 3 calls.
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
