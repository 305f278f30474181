#pragma once
// The Qt implementation of the platform the logic talks to: message boxes with French
// buttons, the beep, available memory, the date, the common file dialogs, the progress
// window, the wait cursor, the simple input dialog and the outside library.
#include "platform/platform.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QCoreApplication;

namespace tav {

// The outside library that is told which card file is in use. This build carries none:
// the default does nothing. A real one overrides cardFileInUse.
class OutsideLibrary
{
public:
    virtual ~OutsideLibrary() = default;
    // `cardFilePath`: the full path of the card file in use, nullopt when there is none.
    virtual void cardFileInUse(const std::optional<std::string> &cardFilePath) { (void)cardFilePath; }
};

class QtPlatform : public Platform
{
public:
    // `mainWindow` owns the message boxes, file dialogs and progress windows that name it
    // as owner. `outsideLibrary` is not owned; nullptr uses the default, which does nothing.
    explicit QtPlatform(QWidget *mainWindow, OutsideLibrary *outsideLibrary = nullptr);
    ~QtPlatform() override;
    QtPlatform(const QtPlatform &) = delete;
    QtPlatform &operator=(const QtPlatform &) = delete;

    void setOutsideLibrary(OutsideLibrary *library);

    MessageAnswer messageBox(MessageOwner owner, const std::string &text, const std::string &caption,
        MessageIcon icon, MessageButtons buttons) override;
    void beep() override;
    std::int64_t freeMemory() override;
    CalendarDate today() override;
    TimeOfDay now() override;
    bool chooseFileToOpen(std::string &path, const std::string &extension) override;
    bool chooseFileToSave(std::string &path, const std::string &extension) override;
    std::unique_ptr<ProgressWindow> openProgressWindow(const std::string &caption) override;
    void setWaitCursor(bool on) override;
    std::optional<std::string> inputText(const InputRequest &request) override;
    void notifyOutsideLibrary(const std::optional<std::string> &cardFilePath) override;

private:
    QWidget *ownerWidget(MessageOwner owner) const;
    bool chooseFile(std::string &path, const std::string &extension, bool save);

    QPointer<QWidget> mainWindow_;
    OutsideLibrary defaultLibrary_;
    OutsideLibrary *outsideLibrary_ = nullptr;
    int waitCursorDepth_ = 0;
};

// The visible filter of the file dialogs: "Fichiers TVG (*.TVG)" for "TVG".
QString fileDialogFilter(const std::string &extension);
// "\r\n" (and a lone "\r") in a message text become line breaks.
QString messageBoxText(const std::string &text);
// MemAvailable of a /proc/meminfo text, in bytes; nullopt when it is not there.
std::optional<std::int64_t> parseMemAvailable(std::string_view meminfo);

// Makes French Qt's locale and loads Qt's own French texts (file dialog, overwrite
// question, edit menus) when they are installed; answers whether they were found.
bool installQtFrenchTranslation(QCoreApplication &app);

} // namespace tav
