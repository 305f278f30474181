// The options dialogs of "Importer un fichier CSV…" and "Exporter en CSV…", driven as a user
// does: the radio buttons chosen give the options; every choice has a name a screen reader
// reads; the selection is offered only when there is one; and the window's menu runs them.
#include "accessible_names.h"
#include "app/main_window.h"
#include "cards/ui/csv_options_dialog.h"
#include "modal_helper.h"
#include "session/workspace.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace tav {
namespace {

// Checks that the radio buttons of the CSV dialogs turn into the right import and export options,
// then runs both dialogs from the main window. choice() finds a button by its object name; the
// first two tests click such buttons on a dialog built directly and read the options back. The
// last test goes through the menu commands with a fake platform supplying paths and answers,
// importing a small file and exporting the cards it gave.
QRadioButton *choice(QDialog &d, const char *id)
{
    auto *b = d.findChild<QRadioButton *>(id);
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(b, nullptr) << id;
    return b;
}

TEST(CsvOptionsDialog, ImportChoicesGiveTheOptions)
{
    CsvOptionsDialog d(CsvImportOptions {}, nullptr);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Importer un fichier CSV"));
    EXPECT_TRUE(test::accessibilityFaults(&d).isEmpty())
        << test::accessibilityFaults(&d).join("\n").toStdString();
    for (QRadioButton *b : d.findChildren<QRadioButton *>())
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
    for (QGroupBox *g : d.findChildren<QGroupBox *>())
        EXPECT_FALSE(g->accessibleName().isEmpty());
    // Found in the file unless chosen.
    CsvImportOptions o = d.importOptions();
    // Both optionals are empty at first, which is different from a default value: the import has
    // to work them out from the file.
    EXPECT_FALSE(o.separator);
    EXPECT_FALSE(o.encoding);
    // The separator and the encoding are independent groups: clicking 113 leaves 103 chosen, so
    // the comma and Windows-1252 are both read back.
    QTest::mouseClick(choice(d, "103"), Qt::LeftButton);
    QTest::mouseClick(choice(d, "113"), Qt::LeftButton);
    o = d.importOptions();
    EXPECT_EQ(o.separator, std::optional<char>(','));
    EXPECT_EQ(o.encoding, std::optional<CsvEncoding>(CsvEncoding::Windows1252));
    // importOptions() has to follow the buttons as they stand at each call, so a second choice
    // replaces the first.
    QTest::mouseClick(choice(d, "104"), Qt::LeftButton);
    QTest::mouseClick(choice(d, "114"), Qt::LeftButton);
    o = d.importOptions();
    EXPECT_EQ(o.separator, std::optional<char>('\t'));
    EXPECT_EQ(o.encoding, std::optional<CsvEncoding>(CsvEncoding::Utf16));
    EXPECT_EQ(choice(d, "102")->accessibleName(), QString::fromUtf8("Point-virgule ( ; )"));
}

TEST(CsvOptionsDialog, ExportChoicesGiveTheOptions)
{
    // With this pair of flags the selection cannot be chosen; the dialog built below with the
    // opposite pair lets 122 be clicked.
    CsvOptionsDialog none(CsvExportOptions {}, true, false, nullptr);
    EXPECT_FALSE(choice(none, "122")->isEnabled());
    EXPECT_FALSE(none.selection());
    CsvExportOptions o = none.exportOptions();
    EXPECT_EQ(o.separator, ';');
    EXPECT_EQ(o.encoding, CsvEncoding::Utf8);
    EXPECT_TRUE(o.byteOrderMark);

    CsvOptionsDialog d(CsvExportOptions {}, false, true, nullptr);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Exporter en CSV"));
    EXPECT_TRUE(test::accessibilityFaults(&d).isEmpty());
    QTest::mouseClick(choice(d, "122"), Qt::LeftButton);
    QTest::mouseClick(choice(d, "103"), Qt::LeftButton);
    // 115 is UTF-8 without the byte order mark: the encoding stays as in the defaults above and
    // only byteOrderMark changes.
    QTest::mouseClick(choice(d, "115"), Qt::LeftButton);
    EXPECT_TRUE(d.selection());
    o = d.exportOptions();
    EXPECT_EQ(o.separator, ',');
    EXPECT_EQ(o.encoding, CsvEncoding::Utf8);
    EXPECT_FALSE(o.byteOrderMark);
    QTest::mouseClick(choice(d, "113"), Qt::LeftButton);
    EXPECT_EQ(d.exportOptions().encoding, CsvEncoding::Windows1252);
}

TEST(CsvOptionsDialog, TheMenuImportsThenExportsThroughTheDialogs)
{
    test::TempDir dir;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the import reads it.
    std::ofstream(dir.file("fiches.csv"), std::ios::binary)
        << "Cote;Intitul\xC3\xA9\r\nBR A;Lecteur\r\nBR B;Chanteur\r\n";
    test::FakePlatform platform;
    MainWindow w(&platform);
    // Paths and the answer to the closing message are queued beforehand, because dispatch() runs
    // the whole import before it returns.
    platform.openPaths.push_back(dir.file("fiches.csv"));
    platform.savePaths.push_back(dir.file("fiches.tvg"));
    platform.answers.push_back(MessageAnswer::Ok);
    // Must be set before dispatch(), which does not come back while the dialog is open; the
    // function clicks OK, button "1", to close it.
    test::onNextModal([](QWidget *dialog) {
        ASSERT_EQ(dialog->objectName(), "csv_import");
        dialog->findChild<QRadioButton *>("102")->click();
        QTest::mouseClick(dialog->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    w.dispatch(cmd::ImportCsv);
    // Three lines in the file, the first being the column names, give two cards.
    EXPECT_EQ(w.workspace().cards.cardCount, 2u);
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.back().text,
        "2 fiches, 0 offreur et 0 texte import\xC3\xA9s\r\ndans " + dir.file("fiches.tvg"));

    platform.savePaths.push_back(dir.file("sortie.csv"));
    platform.answers.push_back(MessageAnswer::Ok);
    test::onNextModal([](QWidget *dialog) {
        ASSERT_EQ(dialog->objectName(), "csv_export");
        dialog->findChild<QRadioButton *>("104")->click();
        QTest::mouseClick(dialog->findChild<QPushButton *>("1"), Qt::LeftButton);
    });
    w.dispatch(cmd::ExportCsv);
    // Binary mode keeps the bytes as written, so that the UTF-8 title can be compared.
    std::ifstream in(dir.file("sortie.csv"), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searched for rather than compared from the start, as a byte order mark may come first. The
    // tabs show that choice 104 reached the writer.
    EXPECT_NE(written.find("Cote\tIntitul\xC3\xA9\tNombre"), std::string::npos) << written;
    // The literal is cut after \xA9 because the "e" that follows is a hexadecimal digit and would
    // be taken into the escape.
    EXPECT_EQ(platform.messages.back().text,
        "2 fiches export\xC3\xA9"
        "es\r\ndans "
            + dir.file("sortie.csv"));
}

} // namespace
} // namespace tav
