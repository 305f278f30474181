/*
 * Provides the program's platform services through Qt and a few system calls: message boxes, input
 * and file dialogs, a progress window, the wait cursor, the clock and the free memory. Texts are
 * converted between UTF-8 and QString here, and paths use the system's file name encoding, so
 * callers handle only standard strings. The dialogs run modally inside the call and return plain
 * values, while the progress window is handed out as a handle that the caller owns. QtPlatform
 * keeps the main window as the usual parent, the outside library to notify, and a count of the
 * wait cursors it has set.
 */
#include "app/qt_platform.h"
#include "app/french_file_dialog.h"

#include "app/progress_dialog.h"
#include "ui/dialog_widgets.h"
#include "ui/text_convert.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTime>
#include <QTranslator>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

#include <unistd.h>

namespace tav {
namespace {

// Exclamation and Warning share one Qt icon; NoIcon is left for a value outside the enumeration.
QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

// Adds a standard button with its French text; the object name is the button's usual
// dialog id (1 OK, 2 Annuler, 6 Oui, 7 Non).
QAbstractButton *addButton(
    QMessageBox &box, QMessageBox::StandardButton which, const char *text, const char *id)
{
    // Added as a standard button so that messageBox can recognise it by its code afterwards; the
    // French text replaces only the label.
    box.addButton(which);
    QAbstractButton *b = box.button(which);
    b->setText(QString::fromUtf8(text));
    b->setObjectName(QString::fromLatin1(id));
    return b;
}

// Keeps the progress window alive only as long as the logic holds it, and survives the
// window being destroyed first (with its owner, at the end of the program).
class ProgressHandle : public ProgressWindow
{
public:
    explicit ProgressHandle(ProgressDialog *dialog)
        : dialog_(dialog)
    { }
    // The pointer is null once Qt has deleted the dialog with its parent, and deleting null does
    // nothing, so the dialog is not freed twice.
    ~ProgressHandle() override { delete dialog_.data(); }
    void setText(const std::string &text) override
    {
        if (dialog_)
            dialog_->setText(text);
    }
    void drawBar(int steps) override
    {
        if (dialog_)
            dialog_->drawBar(steps);
    }

private:
    QPointer<ProgressDialog> dialog_;
};

// The simple input dialog: a prompt (100), an edit (101), OK (1) and Annuler (2).
class InputDialog : public QDialog
{
public:
    InputDialog(QWidget *parent, const InputRequest &request)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("InputDialog"));
        setWindowTitle(utf8ToQString(request.caption));
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);

        auto *prompt = new QLabel(utf8ToQString(request.prompt), this);
        prompt->setObjectName(QStringLiteral("100"));
        edit_ = new QLineEdit(this);
        edit_->setObjectName(QStringLiteral("101"));
        // Zero or a negative length leaves the edit's default limit. The limit is set before the
        // initial text, which is therefore cut to it as well.
        if (request.maxLength > 0)
            edit_->setMaxLength(request.maxLength);
        if (request.digitsOnly) {
            // The pattern also matches an empty text, so OK remains possible with nothing typed.
            auto *digits
                = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_);
            edit_->setValidator(digits);
        }
        edit_->setText(utf8ToQString(request.initialText));
        edit_->selectAll();
        prompt->setBuddy(edit_);
        const QString name = prompt->text().trimmed();
        // Screen readers get the prompt as the name of the edit; a blank prompt is replaced by a
        // fixed word so that the field is not nameless.
        edit_->setAccessibleName(name.isEmpty() ? QStringLiteral("Saisie") : name);

        QPushButton *ok = nullptr;
        QDialogButtonBox *buttons = makeOkCancel(this, &ok);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(prompt);
        layout->addWidget(edit_);
        layout->addWidget(buttons);
        edit_->setFocus();
    }

    QString text() const { return edit_->text(); }

private:
    QLineEdit *edit_ = nullptr;
};

} // namespace

// The argument replaces both markers: "tvg" gives "Fichiers tvg (*.tvg)".
QString fileDialogFilter(const std::string &extension)
{
    const QString ext = utf8ToQString(extension);
    return QStringLiteral("Fichiers %1 (*.%1)").arg(ext);
}

