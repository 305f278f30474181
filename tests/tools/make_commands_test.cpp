// make-class, make-group, make-classification and make-offerers: each output is read back
// by the core's own readers and dumped; every refusal leaves the target untouched.
#include "banks/classification_records.h"
#include "banks/offerers_bank_records.h"
#include "cards/card_record.h"
#include "groups/group_file.h"
#include "students/classes.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using test::lines;
using test::runTool;

TEST(ToolHelp, ListsEverySubcommand)
{
    test::TempDir dir;
    test::ToolRun run = runTool(dir.path(), { "--help" });
    ASSERT_EQ(run.status, 0);
    for (const char *command : { "dump", "make-class", "make-group", "make-classification", "make-offerers",
             "export-csv", "import-csv", "demo", "make-large", "--force" })
        EXPECT_NE(run.out.find(command), std::string::npos) << command;
    EXPECT_NE(runTool(dir.path(), { "frobnicate" }).status, 0);
}

TEST(MakeClass, WritesTheStudentsInOrder)
{
    test::TempDir dir;
    test::ToolRun run = runTool(dir.path(), { "make-class", "CM2.TCL", "ELEVEA", "Zoé", "HUITCARA" });
    ASSERT_EQ(run.status, 0) << run.err;

    // 13-byte records: the name, its NUL, a zero link.
    std::vector<std::uint8_t> bytes = test::fileBytes(dir.path() / "CM2.TCL");
    ASSERT_EQ(bytes.size(), 39u);
    std::vector<std::uint8_t> second(bytes.begin() + 13, bytes.begin() + 26);
    EXPECT_EQ(second, (std::vector<std::uint8_t> { 'Z', 'o', 0xE9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));

    StudentState students;
    ASSERT_TRUE(loadClassFile(students, dir.file("CM2.TCL")));
    std::vector<std::string> names;
    for (const Student &s : students.studentList)
        names.emplace_back(fixedText(s.name));
    EXPECT_EQ(names, (std::vector<std::string> { "ELEVEA", "Zo\xE9", "HUITCARA" }));

    run = runTool(dir.path(), { "dump", "CM2.TCL" });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lines(run.out),
        (std::vector<std::string> { R"({"record": 0, "name": "ELEVEA"})", R"({"record": 1, "name": "Zoé"})",
            R"({"record": 2, "name": "HUITCARA"})" }));
}

TEST(MakeClass, Refusals)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> args;
        const char *message;
    };
    const std::vector<Case> cases = {
        { "name of 9 characters", { "make-class", "CM2.TCL", "A", "NEUFCARAC" }, "plus de 8 caractères" },
        { "class name of 4 characters", { "make-class", "CM2B.TCL", "A" }, "de 1 à 3 caractères" },
        { "name naming a folder", { "make-class", "CM2.TCL", "../X" }, "nom de fichier" },
        { "character outside Windows-1252", { "make-class", "CM2.TCL", "Ωmega" }, "ne sait pas écrire" },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        test::ToolRun run = runTool(dir.path(), c.args);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_TRUE(test::folderFiles(dir.path()).empty()) << c.what;
    }
}

TEST(MakeCommands, NeverReplaceAFileWithoutForce)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string input;
    };
    const std::vector<Case> cases = {
        { { "make-class", "CM2.TCL", "A" }, "" },
        { { "make-group", "g.tgr", "a.tvg" }, "" },
        { { "make-classification", "c.tcs" }, "A Arts\n" },
        { { "make-offerers", "o.tmc" }, "Mairie\n" },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        const std::string target = c.args[1];
        test::writeBytes(dir.path() / target, { 'o', 'l', 'd' });
        test::ToolRun run = runTool(dir.path(), c.args, c.input);
        EXPECT_EQ(run.status, 1) << target;
        EXPECT_NE(run.err.find("existe déjà"), std::string::npos) << run.err;
        EXPECT_EQ(test::fileBytes(dir.path() / target), (std::vector<std::uint8_t> { 'o', 'l', 'd' }))
            << target;

        std::vector<std::string> forced = c.args;
        forced.push_back("--force");
        run = runTool(dir.path(), forced, c.input);
        EXPECT_EQ(run.status, 0) << target << ": " << run.err;
        EXPECT_NE(test::fileBytes(dir.path() / target), (std::vector<std::uint8_t> { 'o', 'l', 'd' }))
            << target;
    }
    // The index of an offerers bank is protected too.
    test::TempDir dir;
    test::writeBytes(dir.path() / "o.tm0", { 1 });
    EXPECT_EQ(runTool(dir.path(), { "make-offerers", "o.tmc" }, "A\n").status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "o.tmc"));
}

