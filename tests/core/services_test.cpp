/*
 * Checks the small shared services through their visible results: returned values, texts, and what
 * the fakes recorded. The memory and file checks run on a fixture whose fake platform collects
 * each message box, so a test reads both the answer and the warnings shown. The date, number,
 * blank-trimming and font tests are mostly tables of inputs with exact outputs. The progress tests
 * open a bar on a fake platform, start it with a total, step it, then read back the sequence of
 * bars drawn.
 */
#include "common/progress.h"
#include "common/services.h"
#include "session/workspace.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tav {
namespace {

using test::FakePlatform;

struct ServicesTest : ::testing::Test
{
    FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    // Stays last: members are built in declaration order and destroyed in reverse, so the fakes it
    // is given exist before it and outlive it.
    Workspace ws { platform, screen, dialogs, fakes.all() };
};

TEST_F(ServicesTest, MemoryGuardAnswersAndWarnsAroundTheMargin)
{
    struct Case
    {
        std::int64_t free, needed;
        bool answer;
        std::vector<std::string> captions;
    };
    // What counts is free minus needed: 70000 - 50000 leaves 20000 and warns, 20001 does not.
    // Below zero the answer turns false and both boxes appear, the error before the warning.
    const Case cases[] = {
        { 100000, 50000, true, {} },
        { 70001, 50000, true, {} }, // one byte above the margin
        { 70000, 50000, true, { "Espace mémoire réduit" } }, // exactly the margin left
        { 49999, 50000, false, { "Espace mémoire insuffisant", "Espace mémoire réduit" } },
    };
    for (const Case &c : cases) {
        // Emptied for each case, so after the loop the list holds just the two boxes of the last
        // case, which the checks below rely on.
        platform.messages.clear();
        platform.memory = c.free;
        EXPECT_EQ(checkMemory(platform, c.needed, kMemoryMargin), c.answer) << c.free;
        std::vector<std::string> captions;
        for (const auto &m : platform.messages)
            captions.push_back(m.caption);
        EXPECT_EQ(captions, c.captions) << c.free;
    }
    // The two texts, icons and owner as the user sees them.
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow, "Veuillez enregistrer\r\net fermer l'application",
            "Espace mémoire insuffisant", MessageIcon::Error, MessageButtons::Ok }));
    EXPECT_EQ(platform.messages.at(1),
        (test::RecordedMessage { MessageOwner::MainWindow,
            "Attention !\r\nPrévoir l'arrêt prochain de la saisie", "Espace mémoire réduit",
            MessageIcon::Warning, MessageButtons::Ok }));
    for (const auto &m : platform.messages) {
        EXPECT_EQ(m.owner, MessageOwner::MainWindow);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
    }
}

TEST_F(ServicesTest, FileStructureCheckRefusesASizeThatIsNotAMultiple)
{
    test::TempDir dir;
    test::writeBytes(dir.file("a"), test::Bytes(814, 0));
    test::writeBytes(dir.file("b"), test::Bytes(815, 0));

    // 814 is 2 x 407, so the file passes, and the result is its size in bytes, not its number of
    // records. 815 leaves a remainder of 1 and gives nullopt.
    EXPECT_EQ(checkFileStructure(platform, dir.file("a"), 407), std::optional<std::uint32_t>(814u));
    EXPECT_TRUE(platform.messages.empty());

    EXPECT_EQ(checkFileStructure(platform, dir.file("b"), 407), std::nullopt);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages.at(0),
        (test::RecordedMessage { MessageOwner::MainWindow,
            "Chargement impossible\r\nStructure de fichier incompatible", dir.file("b"), MessageIcon::Error,
            MessageButtons::Ok }));

    // Record size 0 passes anything; a missing file passes with size 0.
    EXPECT_EQ(checkFileStructure(platform, dir.file("b"), 0), std::optional<std::uint32_t>(815u));
    EXPECT_EQ(checkFileStructure(platform, dir.file("missing"), 407), std::optional<std::uint32_t>(0u));
    // Still the one message from the refusal: neither of the two calls above adds another.
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST(DateTexts, DayMonthAndYearRightAlignedInFive)
{
    // The last argument is the weekday, with 0 for Sunday. The year fills five places: 1997 gets
    // one blank before it, 98 three, and 12345 touches the month. The hour is padded too, the
    // minutes are not.
    EXPECT_EQ(dateText(1997, 3, 2, 0), "Dimanche 2 Mars 1997");
    EXPECT_EQ(dateText(2024, 8, 15, 4), "Jeudi 15 Ao\xFBt 2024");
    // The literal is split because a hex escape takes every hex digit after it: unsplit, the c and
    // e of "cembre" would join \xE9.
    EXPECT_EQ(dateText(2024, 12, 31, 2),
        "Mardi 31 D\xE9"
        "cembre 2024");
    EXPECT_EQ(dateText(2025, 2, 1, 6), "Samedi 1 F\xE9vrier 2025");
    EXPECT_EQ(dateText(12345, 1, 31, 6), "Samedi 31 Janvier12345");
    EXPECT_EQ(dateText(98, 1, 1, 1), "Lundi 1 Janvier   98");
    EXPECT_EQ(dateTimeText({ 1997, 3, 2, 0 }, { 9, 5 }), "Dimanche 2 Mars 1997     9 h 5");
    EXPECT_EQ(dateTimeText({ 1997, 3, 2, 0 }, { 23, 59 }), "Dimanche 2 Mars 1997    23 h 59");
}

