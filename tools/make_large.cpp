// make-large: the large card file of the benchmarks, of N cards, in a folder.
#include "tools/commands.h"
#include "tools/large_card_file.h"
#include "tools/tool_support.h"

#include "cards/card_file.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

namespace tav::tool {

int runMakeLarge(const Args &args)
{
    ParsedArgs p;
    std::string error;
    if (!parseArgs(args, {}, true, p, error))
        return usage(error);
    if (p.positional.size() != 2)
        return usage("make-large : il faut le dossier puis le nombre de fiches");
    const std::string &folder = p.positional[0];
    const std::string &countText = p.positional[1];
    std::uint32_t count = 0;
    const auto [end, ec] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
    if (ec != std::errc() || end != countText.data() + countText.size() || count < 1 || count > kMaxCards)
        return usage("make-large : le nombre de fiches va de 1 à 65535");
    std::error_code fsError;
    if (!std::filesystem::is_directory(folder, fsError))
        return fail("make-large : dossier introuvable : " + folder);
    const std::string path = (std::filesystem::path(folder) / kLargeCardFileName).string();
    for (const std::string &f :
        { path, companionPath(path, '1'), companionPath(path, '2'), companionPath(path, '0') })
        if (!mayWrite(f, p.force))
            return kFailed;
    // A history file is never created over an existing one: with --force the one checked
    // above is removed, so that the new file gets a history of its own.
    if (p.force)
        std::remove(companionPath(path, '0').c_str());
    try {
        const LargeCardFile made = makeLargeCardFile(folder, count);
        for (const std::string &f : made.files)
            std::cout << f << '\n';
    } catch (const std::exception &e) {
        return fail(std::string("make-large : ") + e.what());
    }
    return kOk;
}

} // namespace tav::tool
