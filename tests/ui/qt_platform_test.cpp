/*
 * Exercises QtPlatform against real Qt dialogs and services. A modal dialog holds up the call that
 * opens it, so a test first queues a look with onNextModal; the look records what was shown in a
 * Seen structure and answers the dialog, and the platform call then returns with the result to
 * check. Controls are found by their object names, and captions are expected in French. The
 * memory, date, cursor and outside library tests need no dialog.
 */
#include "app/qt_platform.h"

#include "modal_helper.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

namespace tav {
namespace {

using test::onNextModal;
using test::waitFor;

// What a message box showed, as the user saw it.
struct SeenBox
{
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Starts as AutoText, so a PlainText seen later must have been set on the box itself.
    Qt::TextFormat format = Qt::AutoText;
    // One "objectName=text" entry per button, such as "2=Annuler", which ties the id to its
    // caption in a single comparison.
    QStringList buttons;
    QString defaultButton;
    QWidget *parent = nullptr;
};

// Queues a look at the next message box, then presses the button of that id ("" closes
// the box from its title bar).
void answerNextBox(SeenBox &seen, const QString &pressId, QWidget *except = nullptr)
{
    // The lambda runs later, inside the box's event loop: seen is held by reference and must
    // outlive the platform call, while pressId is copied.
    onNextModal(
        [&seen, pressId](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            // A failed ASSERT here leaves the lambda, not the test, so callers check seen.shown
            // afterwards.
            ASSERT_NE(box, nullptr) << w->metaObject()->className();
            seen.shown = true;
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.format = box->textFormat();
            seen.parent = box->parentWidget();
            for (QAbstractButton *b : box->buttons())
                seen.buttons << b->objectName() + QLatin1Char('=') + b->text();
            // Button order can depend on the desktop style; sorting makes the list comparable,
            // with "2=" before "6=" before "7=".
            seen.buttons.sort();
            if (box->defaultButton())
                seen.defaultButton = box->defaultButton()->text();
            if (pressId.isEmpty()) {
                // Closing from the title bar still yields an answer: Ok for a lone OK button, No
                // for Oui/Non, Cancel when there is an Annuler button. The cases with an empty
                // press cover these three.
                box->close();
                return;
            }
            auto *button = box->findChild<QAbstractButton *>(pressId);
            ASSERT_NE(button, nullptr) << pressId.toStdString();
            button->click();
        },
        except);
}

TEST(QtPlatformMessages, IconsButtonsAndAnswers)
{
    QWidget mainWindow;
    QtPlatform platform(&mainWindow);
    // These lists are written in sorted order because answerNextBox sorts what it collects.
    const QStringList ok = { "1=OK" };
    const QStringList yesNo = { "6=Oui", "7=Non" };
    const QStringList yesNoCancel = { "2=Annuler", "6=Oui", "7=Non" };
    const struct
    {
        MessageIcon icon;
        MessageButtons buttons;
        QString press; // "" = close the box
        // Exclamation and Warning are distinct message icons that both map to the Warning icon of
        // Qt.
        QMessageBox::Icon qtIcon;
        QStringList shownButtons;
        QString defaultButton;
        MessageAnswer answer;
    } cases[] = {
        { MessageIcon::Exclamation, MessageButtons::Ok, "1", QMessageBox::Warning, ok, "OK",
            MessageAnswer::Ok },
        { MessageIcon::Error, MessageButtons::Ok, "1", QMessageBox::Critical, ok, "OK", MessageAnswer::Ok },
        { MessageIcon::Information, MessageButtons::Ok, "", QMessageBox::Information, ok, "OK",
            MessageAnswer::Ok },
        { MessageIcon::Warning, MessageButtons::Ok, "1", QMessageBox::Warning, ok, "OK", MessageAnswer::Ok },
        { MessageIcon::Question, MessageButtons::YesNo, "6", QMessageBox::Question, yesNo, "Oui",
            MessageAnswer::Yes },
        { MessageIcon::Question, MessageButtons::YesNo, "7", QMessageBox::Question, yesNo, "Oui",
            MessageAnswer::No },
        { MessageIcon::Question, MessageButtons::YesNo, "", QMessageBox::Question, yesNo, "Oui",
            MessageAnswer::No },
        { MessageIcon::Question, MessageButtons::YesNoCancel, "6", QMessageBox::Question, yesNoCancel, "Oui",
            MessageAnswer::Yes },
        { MessageIcon::Question, MessageButtons::YesNoCancel, "7", QMessageBox::Question, yesNoCancel, "Oui",
            MessageAnswer::No },
        { MessageIcon::Question, MessageButtons::YesNoCancel, "2", QMessageBox::Question, yesNoCancel, "Oui",
            MessageAnswer::Cancel },
        { MessageIcon::Question, MessageButtons::YesNoCancel, "", QMessageBox::Question, yesNoCancel, "Oui",
            MessageAnswer::Cancel },
    };
    int n = 0;
    for (const auto &c : cases) {
        // Adds the case index to failure messages, since several cases share the same texts and
        // differ only in the button pressed.
        SCOPED_TRACE(n++);
        SeenBox seen;
        // Must come before messageBox, which returns only once the box has been answered.
        answerNextBox(seen, c.press);
        const MessageAnswer answer = platform.messageBox(MessageOwner::MainWindow,
            "Enregistrer les modifications ?", "Fichier modifi\xC3\xA9", c.icon, c.buttons);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen.icon, c.qtIcon);
        EXPECT_EQ(seen.buttons, c.shownButtons);
        EXPECT_EQ(seen.defaultButton, c.defaultButton);
        EXPECT_EQ(seen.title, QStringLiteral("Fichier modifié"));
        EXPECT_EQ(seen.text, QStringLiteral("Enregistrer les modifications ?"));
    }
}

TEST(QtPlatformMessages, LineBreaksAndPlainText)
{
    QWidget mainWindow;
    QtPlatform platform(&mainWindow);
    SeenBox seen;
    answerNextBox(seen, "1");
    // The CR LF pair has to become a single line feed. The tags must stay visible as typed, which
    // needs PlainText: with AutoText, Qt could take them for rich text.
    platform.messageBox(MessageOwner::MainWindow, "Chargement impossible\r\nStructure <b>de</b> fichier",
        "/tmp/a.tvg", MessageIcon::Error, MessageButtons::Ok);
    EXPECT_EQ(seen.text, QStringLiteral("Chargement impossible\nStructure <b>de</b> fichier"));
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.title, QStringLiteral("/tmp/a.tvg"));
}

