#pragma once
// "dialog_1" (A propos de) and "dialog_36" (Taille mémoire).
#include <QDialog>

#include <cstdint>

namespace tav {

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent);
};

class MemoryDialog : public QDialog
{
    Q_OBJECT
public:
    MemoryDialog(std::int64_t freeBytes, QWidget *parent);
};

} // namespace tav
