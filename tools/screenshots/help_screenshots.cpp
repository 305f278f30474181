// Makes the pictures of the help document and of the README from a demo folder: the main
// window on demo.tvg, each menu, and every dialog and window that a menu command or a
// button opens, as the user sees them. A command that opens nothing yet makes no picture.
//
// Usage: tavorne-screenshots DEMO_FOLDER OUTPUT_FOLDER
// The demo folder is changed by the commands run (a class is opened, a student prepares a
// brevet): give it a copy.
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/qt_platform.h"
#include "app/start_file.h"
#include "print/ui/print_service_dialogs.h"
#include "session/workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <set>

namespace tav {
namespace {

// What to do with the next modal window that opens: save its picture under `name` (none:
// no picture), then act on it; without an action it is cancelled.
struct Step
{
    QString name;
    std::function<void(QWidget *)> act;
};

class Shooter
{
public:
    Shooter(MainWindow &window, const QString &folder)
        : window_(window)
        , folder_(folder)
    { }

    void save(QWidget *widget, const QString &name)
    {
        settle();
        const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
        if (withCaption(widget).save(path))
            std::printf("%s\n", qPrintable(path));
        else
            std::fprintf(stderr, "not written: %s\n", qPrintable(path));
    }

    // A dialog or window as it looks on a desktop: its caption in a bar above it (the main
    // window is shown without, its caption names a temporary folder).
    QPixmap withCaption(QWidget *widget) const
    {
        const QPixmap inside = widget->grab();
        if (widget == &window_ || widget->windowTitle().isEmpty())
            return inside;
        QFont font = widget->font();
        font.setBold(true);
        const int bar = QFontMetrics(font).height() + 8;
        QPixmap framed(inside.width() + 2, inside.height() + bar + 1);
        framed.fill(QColor(0x20, 0x30, 0x80));
        QPainter painter(&framed);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(
            QRect(8, 0, framed.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, widget->windowTitle());
        painter.drawPixmap(1, bar, inside);
        return framed;
    }

    // The main window with `menu` open below its title in the menu bar.
    void saveMenu(QMenu *menu, const QString &name)
    {
        QAction *title = menu->menuAction();
        const QRect at = window_.menuBar()->actionGeometry(title);
        const QPoint below = window_.menuBar()->mapTo(&window_, at.bottomLeft());
        menu->popup(window_.mapToGlobal(below));
        settle();
        QPixmap picture = window_.grab();
        const QPixmap items = menu->grab();
        QPainter painter(&picture);
        painter.drawPixmap(below, items);
        painter.end();
        menu->hide();
        // Only the menu bar's start and the open menu, with a margin.
        picture = picture.copy(0, 0, below.x() + items.width() + 12, below.y() + items.height() + 12);
        const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
        if (picture.save(path))
            std::printf("%s\n", qPrintable(path));
    }

    // Runs command `id` as the user's choice would; each modal window it opens is handled
    // by the next step. Windows left open on the screen are pictured as `windowName`
    // and closed.
    void run(int id, std::deque<Step> steps, const QString &windowName = {})
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        std::set<QWidget *> known(before.begin(), before.end());
        std::set<QWidget *> handled;
        std::map<QWidget *, int> stayed;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // The window shown while a job prints closes itself when the job ends; it is no
            // choice of the user's, and cancelling it would cancel the printout.
            if (qobject_cast<AbortDialog *>(modal))
                return;
            if (handled.count(modal)) {
                // A window that stays after its step (an answer it refused) is cancelled.
                if (++stayed[modal] == 150) {
                    std::fprintf(
                        stderr, "window left open, cancelled: %s\n", qPrintable(modal->windowTitle()));
                    cancel(modal);
                }
                return;
            }
            handled.insert(modal);
            Step step;
            if (!steps.empty()) {
                step = steps.front();
                steps.pop_front();
            }
            if (!step.name.isEmpty())
                save(modal, step.name);
            if (step.act)
                step.act(modal);
            else
                cancel(modal);
        });
        poll.start();
        window_.dispatch(id);
        poll.stop();

        for (QWidget *w : QApplication::topLevelWidgets())
            if (!known.count(w) && w->isVisible() && !qobject_cast<QMenu *>(w)) {
                if (!windowName.isEmpty())
                    save(w, windowName);
                w->close();
            }
    }

    static void cancel(QWidget *modal)
    {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            QAbstractButton *button = box->escapeButton() ? box->escapeButton() : box->defaultButton();
            if (button) {
                button->click();
                return;
            }
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    // Presses OK (the button with id 1, or the accepting button of the dialog's button box).
    static void ok(QWidget *modal)
    {
        if (auto *b = modal->findChild<QAbstractButton *>(QStringLiteral("1"))) {
            b->click();
            return;
        }
        if (auto *box = modal->findChild<QDialogButtonBox *>())
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                    b->click();
                    return;
                }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->accept();
    }

