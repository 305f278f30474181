// The help document as the help window loads it: a section for every menu of the main
// window, every command of the menus described, and every picture it shows found beside it.
#include "app/help_window.h"
#include "app/main_window.h"

#include "support/fake_platform.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace tav {
namespace {

// A menu text as the user reads it: without its mnemonic mark and its key hint.
QString shownText(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// The section id of a menu: its shown text in small letters, without accents.
QString sectionId(const QString &menuTitle)
{
    QString id = shownText(menuTitle).toLower().normalized(QString::NormalizationForm_D);
    id.remove(QRegularExpression(QStringLiteral("[^a-z]")));
    return id;
}

TEST(HelpDocument, DescribesEveryMenuAndItsCommands)
{
    test::FakePlatform platform;
    MainWindow window(&platform);
    HelpWindow help;
    help.showIndex();
    const QString text = help.browser()->toPlainText().simplified();
    ASSERT_FALSE(text.isEmpty());

    QFile source(QStringLiteral(":/help/tavorne.html"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(source.readAll());

    int menus = 0;
    for (QAction *title : window.menuBar()->actions()) {
        QMenu *menu = title->menu();
        if (!menu)
            continue;
        ++menus;
        const QString id = sectionId(title->text());
        EXPECT_TRUE(html.contains(QStringLiteral("<h2 id=\"%1\">").arg(id)))
            << "no section for the menu " << shownText(title->text()).toStdString();
        for (QAction *item : menu->actions()) {
            if (!item->isSeparator()) {
                EXPECT_TRUE(text.contains(shownText(item->text())))
                    << "command not described: " << shownText(item->text()).toStdString();
            }
        }
    }
    EXPECT_EQ(menus, 9); // Fichier, Edition, Saisie, Recherche, Groupe, Noms, Graphiques, Banques, Doc
    const QStringList buttons
        = { "Première", "Précédente", "Suivante", "Dernière", "Complément", "Préparé", "Valider" };
    for (const QString &button : buttons)
        EXPECT_TRUE(text.contains(button)) << button.toStdString();
}

// The Saisie section says which of its commands wait for the data-entry mode: those the
// window leaves enabled outside it are named there as always available.
TEST(HelpDocument, SaisieNamesTheCommandsAvailableOutsideTheEntryMode)
{
    test::FakePlatform platform;
    MainWindow window(&platform); // starts in display mode
    QFile source(QStringLiteral(":/help/tavorne.html"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(source.readAll());
    const qsizetype section = html.indexOf(QStringLiteral("<h2 id=\"saisie\">"));
    ASSERT_GE(section, 0);
    const qsizetype from = html.indexOf(QStringLiteral("<p>Les commandes"), section);
    ASSERT_GT(from, section);
    const QString availability
        = html.mid(from, html.indexOf(QStringLiteral("</p>"), from) - from).simplified();

    QMenu *saisie = nullptr;
    for (QAction *title : window.menuBar()->actions())
        if (title->menu() && shownText(title->text()) == QStringLiteral("Saisie"))
            saisie = title->menu();
    ASSERT_NE(saisie, nullptr);
    int enabled = 0;
    for (QAction *item : saisie->actions()) {
        if (item->isSeparator() || !item->isEnabled())
            continue;
        ++enabled;
        EXPECT_TRUE(availability.contains(QStringLiteral("« %1 »").arg(shownText(item->text()))))
            << "not said to be always available: " << shownText(item->text()).toStdString();
    }
    EXPECT_GT(enabled, 0);
}

TEST(HelpDocument, EveryPictureIsFoundBesideTheDocument)
{
    HelpWindow help;
    help.showIndex();
    QFile source(QStringLiteral(":/help/tavorne.html"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(source.readAll());

    int pictures = 0;
    QRegularExpressionMatchIterator it
        = QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).globalMatch(html);
    while (it.hasNext()) {
        const QString src = it.next().captured(1);
        ++pictures;
        const QUrl url = help.browser()->source().resolved(QUrl(src));
        const QVariant loaded = help.browser()->loadResource(QTextDocument::ImageResource, url);
        QImage image;
        if (loaded.canConvert<QImage>())
            image = loaded.value<QImage>();
        if (image.isNull())
            image.loadFromData(loaded.toByteArray());
        EXPECT_FALSE(image.isNull()) << "picture not found: " << url.toString().toStdString();
        EXPECT_GE(image.width(), 100) << src.toStdString();
    }
    EXPECT_GT(pictures, 0);
}

// The table of contents names each section as its heading does, and every section of the
// document is in it.
TEST(HelpDocument, TheContentsReadAsTheHeadings)
{
    QFile source(QStringLiteral(":/help/tavorne.html"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(source.readAll());
    QMap<QString, QString> headings;
    const QRegularExpression heading(QStringLiteral("<h2 id=\"([^\"]+)\">([^<]+)</h2>"));
    for (auto m = heading.globalMatch(html); m.hasNext();) {
        const auto h = m.next();
        headings[h.captured(1)] = h.captured(2);
    }
    ASSERT_GT(headings.size(), 10);
    QSet<QString> listed;
    const QRegularExpression entry(QStringLiteral("<li><a href=\"#([^\"]+)\">([^<]+)</a></li>"));
    for (auto m = entry.globalMatch(html); m.hasNext();) {
        const auto e = m.next();
        ASSERT_TRUE(headings.contains(e.captured(1))) << e.captured(1).toStdString();
        EXPECT_EQ(e.captured(2), headings[e.captured(1)]) << e.captured(1).toStdString();
        listed.insert(e.captured(1));
    }
    for (auto it = headings.cbegin(); it != headings.cend(); ++it)
        EXPECT_TRUE(listed.contains(it.key())) << "not in the contents: " << it.value().toStdString();
}

} // namespace
} // namespace tav