TEST(QtPlatformMessages, Owners)
{
    QWidget mainWindow;
    QtPlatform platform(&mainWindow);
    // Returns the parent widget the box had while it was open. The pointer is compared by address
    // only.
    auto ask = [&](MessageOwner owner, QWidget *except = nullptr) {
        SeenBox seen;
        answerNextBox(seen, "1", except);
        platform.messageBox(owner, "x", "y", MessageIcon::Information, MessageButtons::Ok);
        EXPECT_TRUE(seen.shown);
        return seen.parent;
    };
    EXPECT_EQ(ask(MessageOwner::MainWindow), &mainWindow);
    EXPECT_EQ(ask(MessageOwner::None), nullptr);
    // No dialog open: the main window owns it.
    EXPECT_EQ(ask(MessageOwner::ActiveDialog), &mainWindow);

    // Declared after mainWindow and so destroyed before it; the child leaves its parent's list
    // before the parent deletes its children.
    QDialog open(&mainWindow);
    // show() returns at once, yet application modality still makes this the active modal widget,
    // so the test can go on and open a box above it.
    open.setWindowModality(Qt::ApplicationModal);
    open.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &open);
    // The open dialog is already modal, so it is passed as the exception to keep the queued look
    // for the message box.
    EXPECT_EQ(ask(MessageOwner::ActiveDialog, &open), &open);
    EXPECT_EQ(ask(MessageOwner::MainWindow, &open), &mainWindow);
    open.hide();
}

