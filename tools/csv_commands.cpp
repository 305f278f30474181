// export-csv and import-csv: the cards of a card file as a spreadsheet's table and back,
// through the exchange model the window program uses too.
#include "cards/card_file.h"
#include "common/ansi.h"
#include "exchange/card_csv.h"
#include "students/brevet_history.h"
#include "tools/card_files.h"
#include "tools/commands.h"
#include "tools/tool_support.h"

#include <filesystem>
#include <iostream>

namespace tav::tool {
namespace {

const std::string kStdin = "entrée standard";
// Refused values listed before "… et N autres erreurs".
constexpr std::size_t kShownErrors = 20;

} // namespace

std::string cardsAsCsv(const CardList &list)
{
    // No history path is passed here, unlike in runExportCsv, and the options keep their defaults.
    return exportCardsCsv(list, sortedCards(list), {}, CsvExportOptions {}).bytes;
}

int cardsFromCsv(std::string_view text, const std::string &source, std::vector<CardTexts> &cards)
{
    // A leading UTF-8 byte order mark would otherwise become part of the first column name and
    // spoil the header. On a text shorter than three bytes substr gives what there is, so the
    // comparison simply fails.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (std::optional<std::string> fault = readCardRows(text, cards))
        return fail(source + ", " + *fault);
    return kOk;
}

int runExportCsv(const Args &args)
{
    ParsedArgs p;
    std::string error;
    Args rest;
    bool noBom = false;
    // parseArgs knows --force as the one option without a value and refuses unknown ones, so
    // --no-bom is taken out before it sees the arguments. The comma expression gives both branches
    // the type bool.
    for (const std::string &a : args)
        (a == "--no-bom" ? noBom = true : (rest.push_back(a), false));
    if (!parseArgs(rest, { "separator", "encoding" }, false, p, error))
        return usage(error);
    if (p.positional.size() != 1)
        return usage("export-csv : il faut un seul fichier de fiches");
    CsvExportOptions options;
    for (const auto &[name, value] : p.options) {
        if (name == "separator") {
            std::optional<char> sep = csvSeparatorFromName(value);
            if (!sep)
                return usage("export-csv : --separator attend « ; », « , » ou « tab »");
            options.separator = *sep;
        } else if (name == "encoding") {
            std::optional<CsvEncoding> e = csvEncodingFromName(value);
            // A name can be known to csvEncodingFromName and still be refused: import-csv also
            // reads utf-16, while the export accepts just these two.
            if (!e || (*e != CsvEncoding::Utf8 && *e != CsvEncoding::Windows1252))
                return usage("export-csv : --encoding attend « utf-8 » ou « windows-1252 »");
            options.encoding = *e;
        }
    }
    options.byteOrderMark = !noBom;
    const std::string &path = p.positional[0];
    CardList list;
    if (!loadCardFile(path, list))
        return kFailed;
    // historyFilePath needs the loaded list as well as the path, so this comes after loadCardFile.
    const CsvExport out = exportCardsCsv(list, sortedCards(list), historyFilePath(list, path), options);
    // Warnings go to standard error, which keeps them out of a table redirected to a file.
    for (const std::string &w : out.warnings)
        std::cerr << "tavorne-tool : " << w << '\n';
    std::cout << out.bytes;
    std::cout.flush();
    // The stream is tested after the flush, so output still in the buffer that fails to be
    // written, on a full disk for example, gives a failure status.
    return std::cout ? kOk : fail("écriture impossible sur la sortie standard");
}

int runImportCsv(const Args &args, std::istream &in)
{
    ParsedArgs p;
    std::string error;
    if (!parseArgs(args, { "separator", "encoding" }, false, p, error)) {
        // --force is not allowed here, so parseArgs refuses it; its name in the message is the
        // sign to give the reason instead of the general error.
        if (error.find("--force") != std::string::npos)
            return usage(
                "import-csv n'écrase jamais un fichier : donnez le nom d'un nouveau fichier de fiches");
        return usage(error);
    }
    if (p.positional.size() != 1)
        return usage("import-csv : il faut un seul fichier de fiches");
    CsvImportOptions options;
    for (const auto &[name, value] : p.options) {
        if (name == "separator") {
            options.separator = csvSeparatorFromName(value);
            if (!options.separator)
                return usage("import-csv : --separator attend « ; », « , » ou « tab »");
        } else if (name == "encoding") {
            options.encoding = csvEncodingFromName(value);
            if (!options.encoding)
                return usage("import-csv : --encoding attend « utf-8 », « windows-1252 » ou « utf-16 »");
        }
    }
    const std::string &path = p.positional[0];
    // The name and the target files are checked before standard input is read. symlink_status
    // looks at a link itself and not at what it points to, so a dangling link also counts as an
    // existing file.
    if (std::optional<std::string> fault = checkCardFileName(path))
        return fail(*fault);
    // A new file only: neither the card file nor its companions or history may exist.
    for (const std::string &target : newCardFilePaths(path))
        if (std::filesystem::exists(std::filesystem::symlink_status(target)))
            return fail(
                "le fichier " + target + " existe déjà : import-csv écrit un nouveau fichier de fiches");

    CsvImport import = importCardsCsv(readAll(in), path, options);
    if (!import.ok) {
        std::cerr << "tavorne-tool : importation refusée, rien n'est écrit :\n";
        std::string report = importReport(import, kShownErrors);
        std::size_t start = 0;
        // Prints the report line by line. For "a\nb" the first pass prints "a" and moves start to
        // 2; the second finds no line break, prints "b" and stops.
        while (start <= report.size()) {
            std::size_t end = report.find('\n', start);
            std::string line = report.substr(start, end == std::string::npos ? end : end - start);
            // rfind with position 0 tests how the line begins: one that starts with "ligne " gets
            // the name of the input in front, the others do not.
            std::cerr << "tavorne-tool : " << (line.rfind("ligne ", 0) == 0 ? kStdin + ", " : "") << line
                      << '\n';
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return kFailed;
    }
    for (const std::string &w : import.warnings)
        std::cerr << "tavorne-tool : " << w << '\n';
    if (!writeNewCardFiles(path, import.list, import.history, error))
        return fail(error + " ; rien n'est écrit");
    std::cout << importSummary(import) << " dans " << path << '\n';
    return kOk;
}

} // namespace tav::tool
