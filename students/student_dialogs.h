#pragma once
// The modal dialogs of classes and students.
namespace tav {

class StudentDialogs
{
public:
    virtual ~StudentDialogs() = default;
};

} // namespace tav