TEST(QtPlatformServices, MemAvailableFromMeminfo)
{
    const struct
    {
        const char *text;
        // An empty optional means that no usable figure was found, which is kept apart from a real
        // value of 0 bytes. A missing line, a word in place of the number and a unit other than kB
        // all give the empty one.
        std::optional<std::int64_t> bytes;
    } cases[] = {
        { "MemTotal:       16303212 kB\nMemFree:         1200000 kB\nMemAvailable:    8000000 kB\n",
            std::int64_t(8000000) * 1024 },
        { "MemAvailable: 0 kB\n", std::int64_t(0) },
        { "MemTotal: 100 kB\nMemFree: 50 kB\n", std::nullopt },
        { "MemAvailable: lots\n", std::nullopt },
        { "MemAvailable: 12 MB\n", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseMemAvailable(c.text), c.bytes) << c.text;

    // No main window is needed for the services, so these platforms are built with a null one.
    QtPlatform platform(nullptr);
    EXPECT_GT(platform.freeMemory(), 20000);
}

TEST(QtPlatformServices, DateWithDayOfWeekCountedFromSunday)
{
    QtPlatform platform(nullptr);
    const std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    const CalendarDate d = platform.today();
    // t was read before today(), so a change of day between the two would make the fields differ
    // without an error.
    if (d.day != local.tm_mday) // midnight passed in between
        GTEST_SKIP();
    // The C library counts years from 1900 and months from 0, hence the offsets. tm_wday is
    // already 0 for Sunday and needs none.
    EXPECT_EQ(d.year, local.tm_year + 1900);
    EXPECT_EQ(d.month, local.tm_mon + 1);
    EXPECT_EQ(d.dayOfWeek, local.tm_wday);
    const TimeOfDay now = platform.now();
    EXPECT_GE(now.hour, 0);
    EXPECT_LT(now.hour, 24);
    EXPECT_GE(now.minute, 0);
    EXPECT_LT(now.minute, 60);
}

TEST(QtPlatformServices, WaitCursorStaysBalanced)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    // Qt keeps override cursors as a stack. This entry lies under those of the platform, so one
    // pop too many would show up as its loss.
    QApplication::setOverrideCursor(Qt::IBeamCursor); // someone else's
    {
        QtPlatform platform(nullptr);
        platform.setWaitCursor(true);
        platform.setWaitCursor(true);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Two calls switched the cursor on, so the first "off" leaves the wait cursor in place and
        // the second one brings back the I-beam.
        platform.setWaitCursor(false);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        platform.setWaitCursor(false);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor);
        // An extra "off" does not take away a cursor it did not set.
        platform.setWaitCursor(false);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor);
        // One left on is taken back when the platform goes.
        platform.setWaitCursor(true);
    }
    // The block's end destroyed the platform with one wait cursor still on; the I-beam on top
    // shows that its destructor took back exactly that one.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    // Pops the test's own entry, so later tests in the same process start with an empty stack.
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Keeps the paths in call order, including empty optionals, so a test can tell "no file" from no
// call at all.
class RecordingLibrary : public OutsideLibrary
{
public:
    std::vector<std::optional<std::string>> calls;
    void cardFileInUse(const std::optional<std::string> &path) override { calls.push_back(path); }
};

TEST(QtPlatformServices, OutsideLibraryIsToldTheCardFile)
{
    // Declared before the platform, which is handed its address, so it is destroyed after it.
    RecordingLibrary library;
    QtPlatform platform(nullptr, &library);
    platform.notifyOutsideLibrary(std::nullopt);
    platform.notifyOutsideLibrary(std::string("/home/prof/brevets.tvg"));
    ASSERT_EQ(library.calls.size(), 2u);
    EXPECT_EQ(library.calls[0], std::nullopt);
    EXPECT_EQ(library.calls[1], std::optional<std::string>("/home/prof/brevets.tvg"));

    // Without a library of its own the call does nothing.
    platform.setOutsideLibrary(nullptr);
    platform.notifyOutsideLibrary(std::string("/x.tvg"));
    // Still 2: once the library was set to null, the third notification did not reach the earlier
    // one.
    EXPECT_EQ(library.calls.size(), 2u);
}

// ---------------------------------------------------------------- input dialog

