/*
 * Shows the help document in a text browser, with page history, a search and a list of the
 * sections that hold the word. The constructor registers the resources, builds and connects the
 * widgets, loads the document and only then measures it for the window's size. A search fills the
 * list and sectionAnchors_ together, so that a row of the list is also the index of its anchor,
 * then moves the browser's cursor to the next match. That cursor is the only memory of where the
 * search stands. showHelp() keeps a single window for its callers.
 */
#include "app/help_window.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtMath>

// The help document is a resource of this library; a static library has to register
// its resources itself (this also links them into the program).
static void registerHelpResources()
{
    // The flag makes later windows skip the registration. The function stands outside the
    // namespace because Q_INIT_RESOURCE cannot be used inside one.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Q_INIT_RESOURCE(tavorne);
    Q_INIT_RESOURCE(help_images);
}

namespace tav {
namespace {

const QUrl kHelpIndex(QStringLiteral("qrc:/help/tavorne.html"));

// A heading of level 2: one section of the document.
bool isSection(const QTextBlock &block)
{
    return block.blockFormat().headingLevel() == 2;
}

// The anchor a heading carries (its id in the document).
QString anchorOf(const QTextBlock &block)
{
    // The id is kept in the character format of the heading's text, so its fragments are walked
    // until one has a name. A heading without an id gives an empty string.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QStringList names = it.fragment().charFormat().anchorNames();
        if (!names.isEmpty())
            return names.first();
    }
    return {};
}

QToolButton *makeToolButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

HelpWindow::HelpWindow(QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    registerHelpResources();
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Aide de Tavorne"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setAccessibleName(QStringLiteral("Aide de Tavorne"));
    // The document's style sets light backgrounds and dark headings: the page keeps the
    // light colours it was written for in every palette.
    QPalette colours = browser_->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Link, QColor(0x1A, 0x4B, 0xA0));
    colours.setColor(QPalette::LinkVisited, QColor(0x55, 0x1A, 0x8B));
    browser_->setPalette(colours);

    back_ = makeToolButton(QStringLiteral("Précédent"), QStringLiteral("Page précédente (Alt+Gauche)"), this);
    back_->setObjectName(QStringLiteral("HelpBack"));
    forward_ = makeToolButton(QStringLiteral("Suivant"), QStringLiteral("Page suivante (Alt+Droite)"), this);
    forward_->setObjectName(QStringLiteral("HelpForward"));
    QToolButton *home = makeToolButton(QStringLiteral("Sommaire"), QStringLiteral("Début de l'aide"), this);
    home->setObjectName(QStringLiteral("HelpHome"));
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, &HelpWindow::showIndex);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    auto *backKey = new QShortcut(QKeySequence::Back, this);
    connect(backKey, &QShortcut::activated, browser_, &QTextBrowser::backward);
    auto *forwardKey = new QShortcut(QKeySequence::Forward, this);
    connect(forwardKey, &QShortcut::activated, browser_, &QTextBrowser::forward);

    auto *searchLabel = new QLabel(QStringLiteral("&Rechercher :"), this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("HelpSearch"));
    search_->setAccessibleName(QStringLiteral("Rechercher :"));
    search_->setClearButtonEnabled(true);
    searchLabel->setBuddy(search_);
    QToolButton *next
        = makeToolButton(QStringLiteral("Chercher"), QStringLiteral("Occurrence suivante (F3)"), this);
    next->setObjectName(QStringLiteral("HelpFindNext"));
    connect(search_, &QLineEdit::returnPressed, this, &HelpWindow::search);
    connect(next, &QToolButton::clicked, this, &HelpWindow::search);
    auto *findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] {
        search_->setFocus();
        search_->selectAll();
    });
    auto *nextKey = new QShortcut(QKeySequence::FindNext, this);
    connect(nextKey, &QShortcut::activated, this, &HelpWindow::search);

    found_ = new QLabel(this);
    found_->setObjectName(QStringLiteral("HelpFound"));
    sections_ = new QListWidget(this);
    sections_->setObjectName(QStringLiteral("HelpSections"));
    sections_->setAccessibleName(QStringLiteral("Sections trouvées"));
    sections_->setMaximumWidth(260);
    sections_->hide();
    // Enter reaches the list as an activation and a click as itemClicked. Where the desktop
    // activates on a single click both arrive, and the second openSection() ends at the same match
    // as the first, since each starts from the heading.
    connect(sections_, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { openSection(sections_->row(item)); });
    connect(sections_, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { openSection(sections_->row(item)); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(home);
    bar->addSpacing(16);
    bar->addWidget(searchLabel);
    bar->addWidget(search_, 1);
    bar->addWidget(next);
    bar->addWidget(found_);
    auto *page = new QHBoxLayout;
    page->addWidget(browser_, 1);
    page->addWidget(sections_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addLayout(page, 1);
    setTabOrder(back_, forward_);
    setTabOrder(forward_, home);
    setTabOrder(home, search_);
    setTabOrder(search_, next);
    setTabOrder(next, browser_);
    setTabOrder(browser_, sections_);

    browser_->setSource(kHelpIndex);
    fitToPictures();
}

// Looks at every fragment of the document. A picture's width is the one its format states, else
// that of the loaded resource, else that of the file under ":/help/"; a document without pictures
// gives 0.
int HelpWindow::widestPicture() const
{
    int widest = 0;
    QTextDocument *doc = browser_->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QTextImageFormat image = f.toImageFormat();
            int width = qRound(image.width());
            if (width <= 0) {
                const QVariant r = doc->resource(QTextDocument::ImageResource, QUrl(image.name()));
                width = r.value<QImage>().width();
                if (width <= 0)
                    width = QImage(QStringLiteral(":/help/") + image.name()).width();
            }
            widest = qMax(widest, width);
        }
    return widest;
}

void HelpWindow::fitToPictures()
{
    // Wide enough for the widest picture, or the widest line that cannot wrap, beside the
    // document's margins and the scroll bar; as high as the screen allows.
    QTextDocument *doc = browser_->document();
    // Laid out as narrow as it goes, the document is as wide as what cannot wrap; the
    // browser lays it out again at its own width when it is shown.
    doc->setTextWidth(1);
    const int unbreakable = qCeil(doc->idealWidth());
    doc->setTextWidth(-1);
    // The margin counts on both sides: a picture of 600 pixels and a margin of 4 give 600 + 8 + 2
    // = 610, unless the unbreakable width is greater.
    const int content = qMax(widestPicture() + 2 * qRound(doc->documentMargin()) + 2, unbreakable);
    const QMargins around = layout()->contentsMargins();
    const int chrome = 2 * browser_->frameWidth() + browser_->verticalScrollBar()->sizeHint().width()
        + around.left() + around.right() + 8;
    QSize wanted(content + chrome, 760);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // With 1280 x 720 available, a wish of 900 x 760 becomes 900 x 680.
        wanted = wanted.boundedTo(room.size() - QSize(20, 40));
    }
    // The least size is applied last, so it wins over the screen's limit.
    resize(wanted.expandedTo(QSize(640, 520)));
}

