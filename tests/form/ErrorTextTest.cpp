/*
 * Checks how a failure becomes the text of an error box, and how the program's path becomes its
 * title. RunHandler runs a handler, catches what it throws and passes the message, finished as
 * ErrorBoxText does it, to a callback that stands in for the box. The first two tests are plain
 * tables of input and expected output in UTF-8; the last one runs throwing handlers and one that
 * succeeds.
 */
#include "form/ErrorText.h"

#include "files/Failures.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace krlc::form {
namespace {

using Cases = std::vector<std::pair<std::string, std::string>>;

TEST(ErrorBoxText, FullStopAfterLastCharacterThatSortsAfterIt)
{
    // The last byte decides. '/' (0x2F), '2' and '?' come after '.' (0x2E) and get a stop; '!',
    // ')', '-', a space and '.' itself do not. The Cyrillic ending has a last byte above 0x7F,
    // which must count as large, not as negative.
    const Cases cases{
        {"Stream write error", "Stream write error."},
        {"Text exceeds memo capacity", "Text exceeds memo capacity."},
        {"Cannot open file \"\". No such file or directory", "Cannot open file \"\". No such file or directory."},
        {"Code 42", "Code 42."},
        {"Why?", "Why?."},
        {"a/", "a/."},
        {"Ошибка", "Ошибка."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(note)", "(note)"},
        {"ends in a space ", "ends in a space "},
        {"a-", "a-"},
        {"Cannot open file \"/x\". ", "Cannot open file \"/x\". "},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

TEST(ApplicationTitle, FileNameUpToFirstDotWithRestLowerCase)
{
    // Only dots after the last slash count, so the one in "Tools.d" does not end the title. The
    // literals with \xFF are split because a hex escape would otherwise take the following B as a
    // digit.
    const Cases cases{
        {"krlc", "krlc"},
        {"My.Prog.v2", "My"},
        {"KRLC", "Krlc"},
        {"/usr/bin/krlc-cli", "krlc-cli"},
        {"/opt/Tools.d/KRLC.EXE", "Krlc"},
        {"./bin/kRLC", "krlc"},
        {"/home/ПЕРЕКОДЕР", "Перекодер"},
        {".hidden", ""},
        {"", ""},
        // The first character stays whole; Unicode's lower case, a longer
        // one included; a byte that starts no character stays as it is.
        {"/opt/ÄÖÜ", "Äöü"},
        {"KİLİM", "Ki\u0307li\u0307m"},
        {"A\xFF" "B\xD0", "A\xFF" "b\xD0"},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ApplicationTitle(path), title) << path;
}

// Whatever leaves a handler reaches the box as the box shows it, once; a
// handler that ends well shows nothing.
TEST(RunHandler, FailuresShowTheirMessageInTheBox)
{
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[] { throw files::EWriteError(); }, "Stream write error."},
        {[] { throw std::runtime_error("Something odd"); }, "Something odd."},
        {[] { throw std::logic_error("Bad state!"); }, "Bad state!"},
        {[] { throw std::out_of_range("Нет строки 7"); }, "Нет строки 7."},
        {[] { throw std::bad_alloc(); }, "Out of memory."},
    };
    for (const auto& [fail, text] : cases) {
        std::vector<std::string> shown;
        RunHandler(fail, [&](const std::string& box) { shown.push_back(box); });
        // Comparing with a one-element list also proves that the box appeared exactly once.
        EXPECT_EQ(shown, std::vector<std::string>{text});
    }
    bool ran = false;
    RunHandler([&] { ran = true; }, [](const std::string& box) { ADD_FAILURE() << box; });
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace krlc::form
