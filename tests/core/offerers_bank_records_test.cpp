/*
 * Checks how an offerer bank is read from and written to its two files, one of 41-byte offerer
 * records and an index of 16-byte link records. Small helpers build the records byte by byte, with
 * garbage where a reader must not look, and the tests compare them with what the encoders, the
 * decoder and whole-file calls give. The index names offerers by number, so much of the checking
 * is about the two files agreeing: links attached on reading, numbers renewed on saving, and both
 * files kept when a save fails.
 */
#include "banks/offerers_bank_records.h"
#include "cards/card_record.h"
#include "common/safe_file.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tav {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One bank record as the file holds it: a 4-byte link of any value, the name in 31
// bytes (garbage after the NUL), the number, a 4-byte link of any value.
void pushOfferer(Bytes &out, const std::string &name, std::uint16_t number)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(0xAA);
    // The name field has 31 bytes: for "A" it is the letter, one NUL and 29 bytes of 0x5A. A name
    // of 31 characters or more would fill it with no NUL.
    for (std::size_t i = 0; i < 31; ++i)
        out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : (i == name.size() ? 0 : 0x5A));
    // putU16 writes over bytes already there, so the room is made first. The record comes to 4 +
    // 31 + 2 + 4 = 41 bytes.
    out.resize(out.size() + 2);
    test::putU16(out, out.size() - 2, number);
    for (int i = 0; i < 4; ++i)
        out.push_back(0xBB);
}

void pushLink(Bytes &out, std::uint16_t from, std::uint16_t to)
{
    for (int i = 0; i < 12; ++i)
        out.push_back(0xCC);
    out.resize(out.size() + 4);
    test::putU16(out, out.size() - 4, from);
    test::putU16(out, out.size() - 2, to);
}

using test::readBytes;
using test::writeBytes;

std::vector<std::string> names(const OffererBank &bank)
{
    std::vector<std::string> out;
    for (const BankOfferer &o : bank.offerers)
        out.emplace_back(o.name.data());
    return out;
}

TEST(OffererBankRecords, RecordImagesPutEveryFieldAtItsOffset)
{
    BankOfferer o;
    setFixedText(o.name, "Mairie d'\xC9vreux"); // Windows-1252 É
    o.number = 0x0102;
    auto b = encodeBankOfferer(o);
    Bytes expected;
    pushOfferer(expected, "Mairie d'\xC9vreux", 0x0102);
    // Links are written as zero and the bytes after the name's NUL as zero.
    for (int i : { 0, 1, 2, 3, 37, 38, 39, 40 })
        expected[i] = 0;
    // The name has 15 characters, so its NUL is at 4 + 15 = 19 and the garbage to clear starts at
    // 20.
    for (std::size_t i = 4 + 16; i < 35; ++i)
        expected[i] = 0;
    EXPECT_EQ(Bytes(b.begin(), b.end()), expected);

    OffererLink l;
    l.fromNumber = 3;
    l.toNumber = 0x0405;
    auto lb = encodeOffererLink(l);
    // Numbers are little-endian: 0x0405 is stored as 5, 4. The link has no from or to set, as the
    // encoder works from the two numbers.
    EXPECT_EQ(Bytes(lb.begin(), lb.end()), (Bytes { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 5, 4 }));
}

TEST(OffererBankRecords, DecodeForcesTheNameTerminator)
{
    // No byte is a NUL, so the decoder has to end the name itself in the last of its 31 bytes,
    // which leaves 30 letters. The link bytes of the record do not become a pointer.
    Bytes b(41, 'x');
    BankOfferer o;
    decodeBankOfferer(b.data(), o);
    EXPECT_EQ(std::string(o.name.data()), std::string(30, 'x'));
    EXPECT_EQ(o.number, 0x7878);
    EXPECT_EQ(o.firstLink, nullptr);
}

TEST(OffererBankRecords, IndexPathReplacesTheLastCharacter)
{
    EXPECT_EQ(offererIndexPath("stdmcle.tmc"), "stdmcle.tm0");
    EXPECT_EQ(offererIndexPath("/a/B.TMC"), "/a/B.TM0");
}

