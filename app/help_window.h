#pragma once
// The help window: the help document ":/help/tavorne.html" in a browser of its own,
// caption "Aide de Tavorne", with the buttons "Précédent" and "Suivant" of the pages seen
// (Alt+Gauche, Alt+Droite), "Sommaire", and a search: the word typed in "Rechercher :" is
// found in the page from the cursor on (Entrée, F3 for the next occurrence), and the
// sections of the document that hold it are listed beside the page.
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

namespace tav {

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *owner = nullptr);

    // Shows the document from its start (its index).
    void showIndex();
    QTextBrowser *browser() const { return browser_; }
    QLineEdit *searchField() const { return search_; }
    QListWidget *sectionList() const { return sections_; }

    // Finds the search field's text in the page after the cursor, going on from the start
    // of the page at its end; answers whether it was found.
    bool findNext();
    // The sections (headings of level 2) whose text holds `word`, letter case ignored, in
    // the order of the document; the list beside the page shows them.
    QStringList sectionsHolding(const QString &word) const;
    // The width the widest picture of the document takes, in pixels.
    int widestPicture() const;

private:
    void search();
    void openSection(int row);
    void fitToPictures();

    QTextBrowser *browser_ = nullptr;
    QToolButton *back_ = nullptr;
    QToolButton *forward_ = nullptr;
    QLineEdit *search_ = nullptr;
    QListWidget *sections_ = nullptr;
    QLabel *found_ = nullptr;
    QStringList sectionAnchors_;
};

// Opens the help window at the document's index, or brings the open one to the front.
// The window belongs to `owner` and closes with it.
HelpWindow *showHelp(QWidget *owner);

} // namespace tav
