#pragma once
// The file dialogs in French: sizes ("156 octets", "1,5 Kio") and dates ("24/12/2026 10:05")
// in the French way, whatever the system's language, and the size, type and date columns
// wide enough for their values.
class QFileDialog;

namespace tav {

// Applies both to a dialog that uses Qt's own widgets (not the system's dialog).
void frenchFileDialog(QFileDialog &dialog);

} // namespace tav
