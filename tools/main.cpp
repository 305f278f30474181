// tavorne-tool: makes, inspects, imports and exports the files of Tavorne from the command
// line, with the core library's own readers and writers.
#include "tools/commands.h"
#include "tools/tool_support.h"

#include <iostream>
#include <string>

namespace {

// A raw string, printed exactly as it stands: line breaks and quotes such as ="007" need no
// escape, but a closing parenthesis directly followed by a double quote would end it early. The
// text starts right after the opening parenthesis, so no blank line comes first. The command names
// here and the tests in main are separate lists, so a new command has to be added to both.
const char *const kHelp = R"(tavorne-tool : fabrique, inspecte, importe et exporte les fichiers de Tavorne.

Usage : tavorne-tool COMMANDE ARGUMENTS...

Commandes :
  dump FICHIER [--as student-history]
      Affiche un fichier de Tavorne en JSON Lines (UTF-8), un objet par enregistrement,
      dans l'ordre du fichier. Le type est donné par l'extension (majuscules ou minuscules) :
      .tvg fichier de fiches (avec ses deux fichiers compagnons), .tv0 historique des brevets,
      .tmc banque des offreurs (avec son index), .tcs banque de classification,
      .tcl fichier de classe, .tgr fichier de groupe. --as student-history lit le fichier
      comme l'historique d'un élève (NOM.CLASSE).
  make-class FICHIER.TCL NOM...
      Écrit un fichier de classe ; chaque nom d'élève a au plus 8 caractères.
  make-group FICHIER.TGR CHEMIN...
      Écrit un fichier de groupe ; chaque chemin de fichier de fiches a au plus 79 caractères.
  make-classification FICHIER.tcs [--mark-kind 0|1|2] [--color K=#RRGGBB]... [--picture K=NOM.BMP]...
      Écrit une banque de classification. L'entrée standard donne une section par ligne,
      « CODE Intitulé » (UTF-8). K est le rang de la classe, de 0 à 15, dans l'ordre des codes
      des classes (sections d'un caractère). --mark-kind : 0 aucune marque, 1 disque de la
      couleur de la classe, 2 image de la classe (0 si absent).
  make-offerers FICHIER.tmc
      Écrit une banque des offreurs et son index. L'entrée standard donne une ligne par
      offreur, « Nom », et une ligne par lien, « A -> B » (A et B sont des offreurs du fichier).
  export-csv FICHIER.tvg [--separator ;|,|tab] [--encoding utf-8|windows-1252] [--no-bom]
      Écrit sur la sortie standard les fiches en CSV pour un tableur : quelques lignes de
      réglages du fichier (classement, banques, codes et couleurs des classes, étiquettes),
      la ligne d'en-tête, puis une ligne par fiche dans l'ordre de classement, avec ses
      offreurs (séparés par « ; »), ses deux textes complémentaires, son nombre de brevets,
      l'entrée de sa préparation et sa séquence. Par défaut : séparateur « ; » et UTF-8 avec
      BOM, ce qu'un tableur en français ouvre tel quel. Les valeurs qu'un tableur changerait
      (« 007 », « 1E5 », une date, « =1+1 ») sont écrites ="007" : le tableur les garde
      comme texte et import-csv les relit à l'identique.
  import-csv FICHIER.tvg [--separator ;|,|tab] [--encoding utf-8|windows-1252|utf-16]
      Lit ce CSV (ou tout tableau dont l'en-tête nomme au moins « Cote » et « Intitulé »)
      sur l'entrée standard et écrit un nouveau fichier de fiches, ses fichiers compagnons
      et son historique des brevets (textes complémentaires et préparations). Le séparateur
      et l'encodage (UTF-8 avec ou sans BOM, Windows-1252, UTF-16) sont reconnus dans le
      fichier ; les options les imposent. Chaque valeur est vérifiée comme à la saisie ;
      une valeur refusée n'écrit rien et chaque erreur est donnée avec sa ligne et sa
      colonne. Un « Numéro » vide reçoit le numéro automatique ; les lignes vides sont
      ignorées. Le fichier ne doit pas exister : import-csv n'écrase jamais.
  demo DOSSIER [--data DOSSIER_SOURCES]
      Écrit dans DOSSIER un dossier de démonstration complet : stdclass.tcs, stdmcle.tmc,
      demo.tvg et atelier.tvg avec leurs compagnons et historiques, la classe CM2.TCL et les
      historiques de ses élèves, le groupe demo.tgr. Les textes sont ceux de data/demo,
      inclus dans l'outil ; --data en donne d'autres.
  make-large DOSSIER N
      Écrit dans DOSSIER (qui existe) un grand fichier de fiches, grand.tvg, de N fiches
      (1 à 65535) avec ses compagnons et son historique des brevets : titres de 20 à 60
      caractères, index et créateurs parmi quelques centaines de valeurs, un quart des
      fiches avec 1 à 5 offreurs, clés de classement Intitulé, Index1 et Numéro, quelques
      élèves qui préparent un brevet. Les mêmes fiches à chaque fois pour un même N.

Options :
  --force   (commandes make-* et demo) remplace un fichier existant ; sans elle, rien
            n'est écrasé. import-csv n'écrase jamais et refuse --force.
  --help    affiche cette aide.
  --version affiche la version de l'outil.

Statut de sortie : 0 réussite, 1 refus ou erreur de fichier, 2 ligne de commande incorrecte.
)";

} // namespace

// Handles help and version itself, then passes the remaining arguments to the one function that
// matches the command. The value that function returns becomes the exit status, so a command must
// return one of the statuses listed at the end of the help text.
int main(int argc, char **argv)
{
    using namespace tav::tool;
    // Must come before argv[1] is read: with no command, argc is 1 and argv[1] is a null pointer,
    // from which no std::string can be built.
    if (argc < 2)
        return usage("il manque la commande");
    std::string command = argv[1];
    // Leaves out the program name and the command: "dump a.tvg" gives the single argument "a.tvg".
    // With a command alone the range is empty, and it is up to the command to report what is
    // missing.
    Args args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kHelp;
        return kOk;
    }
    if (command == "--version" || command == "-v") {
        // TAVORNE_VERSION must be a macro that expands to a string literal, because the compiler
        // joins it with the literals on both sides.
        std::cout << "tavorne-tool " TAVORNE_VERSION "\n";
        return kOk;
    }
    // Looks through all the arguments before any command runs, so "demo DOSSIER --help" prints the
    // help and writes nothing. It also comes before the command name is checked, so an unknown
    // command followed by --help succeeds. Only the long form counts here; "-h" after a command is
    // passed on to it as an ordinary argument.
    for (const std::string &a : args)
        if (a == "--help") {
            std::cout << kHelp;
            return kOk;
        }
    // The names are compared exactly, so "Dump" is not "dump", although the file extensions that
    // dump reads may be in either case.
    if (command == "dump")
        return runDump(args);
    if (command == "make-class")
        return runMakeClass(args);
    if (command == "make-group")
        return runMakeGroup(args);
    // Standard input is handed over as a parameter, so the function can read its sections from
    // another stream just as well. make-offerers and import-csv work the same way; the other
    // commands are given their arguments alone.
    if (command == "make-classification")
        return runMakeClassification(args, std::cin);
    if (command == "make-offerers")
        return runMakeOfferers(args, std::cin);
    if (command == "export-csv")
        return runExportCsv(args);
    if (command == "import-csv")
        return runImportCsv(args, std::cin);
    if (command == "demo")
        return runDemo(args);
    if (command == "make-large")
        return runMakeLarge(args);
    // Reached only when no name above has matched, since each of those branches returns. It is
    // treated as a wrong command line and not as a file error, so a script can tell the two apart
    // by the exit status.
    return usage("commande inconnue : " + command);
}