void typeInto(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        // The event carries its character as text with key code 0, which is enough for a line edit
        // to insert it. Going through key events matters: setText would bypass a validator, and
        // the digit filter would not be tested.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        // sendEvent delivers at once, so the text is up to date when the loop ends.
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

struct SeenInput
{
    bool shown = false;
    QString title;
    QString prompt;
    QString accessibleName;
    int maxLength = 0;
    // Taken before the button is pressed, so the field's own filtering is checked apart from the
    // value the call returns.
    QString finalText;
    QWidget *parent = nullptr;
};

void answerInput(SeenInput &seen, const QString &typed, const QString &pressId)
{
    // Runs while inputText is waiting. The strings are copied, but seen is a reference and must
    // live until that call returns.
    onNextModal([&seen, typed, pressId](QWidget *w) {
        seen.shown = true;
        seen.title = w->windowTitle();
        seen.parent = w->parentWidget();
        auto *prompt = w->findChild<QLabel *>(QStringLiteral("100"));
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("101"));
        // Button "1" accepts and "2" cancels, the same ids as in the message boxes.
        auto *press = w->findChild<QPushButton *>(pressId);
        ASSERT_NE(prompt, nullptr);
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(press, nullptr);
        seen.prompt = prompt->text();
        seen.accessibleName = edit->accessibleName();
        seen.maxLength = edit->maxLength();
        // The first accepted character replaces the selected initial text. If no key is accepted,
        // the selection and the text stay as they were.
        edit->selectAll();
        typeInto(edit, typed);
        seen.finalText = edit->text();
        press->click();
    });
}

TEST(QtPlatformInput, TypedTextLimitedAndFiltered)
{
    QWidget mainWindow;
    QtPlatform platform(&mainWindow);
    const struct
    {
        // 0 means no limit. With 4 and digits only, "1a2-3 45" keeps 1, 2, 3 and 4; the letter,
        // dash and space are refused by the filter and the 5 by the length.
        int maxLength;
        bool digitsOnly;
        QString typed;
        QString kept;
    } cases[] = {
        { 0, false, "Dupont \u00E9l\u00E8ve", "Dupont \u00E9l\u00E8ve" }, { 5, false, "abcdefgh", "abcde" },
        { 4, true, "1a2-3 45", "1234" }, { 0, true, "x", "99" }, // a refused key leaves the text as it was
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        SeenInput seen;
        answerInput(seen, c.typed, QStringLiteral("1"));
        InputRequest request;
        request.caption = "Atteindre";
        request.prompt = "Num\xC3\xA9ro :";
        // Shows up as the result when the one typed key is refused: "x" with digitsOnly leaves
        // "99".
        request.initialText = "99";
        request.maxLength = c.maxLength;
        request.digitsOnly = c.digitsOnly;
        const auto answer = platform.inputText(request);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, QStringLiteral("Atteindre"));
        EXPECT_EQ(seen.prompt, QStringLiteral("Numéro :"));
        // The field takes its accessible name from the prompt, so screen readers announce what to
        // enter.
        EXPECT_EQ(seen.accessibleName, QStringLiteral("Numéro :"));
        EXPECT_EQ(seen.parent, &mainWindow);
        EXPECT_EQ(seen.finalText, c.kept);
        ASSERT_TRUE(answer.has_value());
        // toStdString gives UTF-8, so this also checks the encoding of the returned accents.
        EXPECT_EQ(*answer, c.kept.toStdString());
        // With a limit of 0 the field keeps some maximum of its own, so there is no value to
        // compare.
        if (c.maxLength > 0) {
            EXPECT_EQ(seen.maxLength, c.maxLength);
        }
    }
}

TEST(QtPlatformInput, CancelAnswersNothing)
{
    QtPlatform platform(nullptr);
    SeenInput seen;
    // Types before cancelling, so the empty answer shows that entered text is dropped.
    answerInput(seen, "123", QStringLiteral("2"));
    InputRequest request;
    request.caption = "Atteindre";
    EXPECT_EQ(platform.inputText(request), std::nullopt);
    EXPECT_TRUE(seen.shown);
    // The request sets no prompt, and the field then falls back to this fixed accessible name.
    EXPECT_EQ(seen.accessibleName, QStringLiteral("Saisie"));
}

// ---------------------------------------------------------------- file dialogs

