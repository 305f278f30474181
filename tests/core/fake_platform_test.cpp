// The fake platform answers only what a test scripted: any other question fails the test.
#include "support/fake_platform.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace tav::test {
namespace {

TEST(FakePlatformQuestions, AnUnscriptedQuestionFailsTheTestAndIsCancelled)
{
    FakePlatform platform;
    MessageAnswer answer = MessageAnswer::Ok;
    // EXPECT_NONFATAL_FAILURE passes when its statement raises exactly one nonfatal failure
    // containing the given text, and it swallows that failure. The statement may assign the local
    // answer, which lets the Cancel fallback be checked afterwards.
    EXPECT_NONFATAL_FAILURE(answer = platform.messageBox(MessageOwner::MainWindow, "Enregistrer ?",
                                "Tavornex", MessageIcon::Question, MessageButtons::YesNoCancel),
        "a question no test scripted: \"Enregistrer ?\"");
    EXPECT_EQ(answer, MessageAnswer::Cancel);
    EXPECT_EQ(platform.unscriptedQuestions, std::vector<std::string> { "Enregistrer ?" });
    // Failing the test does not keep the question out of the message log.
    ASSERT_EQ(platform.messages.size(), 1u);
}

TEST(FakePlatformQuestions, ScriptedAnswersAndPlainMessagesPass)
{
    FakePlatform platform;
    platform.answers = { MessageAnswer::No, MessageAnswer::Yes };
    // Answers are taken from the front of the queue, so "a" gets No. The OK message "b" leaves the
    // queue alone, and Yes is still there for "d".
    EXPECT_EQ(
        platform.messageBox(MessageOwner::MainWindow, "a", "c", MessageIcon::Question, MessageButtons::YesNo),
        MessageAnswer::No);
    // A message with OK alone is no question: it needs no script.
    EXPECT_EQ(platform.messageBox(MessageOwner::None, "b", "c", MessageIcon::Information, MessageButtons::Ok),
        MessageAnswer::Ok);
    EXPECT_EQ(platform.messageBox(
                  MessageOwner::MainWindow, "d", "c", MessageIcon::Question, MessageButtons::YesNoCancel),
        MessageAnswer::Yes);
    // With both scripted answers used up, "e" falls back on this default and is not counted as
    // unscripted.
    platform.defaultAnswer = MessageAnswer::Yes;
    EXPECT_EQ(
        platform.messageBox(MessageOwner::MainWindow, "e", "c", MessageIcon::Question, MessageButtons::YesNo),
        MessageAnswer::Yes);
    EXPECT_TRUE(platform.unscriptedQuestions.empty());
    EXPECT_EQ(platform.messageTexts(), (std::vector<std::string> { "a", "b", "d", "e" }));
}

} // namespace
} // namespace tav::test
