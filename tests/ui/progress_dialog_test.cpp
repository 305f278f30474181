/*
 * Checks the progress dialog through its Qt properties and the pixels it really paints. The first
 * three tests build the dialog themselves; the drawing ones call drawBar with a step count and
 * compare a grabbed image at offsets from the bar's top left corner. The last test goes through
 * Progress and QtPlatform instead, so it also covers who owns the dialog and when it is destroyed.
 * Successive drawBar calls act on one dialog, so their order matters within a test.
 */
#include "app/progress_dialog.h"

#include "app/qt_platform.h"
#include "common/progress.h"

#include <QImage>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace tav {
namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

QImage shot(QWidget &w)
{
    // Format_RGB32 reads back with alpha 255, as qRgb gives, so pixels can be compared directly
    // with the colour constants.
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct Probe
{
    int dx; // from x0 = width / 2 - 120
    int dy; // from y0 = height / 2
    QRgb colour;
};

void expectPixels(QWidget &w, std::initializer_list<Probe> probes, const char *what)
{
    // One grab serves the whole list, so the probes look at the same painting. Offsets count image
    // pixels, which match widget coordinates at a device pixel ratio of 1.
    const QImage image = shot(w);
    const int x0 = w.width() / 2 - 120;
    const int y0 = w.height() / 2;
    for (const Probe &p : probes) {
        EXPECT_EQ(image.pixel(x0 + p.dx, y0 + p.dy), p.colour)
            << what << ": pixel at x0" << std::showpos << p.dx << ", y0" << p.dy;
    }
}

TEST(ProgressDialog, ShowsCaptionTextAndStaysModeless)
{
    ProgressDialog dialog(nullptr, QStringLiteral("Ouverture"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ouverture"));
    dialog.setText("Lecture des fiches \xC3\xA9l\xC3\xA8ves");
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("101"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Lecture des fiches élèves"));
    // The text sits above the bar's frame.
    EXPECT_LT(label->geometry().bottom(), dialog.height() / 2 - 4);
}

TEST(ProgressDialog, DrawsTheFrameAndTheSteps)
{
    ProgressDialog dialog(nullptr, QStringLiteral("Classement"));
    // The frame runs from x0 - 4 to x0 + 243, 248 pixels in all; in a narrower dialog the corner
    // probes would fall outside the image.
    ASSERT_GE(dialog.width(), 248);

    dialog.drawBar(0);
    expectPixels(dialog,
        {
            { -4, -4, kBlack }, { 243, -4, kBlack }, { -4, 19, kBlack }, { 243, 19, kBlack }, // corners
            { 120, -4, kBlack }, { -4, 8, kBlack }, { 120, 19, kBlack }, { 243, 8, kBlack }, // sides
            { -3, -3, kWhite }, { 0, 0, kWhite }, { 242, 18, kWhite }, { 120, 8, kWhite }, // inside
        },
        "empty frame");
    const QImage empty = shot(dialog);
    const int x0 = dialog.width() / 2 - 120;
    const int y0 = dialog.height() / 2;
    // Nothing drawn outside the frame.
    EXPECT_NE(empty.pixel(x0 - 5, y0), kBlack);
    EXPECT_NE(empty.pixel(x0 + 244, y0), kBlack);
    EXPECT_NE(empty.pixel(x0, y0 + 20), kBlack);

    // A step is 24 pixels wide and 16 high: column 23 is red, column 24 still white. Three white
    // pixels separate the bar from the frame.
    dialog.drawBar(1);
    expectPixels(dialog,
        {
            { 0, 0, kRed },
            { 23, 0, kRed },
            { 0, 15, kRed },
            { 23, 15, kRed },
            { 24, 0, kWhite },
            { 0, 16, kWhite },
            { -1, 0, kWhite },
            { 0, -1, kWhite },
            { -4, -4, kBlack },
        },
        "one step");

    // Jumps from 1 straight to 10, so the steps between must be filled too: 10 × 24 = 240, which
    // makes 239 the last red column.
    dialog.drawBar(10);
    expectPixels(dialog,
        {
            { 0, 0, kRed },
            { 239, 15, kRed },
            { 120, 8, kRed },
            { 240, 0, kWhite },
            { 239, 16, kWhite },
            { 243, 19, kBlack },
        },
        "ten steps");

    // A new stage starts from the empty frame again.
    dialog.drawBar(0);
    expectPixels(dialog, { { 0, 0, kWhite }, { 239, 15, kWhite } }, "restarted");
}

TEST(ProgressDialog, KeepsTheBarAcrossRepaints)
{
    ProgressDialog dialog(nullptr, QStringLiteral("Chargement"));
    dialog.drawBar(0);
    // Three steps end at 3 × 24 = 72, so column 71 is red and 72 white. After hide and show the
    // dialog has to paint this from what it remembers.
    dialog.drawBar(3);
    dialog.hide();
    dialog.show();
    dialog.repaint();
    expectPixels(dialog, { { 71, 15, kRed }, { 72, 0, kWhite }, { -4, -4, kBlack } }, "after repaint");
}

TEST(ProgressDialog, DrivenByTheProgressLogicThroughThePlatform)
{
    auto owner = std::make_unique<QWidget>();
    QtPlatform platform(owner.get());
    Progress progress(platform);

    progress.open("Ouverture du fichier");
    // The QPointer turns null when the dialog is destroyed, so its lifetime can be checked without
    // touching a dead object.
    QPointer<ProgressDialog> dialog = owner->findChild<ProgressDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), owner.get());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ouverture du fichier"));
    EXPECT_TRUE(dialog->isVisible());

    progress.startProgress("Lecture", 5); // one step per unit
    for (int i = 0; i < 3; ++i)
        progress.stepProgress();
    EXPECT_EQ(dialog->text(), QStringLiteral("Lecture"));
    expectPixels(*dialog, { { 71, 8, kRed }, { 72, 8, kWhite } }, "three of five");

    progress.close();
    EXPECT_TRUE(dialog.isNull());

    // The owner may go first (end of the program); the logic's handle then does nothing.
    progress.open("Classement");
    dialog = owner->findChild<ProgressDialog *>();
    ASSERT_NE(dialog, nullptr);
    owner.reset();
    EXPECT_TRUE(dialog.isNull());
    progress.startProgress("Tri", 200);
    progress.stepProgress();
    progress.close();
}

} // namespace
} // namespace tav
