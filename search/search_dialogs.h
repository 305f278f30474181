#pragma once
// The modal dialogs of the searches and of the search history.
namespace tav {

class SearchDialogs
{
public:
    virtual ~SearchDialogs() = default;
};

} // namespace tav