TEST(MakeGroup, WritesThePathsAndRefusesOneThatDoesNotFit)
{
    test::TempDir dir;
    const std::string longest = "/" + std::string(73, 'd') + "/a.tv"; // 79 characters
    ASSERT_EQ(longest.size(), 79u);
    test::ToolRun run = runTool(dir.path(), { "make-group", "g.TGR", "/srv/école/cm2.tvg", longest });
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<GroupMember> members;
    ASSERT_EQ(readGroupFile(dir.file("g.TGR"), members), GroupFileStatus::Ok);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(std::string(members[0].path.data()),
        "/srv/\xE9"
        "cole/cm2.tvg");
    EXPECT_EQ(std::string(members[1].path.data()), longest);
    run = runTool(dir.path(), { "dump", "g.TGR" });
    EXPECT_EQ(lines(run.out).front(),
        R"({"record": 0, "path": "/srv/école/cm2.tvg", "foundMark": 0, "zoomMark": 0})");

    run = runTool(dir.path(), { "make-group", "h.tgr", "a.tvg", longest + "g" });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ne tient pas"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "h.tgr"));
}

TEST(MakeClassification, WritesSettingsAndSections)
{
    test::TempDir dir;
    test::ToolRun run = runTool(dir.path(),
        { "make-classification", "c.tcs", "--mark-kind", "2", "--color", "0=#FF8000", "--color=15=#0000ff",
            "--picture", "1=LIVRE.BMP" },
        "A Arts\r\nAB Beaux-arts\n\nABC Céramique et émaux\nB Sciences\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ClassificationBank bank;
    ASSERT_EQ(readClassificationBank(dir.file("c.tcs"), bank), ClassificationStatus::Ok);
    EXPECT_EQ(bank.settings.markKind, 2);
    EXPECT_EQ(bank.settings.colors[0], windowsColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(bank.settings.colors[15], windowsColor(0, 0, 0xFF));
    EXPECT_EQ(bank.settings.colors[1], 0u);
    EXPECT_EQ(std::string(bank.settings.pictures[1].data()), "LIVRE.BMP");
    ASSERT_EQ(bank.entries.size(), 4u);
    EXPECT_EQ(sectionCode(bank.entries[2]), "ABC");
    EXPECT_EQ(sectionTitle(bank.entries[2]), "C\xE9ramique et \xE9maux");

    run = runTool(dir.path(), { "dump", "c.tcs" });
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> dumped = lines(run.out);
    ASSERT_EQ(dumped.size(), 5u);
    EXPECT_NE(dumped[0].find(R"("markKind": 2, "colors": ["#FF8000", "#000000")"), std::string::npos)
        << dumped[0];
    EXPECT_NE(dumped[0].find(R"("pictures": ["", "LIVRE.BMP", "")"), std::string::npos) << dumped[0];
    EXPECT_EQ(dumped[3], R"({"record": 3, "text": "ABC Céramique et émaux"})");
}

TEST(MakeClassification, Refusals)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> options;
        std::string input;
        const char *message;
        int status;
    };
    const std::string title273 = std::string(271, 't'); // "AB " + 271 = 274: one too many
    const std::vector<Case> cases = {
        { "line without a blank", {}, "A Arts\nAB\n", "ligne 2 : pas de blanc", 1 },
        { "code longer than a Cote", {}, std::string(21, 'C') + " Titre\n", "ligne 1 : le code", 1 },
        { "section that does not fit", {}, "A Arts\nB x\nAB " + title273 + "\n",
            "ligne 3 : la section ne tient pas", 1 },
        { "empty code", {}, " Titre\n", "ligne 1 : le code de la section est vide", 1 },
        { "picture in a folder", { "--picture", "0=../x.bmp" }, "A Arts\n", "8.3", 1 },
        { "picture name too long", { "--picture", "0=TROPLONGNOM.BMP" }, "A Arts\n", "8.3", 1 },
        { "colour slot out of range", { "--color", "16=#000000" }, "A Arts\n", "K=#RRGGBB", 2 },
        { "malformed colour", { "--color", "1=#12345" }, "A Arts\n", "K=#RRGGBB", 2 },
        { "mark kind", { "--mark-kind", "3" }, "A Arts\n", "--mark-kind", 2 },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        std::vector<std::string> args = { "make-classification", "c.tcs" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        test::ToolRun run = runTool(dir.path(), args, c.input);
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "c.tcs")) << c.what;
    }
}

TEST(MakeOfferers, WritesTheBankAndItsLinks)
{
    test::TempDir dir;
    const std::string input = "Mairie\nPiscine\nM\xC3\xA9"
                              "diath\xC3\xA8que\n"
                              "Mairie -> Piscine\nPiscine -> Mairie\nMairie -> Médiathèque\n";
    test::ToolRun run = runTool(dir.path(), { "make-offerers", "stdmcle.tmc" }, input);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::fileBytes(dir.path() / "stdmcle.tmc").size(), 3u * 41);
    EXPECT_EQ(test::fileBytes(dir.path() / "stdmcle.tm0").size(), 3u * 16);

    OffererBank bank;
    ASSERT_EQ(readOffererBank(dir.file("stdmcle.tmc"), bank), OffererBankStatus::Ok);
    BankOfferer *mairie = bank.find("Mairie");
    ASSERT_NE(mairie, nullptr);
    EXPECT_EQ(mairie->number, 1);
    // Mairie's links form one run, in the order given.
    std::vector<std::string> linked;
    for (auto it = bank.links.begin(); it != bank.links.end(); ++it)
        if (it->from == mairie)
            linked.emplace_back(it->to->name.data());
    EXPECT_EQ(linked,
        (std::vector<std::string> { "Piscine",
            "M\xE9"
            "diath\xE8que" }));
    EXPECT_EQ(mairie->firstLink->to, bank.find("Piscine"));
    EXPECT_EQ(bank.find("M\xE9"
                        "diath\xE8que")
                  ->firstLink,
        nullptr);

    run = runTool(dir.path(), { "dump", "stdmcle.tmc" });
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> dumped = lines(run.out);
    ASSERT_EQ(dumped.size(), 6u);
    EXPECT_EQ(dumped[2], R"({"record": 2, "name": "Médiathèque", "number": 3})");
    EXPECT_EQ(dumped[4],
        R"({"file": "index", "record": 1, "fromNumber": 1, "toNumber": 3, "from": "Mairie", "to": "Médiathèque"})");
}

TEST(MakeOfferers, Refusals)
{
    struct Case
    {
        const char *what;
        std::string input;
        const char *message;
    };
    const std::vector<Case> cases = {
        { "link to a name not in the file", "A\nB\nA -> C\n",
            "ligne 3 : le lien nomme un offreur absent du fichier : C" },
        { "name of 31 characters", "A\n" + std::string(31, 'n') + "\n", "ligne 2 : le nom" },
        { "name given twice", "A\nB\nA\n", "ligne 3 : l'offreur « A » est déjà donné" },
        { "link given twice", "A\nB\nA -> B\nA->B\n", "ligne 4 : ce lien est déjà donné" },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        test::ToolRun run = runTool(dir.path(), { "make-offerers", "o.tmc" }, c.input);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_TRUE(test::folderFiles(dir.path()).empty()) << c.what;
    }
}

} // namespace
} // namespace tav
