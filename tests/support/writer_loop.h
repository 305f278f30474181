#pragma once
// The proof every writer of the program gets: a table of writers, each row run by the loops
// of tests/core/writer_loop_test.cpp.
//
//  - EveryFailedFileOperation: the writer runs once with its Nth file operation failing, for
//    every N until it completes (WriteFaults::failOperation counts the creations of
//    temporary files, the writes, syncs, links, renames and removals);
//  - AKillAtEachStepOfTheCommit and AKillAtEachFileOperation: the writer runs in a child
//    process killed at each step of its commit (setCommitStepHook) and before each of its
//    file operations.
//
// After each run, the next load must show the whole old state when the writer reported a
// failure (or was killed before its commit), the whole new state when it reported success:
// what the load shows and every byte of every file of the folder, backups included, the
// writer's temporary files removed, and the files that are not the writer's (a bystander
// file and a bystander's temporary file the loop adds) never touched.
//
// A writer joins the loops by a row: a function answering its rows, instantiated in its
// own test file with
//
//   INSTANTIATE_TEST_SUITE_P(Students, WriterLoop, ::testing::ValuesIn(studentWriterRows()),
//       test::writerRowName);
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace tav::test {

struct WriterRow
{
    std::string name; // letters, digits and "_" (the test's name)
    // Makes the old state in `folder`: the writer's files with their backups when it keeps
    // some, and whatever else it reads.
    std::function<void(const std::string &folder)> prepare;
    // Runs the writer as the program does, from a fresh session that opens the folder's
    // files; `start()` is called right before the writer itself (nothing before it is
    // faulted or killed). Answers whether the writer reported success.
    std::function<bool(const std::string &folder, const std::function<void()> &start)> write;
    // What the next Open or load of the folder shows (an interrupted commit completed or
    // undone first), messages included, as a text.
    std::function<std::string(const std::string &folder)> load;
};

inline std::string writerRowName(const ::testing::TestParamInfo<WriterRow> &info)
{
    return info.param.name;
}

// The lock ".X.tvg.lock" an open card file carries: it tells other programs that the file
// is open, and belongs to the running session, not to what a writer writes.
inline bool isOpenCardFileLock(const std::string &name)
{
    const std::string suffix = ".tvg.lock";
    if (name.size() <= suffix.size() + 1 || name.front() != '.')
        return false;
    std::string end = name.substr(name.size() - suffix.size());
    for (char &c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == suffix;
}

// Every file of a folder by name, hidden and temporary files included (a folder or a link
// is listed with no bytes), but for the lock of an open card file.
inline std::map<std::string, Bytes> folderSnapshot(const std::string &folder)
{
    std::map<std::string, Bytes> files;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        if (!isOpenCardFileLock(e.path().filename().string()))
            files[e.path().filename().string()]
                = e.is_regular_file() && !e.is_symlink() ? readBytes(e.path().string()) : Bytes {};
    return files;
}

// Makes the folder hold exactly the files of a snapshot.
inline void restoreFolder(const std::string &folder, const std::map<std::string, Bytes> &files)
{
    for (const auto &e : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(e.path());
    for (const auto &[name, bytes] : files)
        writeBytes((std::filesystem::path(folder) / name).string(), bytes);
}

class WriterLoop : public ::testing::TestWithParam<WriterRow>
{
};

} // namespace tav::test
