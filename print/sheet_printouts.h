#pragma once
// Quarter pages (four cards per sheet, one in each quarter) and labels (the "Cote" of each
// card on a grid of self-adhesive labels whose geometry the card file's header holds), of
// the cards of the current selection level.
#include "platform/printing.h"
#include "print/card_order.h"

#include <string>

namespace tav {

class QuarterPrintout : public Printout
{
public:
    explicit QuarterPrintout(CardList &cards);
    std::string jobTitle() const override { return "Quart"; }
    void beginDocument(int first, int last) override;
    PageCount getPageCount() override;
    bool hasNextPage(int) override { return next_ <= last_; }
    void printPage(Canvas &canvas, int page) override;

    // Most offerers a quarter lists; "..." follows them.
    static constexpr int kMaxOfferers = 15;

private:
    CardList &cards_;
    LevelCursor cursor_;
    int first_ = 1;
    int last_ = 0;
    int next_ = 1;
};

class LabelPrintout : public Printout
{
public:
    explicit LabelPrintout(CardList &cards)
        : cards_(cards)
    { }
    std::string jobTitle() const override { return "Etiquettes"; }
    void beginDocument(int first, int last) override;
    PageCount getPageCount() override;
    void printPage(Canvas &canvas, int page) override;

private:
    CardList &cards_;
    int first_ = 1;
    int last_ = 0;
};

// Tenths of millimetre to device pixels at `dpi`, rounded to the nearest pixel.
int tenthsOfMmToPixels(int tenths, int dpi);

} // namespace tav
