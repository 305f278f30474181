#pragma once
// What the logic asks of the platform: message boxes and the beep, memory, the date,
// the common file dialogs, the progress window, the wait cursor, the simple input
// dialog and the outside library VELNOR. The Qt side implements it; tests use a fake.
// All texts given to and returned by these calls are UTF-8 (record texts are converted
// from Windows-1252 by the caller, see common/ansi.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tav {

enum class MessageIcon
{
    Exclamation,
    Question,
    Error,
    Information,
    Warning
};
enum class MessageButtons
{
    Ok,
    YesNo,
    YesNoCancel
};
enum class MessageAnswer
{
    Ok,
    Yes,
    No,
    Cancel
};
// Who owns a message box: the main window, the dialog that is open at the moment, or nobody.
enum class MessageOwner
{
    MainWindow,
    ActiveDialog,
    None
};

struct CalendarDate
{
    int year = 0;
    int month = 0; // 1..12
    int day = 0; // 1..31
    int dayOfWeek = 0; // 0 = Sunday .. 6 = Saturday
};

struct TimeOfDay
{
    int hour = 0;
    int minute = 0;
};

// The modeless progress window. The logic (common/progress.h) decides what is drawn.
class ProgressWindow
{
public:
    virtual ~ProgressWindow() = default;
    virtual void setText(const std::string &text) = 0;
    // Draws the bar: 0 = the empty white frame, 1..10 = that many red steps.
    virtual void drawBar(int steps) = 0;
};

struct InputRequest
{
    std::string caption;
    std::string prompt;
    std::string initialText;
    int maxLength = 0; // characters, 0 = no limit
    bool digitsOnly = false; // accept only '0'..'9'
};

class Platform
{
public:
    virtual ~Platform() = default;

    virtual MessageAnswer messageBox(MessageOwner owner, const std::string &text, const std::string &caption,
        MessageIcon icon, MessageButtons buttons)
        = 0;
    virtual void beep() = 0;

    // Available memory in bytes (on Linux: MemAvailable).
    virtual std::int64_t freeMemory() = 0;
    virtual CalendarDate today() = 0;
    virtual TimeOfDay now() = 0;

    // Common file dialogs for files of a three-letter extension ("TVG"). `path` holds the
    // initial name and receives the chosen full path. Open requires an existing file;
    // save asks before overwriting. Answer true when the user confirmed.
    virtual bool chooseFileToOpen(std::string &path, const std::string &extension) = 0;
    virtual bool chooseFileToSave(std::string &path, const std::string &extension) = 0;

    // Creates and shows the modeless progress window with the given caption.
    virtual std::unique_ptr<ProgressWindow> openProgressWindow(const std::string &caption) = 0;
    virtual void setWaitCursor(bool on) = 0;

    // The simple input dialog; nullopt when cancelled.
    virtual std::optional<std::string> inputText(const InputRequest &request) = 0;

    // The outside library: told which card file is in use (nullopt: none).
    virtual void notifyOutsideLibrary(const std::optional<std::string> &cardFilePath) = 0;
};

} // namespace tav