QString messageBoxText(const std::string &text)
{
    QString s = utf8ToQString(text);
    // Pairs must go first; replacing single "\r" first would turn each "\r\n" into two line
    // breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Returns the amount in bytes: "MemAvailable: 2048 kB" gives 2048 * 1024 = 2097152. A missing
// line, a negative or unreadable number, or an unknown unit gives nullopt, which sends freeMemory
// to its fallback.
std::optional<std::int64_t> parseMemAvailable(std::string_view meminfo)
{
    std::istringstream in { std::string(meminfo) };
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        long long value = 0;
        std::string unit;
        if (!(fields >> key) || key != "MemAvailable:")
            continue;
        if (!(fields >> value) || value < 0)
            return std::nullopt;
        fields >> unit;
        // A number without a unit is taken as bytes.
        if (unit.empty())
            return static_cast<std::int64_t>(value);
        if (unit == "kB")
            return static_cast<std::int64_t>(value) * 1024;
        return std::nullopt;
    }
    return std::nullopt;
}

// The default locale is set even when the translation cannot be loaded; the result tells only
// whether Qt's own texts were installed.
bool installQtFrenchTranslation(QCoreApplication &app)
{
    // Qt's locale is French: numbers, sizes, dates and file types read in French.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The application object owns the translator, which must live as long as its texts are in use.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QtPlatform::QtPlatform(QWidget *mainWindow, OutsideLibrary *outsideLibrary)
    : mainWindow_(mainWindow)
    , outsideLibrary_(outsideLibrary ? outsideLibrary : &defaultLibrary_)
{ }

QtPlatform::~QtPlatform()
{
    // Override cursors form a stack shared by the whole application, so those still set here would
    // outlive this object. Each call lowers the count, which ends the loop.
    while (waitCursorDepth_ > 0)
        setWaitCursor(false);
}

// Null selects the built-in library, as in the constructor, so the pointer is never null and
// notifyOutsideLibrary can use it without a test.
void QtPlatform::setOutsideLibrary(OutsideLibrary *library)
{
    outsideLibrary_ = library ? library : &defaultLibrary_;
}

QWidget *QtPlatform::ownerWidget(MessageOwner owner) const
{
    switch (owner) {
    case MessageOwner::MainWindow:
        return mainWindow_.data();
    case MessageOwner::ActiveDialog:
        // A box opened over a modal dialog must belong to that dialog to stay above it; with no
        // such dialog the main window is used.
        if (QWidget *modal = QApplication::activeModalWidget())
            return modal;
        return mainWindow_.data();
    case MessageOwner::None:
        return nullptr;
    }
    return nullptr;
}

MessageAnswer QtPlatform::messageBox(MessageOwner owner, const std::string &text, const std::string &caption,
    MessageIcon icon, MessageButtons buttons)
{
    QMessageBox box(ownerWidget(owner));
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(utf8ToQString(caption));
    box.setIcon(qtIcon(icon));
    // Texts name files and cards: they are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(messageBoxText(text));

    QAbstractButton *first = nullptr;
    switch (buttons) {
    case MessageButtons::Ok:
        first = addButton(box, QMessageBox::Ok, "OK", "1");
        break;
    case MessageButtons::YesNo:
        first = addButton(box, QMessageBox::Yes, "Oui", "6");
        addButton(box, QMessageBox::No, "Non", "7");
        break;
    case MessageButtons::YesNoCancel:
        first = addButton(box, QMessageBox::Yes, "Oui", "6");
        addButton(box, QMessageBox::No, "Non", "7");
        addButton(box, QMessageBox::Cancel, "Annuler", "2");
        break;
    }
    // The first button, OK or Oui, is the one the Enter key chooses.
    box.setDefaultButton(qobject_cast<QPushButton *>(first));
    box.exec();

    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        break;
    }
    // Closed without a button: the answer that confirms nothing.
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    }
    return MessageAnswer::Cancel;
}

void QtPlatform::beep()
{
    QApplication::beep();
}

