#pragma once
// The Qt dialogs of the groups: "dialog_29" (the card files of the group), "dialog_30" (Recherche-Balayage)
// (Recherche-Balayage), the modeless "Dialog_31" (Balayage du fichier), "dialog_32" (the
// results of a scan) and "dialog_33" (the group history). Control ids are the widgets'
// object names.
#include "groups/group_dialogs.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tav {

class GroupResults;

// "dialog_29": the group file's path as caption and its card files in group order.
class GroupFilesDialog : public QDialog
{
    Q_OBJECT
public:
    GroupFilesDialog(QWidget *parent, const std::string &caption, const std::vector<std::string> &paths);
};

// "dialog_30" (Recherche-Balayage): the text sought (edit 101), the field (combo 102) and "Mot entier" (103).
class ScanCriteriaDialog : public QDialog
{
    Q_OBJECT
public:
    using Accept = std::function<bool(const ScanCriteria &)>;
    ScanCriteriaDialog(QWidget *parent, const ScanCriteria &initial, Accept accept);

    // What the controls hold (Windows-1252 texts).
    ScanCriteria form() const;

private:
    void pressOk();

    Accept accept_;
    QLineEdit *text_ = nullptr; // 101
    QComboBox *field_ = nullptr; // 102
    QCheckBox *wholeWord_ = nullptr; // 103
};

// "Dialog_31": the card file being scanned, a bar of the files done and "Arrêter". It is
// modeless: the scan keeps the interface alive between two files.
class ScanWindowDialog : public QDialog, public ScanWindow
{
    Q_OBJECT
public:
    explicit ScanWindowDialog(QWidget *parent);

    void showFile(const std::string &path, int index, int count) override;
    bool stopRequested() override;
    // Escape and the window's close button ask to stop, as "Arrêter" does: the window stays
    // until the scan ends, and with it its block on the rest of the program.
    void reject() override;

private:
    QLabel *file_ = nullptr; // 100
    QProgressBar *bar_ = nullptr;
    QPushButton *stop_ = nullptr;
    bool stopRequested_ = false;
};

// "dialog_32": every card file (list 101), those where the text was found (list 102,
// several can be selected), those that could not be read, and the buttons 110 "Balayage",
// 111 "Zoom", 112 "Historique", 113 "Imp Hist" and 1 "Fermer".
class ScanResultsDialog : public QDialog
{
    Q_OBJECT
public:
    ScanResultsDialog(QWidget *parent, GroupResults &results);
    ~ScanResultsDialog() override;

private:
    void refresh();
    void updateButtons();
    void zoom();

    GroupResults &results_;
    QListWidget *members_ = nullptr; // 101
    QListWidget *found_ = nullptr; // 102
    QListWidget *unreadable_ = nullptr; // 104
    QLabel *note_ = nullptr; // 105
    QPushButton *history_ = nullptr; // 112
    QPushButton *print_ = nullptr; // 113
};

// "dialog_33": one entry of the group history at a time, the first one first.
class GroupHistoryDialog : public QDialog
{
    Q_OBJECT
public:
    GroupHistoryDialog(QWidget *parent, const std::vector<GroupHistoryEntry> &entries);

    int shownIndex() const { return index_; }

private:
    void showEntry(int index);

    const std::vector<GroupHistoryEntry> &entries_;
    int index_ = -1;
    QLineEdit *edits_[5] = {}; // 101..105
    QListWidget *offerers_ = nullptr; // 106
    QLineEdit *entryNo_ = nullptr; // 107
    QLineEdit *total_ = nullptr; // 108
};

// The Qt side of the groups' dialogs, each shown modally (but "Dialog_31") over the modal
// dialog open at the moment or else over the window given.
class QtGroupDialogs : public GroupDialogs
{
public:
    explicit QtGroupDialogs(QWidget *parent);

    void runGroupFiles(const std::string &caption, const std::vector<std::string> &paths) override;
    bool runScanCriteria(
        const ScanCriteria &initial, const std::function<bool(const ScanCriteria &)> &ok) override;
    std::unique_ptr<ScanWindow> openScanWindow() override;
    void runScanResults(GroupResults &results) override;
    void runGroupHistory(const std::vector<GroupHistoryEntry> &entries) override;

private:
    QWidget *owner() const;
    QWidget *parent_;
};

} // namespace tav