TEST(NumberTexts, RightAlignedSixteenBitIntegers)
{
    struct Case
    {
        std::int16_t n;
        int width;
        const char *text;
    };
    // The width is a minimum and counts the sign: -5 in 4 gets two blanks, while 12345 in 3 keeps
    // all its digits.
    const Case cases[] = {
        { 5, 0, "5" },
        { 42, 6, "    42" },
        { -5, 4, "  -5" },
        { 12345, 3, "12345" },
        { -32768, 0, "-32768" },
        { 0, 2, " 0" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(intText(c.n, c.width), c.text) << c.n << " " << c.width;
}

TEST(TrimRight, RemovesTrailingBlanksOnly)
{
    struct Case
    {
        const char *in, *out;
        bool answer;
    };
    // The answer tells whether any text is left, not whether blanks were removed: "  a" is
    // unchanged and gives true.
    const Case cases[] = {
        { "abc  ", "abc", true },
        { "   ", "", false },
        { "", "", false },
        { "  a", "  a", true },
        { "a b ", "a b", true },
    };
    for (const Case &c : cases) {
        std::string s = c.in;
        EXPECT_EQ(trimRight(s), c.answer) << '"' << c.in << '"';
        EXPECT_EQ(s, c.out);
        char buf[16];
        // Copied afresh because trimming changes the buffer in place.
        std::strcpy(buf, c.in);
        EXPECT_EQ(trimRight(buf), c.answer);
        EXPECT_STREQ(buf, c.out);
    }
}

TEST(DescribeFont, HeightScaledToTheScreenAndRoundedToNearest)
{
    struct Case
    {
        int dpi, divisor, height;
    };
    // The heights follow -(dpi x 12 / divisor): 120 x 12 / 64 = 22.5 gives -23, and 130 x 12 / 96
    // = 16.25 gives -16.
    const Case cases[] = {
        { 96, 48, -24 }, { 96, 64, -18 }, { 96, 96, -12 }, { 120, 64, -23 }, // 22.5 rounds away from zero
        { 101, 64, -19 }, // 18.94
        { 100, 96, -13 }, // 12.5
        { 110, 96, -14 }, // 13.75
        { 130, 96, -16 }, // 16.25
    };
    for (const Case &c : cases)
        EXPECT_EQ(describeFont(c.dpi, "Arial", c.divisor).height, c.height) << c.dpi << "/" << c.divisor;

    FakePlatform platform;
    test::FakeScreen screen;
    test::FakeDialogs dialogs;
    test::FakeDialogSet fakes;
    Workspace ws { platform, screen, dialogs, fakes.all() };
    ws.screenDpiY = 120;
    const FontDescription f = describeFont(ws.screenDpiY, "Times New Roman", 48);
    EXPECT_EQ(f.height, -30);
    EXPECT_EQ(f.faceName, "Times New Roman");
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(f.width, 0);
    EXPECT_FALSE(f.italic || f.underline || f.strikeOut);
}

// Bars drawn (0 is the empty frame) after starting with `total` and stepping `steps` times.
std::vector<int> barsAfter(std::uint32_t total, int steps)
{
    FakePlatform platform;
    Progress progress(platform);
    progress.open("caption");
    progress.startProgress("texte", total);
    for (int i = 0; i < steps; ++i)
        progress.stepProgress();
    return platform.lastProgress()->bars;
}

TEST(ProgressBar, StepsFollowTheTenthOfTheTotal)
{
    // The step d is a tenth of the total, rounded to nearest: 5 gives 1, 4 gives 0, 121 gives 12.
    // At 121, steps 12, 24 up to 120 draw, hence ten bars. At 15, d is 2 and the counter starts at
    // 0, so steps 1, 3 up to 15 draw, hence eight.
    EXPECT_EQ(barsAfter(5, 5), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(barsAfter(4, 4), std::vector<int> {}); // a tenth of 0: no bar at all
    EXPECT_EQ(barsAfter(121, 121), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ(barsAfter(121, 11), (std::vector<int> { 0 })); // the counter starts at 1: step 12 draws
    EXPECT_EQ(barsAfter(121, 12), (std::vector<int> { 0, 1 }));
    EXPECT_EQ(barsAfter(15, 15).back(), 8); // d = 2 from 1.5, counter from 0
}

TEST(ProgressBar, EachStartShowsItsTextAndEmptiesTheBar)
{
    FakePlatform platform;
    Progress progress(platform);
    EXPECT_FALSE(progress.shown());
    progress.startProgress("sans fen\xC3\xAAtre", 10); // nothing happens without a window
    EXPECT_TRUE(platform.progressLog.empty());

    progress.open("fichier.tvg");
    EXPECT_TRUE(progress.shown());
    progress.startProgress("un", 10);
    for (int i = 0; i < 3; ++i)
        progress.stepProgress();
    progress.startProgress("deux", 20);
    progress.stepProgress();
    progress.stepProgress();
    const test::RecordedProgress *log = platform.lastProgress();
    EXPECT_EQ(log->caption, "fichier.tvg");
    EXPECT_EQ(log->texts, (std::vector<std::string> { "un", "deux" }));
    // The second start adds a new 0 to the same log. Its total of 20 makes d = 2, so two steps
    // draw one bar.
    EXPECT_EQ(log->bars, (std::vector<int> { 0, 1, 2, 3, 0, 1 }));
    progress.close();
    EXPECT_FALSE(progress.shown());
    EXPECT_TRUE(log->closed);
}

} // namespace
} // namespace tav
