// A group file: the input is "groupe.tgr". The members are read, each path set again, and
// the group written and read back.
#include "fuzz/fuzz_support.h"

#include "groups/group_file.h"

using namespace tav;
using namespace tav::fuzz;

// Holds the group reader to plain arithmetic on the input's size, then to a round trip through the
// program's own writer. The round trip compares encoded members rather than the input, because an
// incomplete last record gives no member.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const std::string path = folder.file("groupe.tgr");
    writeFile(path, std::string_view(reinterpret_cast<const char *>(data), size));

    std::vector<GroupMember> members;
    const GroupFileStatus status = readGroupFile(path, members);
    // An empty input counts as whole: 0 is a multiple of the record size, so Ok with no member is
    // expected.
    check(status == (size % kGroupRecordSize == 0 ? GroupFileStatus::Ok : GroupFileStatus::BadSize),
        "a group file is read whole, an incomplete last record reported");
    check(members.size() == size / kGroupRecordSize, "one member per whole record");
    for (GroupMember &m : members) {
        const std::string p(fixedText(m.path));
        check(p.size() < kGroupPathSize, "a member's path ends within its field");
        GroupMember copy;
        check(setGroupPath(copy, p) && fixedText(copy.path) == p, "a member's path can be set again");
    }

    // Encoded before the write, so the comparison below rests on the members as first read.
    const std::vector<std::uint8_t> image = encodeGroupFile(members);
    check(writeGroupFile(path, members), "the group can be written");
    std::vector<GroupMember> again;
    check(readGroupFile(path, again) == GroupFileStatus::Ok, "a written group reads back");
    check(encodeGroupFile(again) == image, "a written group reads back as it was");
    folder.checkNothingOutside();
    return 0;
}
