#pragma once
// The help window: the help document ":/help/tavorne.html" in a browser of its own,
// caption "Aide de Tavorne".
#include <QWidget>

class QTextBrowser;

namespace tav {

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *owner = nullptr);

    // Shows the document from its start (its index).
    void showIndex();
    QTextBrowser *browser() const { return browser_; }

private:
    QTextBrowser *browser_ = nullptr;
};

// Opens the help window at the document's index, or brings the open one to the front.
// The window belongs to `owner` and closes with it.
HelpWindow *showHelp(QWidget *owner);

} // namespace tav
