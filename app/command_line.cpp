/*
 * Answers --help and --version before any window exists, and gives the application its name and
 * version. informationRequested parses the raw arguments and returns the text to print; an empty
 * result means that the program goes on to its window. TAVORNE_VERSION feeds both versionText and
 * the application's version.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QGuiApplication>

#ifndef TAVORNE_VERSION
// Must be a quoted string, because versionText joins it to its neighbours at compile time; this
// fallback gives "tavorne 0".
#define TAVORNE_VERSION "0"
#endif

namespace tav {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tavorne"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVORNE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tavorne.Tavorne"));
}

QString commandLineHelp()
{
    // This text is the answer to --help, not the parser's generated help, so an option added in
    // informationRequested has to be written here too.
    return QStringLiteral(
        "Usage : tavorne [OPTION] [FICHIER.tvg]\n"
        "\n"
        "Tavorne tient le fichier des brevets d'une école ou d'un centre de formation.\n"
        "Sans FICHIER, la fenêtre s'ouvre sur un nouveau fichier vide ; avec un fichier de\n"
        "fiches (.tvg), elle l'ouvre comme « Fichier », « Ouvrir ».\n"
        "\n"
        "Options :\n"
        "  -h, --help       affiche cette aide et quitte.\n"
        "  -v, --version    affiche la version et quitte.\n"
        "  --               la suite est le nom du fichier, même s'il commence par « - ».\n"
        "\n"
        "Les options de Qt sont acceptées, par exemple -style Fusion.\n"
        "\n"
        "Environnement :\n"
        "  TAVORNE_THEME=sombre     palette sombre (style Fusion) ; TAVORNE_THEME=clair,\n"
        "                           palette claire.\n"
        "  XDG_CONFIG_HOME          dossier des réglages (fichiers récents) :\n"
        "                           $XDG_CONFIG_HOME/tavorne/tavorne.conf, sinon\n"
        "                           ~/.config/tavorne/tavorne.conf.\n"
        "  TAVORNE_DESCRIBE_TO=FICHIER  écrit dans FICHIER ce que montre la fenêtre une fois\n"
        "                           ouverte, puis quitte (vérifications automatiques).\n"
        "\n"
        "Le guide complet est l'aide du programme : menu « Doc », « Aide », ou F1.\n"
        "Voir aussi : man tavorne, tavorne-tool --help.\n");
}

QString versionText()
{
    return QStringLiteral("tavorne " TAVORNE_VERSION "\n");
}

std::optional<QString> informationRequested(const QStringList &arguments)
{
    // parse is used because, unlike process, it neither prints nor exits on an unknown option:
    // "-style Fusion -v" still gives the version. What follows "--" is positional, so "-- -v"
    // names a file and asks for no text.
    QCommandLineParser parser;
    // "-style" is one of Qt's options, not the letters s, t, y, l, e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("affiche cette aide et quitte."));
    const QCommandLineOption version(
        { QStringLiteral("v"), QStringLiteral("version") }, QStringLiteral("affiche la version et quitte."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FICHIER"), QStringLiteral("le fichier de fiches à ouvrir"));
    // Qt's options and their values are unknown here: the application reads them.
    parser.parse(arguments);
    // Help is tested first, so it wins when both options are given.
    if (parser.isSet(help))
        return commandLineHelp();
    if (parser.isSet(version))
        return versionText();
    return std::nullopt;
}

} // namespace tav