TEST(OffererBankRecords, ReadsTenOfferersAndAttachesDirectedLinks)
{
    test::TempDir dir;
    Bytes bank;
    for (int i = 1; i <= 10; ++i)
        pushOfferer(bank, "Offreur " + std::to_string(i), static_cast<std::uint16_t>(i));
    ASSERT_EQ(bank.size(), 410u);
    Bytes index;
    pushLink(index, 3, 5);
    pushLink(index, 3, 7);
    pushLink(index, 4, 3);
    writeBytes(dir.file("b.tmc"), bank);
    writeBytes(dir.file("b.tm0"), index);

    OffererBank read;
    std::uint32_t size = 0;
    ASSERT_EQ(readOffererBank(dir.file("b.tmc"), read, &size), OffererBankStatus::Ok);
    EXPECT_EQ(size, 410u);
    ASSERT_EQ(read.offerers.size(), 10u);
    // Indexed by number from 1 to 10, slot 0 being unused. The pointers stay good because nothing
    // is added to the bank afterwards.
    std::vector<BankOfferer *> byNo(11);
    for (BankOfferer &o : read.offerers)
        byNo[o.number] = &o;
    EXPECT_EQ(std::string(byNo[1]->name.data()), "Offreur 1");
    ASSERT_EQ(read.links.size(), 3u);
    auto it = read.links.begin();
    // An offerer points at the first link of its run and the rest follow in the list: 3 to 5, then
    // 3 to 7. Being a target gives no link, hence the nulls for 5 and 7.
    EXPECT_EQ(byNo[3]->firstLink, &*it);
    EXPECT_EQ(it->from, byNo[3]);
    EXPECT_EQ(it->to, byNo[5]);
    ++it;
    EXPECT_EQ(it->to, byNo[7]);
    ++it;
    EXPECT_EQ(byNo[4]->firstLink, &*it);
    EXPECT_EQ(it->to, byNo[3]);
    EXPECT_EQ(byNo[5]->firstLink, nullptr);
    EXPECT_EQ(byNo[7]->firstLink, nullptr);
}

TEST(OffererBankRecords, RefusesABadSizeAndKeepsTheBankInMemory)
{
    test::TempDir dir;
    Bytes bank;
    for (int i = 1; i <= 10; ++i)
        pushOfferer(bank, "O" + std::to_string(i), static_cast<std::uint16_t>(i));
    bank.push_back(0);
    writeBytes(dir.file("b.tmc"), bank);

    OffererBank mem;
    // A name already in memory shows that a refused or absent file leaves the bank as it was.
    mem.append("Reste");
    EXPECT_EQ(readOffererBank(dir.file("b.tmc"), mem), OffererBankStatus::BadSize);
    EXPECT_EQ(names(mem), std::vector<std::string> { "Reste" });
    EXPECT_EQ(readOffererBank(dir.file("absent.tmc"), mem), OffererBankStatus::Missing);
    EXPECT_EQ(names(mem), std::vector<std::string> { "Reste" });
}

TEST(OffererBankRecords, IndexProblemsKeepTheOfferers)
{
    test::TempDir dir;
    Bytes bank;
    pushOfferer(bank, "A", 1);
    pushOfferer(bank, "B", 2);
    writeBytes(dir.file("b.tmc"), bank);

    struct Case
    {
        const char *what;
        Bytes index;
        OffererBankStatus status;
        std::size_t links;
    };
    Bytes unknown;
    pushLink(unknown, 1, 9); // names no offerer of the bank
    pushLink(unknown, 2, 1);
    // This index has 17 bytes: the whole record is still attached, and the byte left over turns
    // the status to BadIndexSize.
    Bytes partial;
    pushLink(partial, 1, 2);
    partial.push_back(7);
    std::vector<Case> cases = {
        { "missing index", {}, OffererBankStatus::Ok, 0 },
        { "unknown number dropped", unknown, OffererBankStatus::Ok, 1 },
        { "incomplete last record", partial, OffererBankStatus::BadIndexSize, 1 },
    };
    for (const Case &c : cases) {
        // Clears the index of the case before. An empty index stands for an absent file, so none
        // is written for it.
        std::remove(dir.file("b.tm0").c_str());
        if (!c.index.empty())
            writeBytes(dir.file("b.tm0"), c.index);
        OffererBank read;
        EXPECT_EQ(readOffererBank(dir.file("b.tmc"), read), c.status) << c.what;
        EXPECT_EQ(names(read), (std::vector<std::string> { "A", "B" })) << c.what;
        EXPECT_EQ(read.links.size(), c.links) << c.what;
    }
}

