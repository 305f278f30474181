#pragma once
// The classification bank of the open card file: its loading (settings, class pictures,
// sections and class codes), the copy of its settings into the header and the cards when a
// card file is opened or another bank is chosen, and its release. The bank is only read,
// never written by the program.
#include "banks/classification_bank.h"
#include "session/workspace.h"

#include <string>

namespace tav {

// The bank file named by the header, in the card file's folder (the current folder for a
// card file that has none yet); empty when the header's name is not a plain file name, which
// then counts as no bank at all.
std::string classificationBankPath(const Workspace &ws);
// The same for the card file at `cardFilePath`.
std::string classificationBankPath(const Workspace &ws, const std::string &cardFilePath);

// Loads the bank named by the header: its settings (the header's class colours, the class
// pictures, the mark kind), its sections in file order and the header's class codes. False,
// with nothing changed, when the file is missing, has a size that is not a multiple of 278
// (reported), cannot be read (reported) or the memory guard refuses it.
bool loadClassificationBank(Workspace &ws);
// Loads the bank when no section is loaded.
void ensureClassificationBank(Workspace &ws);
// Reads the bank named by the header and applies its mark kind to the cards that have a
// mark; unless `marksOnly`, also its class colours, pictures and class codes to the header.
// The sections are not kept. False, with nothing changed, when the bank cannot be read.
bool applyClassificationSettings(Workspace &ws, bool marksOnly);
// The same for the card file at `cardFilePath` (a card file being opened).
bool applyClassificationSettings(Workspace &ws, bool marksOnly, const std::string &cardFilePath);
// Releases the settings and the sections; no bank is loaded afterwards.
void freeClassificationBank(Workspace &ws);
// Releases the 16 class pictures (they go with the card list).
void releaseClassPictures(Workspace &ws);

// The steps of the card file commands that concern the classification bank.
// A card file was read from `cardFilePath` and replaced the open one: the bank of the
// previous file and the class pictures go, and the settings of the bank the new header
// names are applied to the header and the cards.
void classificationAfterCardFileLoad(Workspace &ws, const std::string &cardFilePath);
// The card list was released for a new file: the class pictures go with it; a bank that is
// loaded stays.
void classificationAfterCardListRelease(Workspace &ws);
// The program ends: the bank and the pictures go.
void classificationAtEnd(Workspace &ws);

} // namespace tav
