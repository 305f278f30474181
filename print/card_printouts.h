#pragma once
// The printouts of the cards of the current selection level: the complete printout (one
// card per sheet with its texts, offerers and two framed free texts) and the partial
// printout (a compact list, optionally headed by the search history, optionally with the
// name of the student who holds each brevet). Both lay out one page at a time as the
// service asks for it: nothing of the document is kept beyond the current card.
#include "platform/printing.h"
#include "print/card_order.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tav {

// The two free texts of a card (Windows-1252, lines separated by CR LF): its learning
// methods and its validation tests; empty when the card has none.
using FreeTextsOf = std::function<std::pair<std::string, std::string>(CardRecord &)>;

// The free-text block of the complete printout: a label, then the text's lines framed; a
// frame that reaches the bottom of the sheet is closed there and a new one goes on at the
// top of the next sheet. `ansi` lines are separated by CR LF; lines wider than the sheet's
// width less 256 pixels are wrapped at their last fitting blank.
void printFramedText(class PageGrid &grid, const std::string &label, std::string_view ansi);

class CompletePrintout : public Printout
{
public:
    CompletePrintout(CardList &cards, FreeTextsOf freeTexts)
        : cards_(cards)
        , freeTexts_(std::move(freeTexts))
        , cursor_(cards)
    { }
    std::string jobTitle() const override { return "Tavorne"; }
    PageCount getPageCount() override;
    bool hasNextPage(int) override { return true; }
    void printPage(Canvas &canvas, int page) override;

private:
    CardList &cards_;
    FreeTextsOf freeTexts_;
    LevelCursor cursor_;
};

struct PartialOptions
{
    bool withHistory = false; // "Avec historique"
    bool withName = false; // "Avec nom"
};

class PartialPrintout : public Printout
{
public:
    // `historyLines` are the lines of the search history (Windows-1252), printed with the
    // option "Avec historique".
    PartialPrintout(CardList &cards, PartialOptions options, std::vector<std::string> historyLines);
    std::string jobTitle() const override { return "Tavorne"; }
    void beginDocument(int first, int last) override;
    PageCount getPageCount() override;
    void printPage(Canvas &canvas, int page) override;

private:
    CardList &cards_;
    PartialOptions options_;
    std::vector<std::string> historyLines_;
    int first_ = 1;
    int last_ = 0;
};

} // namespace tav
