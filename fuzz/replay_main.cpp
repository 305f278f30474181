// Runs committed inputs through a fuzz target without libFuzzer: each file named on the
// command line (or each file of a folder named there) is read and given to
// LLVMFuzzerTestOneInput once. A broken invariant or a crash ends the process abnormally,
// which fails the test that runs it. The target runs in a child process whose files go to
// a folder of this process, removed whatever the child's end (an abort leaves nothing).
#include <cstddef>
#include <cstdint>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

int runFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    return 0;
}

} // namespace

int runAll(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto &entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file())
                    failed |= runFile(entry.path());
        } else
            failed |= runFile(arg);
    }
    return failed;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", argv[0]);
        return 2;
    }
    const char *tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavorne-replay-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    ::setenv("TAVORNE_FUZZ_TMP", folder.c_str(), 1);
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0)
        _exit(runAll(argc, argv));
    int status = 0;
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (!waited)
        return 2;
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "the target ended by signal %d\n", WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}