TEST(OffererBankRecords, SplitRunsOfAnIndexAreJoined)
{
    test::TempDir dir;
    Bytes bank;
    for (const char *n : { "A", "B", "C", "D" })
        pushOfferer(bank, n, static_cast<std::uint16_t>(n[0] - 'A' + 1));
    Bytes index;
    pushLink(index, 1, 2); // A -> B
    pushLink(index, 3, 1); // C -> A
    pushLink(index, 1, 4); // A -> D, apart from A's first link
    writeBytes(dir.file("b.tmc"), bank);
    writeBytes(dir.file("b.tm0"), index);

    OffererBank read;
    ASSERT_EQ(readOffererBank(dir.file("b.tmc"), read), OffererBankStatus::Ok);
    std::vector<std::string> order;
    for (const OffererLink &l : read.links)
        order.push_back(std::string(l.from->name.data()) + ">" + l.to->name.data());
    // The file order A>B, C>A, A>D becomes A>B, A>D, C>A. The links of one offerer must sit
    // together, as it holds a pointer to the first one alone.
    EXPECT_EQ(order, (std::vector<std::string> { "A>B", "A>D", "C>A" }));
    EXPECT_EQ(read.find("A")->firstLink, &read.links.front());
    EXPECT_EQ(read.find("C")->firstLink, &read.links.back());
}

TEST(OffererBankRecords, WriteRenumbersAndKeepsRunsContiguous)
{
    test::TempDir dir;
    OffererBank bank;
    BankOfferer &a = bank.append("A");
    BankOfferer &b = bank.append("B");
    BankOfferer &c = bank.append("C");
    bank.addLink(a, b);
    bank.addLink(b, c);
    bank.addLink(a, c); // joins a's run, before b's
    a.number = 40; // stale numbers are rewritten by the save
    ASSERT_TRUE(writeOffererBank(dir.file("x.tmc"), bank));

    Bytes expectedBank;
    pushOfferer(expectedBank, "A", 1);
    pushOfferer(expectedBank, "B", 2);
    pushOfferer(expectedBank, "C", 3);
    for (std::size_t r = 0; r < 3; ++r) {
        // pushOfferer fills these bytes with garbage, while the writer puts zeros there. With
        // one-letter names the NUL is at 5, so clearing starts at 6.
        for (int i : { 0, 1, 2, 3, 37, 38, 39, 40 })
            expectedBank[r * 41 + i] = 0;
        for (std::size_t i = 6; i < 35; ++i)
            expectedBank[r * 41 + i] = 0;
    }
    EXPECT_EQ(readBytes(dir.file("x.tmc")), expectedBank);
    // Three records with the pairs 1-2, 1-3 and 2-3: by run, not in the order the links were
    // added.
    Bytes expectedIndex = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, //
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 3, 0, //
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 3, 0 };
    EXPECT_EQ(readBytes(dir.file("x.tm0")), expectedIndex);

    OffererBank back;
    ASSERT_EQ(readOffererBank(dir.file("x.tmc"), back), OffererBankStatus::Ok);
    EXPECT_EQ(encodeOffererBankFile(back), expectedBank);
    EXPECT_EQ(encodeOffererIndexFile(back), expectedIndex);
    EXPECT_EQ(back.find("A")->firstLink, &back.links.front());
    EXPECT_EQ(back.find("C")->firstLink, nullptr);
    EXPECT_EQ(back.find("a"), nullptr); // names compare exactly
}

TEST(OffererBankRecords, AFailedWriteLeavesTheOldBankAndIndex)
{
    test::TempDir dir;
    OffererBank bank;
    // C++ leaves open which append runs first, so A may be the second record. The checks compare
    // bytes before and after a failed save and do not depend on it.
    bank.addLink(bank.append("A"), bank.append("B"));
    ASSERT_TRUE(writeOffererBank(dir.file("x.tmc"), bank));
    const Bytes oldBank = readBytes(dir.file("x.tmc"));
    const Bytes oldIndex = readBytes(dir.file("x.tm0"));

    // A new first offerer renumbers the others: a bank without its index would be wrong.
    bank.offerers.emplace_front();
    setFixedText(bank.offerers.front().name, "Z");
    for (WriteFaults faults :
        { WriteFaults { "x.tm0", -1, false, true, false }, WriteFaults { "x.tmc", 10, false, false, false },
            WriteFaults { "x.tm0", -1, false, false, true } }) {
        // The faults hold for one round of the loop. Whichever file fails, both must read as
        // before: number 1 would now be Z, so the old index beside a new bank would join the wrong
        // names.
        ScopedWriteFaults scoped(faults);
        EXPECT_FALSE(writeOffererBank(dir.file("x.tmc"), bank));
        EXPECT_EQ(readBytes(dir.file("x.tmc")), oldBank);
        EXPECT_EQ(readBytes(dir.file("x.tm0")), oldIndex);
    }
}

} // namespace
} // namespace tav
