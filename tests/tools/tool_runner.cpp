#include "tool_runner.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tav::test {
namespace {

std::string shellQuoted(const std::string &s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string readText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

ToolRun runTool(
    const std::filesystem::path &dir, const std::vector<std::string> &args, const std::string &input)
{
    return runToolAt(TAVORNE_TOOL_PATH, dir, args, input);
}

ToolRun runToolAt(const std::filesystem::path &tool, const std::filesystem::path &dir,
    const std::vector<std::string> &args, const std::string &input)
{
    // The captured streams live outside the folder the tool works in.
    TempDir io;
    const auto in = io.path() / "in", out = io.path() / "out", err = io.path() / "err";
    std::ofstream(in, std::ios::binary) << input;
    std::string command = "cd " + shellQuoted(dir.string()) + " && " + shellQuoted(tool.string());
    for (const std::string &a : args)
        command += " " + shellQuoted(a);
    command += " <" + shellQuoted(in.string()) + " >" + shellQuoted(out.string()) + " 2>"
        + shellQuoted(err.string());
    int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readText(out);
    run.err = readText(err);
    return run;
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path &path)
{
    return readBytes(path.string());
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

std::vector<std::string> folderFiles(const std::filesystem::path &dir)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path demoSources()
{
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "demo";
}

} // namespace tav::test
