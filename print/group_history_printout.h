#pragma once
// The printout "Historique Groupe": the cards collected by the zoom of a scan, each as its
// card file's path, its title in large type and its four indexes. The range chosen in the
// print dialog is a range of entry numbers; one call of printPage prints all of it.
#include "groups/group_state.h"
#include "platform/printing.h"

#include <vector>

namespace tav {

class GroupHistoryPrintout : public Printout
{
public:
    explicit GroupHistoryPrintout(const std::vector<GroupHistoryEntry> &entries)
        : entries_(entries)
    { }

    std::string jobTitle() const override { return "Historique Groupe"; }
    void beginDocument(int first, int last) override;
    PageCount getPageCount() override;
    void printPage(Canvas &canvas, int page) override;

private:
    const std::vector<GroupHistoryEntry> &entries_;
    int first_ = 1;
    int last_ = 0;
};

} // namespace tav
