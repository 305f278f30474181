#pragma once
// Runs a check as an ordinary user: root reads and writes everything, so a case about a
// file or folder that cannot be read or written runs, under root, in a child process that
// has become the user "nobody" (the folders given are handed to that user first). Under
// any other user the check runs as it is.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace tav::test {

inline void runAsOrdinaryUser(
    const std::vector<std::string> &ownedFolders, const std::function<void()> &check, const char *what)
{
    if (::geteuid() != 0) {
        check();
        return;
    }
    constexpr uid_t kNobody = 65534;
    for (const std::string &folder : ownedFolders)
        ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0) << folder;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            _exit(2);
        check();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << what << ", as an ordinary user";
}

} // namespace tav::test
