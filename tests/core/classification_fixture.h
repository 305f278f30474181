#pragma once
// Classification bank files built byte by byte from the record layout (278-byte records:
// the settings, then one section per record), and a workspace with scripted dialogs.
#include "session/file_commands.h"
#include "session/workspace.h"
#include "support/fake_classification_dialogs.h"
#include "support/fake_dialog_set.h"
#include "support/fake_dialogs.h"
#include "support/fake_platform.h"
#include "support/fake_screen.h"
#include "support/fake_search_dialogs.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tav::test {

struct BankLayout
{
    std::uint8_t markKind = 1;
    std::vector<std::uint32_t> colors; // Windows colour values of the first slots
    std::vector<std::string> pictures; // picture names of the first slots
    std::vector<std::string> sections; // "CODE Title", in file order

    Bytes bytes() const
    {
        Bytes b(278, 0);
        putU32(b, 0, 0xDEADBEEF); // the link: no meaning on disk
        b[4] = markKind;
        b[5] = 0x5A;
        for (std::size_t k = 0; k < colors.size(); ++k)
            putU32(b, 6 + 4 * k, colors[k]);
        for (std::size_t k = 0; k < pictures.size(); ++k)
            putText(b, 70 + 13 * k, pictures[k]);
        for (const std::string &s : sections) {
            Bytes r(278, 0);
            putU32(r, 0, 0x01020304);
            putText(r, 4, s);
            b.insert(b.end(), r.begin(), r.end());
        }
        return b;
    }
    void write(const std::string &path) const { writeBytes(path, bytes()); }
};

// The sections of the walks of the tests: two classes with their children.
inline std::vector<std::string> artsAndSciences()
{
    return { "A Arts", "AB Beaux-arts", "AM Musique", "ABP Peinture", "S Sciences", "SB Biologie" };
}

// A 1-bit picture file of 2 x 2 pixels.
inline Bytes tinyPicture()
{
    Bytes b(14 + 40 + 8 + 8, 0);
    b[0] = 'B';
    b[1] = 'M';
    putU32(b, 2, static_cast<std::uint32_t>(b.size()));
    putU32(b, 10, 14 + 40 + 8);
    putU32(b, 14, 40);
    putU32(b, 18, 2);
    putU32(b, 22, 2);
    putU16(b, 26, 1);
    putU16(b, 28, 1);
    b[54 + 4] = 0xFF; // colour 1: blue
    b[62] = 0x80;
    b[66] = 0x40;
    return b;
}

// The fakes of the dialog interfaces are the fixture's own; a test may give other
// dialogs for some interfaces to the constructor.
struct ClassificationFixture : FakeDialogSet
{
    TempDir dir;
    FakePlatform platform;
    FakeScreen screen;
    FakeDialogs dialogs;
    Workspace ws;

    template <class... D>
    explicit ClassificationFixture(D &...replacements)
        : ws(platform, screen, dialogs, all(replacements...))
    {
        buildNewCardList(ws);
    }

    // Writes a card file with its companions and opens it as the user would.
    void open(const CardFileLayout &fileLayout, const std::string &name = "fiches.tvg")
    {
        fileLayout.write(dir.file(name));
        platform.openPaths.push_back(dir.file(name));
        openCardFile(ws);
    }
    std::string classCode(int slot) const
    {
        return std::string(fixedText(ws.cards.header->classCodes[slot]));
    }
    std::vector<std::string> classCodes() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < 16; ++i)
            if (!classCode(i).empty())
                out.push_back(classCode(i));
        return out;
    }
};

// A card with a Cote and a mark kind.
inline CardLayout coteCard(
    std::uint16_t sequenceNo, const std::string &title, const std::string &cote, std::uint8_t markKind = 0)
{
    CardLayout c = simpleCard(sequenceNo, title);
    c.fields[2] = cote;
    c.markKind = markKind;
    return c;
}

} // namespace tav::test
