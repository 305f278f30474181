#pragma once
// The 14 labels of the card views (texts 1..14 of the program's string table, UTF-8).
// Labels 1..9 also name the nine sortable fields, in the order the sort dialog offers them.
namespace tav {

const char *fieldLabel(int i); // 1..14

} // namespace tav
