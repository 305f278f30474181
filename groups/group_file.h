#pragma once
// Group files (".TGR"): one 86-byte record per card file of the group, in the group's
// order, each holding the card file's full path. With their reader and their writer.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

constexpr std::size_t kGroupRecordSize = 86;
constexpr std::size_t kGroupPathSize = 80;

struct GroupMember
{
    std::array<char, kGroupPathSize> path {}; // NUL-terminated
    std::uint8_t foundMark = 0; // the last scan found the text in this file
    std::uint8_t zoomMark = 0; // the file is selected for the zoom
};

std::array<std::uint8_t, kGroupRecordSize> encodeGroupMember(const GroupMember &member);
// Reads a record image; the path is NUL-terminated within its field even when the image is not.
void decodeGroupMember(const std::uint8_t *bytes, GroupMember &member);

// Sets a member's path; false (nothing changed) when it does not fit in 79 bytes.
bool setGroupPath(GroupMember &member, std::string_view path);

enum class GroupFileStatus
{
    Ok,
    Missing, // the file does not exist
    BadSize, // its size is not a multiple of 86: the complete records were read
    ReadError, // not a regular file (a folder, a device, a named pipe), or unreadable
};

// Reads a group file into `members` (replaced on Ok and BadSize). An incomplete last
// record is left out.
GroupFileStatus readGroupFile(const std::string &path, std::vector<GroupMember> &members);
// The file image of a group.
std::vector<std::uint8_t> encodeGroupFile(const std::vector<GroupMember> &members);
// Writes a group file, replaced whole, never left half written. False on failure.
bool writeGroupFile(const std::string &path, const std::vector<GroupMember> &members);

} // namespace tav
