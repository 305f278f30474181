#pragma once
// The state of one running program, shared by every operation: the open card file,
// the data-entry view's model, the options of the Saisie menu, the brevet history
// buffer, the search history, the open class, the banks, the command states, and the
// platform and screen the operations talk to.
#include "banks/bank_state.h"
#include "cards/card_list.h"
#include "cards/entry_view_model.h"
#include "charts/chart_state.h"
#include "common/owner_lock.h"
#include "common/progress.h"
#include "groups/group_dialogs.h"
#include "platform/platform.h"
#include "platform/printing.h"
#include "print/print_dialogs.h"
#include "search/search_dialogs.h"
#include "search/search_state.h"
#include "session/command_states.h"
#include "session/dialogs.h"
#include "session/screen.h"
#include "students/brevet_history_record.h"
#include "students/student_dialogs.h"
#include "students/student_records.h"

#include <functional>
#include <memory>
#include <string>

namespace tav {

class ChartDialogs;
class OffererDialogs;

inline constexpr const char *kNewFileName = "Nouveau.tvg";

class ClassificationDialogs;

// The dialogs and the printing service the operations run, given once when the
// workspace is built.
struct WorkspaceDialogs
{
    SearchDialogs &search;
    StudentDialogs &students;
    ChartDialogs &charts;
    OffererDialogs &offerers;
    ClassificationDialogs &classification;
    GroupDialogs &groups;
    PrintingService &printing;
    PrintDialogs &print;
};

struct Workspace
{
    Workspace(Platform &p, Screen &s, CardDialogs &d, const WorkspaceDialogs &w)
        : platform(p)
        , screen(s)
        , dialogs(d)
        , searchDialogs(w.search)
        , studentDialogs(w.students)
        , chartDialogs(w.charts)
        , offererDialogs(w.offerers)
        , classificationDialogs(w.classification)
        , groupDialogs(w.groups)
        , printing(w.printing)
        , printDialogs(w.print)
        , progress(p)
    { }
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    Platform &platform;
    Screen &screen;
    CardDialogs &dialogs;
    SearchDialogs &searchDialogs;
    StudentDialogs &studentDialogs;
    ChartDialogs &chartDialogs;
    OffererDialogs &offererDialogs;
    ClassificationDialogs &classificationDialogs;
    GroupDialogs &groupDialogs;
    // The printing service of the main window (the printer chosen by "Configurer l'imprimante").
    PrintingService &printing;
    PrintDialogs &printDialogs;
    PrintState print;
    Progress progress;
    CommandStates commands;

    CardList cards;
    std::string currentPath = kNewFileName; // the open card file (local encoding)
    // The lock beside the open card file while this program holds it (none for a new file,
    // a file opened read-only, or one whose folder takes no lock).
    std::unique_ptr<OwnerLock> fileLock;
    EntryViewModel entry;

    bool autoNumbering = true; // menu 309 "Numérotation automatique": new cards are numbered
    bool levelFieldShown = true; // menu 310 "Niveau": the card views show the level field
    bool valueListsDirty = false; // a definitive deletion moved value-list entries

    BrevetHistoryRecord historyBuffer;
    SearchState search;
    StudentState students;
    BankState banks;
    ChartState charts;
    GroupState groups;

    // Told the path of the card file each time one is opened, or saved under a name of its
    // own by Save As (the list of recent files follows it); may be empty.
    std::function<void(const std::string &)> cardFileNamed;

    // Size of the file examined last by checkFileStructure.
    // The screen's logical dots per inch, read once when the main window is set up.
    int screenDpiX = 96;
    int screenDpiY = 96;
};

} // namespace tav
