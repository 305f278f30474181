#pragma once
// Runs the built tavorne-tool with arguments and a standard input, and keeps what it
// printed and its exit status; plus small file helpers for the tool's tests.
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tav::test {

struct ToolRun
{
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool in `dir` (its working folder) with `args`, feeding `input` on its standard input.
ToolRun runTool(
    const std::filesystem::path &dir, const std::vector<std::string> &args, const std::string &input = {});
// The same with the tool's executable at `tool` (a copy of the built one, for instance).
ToolRun runToolAt(const std::filesystem::path &tool, const std::filesystem::path &dir,
    const std::vector<std::string> &args, const std::string &input = {});

// The bytes of the file at `path` (empty when missing).
std::vector<std::uint8_t> fileBytes(const std::filesystem::path &path);
std::vector<std::string> lines(const std::string &text);
// The names of the files of a folder, sorted.
std::vector<std::string> folderFiles(const std::filesystem::path &dir);
// The demo's sources in the source tree.
std::filesystem::path demoSources();

} // namespace tav::test