class QtPlatformFiles : public ::testing::Test
{
protected:
    // Builds a new folder per test, as the framework creates a fixture object for each one. A
    // fatal failure here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Two names should pass a TVG filter, one in each case. "c.txt" has another extension,
        // "d.tvgx" merely begins with the right one, and the subfolder must not count as a file.
        for (const char *name : { "a.tvg", "B.TVG", "c.txt", "d.tvgx" }) {
            QFile f(folder().filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(folder().mkdir(QStringLiteral("sub")));
    }

    QDir folder() const { return QDir(dir_.path()); }
    std::string pathOf(const QString &name) const
    {
        // The platform exchanges paths as bytes in the file system's encoding, so expected paths
        // are encoded the same way.
        return QFile::encodeName(folder().filePath(name)).toStdString();
    }

    // Deletes the folder with its contents when the fixture is destroyed.
    QTemporaryDir dir_;
};

struct SeenFileDialog
{
    bool shown = false;
    QString title;
    QStringList filters;
    QString startFolder;
    QString initialName;
    QString defaultSuffix;
    QStringList listed; // files shown and selectable
    bool stayedOpenOnMissing = false;
    bool askedOverwrite = false;
};

QStringList listedFiles(QFileDialog *dialog)
{
    // The dialog has such a model among its children when Qt draws it itself; without one, the
    // list is simply empty.
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!model)
        return {};
    QStringList names;
    const QModelIndex root = model->index(dialog->directory().absolutePath());
    for (int i = 0; i < model->rowCount(root); ++i) {
        const QModelIndex index = model->index(i, 0, root);
        // A filter may hide other files or merely gray them. Testing the enabled flag treats both
        // alike, so "c.txt" is left out either way.
        if (!model->isDir(index) && (model->flags(index) & Qt::ItemIsEnabled))
            names << model->fileName(index);
    }
    // The sort is case-sensitive, so "B.TVG" comes before "a.tvg"; the expected lists rely on
    // this.
    names.sort();
    return names;
}

// Looks at the file dialog, then types each name in turn and presses the accept button;
// an empty list cancels.
void driveFileDialog(SeenFileDialog &seen, const QStringList &names, bool refuseOverwrite = false)
{
    onNextModal([&seen, names, refuseOverwrite](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
        seen.shown = true;
        seen.title = dialog->windowTitle();
        seen.filters = dialog->nameFilters();
        seen.startFolder = dialog->directory().absolutePath();
        seen.defaultSuffix = dialog->defaultSuffix();
        // This name and "buttonBox" are those Qt gives to the parts of its own file dialog.
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_NE(nameEdit, nullptr);
        ASSERT_NE(buttons, nullptr);
        seen.initialName = nameEdit->text();
        const QStringList expected = { "B.TVG", "a.tvg" };
        // The model reads the folder in the background, so its list can be empty at first. On a
        // timeout the look goes on, and the caller's comparison of seen.listed shows what was
        // missing.
        waitFor([&] { return listedFiles(dialog) == expected; });
        seen.listed = listedFiles(dialog);

        QAbstractButton *accept
            = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                              : QDialogButtonBox::Open);
        ASSERT_NE(accept, nullptr);
        for (const QString &name : names) {
            // An accepted name closes the dialog, and the names left over are then skipped.
            if (!dialog->isVisible())
                break;
            // Typing goes to the focused name field, as the user's keys would.
            dialog->activateWindow();
            nameEdit->setFocus();
            ASSERT_TRUE(waitFor([&] { return nameEdit->hasFocus(); }));
            nameEdit->selectAll();
            typeInto(nameEdit, name);
            // Decides the branch before the button is pressed: a missing file when opening, an
            // existing one when saving, or a name that can be accepted directly.
            const bool exists = QFileInfo::exists(dialog->directory().filePath(name));
            if (dialog->acceptMode() == QFileDialog::AcceptOpen && !exists) {
                // A missing file cannot be chosen: the button stays gray, the dialog open.
                accept->click();
                seen.stayedOpenOnMissing = !accept->isEnabled() && dialog->isVisible();
            } else if (dialog->acceptMode() == QFileDialog::AcceptSave && exists) {
                // Queued before the click, because the overwrite question opens inside it and
                // holds it up. The file dialog is still modal and is therefore passed as the
                // exception.
                onNextModal(
                    [&seen, refuseOverwrite](QWidget *box) {
                        auto *question = qobject_cast<QMessageBox *>(box);
                        ASSERT_NE(question, nullptr);
                        seen.askedOverwrite = true;
                        // After No the file dialog stays open and the loop can type its next name;
                        // after Yes it closes with this one.
                        question->button(refuseOverwrite ? QMessageBox::No : QMessageBox::Yes)->click();
                    },
                    dialog);
                accept->click();
            } else {
                accept->click();
            }
        }
        // Reached with the dialog open when the list is empty or no name was accepted. Without the
        // reject, the platform call would keep waiting.
        if (dialog->isVisible())
            dialog->reject();
    });
}