    // A file dialog answered with `name` in its folder.
    static std::function<void(QWidget *)> chooseFile(const QString &name)
    {
        return [name](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog) {
                cancel(modal);
                return;
            }
            // Typed as a user would, then "Ouvrir" (the file dialog's own accept).
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(QDir(dialog->directory()).absoluteFilePath(name));
            else
                dialog->selectFile(QDir(dialog->directory()).absoluteFilePath(name));
            static_cast<QDialog *>(dialog)->accept();
        };
    }

    // The windows a print command opens, `name`.pdf the printout: a print dialog prints to
    // that PDF file, a file dialog is given its name; any other dialog (options, the
    // program's own print dialogs) is pictured as "dialogue-`name`" (then "-2", "-3") and
    // accepted when the system has no printer, so that the printout goes to a file, never
    // to paper; otherwise it is cancelled.
    std::deque<Step> printSteps(const QString &name)
    {
        std::deque<Step> steps;
        for (int i = 1; i <= 3; ++i) {
            const QString picture
                = QStringLiteral("dialogue-") + name + (i == 1 ? QString() : QStringLiteral("-%1").arg(i));
            steps.push_back(Step {
                {}, [this, name, picture](QWidget *modal) {
                    const QString pdf = QDir(folder_).filePath(name + QStringLiteral(".pdf"));
                    if (auto *dialog = qobject_cast<QPrintDialog *>(modal); dialog && dialog->printer()) {
                        save(modal, picture);
                        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                        dialog->printer()->setOutputFileName(pdf);
                        dialog->accept();
                    } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
                        // The samples of a fresh run replace those of an earlier one; the
                        // dialog is accepted from the event loop, so that nothing it opens
                        // runs inside this step.
                        files->setOption(QFileDialog::DontConfirmOverwrite);
                        if (auto *edit = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                            edit->setText(pdf);
                        else
                            files->selectFile(pdf);
                        QMetaObject::invokeMethod(files, &QDialog::accept, Qt::QueuedConnection);
                    } else if (qobject_cast<QMessageBox *>(modal)) {
                        save(modal, picture);
                        cancel(modal);
                    } else {
                        save(modal, picture);
                        if (QPrinterInfo::availablePrinterNames().isEmpty())
                            ok(modal);
                        else
                            cancel(modal);
                    }
                } });
        }
        return steps;
    }

    void settle()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

private:
    MainWindow &window_;
    QString folder_;
};

// The title search for a word: `word` typed in "Mot dans un titre".
std::function<void(QWidget *)> searchTitleWord(const QString &word, Shooter &shooter, const QString &name)
{
    return [word, &shooter, name](QWidget *modal) {
        if (auto *radio = modal->findChild<QRadioButton *>(QStringLiteral("104")))
            radio->click();
        if (auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("101")))
            edit->setText(word);
        shooter.save(modal, name);
        Shooter::ok(modal);
    };
}

} // namespace
} // namespace tav

