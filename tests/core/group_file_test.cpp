/*
 * Checks that group files survive reading and writing, and how cut or absent ones are reported. A
 * record has 86 bytes: an 80-byte path field, a found byte, a zoom byte and four link bytes.
 * groupRecord lays these out by hand, so the expected bytes do not depend on the encoder under
 * test. The tests write such images to a temporary folder, read them into GroupMember values and
 * compare the outcome.
 */
#include "groups/group_file.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tav {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes groupRecord(const std::string &path, std::uint8_t found, std::uint8_t zoom, std::uint8_t link)
{
    Bytes r(86, 0);
    for (std::size_t i = 0; i < path.size(); ++i)
        r[i] = static_cast<std::uint8_t>(path[i]);
    r[80] = found;
    r[81] = zoom;
    for (int i = 82; i < 86; ++i)
        r[i] = link;
    return r;
}

using test::readBytes;
using test::writeBytes;

TEST(GroupFile, ReadsTheMembersInOrderAndWritesThemBack)
{
    test::TempDir dir;
    Bytes file = groupRecord("C:\\TAVORNE\\ECOLE.TVG", 1, 0, 0xEE);
    Bytes second = groupRecord("/srv/fiches/cm2.tvg", 0, 1, 0x00);
    file.insert(file.end(), second.begin(), second.end());
    writeBytes(dir.file("g.tgr"), file);

    std::vector<GroupMember> members;
    ASSERT_EQ(readGroupFile(dir.file("g.tgr"), members), GroupFileStatus::Ok);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(std::string(members[0].path.data()), "C:\\TAVORNE\\ECOLE.TVG");
    EXPECT_EQ(members[0].foundMark, 1);
    EXPECT_EQ(members[1].zoomMark, 1);

    // The link is cleared; everything else comes back byte for byte.
    for (int i = 82; i < 86; ++i)
        file[i] = 0;
    EXPECT_EQ(encodeGroupFile(members), file);
    ASSERT_TRUE(writeGroupFile(dir.file("h.tgr"), members));
    EXPECT_EQ(readBytes(dir.file("h.tgr")), file);
}

TEST(GroupFile, IncompleteAndMissingFiles)
{
    test::TempDir dir;
    Bytes file = groupRecord("a.tvg", 0, 0, 0);
    // One whole record and 40 bytes of a second: the status is BadSize, yet the whole one is still
    // delivered.
    file.resize(86 + 40, 'z');
    writeBytes(dir.file("g.tgr"), file);

    std::vector<GroupMember> members;
    EXPECT_EQ(readGroupFile(dir.file("g.tgr"), members), GroupFileStatus::BadSize);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(std::string(members[0].path.data()), "a.tvg");

    EXPECT_EQ(readGroupFile(dir.file("absent.tgr"), members), GroupFileStatus::Missing);
    EXPECT_EQ(members.size(), 1u); // unchanged
}

TEST(GroupFile, PathsFitTheirField)
{
    GroupMember m;
    EXPECT_TRUE(setGroupPath(m, std::string(79, 'p')));
    EXPECT_EQ(std::string(m.path.data()).size(), 79u);
    // 79 characters and the closing zero fill the 80 bytes. A refused path leaves the former one
    // in place.
    EXPECT_FALSE(setGroupPath(m, std::string(80, 'q')));
    EXPECT_EQ(m.path[0], 'p');

    // No zero byte in the record: the decoder must end the text itself, after 79 characters.
    Bytes full(86, 'r');
    decodeGroupMember(full.data(), m);
    EXPECT_EQ(std::string(m.path.data()), std::string(79, 'r'));
}

} // namespace
} // namespace tav
