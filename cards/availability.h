#pragma once
// The texts of a card's availability ("Disponibilité"), compared and stored exactly
// (Windows-1252).
namespace tav {

inline constexpr const char *kAvailable = "disponible";
inline constexpr const char *kUnavailable = "indisponible";
inline constexpr const char *kAvailablePrepared = "pr\xE9par\xE9 "; // "préparé " set at load
inline constexpr const char *kAvailableBrevete = "brevet\xE9"; // "breveté" set by Préparé

} // namespace tav