// Prefers the kernel's estimate of available memory, which includes caches it can reclaim; the
// fallback counts only the pages that are free now. The result is in bytes, or 0 when neither
// source answers.
std::int64_t QtPlatform::freeMemory()
{
    std::ifstream in("/proc/meminfo");
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        if (auto bytes = parseMemAvailable(text.str()))
            return *bytes;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 when it cannot tell.
    if (pages < 0 || pageSize < 0)
        return 0;
    // Both factors are widened before the multiplication, which could overflow where long has 32
    // bits.
    return static_cast<std::int64_t>(pages) * static_cast<std::int64_t>(pageSize);
}

CalendarDate QtPlatform::today()
{
    const QDate d = QDate::currentDate();
    // The remainder turns Sunday's 7 into 0 and leaves Monday to Saturday at 1 to 6.
    return { d.year(), d.month(), d.day(), d.dayOfWeek() % 7 }; // Qt counts Sunday as 7
}

TimeOfDay QtPlatform::now()
{
    const QTime t = QTime::currentTime();
    return { t.hour(), t.minute() };
}

bool QtPlatform::chooseFileToOpen(std::string &path, const std::string &extension)
{
    return chooseFile(path, extension, false);
}

bool QtPlatform::chooseFileToSave(std::string &path, const std::string &extension)
{
    return chooseFile(path, extension, true);
}

// `path` carries the proposed name in and the chosen one out; it is written only on success, so
// after a cancelled dialog the caller still has its old value.
bool QtPlatform::chooseFile(std::string &path, const std::string &extension, bool save)
{
    QFileDialog dialog(
        mainWindow_.data(), save ? QStringLiteral("Enregistrer sous") : QStringLiteral("Ouvrir"));
    dialog.setObjectName(save ? QStringLiteral("SaveFileDialog") : QStringLiteral("OpenFileDialog"));
    // Qt's own dialog behaves the same on every system, and tests can drive it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening requires an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(fileDialogFilter(extension));
    // The extension matches in either letter case ("a.tvg" as well as "A.TVG").
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // With no default suffix, a name typed without an extension comes back without one.
    dialog.setDefaultSuffix(QString());
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Dossier :"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nom de fichier :"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Type de fichier :"));
    dialog.setLabelText(QFileDialog::Accept, save ? QStringLiteral("Enregistrer") : QStringLiteral("Ouvrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    frenchFileDialog(dialog);

    // The initial name: its folder is where the dialog starts; a pattern is not a name.
    const QFileInfo initial(QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))));
    QDir folder = path.empty() ? QDir::current() : initial.absoluteDir();
    if (!folder.exists())
        folder = QDir::current();
    dialog.setDirectory(folder.absolutePath());
    const QString name = path.empty() ? QString() : initial.fileName();
    if (!name.isEmpty() && !name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        dialog.selectFile(name);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    // encodeName reverses the decodeName applied to the initial path, so the caller gets bytes
    // that the system's file functions accept.
    const QByteArray bytes = QFile::encodeName(QDir::cleanPath(chosen.first()));
    path.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

std::unique_ptr<ProgressWindow> QtPlatform::openProgressWindow(const std::string &caption)
{
    // The dialog has two possible ends, its Qt parent and the handle; the handle's guarded pointer
    // lets either come first.
    return std::make_unique<ProgressHandle>(new ProgressDialog(mainWindow_.data(), utf8ToQString(caption)));
}

void QtPlatform::setWaitCursor(bool on)
{
    // Each call with true pushes one more cursor and needs its own call with false. A surplus
    // false is ignored, as it would otherwise remove a cursor set elsewhere in the application.
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++waitCursorDepth_;
    } else if (waitCursorDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --waitCursorDepth_;
    }
}

std::optional<std::string> QtPlatform::inputText(const InputRequest &request)
{
    // A modal dialog that is already open becomes the parent, so that the input appears above it.
    QWidget *parent = QApplication::activeModalWidget();
    InputDialog dialog(parent ? parent : mainWindow_.data(), request);
    // Cancelling gives nullopt, which differs from the empty string returned when OK is pressed on
    // an empty field.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return qStringToUtf8(dialog.text());
}

// nullopt is passed on as it is; the library decides what the absence of a path means.
void QtPlatform::notifyOutsideLibrary(const std::optional<std::string> &cardFilePath)
{
    outsideLibrary_->cardFileInUse(cardFilePath);
}

} // namespace tav