TEST_F(QtPlatformFiles, OpenListsTheExtensionInEitherCaseAndAnswersTheFullPath)
{
    QWidget mainWindow;
    QtPlatform platform(&mainWindow);
    // No such file exists, yet its folder and name still set up the dialog.
    std::string path = pathOf("Nouveau.tvg");
    SeenFileDialog seen;
    // The first name is missing and must leave the dialog open; the second is then accepted, so
    // one run covers both.
    driveFileDialog(seen, { "zzz.tvg", "B.TVG" });
    ASSERT_TRUE(platform.chooseFileToOpen(path, "TVG"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral("Ouvrir"));
    EXPECT_EQ(seen.filters, QStringList({ "Fichiers TVG (*.TVG)" }));
    EXPECT_EQ(seen.startFolder, folder().absolutePath());
    EXPECT_EQ(seen.initialName, QStringLiteral("Nouveau.tvg"));
    EXPECT_EQ(seen.listed, QStringList({ "B.TVG", "a.tvg" }));
    EXPECT_TRUE(seen.stayedOpenOnMissing);
    EXPECT_EQ(path, pathOf("B.TVG"));
}

TEST_F(QtPlatformFiles, CancelLeavesThePath)
{
    QtPlatform platform(nullptr);
    // Starts from a real file, so a path changed by either cancelled dialog would show in the last
    // comparison.
    std::string path = pathOf("a.tvg");
    SeenFileDialog open;
    driveFileDialog(open, {});
    EXPECT_FALSE(platform.chooseFileToOpen(path, "TVG"));
    SeenFileDialog save;
    driveFileDialog(save, {});
    EXPECT_FALSE(platform.chooseFileToSave(path, "TVG"));
    EXPECT_TRUE(open.shown);
    EXPECT_TRUE(save.shown);
    EXPECT_EQ(path, pathOf("a.tvg"));
}

TEST_F(QtPlatformFiles, SaveAsksBeforeOverwritingAndAddsNoExtension)
{
    QtPlatform platform(nullptr);
    std::string path = pathOf("a.tvg");
    SeenFileDialog seen;
    // Refusing to overwrite "a.tvg" leads on to "nouveau", which is free and needs no question.
    // The result must be that bare name, with no ".TVG" added.
    driveFileDialog(seen, { "a.tvg", "nouveau" }, true);
    ASSERT_TRUE(platform.chooseFileToSave(path, "TVG"));
    EXPECT_EQ(seen.title, QStringLiteral("Enregistrer sous"));
    EXPECT_EQ(seen.filters, QStringList({ "Fichiers TVG (*.TVG)" }));
    EXPECT_EQ(seen.initialName, QStringLiteral("a.tvg"));
    EXPECT_TRUE(seen.defaultSuffix.isEmpty());
    EXPECT_TRUE(seen.askedOverwrite);
    EXPECT_EQ(path, pathOf("nouveau"));

    SeenFileDialog replace;
    // Continues from the path chosen above and now agrees to overwrite, which must return the
    // existing name unchanged.
    driveFileDialog(replace, { "B.TVG" }, false);
    ASSERT_TRUE(platform.chooseFileToSave(path, "TVG"));
    EXPECT_TRUE(replace.askedOverwrite);
    EXPECT_EQ(path, pathOf("B.TVG"));
}

TEST_F(QtPlatformFiles, PatternAsInitialNameOnlyGivesTheFolder)
{
    QtPlatform platform(nullptr);
    // A pattern is not a file name: the folder part is used and the name field must start empty,
    // while a plain name such as "Nouveau.tvg" is shown.
    std::string path = pathOf("*.TVG");
    SeenFileDialog pattern;
    driveFileDialog(pattern, {});
    EXPECT_FALSE(platform.chooseFileToOpen(path, "TVG"));
    EXPECT_EQ(pattern.startFolder, folder().absolutePath());
    EXPECT_TRUE(pattern.initialName.isEmpty());
}

} // namespace
} // namespace tav
