// The classification bank with its pictures: the input is split into a picture file
// ("classe.bmp") and the bank ("stdclass.tcs"). The bank is read, the pictures it names are
// loaded when their names are plain file names of the bank's folder, every section is
// split into code and title, and the bank is written and read back.
#include "fuzz/fuzz_support.h"

#include "banks/classification_records.h"
#include "common/file_lookup.h"
#include "common/picture.h"

using namespace tav;
using namespace tav::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzFolder &folder = FuzzFolder::instance();
    folder.clear();
    const auto parts = splitInput(data, size, 2);
    writeFile(folder.file("classe.bmp"), parts[0]);
    const std::string path = folder.file("stdclass.tcs");
    writeFile(path, parts[1]);

    ClassificationBank bank;
    std::uint32_t bytes = 0;
    if (readClassificationBank(path, bank, &bytes) != ClassificationStatus::Ok)
        return 0;
    check(bytes == parts[1].size() && bank.entries.size() + 1 == parts[1].size() / kClassificationRecordSize,
        "the settings and one section per record");

    for (const auto &name : bank.settings.pictures) {
        const std::string file(fixedText(name));
        check(file.size() < kClassPictureNameSize, "a picture name ends within its field");
        if (!isPlainFileName(file))
            continue; // never opened
        if (auto picture = loadPicture(resolveExisting(folder.path(), file)))
            check(picture->palette.size() == (std::size_t { 1 } << picture->bitCount),
                "a loaded picture has its colours");
    }
    for (const ClassificationEntry &e : bank.entries) {
        const std::string_view text = fixedText(e.text);
        const std::string_view code = sectionCode(e);
        const std::string_view title = sectionTitle(e);
        if (text.find(' ') != std::string_view::npos)
            check(code.size() + 1 + title.size() == text.size(),
                "a section is its code, a blank and its title");
        else
            check(code == text && title.empty(), "a section without a blank is all code");
        ClassificationEntry copy;
        check(setSection(copy, code, title)
                == (text.find(' ') != std::string_view::npos || text.size() < kClassificationTextSize - 1),
            "a section's code and title fit again");
    }

    const std::vector<std::uint8_t> image = encodeClassificationBankFile(bank);
    const std::string copyPath = folder.file("copie.tcs");
    check(writeClassificationBank(copyPath, bank), "the bank can be written");
    ClassificationBank again;
    check(readClassificationBank(copyPath, again) == ClassificationStatus::Ok, "a written bank reads back");
    check(encodeClassificationBankFile(again) == image, "a written bank reads back as it was");
    folder.checkNothingOutside();
    return 0;
}
