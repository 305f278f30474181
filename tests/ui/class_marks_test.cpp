// The class marks as the user sees them in the running main window: a card file opened
// beside its classification bank shows the disc of its class, and another bank chosen
// with "Fichier Classification" turns the marks into the class pictures.
#include "app/card_display_view.h"
#include "app/card_entry_view.h"
#include "app/main_window.h"
#include "core/classification_fixture.h"
#include "session/command_states.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// The centre of the mark area of a view.
constexpr int kMarkX = 552 + 32, kMarkY = 248 + 32;

// A 64 x 64 picture of one bit per pixel, every pixel of colour 1 (`red`, `green`, `blue`).
Bytes solidPicture(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const std::size_t pixels = 64 * 8;
    Bytes b(14 + 40 + 8 + pixels, 0xFF);
    std::fill(b.begin(), b.begin() + 14 + 40 + 8, 0);
    b[0] = 'B';
    b[1] = 'M';
    putU32(b, 2, static_cast<std::uint32_t>(b.size()));
    putU32(b, 10, 14 + 40 + 8);
    putU32(b, 14, 40);
    putU32(b, 18, 64);
    putU32(b, 22, 64);
    putU16(b, 26, 1);
    putU16(b, 28, 1);
    b[54] = b[55] = b[56] = 0xFF; // colour 0: white
    b[58] = blue;
    b[59] = green;
    b[60] = red;
    return b;
}

QColor markColour(QWidget *view)
{
    QApplication::processEvents();
    EXPECT_TRUE(view->isVisible());
    EXPECT_GT(view->width(), kMarkX);
    EXPECT_GT(view->height(), kMarkY);
    return view->grab().toImage().pixelColor(kMarkX, kMarkY);
}

struct ClassMarksTest : ::testing::Test
{
    TempDir dir;
    FakePlatform platform;
    FakeClassificationDialogs classificationDialogs;

    ClassMarksTest()
    {
        BankLayout { 1, { 0x00205080, 0x00C08040 }, {}, { "A Arts", "AB Beaux-arts", "S Sciences" } }.write(
            dir.file("stdclass.tcs"));
        BankLayout { 2, {}, { "ARTS.BMP" }, { "A Arts", "S Sciences" } }.write(dir.file("images.tcs"));
        writeBytes(dir.file("ARTS.BMP"), solidPicture(0x10, 0xA0, 0x30));
        CardFileLayout fileLayout;
        fileLayout.cards = { coteCard(0, "Chant", "BR AB", 1), coteCard(1, "Herbier", "BR S", 1) };
        fileLayout.write(dir.file("fiches.tvg"));
    }
};

TEST_F(ClassMarksTest, OpenShowsTheClassDiscAndAnotherBankShowsThePicture)
{
    MainWindowDialogs replacements;
    replacements.classificationDialogs = &classificationDialogs;
    MainWindow w(&platform, replacements);
    w.resize(900, 600);
    w.show();
    platform.openPaths.push_back(dir.file("fiches.tvg"));
    w.dispatch(cmd::Open);
    ASSERT_EQ(w.workspace().currentPath, dir.file("fiches.tvg"));
    ASSERT_NE(w.displayView(), nullptr);
    EXPECT_EQ(markColour(w.displayView()), QColor(0x80, 0x50, 0x20));
    EXPECT_EQ(w.displayView()->accessibleDescription(), "Classe A : disque de couleur");

    w.dispatch(cmd::Next);
    EXPECT_EQ(markColour(w.displayView()), QColor(0x40, 0x80, 0xC0));
    EXPECT_EQ(w.displayView()->accessibleDescription(), "Classe S : disque de couleur");
    w.dispatch(cmd::First);

    // "Fichier Classification" in data-entry mode: the marks become the class pictures.
    w.dispatch(cmd::DataEntryMode);
    ASSERT_NE(w.entryView(), nullptr);
    classificationDialogs.bankFileAnswers = { std::string("images.tcs") };
    w.dispatch(cmd::ClassificationBank);
    ASSERT_EQ(classificationDialogs.runs, std::vector<std::string> { "bank file" });
    EXPECT_EQ(markColour(w.entryView()), QColor(0x10, 0xA0, 0x30));
    EXPECT_EQ(w.entryView()->accessibleDescription(), "Classe A : image");
    w.dispatch(cmd::DataEntryMode);
    ASSERT_NE(w.displayView(), nullptr);
    EXPECT_EQ(markColour(w.displayView()), QColor(0x10, 0xA0, 0x30));

    // The class S has no picture: its mark is the empty square.
    w.dispatch(cmd::Next);
    EXPECT_EQ(markColour(w.displayView()), QColor(Qt::white));
    EXPECT_EQ(w.displayView()->accessibleDescription(), "Classe S : sans image");
    w.workspace().cards.fileModified = false;
}

} // namespace
} // namespace tav::test
