/*
 * Sits between the tool's commands and the core library's card file code, turning the library's
 * results into French messages and a plain true or false. Loading checks the file, reads it, then
 * rebuilds the sorted order, in which the CSV export later walks the cards. The dump checks the
 * companions that exist before it loads, then prints one JSON object to a line: the header as
 * record 0, the cards from 1, then the offerers and the links, each from 0.
 */
#include "tools/card_files.h"

#include "cards/card_file.h"
#include "common/file_lookup.h"
#include "common/safe_file.h"
#include "exchange/card_csv.h"
#include "students/brevet_history.h"
#include "tools/headless_platform.h"
#include "tools/tool_support.h"

#include <filesystem>
#include <iostream>

namespace tav::tool {

std::string companionPath(const std::string &cardFilePath, char last)
{
    // The tav:: prefix is needed: without it the call would find this function itself and recurse
    // without end.
    return tav::companionPath(cardFilePath, last);
}

std::string historyPathOf(const std::string &cardFilePath)
{
    // Gives the name that the history of a newly written card file takes. For a loaded file,
    // runExportCsv asks historyFilePath instead, which is given the list as well.
    return createdHistoryFilePath(cardFilePath);
}

bool loadCardFile(const std::string &path, CardList &list)
{
    if (!checkRecordFile(path, kRecordSize, "fichier de fiches"))
        return false;
    // Declared before the progress, so it is destroyed after it.
    HeadlessPlatform platform;
    Progress progress(platform);
    // There is no default label, so a compiler can warn when a CardFileRead value is added and not
    // handled here.
    switch (readCardFile(path, list, progress)) {
    case CardFileRead::Ok:
        break;
    case CardFileRead::CannotOpen:
        fail("ouverture impossible : " + path);
        return false;
    case CardFileRead::NoCard:
        fail("pas de fiche dans " + path + " : un fichier de fiches a un en-tête et au moins une fiche");
        return false;
    case CardFileRead::ReadError:
    case CardFileRead::Unreadable:
        fail("lecture impossible : " + path);
        return false;
    case CardFileRead::TooManyCards:
        fail("plus de 65535 fiches dans " + path);
        return false;
    }
    // Comes after a successful read, since the saved ranks arrive with the cards.
    rebuildOrderFromRanks(list, progress);
    progress.close();
    return true;
}

bool writeNewCardFile(
    const std::string &path, CardList &list, const std::vector<BrevetHistoryRecord> &history)
{
    // import-csv calls writeNewCardFiles itself, because it adds words to the error before
    // printing it.
    std::string error;
    if (writeNewCardFiles(path, list, history, error))
        return true;
    fail(error);
    return false;
}

int dumpCardFile(const std::string &path)
{
    if (!checkRecordFile(path, kRecordSize, "fichier de fiches"))
        return kFailed;
    // The error_code form of exists does not throw. A path that cannot be examined counts as
    // absent, so its size check is skipped and loadCardFile is left to judge.
    std::error_code ec;
    const std::string offerersPath = offerersFilePath(path);
    if (std::filesystem::exists(offerersPath, ec)
        && !checkRecordFile(offerersPath, kFileOffererSize, "fichier des offreurs du fichier"))
        return kFailed;
    const std::string linksPath = linksFilePath(path);
    if (std::filesystem::exists(linksPath, ec)
        && !checkRecordFile(linksPath, kCardOffererLinkSize, "fichier des liens"))
        return kFailed;
    CardList list;
    if (!loadCardFile(path, list))
        return kFailed;

    // Taken once the load has succeeded, as the reference needs a header in the list.
    const HeaderRecord &h = *list.header;
    std::vector<long long> sortKeys(h.sortKeys.begin(), h.sortKeys.end());
    std::vector<std::string> colors, codes;
    for (int k = 0; k < 16; ++k) {
        colors.push_back(colorText(h.classColors[static_cast<std::size_t>(k)]));
        codes.emplace_back(fixedText(h.classCodes[static_cast<std::size_t>(k)]));
    }
    std::cout << JsonLine()
                     .number("record", 0)
                     .number("sortKeyCount", h.sortKeyCount)
                     .number("markCharPos", h.markCharPos)
                     .numbers("sortKeys", sortKeys)
                     .text("historyFileName", fixedText(h.historyFileName))
                     .text("classificationBankName", fixedText(h.classificationBankName))
                     .text("offererBankName", fixedText(h.offererBankName))
                     .texts("classColors", colors)
                     .texts("classCodes", codes)
                     .number("labelsPerLine", h.labelsPerLine)
                     .number("labelPitchX", h.labelPitchX)
                     .number("labelPitchY", h.labelPitchY)
                     .str()
              << '\n';

    // Indexed by field number. Fields count from 1, so entry 0 is an empty filler and kNames[3] is
    // "title"; a new field needs its name at the same position as its number.
    static const char *const kNames[kFieldCount + 1] = {
        "",
        "number",
        "classCode",
        "title",
        "count",
        "obtainedBy",
        "availability",
        "index1",
        "index2",
        "index3",
        "index4",
        "creator",
        "brevetLevel",
        "year",
    };
    long long n = 1;
    for (const CardRecord *c : list.cards()) {
        JsonLine line;
        // listedFlag is printed from index 6 on, so the first number in the output is
        // listedFlag[6], not listedFlag[0].
        line.number("record", n++)
            .number("sequenceNo", c->sequenceNo)
            .number("markKind", c->markKind)
            .number("classIndex", c->classIndex)
            .numbers("levelRank", std::vector<long long>(c->levelRank.begin(), c->levelRank.end()))
            .number("studentEntry", c->studentEntry)
            .number("brevetCount", c->brevetCount)
            .numbers("listedFlag", std::vector<long long>(c->listedFlag.begin() + 6, c->listedFlag.end()));
        for (int f = 1; f <= kFieldCount; ++f)
            line.text(kNames[f], fieldView(*c, f));
        // The names are read through the offerer pointer of each link, which must be set by the
        // time a card is dumped.
        std::vector<std::string> offerers;
        for (const CardOffererLink *l : CardList::linksOf(*c))
            offerers.emplace_back(fixedText(l->offerer->name));
        line.number("fileRecordNo", c->fileRecordNo)
            .number("firstLinkNo", c->firstLinkNo)
            .texts("offerers", offerers);
        std::cout << line.str() << '\n';
    }
    // The "file" key tells these lines from the card lines, whose record numbers they would
    // otherwise repeat.
    n = 0;
    for (const FileOfferer *o : list.offerers())
        std::cout << JsonLine()
                         .utf8("file", "offerers")
                         .number("record", n++)
                         .text("name", fixedText(o->name))
                         .number("number", o->number)
                         .str()
                  << '\n';
    n = 0;
    for (const CardOffererLink *l : list.links())
        std::cout << JsonLine()
                         .utf8("file", "links")
                         .number("record", n++)
                         .number("linkNo", l->linkNo)
                         .number("cardNo", l->cardNo)
                         .number("offererNo", l->offererNo)
                         .str()
                  << '\n';
    return kOk;
}

} // namespace tav::tool
