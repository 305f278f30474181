/*
 * Turns group members into fixed-size records and back, and reads or writes a group file as a
 * whole. Encoding and decoding share one layout, the path first and the two marks at bytes 80 and
 * 81, so they must change together. Reading decodes into a local list before touching the
 * caller's, while writing builds all the bytes in memory and passes them to writeFileSafely in one
 * call.
 */
#include "groups/group_file.h"

#include "cards/card_record.h"
#include "common/file_io.h"
#include "common/safe_file.h"
#include "groups/member_file.h"

#include <cstring>

namespace tav {
namespace {

bool writeWholeFile(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    return writeFileSafely(path, bytes.data(), bytes.size());
}

} // namespace

std::array<std::uint8_t, kGroupRecordSize> encodeGroupMember(const GroupMember &member)
{
    // Zeroed first, so a byte not assigned below is written as 0.
    std::array<std::uint8_t, kGroupRecordSize> b {};
    std::memcpy(b.data(), member.path.data(), kGroupPathSize);
    b[80] = member.foundMark;
    b[81] = member.zoomMark;
    return b;
}

void decodeGroupMember(const std::uint8_t *bytes, GroupMember &member)
{
    readTextField(bytes, kGroupPathSize, member.path.data());
    member.foundMark = bytes[80];
    member.zoomMark = bytes[81];
}

bool setGroupPath(GroupMember &member, std::string_view path)
{
    // The longest path accepted is one byte shorter than the field; a longer one is refused, not
    // cut, and the member keeps its old path.
    if (path.size() > kGroupPathSize - 1)
        return false;
    setFixedText(member.path, path);
    return true;
}

GroupFileStatus readGroupFile(const std::string &path, std::vector<GroupMember> &members)
{
    // A regular file only, opened without blocking, read no further than its size.
    MemberFile file;
    switch (file.open(path)) {
    case MemberOpen::Missing:
        return GroupFileStatus::Missing;
    case MemberOpen::NotRegular:
    case MemberOpen::Error:
        return GroupFileStatus::ReadError;
    case MemberOpen::Ok:
        break;
    }
    const std::uint64_t count = file.recordCount(kGroupRecordSize);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count * kGroupRecordSize));
    if (!file.readAt(0, bytes.data(), bytes.size()))
        return GroupFileStatus::ReadError;
    // Filled apart from the caller's list, which therefore stays as it was on Missing or
    // ReadError.
    std::vector<GroupMember> loaded(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < loaded.size(); ++i)
        decodeGroupMember(bytes.data() + i * kGroupRecordSize, loaded[i]);
    members = std::move(loaded);
    // BadSize is not a plain failure: members has already been replaced by the records read.
    return file.size() % kGroupRecordSize == 0 ? GroupFileStatus::Ok : GroupFileStatus::BadSize;
}

// Records follow the order of the members; an empty list gives no bytes.
std::vector<std::uint8_t> encodeGroupFile(const std::vector<GroupMember> &members)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(members.size() * kGroupRecordSize);
    for (const GroupMember &m : members) {
        auto b = encodeGroupMember(m);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

bool writeGroupFile(const std::string &path, const std::vector<GroupMember> &members)
{
    return writeWholeFile(path, encodeGroupFile(members));
}

} // namespace tav
