// The journal of an interrupted save and its roll-forward: the input is split into the
// journal and the new versions of the card file and of its offerers under their temporary
// names. Beside them stand a whole card file with its companions and backups, the previous
// versions linked under their temporary names, a file of another name and another file's
// temporary file. In the journal, "{ino:NAME}" stands for the field (length, ":", digits
// and end of line) of the inode number of the file NAME of the folder (0 when there is
// none), so that an input can name the very files a commit made. Whatever the journal says, its following
// changes no file that is not the save's, brings no bytes that were not in the folder, leaves everything as
// it was when it is not followed, and the Open that follows loads a card list whose invariants hold.
#include "fuzz/fuzz_support.h"

#include "cards/card_file.h"
#include "common/file_lookup.h"
#include "common/safe_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

using namespace tav;
using namespace tav::fuzz;

namespace {

std::map<std::string, std::string> snapshot(const std::string &folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(folder, ec))
        files[e.path().filename().string()]
            = e.is_regular_file() ? readFile(e.path().string()) : std::string();
    return files;
}

std::string withInodes(std::string_view text, const FuzzFolder &folder)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find("{ino:", at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, open - at));
        const std::string name(text.substr(open + 5, close - open - 5));
        struct stat st;
        const bool plain = !name.empty() && name.find('/') == std::string::npos;
        const std::string ino
            = std::to_string(plain && ::lstat(folder.file(name).c_str(), &st) == 0 ? st.st_ino : 0);
        out += std::to_string(ino.size()) + ":" + ino + "\n";
        at = close + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const auto parts = splitInput(data, size, 3);
    const std::string path = folder.file("ecole.tvg");
    writeSampleCardFiles(path);
    const SampleFiles &sample = sampleCardFiles();
    writeFile(folder.file("ecole.bak"), sample.cards);
    writeFile(folder.file("ecole.ba1"), sample.offerers);
    writeFile(folder.file("ecole.ba2"), sample.links);
    writeFile(folder.file(".ecole.tvg.Tmp001"), parts[1].empty() ? std::string_view(sample.cards) : parts[1]);
    writeFile(
        folder.file(".ecole.tv1.Tmp001"), parts[2].empty() ? std::string_view(sample.offerers) : parts[2]);
    writeFile(folder.file(".ecole.tv2.Tmp001"), sample.links);
    for (const auto &[target, pending] : { std::pair { "ecole.tvg", ".ecole.bak.Pnd001" },
             std::pair { "ecole.tv1", ".ecole.ba1.Pnd001" }, std::pair { "ecole.tv2", ".ecole.ba2.Pnd001" } })
        check(::link(folder.file(target).c_str(), folder.file(pending).c_str()) == 0,
            "the previous versions are linked");
    writeFile(folder.file("temoin.txt"), "temoin");
    writeFile(folder.file(".temoin.tvg.AbCdEf"), "temporaire d'un autre fichier");
    writeFile(saveJournalPath(path), withInodes(parts[0], folder));

    const auto before = snapshot(folder.path());
    std::set<std::string> contents;
    for (const auto &[name, bytes] : before)
        contents.insert(bytes);

    const Transaction::Recovery r = completeInterruptedSave(path);
    const auto after = snapshot(folder.path());
    check(after.count("temoin.txt") && after.at("temoin.txt") == before.at("temoin.txt"),
        "a file of another name is never touched");
    check(after.count(".temoin.tvg.AbCdEf")
            && after.at(".temoin.tvg.AbCdEf") == before.at(".temoin.tvg.AbCdEf"),
        "another file's temporary file is never touched");
    for (const auto &[name, bytes] : after)
        check(contents.count(bytes) == 1, "following a journal brings no bytes that were not in the folder");
    using Status = Transaction::Recovery::Status;
    check(r.message.empty() == (r.status == Status::Completed || r.status == Status::RolledBack),
        "what is not followed or not finished is reported");
    if (r.status == Status::Ignored || r.status == Status::Incomplete)
        check(after == before, "a journal not followed, or that cannot be finished, changes nothing");
    if (r.status == Status::Completed || r.status == Status::RolledBack) {
        check(!after.count(fileNameOf(saveJournalPath(path))), "a journal followed is removed");
        for (const auto &[name, bytes] : after)
            check(name.rfind(".ecole.", 0) != 0, "the save's temporary files are removed");
    }

    Session s;
    if (openWithCommand(s, path)) {
        checkCardList(s.ws.cards);
        walkCardFile(s);
    }
    folder.checkNothingOutside();
    return 0;
}