void HelpWindow::showIndex()
{
    // An index already shown is not loaded again and would keep its scroll position, hence the
    // reset below.
    if (browser_->source() != kHelpIndex)
        browser_->setSource(kHelpIndex);
    browser_->verticalScrollBar()->setValue(0);
}

bool HelpWindow::findNext()
{
    const QString word = search_->text();
    if (word.isEmpty())
        return false;
    // find() starts at the cursor and selects what it finds, so the next call goes on behind this
    // match.
    if (browser_->find(word))
        return true;
    // At the end of the page: on from its start.
    QTextCursor start = browser_->textCursor();
    start.movePosition(QTextCursor::Start);
    browser_->setTextCursor(start);
    // When this fails too, the word is nowhere in the page and the cursor stays at the start.
    return browser_->find(word);
}

// One pass over the blocks carries the current section's title along. A hit before the first
// heading of level 2 belongs to no section and is left out. With the word in the heading "A" and
// twice in its text, then once under "B", the result is A, B: `counted` closes a section after its
// first hit until the next heading opens it again.
QStringList HelpWindow::sectionsHolding(const QString &word) const
{
    QStringList titles;
    if (word.isEmpty())
        return titles;
    QString title;
    bool counted = false;
    for (QTextBlock b = browser_->document()->begin(); b.isValid(); b = b.next()) {
        if (isSection(b)) {
            title = b.text();
            counted = false;
        }
        if (!title.isEmpty() && !counted && b.text().contains(word, Qt::CaseInsensitive)) {
            titles << title;
            counted = true;
        }
    }
    return titles;
}

// Each call rebuilds the list, F3 included, and moves on to the next match.
void HelpWindow::search()
{
    const QString word = search_->text();
    sections_->clear();
    sectionAnchors_.clear();
    if (word.isEmpty()) {
        sections_->hide();
        found_->clear();
        return;
    }
    const QStringList titles = sectionsHolding(word);
    for (QTextBlock b = browser_->document()->begin(); b.isValid(); b = b.next())
        if (isSection(b) && titles.contains(b.text()) && !sectionAnchors_.contains(anchorOf(b))) {
            // Both lists grow together: openSection() reads the anchor at the row of the chosen
            // item.
            sections_->addItem(b.text());
            sectionAnchors_ << anchorOf(b);
        }
    sections_->setVisible(!titles.isEmpty());
    const bool found = findNext();
    // The label counts sections, not occurrences: a word met five times in two sections shows "2
    // sections".
    found_->setText(!found      ? QStringLiteral("Aucun résultat")
            : titles.size() > 1 ? QStringLiteral("%1 sections").arg(titles.size())
                                : QStringLiteral("1 section"));
    found_->setAccessibleName(found_->text());
}

void HelpWindow::openSection(int row)
{
    // An item that is not in the list has row -1.
    if (row < 0 || row >= sectionAnchors_.size())
        return;
    browser_->scrollToAnchor(sectionAnchors_.at(row));
    // The cursor at the section's heading: the next search goes on from there.
    for (QTextBlock b = browser_->document()->begin(); b.isValid(); b = b.next())
        if (isSection(b) && anchorOf(b) == sectionAnchors_.at(row)) {
            // Building the cursor from the block puts it at the start of the heading, so
            // findNext() selects the first occurrence from there on, one in the heading itself
            // included.
            QTextCursor c(b);
            browser_->setTextCursor(c);
            findNext();
            break;
        }
}

HelpWindow *showHelp(QWidget *owner)
{
    // WA_DeleteOnClose, or the owner's end, destroys the window; the QPointer then turns null and
    // the next call builds a new one. A plain pointer would dangle.
    static QPointer<HelpWindow> window;
    // A window made for another owner is replaced, as its life hangs on that owner.
    if (!window || window->parentWidget() != owner) {
        delete window.data();
        window = new HelpWindow(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->showIndex();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace tav
