#pragma once
// A running session on fakes: the platform, the screen and every dialog answer from their
// scripts, and the workspace starts on a new empty card file, as the program does.
#include "session/file_commands.h"
#include "session/workspace.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"

namespace tav::test {

struct Session
{
    Session()
        : ws(platform, screen, dialogs, fakes.all())
    {
        buildNewCardList(ws);
    }
    FakePlatform platform;
    FakeScreen screen;
    FakeDialogs dialogs;
    FakeDialogSet fakes;
    Workspace ws;
};

} // namespace tav::test
