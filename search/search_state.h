#pragma once
// The state of the selection levels' searches: the search history.
namespace tav {

struct SearchState
{
};

} // namespace tav
