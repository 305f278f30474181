#pragma once
// The Qt implementation of the classification dialogs the core runs
// (ws.classificationDialogs). Each call shows its dialog modally, owned by the modal dialog
// open at the moment or else by the window given at construction.
#include "banks/classification_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace tav {

class QtClassificationDialogs : public ClassificationDialogs
{
public:
    explicit QtClassificationDialogs(QWidget *parent);

    bool runCotation(CotationWalk &walk) override;
    bool runPickCode(CodeWalk &walk) override;
    void runBankConfiguration(
        const std::string &offererBankName, const std::string &classificationBankName) override;
    std::optional<std::string> chooseBankFile(
        const std::string &folder, const std::vector<std::string> &names) override;

private:
    QWidget *owner() const;

    QPointer<QWidget> parent_;
};

} // namespace tav