int main(int argc, char **argv)
{
    using namespace tav;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavorne"));
    installQtFrenchTranslation(app);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: tavorne-screenshots DEMO_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QDir(args.at(2)).absolutePath();
    QDir().mkpath(out);
    if (!QDir::setCurrent(args.at(1)) || !QFileInfo::exists(QStringLiteral("demo.tvg"))) {
        std::fprintf(stderr, "no demo.tvg in %s\n", qPrintable(args.at(1)));
        return 2;
    }

    MainWindow window;
    window.setGeometry(0, 0, 1024, 700);
    window.show();
    openCardFileArgument(window, QStringLiteral("demo.tvg"));
    Shooter shot(window, out);
    using Steps = std::deque<Step>;
    auto picture = [](const QString &name) { return Steps { Step { name, {} } }; };

    shot.save(&window, QStringLiteral("fenetre-principale"));
    const QStringList menuNames
        = { "fichier", "edition", "saisie", "recherche", "groupe", "noms", "graphiques", "banques", "doc" };
    const QList<QAction *> menus = window.menuBar()->actions();
    for (qsizetype i = 0; i < menus.size() && i < menuNames.size(); ++i)
        if (QMenu *menu = menus.at(i)->menu())
            shot.saveMenu(menu, QStringLiteral("menu-") + menuNames.at(i));

    // Fichier
    shot.run(cmd::Open, picture(QStringLiteral("dialogue-ouvrir")));
    shot.run(cmd::SaveAs, picture(QStringLiteral("dialogue-enregistrer-sous")));
    shot.run(cmd::PrinterSetup, picture(QStringLiteral("dialogue-imprimante")));
    shot.run(cmd::PrintComplete, shot.printSteps(QStringLiteral("impression-complete")));
    shot.run(cmd::PrintPartial, shot.printSteps(QStringLiteral("impression-partielle")));
    shot.run(cmd::PrintQuarters, shot.printSteps(QStringLiteral("impression-quarts")));
    shot.run(cmd::PrintLabels, shot.printSteps(QStringLiteral("impression-etiquettes")));

    // Edition and Saisie, in data-entry mode
    window.dispatch(cmd::DataEntryMode);
    shot.save(&window, QStringLiteral("mode-saisie"));
    if (menus.size() > 2 && menus.at(2)->menu()) // its commands are enabled in data-entry mode
        shot.saveMenu(menus.at(2)->menu(), QStringLiteral("menu-saisie"));
    shot.run(cmd::Goto, picture(QStringLiteral("dialogue-atteindre")));
    shot.run(cmd::DeleteCard, picture(QStringLiteral("dialogue-supprimer")));
    shot.run(cmd::DuplicateCard, picture(QStringLiteral("dialogue-dupliquer")));
    shot.run(
        301, picture(QStringLiteral("dialogue-offreurs-fiche")), QStringLiteral("fenetre-offreurs-fiche"));
    shot.run(cmd::LinkOfferers, picture(QStringLiteral("dialogue-liaison-offreurs")));
    shot.run(cmd::LinkedOfferers, picture(QStringLiteral("dialogue-offreurs-lies")));
    shot.run(cmd::Classification, picture(QStringLiteral("dialogue-classification")));
    shot.run(cmd::SortCards, picture(QStringLiteral("dialogue-classement")));
    shot.run(
        801, picture(QStringLiteral("dialogue-banque-offreurs")), QStringLiteral("fenetre-banque-offreurs"));
    shot.run(cmd::ClassificationBank, picture(QStringLiteral("dialogue-banque-classification")));
    window.dispatch(cmd::DataEntryMode);
    shot.run(cmd::BanksConfiguration, picture(QStringLiteral("dialogue-configuration-banques")));
    shot.run(cmd::Complement, picture(QStringLiteral("dialogue-complement")));

    // Noms: the class CM2, its first student prepares the brevet of the current card
    shot.run(cmd::OpenClass,
        { Step {
            QStringLiteral("dialogue-ouvrir-classe"), Shooter::chooseFile(QStringLiteral("CM2.TCL")) } });
    shot.run(cmd::Student, picture(QStringLiteral("dialogue-eleve")));
    shot.run(cmd::Prepared, {});
    shot.run(cmd::StudentHistory, picture(QStringLiteral("dialogue-historique-eleve")));
    shot.run(cmd::BrevetCount, picture(QStringLiteral("dialogue-nombre-brevets")));

    // Graphiques of the whole file, the student and the class
    shot.run(cmd::ChartFile, picture(QStringLiteral("dialogue-composition-fonds")),
        QStringLiteral("graphique-fonds"));
    shot.run(cmd::ChartStudent, picture(QStringLiteral("dialogue-graphique-eleve")),
        QStringLiteral("graphique-eleve"));
    shot.run(cmd::ChartClass, picture(QStringLiteral("dialogue-graphique-classe")),
        QStringLiteral("graphique-classe"));

    // Recherche: the other searches pictured and cancelled, then a title word kept
    shot.run(cmd::SearchStudent, picture(QStringLiteral("dialogue-recherche-eleve")));
    shot.run(cmd::SearchBrevetCount, picture(QStringLiteral("dialogue-recherche-nombre")));
    shot.run(cmd::SearchOfferers, picture(QStringLiteral("dialogue-recherche-offreurs")));
    shot.run(cmd::SearchCotation, picture(QStringLiteral("dialogue-recherche-cotation")));
    shot.run(cmd::SearchOther, picture(QStringLiteral("dialogue-recherche-criteres")));
    shot.run(cmd::SearchTitle,
        { Step { {},
            searchTitleWord(QStringLiteral("lecteur"), shot, QStringLiteral("dialogue-recherche-titre")) } });
    shot.save(&window, QStringLiteral("recherche-resultat"));
    shot.run(cmd::SearchHistory, picture(QStringLiteral("dialogue-historique-recherche")));
    shot.run(cmd::ModifyLevel, picture(QStringLiteral("dialogue-modifier-niveau")));
    shot.run(cmd::PrintPartial, shot.printSteps(QStringLiteral("impression-selection")));
    shot.run(cmd::ChartSelection, picture(QStringLiteral("dialogue-composition-selection")),
        QStringLiteral("graphique-selection"));
    shot.run(cmd::CancelSelections, {});

    // Groupe
    shot.run(cmd::OpenGroup,
        { Step {
            QStringLiteral("dialogue-ouvrir-groupe"), Shooter::chooseFile(QStringLiteral("demo.tgr")) } });
    shot.run(cmd::Scan, picture(QStringLiteral("dialogue-balayage")), QStringLiteral("fenetre-balayage"));
    shot.run(cmd::GroupConfiguration, picture(QStringLiteral("dialogue-configuration-groupe")));

    // Doc
    shot.run(cmd::About, picture(QStringLiteral("dialogue-a-propos")));
    shot.run(cmd::Memory, picture(QStringLiteral("dialogue-memoire")));
    if (HelpWindow *help = showHelp(&window)) {
        shot.save(help, QStringLiteral("fenetre-aide"));
        help->close();
    }

    // Nothing of the demo is saved.
    window.workspace().cards.fileModified = false;
    return 0;
}
