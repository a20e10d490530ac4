#include "ErrorText.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Cases = std::vector<std::pair<QString, QString>>;

TEST(ErrorBoxText, FullStopAfterLastCharacterThatSortsAfterIt)
{
    const Cases cases{
        {"Stream write error", "Stream write error."},
        {"Text exceeds memo capacity", "Text exceeds memo capacity."},
        {"Cannot open file \"\". No such file or directory", "Cannot open file \"\". No such file or directory."},
        {"Code 42", "Code 42."},
        {"Why?", "Why?."},
        {"a/", "a/."},
        {QString::fromUtf8("Ошибка"), QString::fromUtf8("Ошибка.")},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(note)", "(note)"},
        {"ends in a space ", "ends in a space "},
        {"a-", "a-"},
        {"Cannot open file \"/x\". ", "Cannot open file \"/x\". "},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ErrorBoxText(message), shown) << message.toStdString();
}

TEST(ApplicationTitle, FileNameUpToFirstDotWithRestLowerCase)
{
    const Cases cases{
        {"krlc", "krlc"},
        {"My.Prog.v2", "My"},
        {"KRLC", "Krlc"},
        {"/usr/bin/krlc-cli", "krlc-cli"},
        {"/opt/Tools.d/KRLC.EXE", "Krlc"},
        {"./bin/kRLC", "krlc"},
        {QString::fromUtf8("/home/ПЕРЕКОДЕР"), QString::fromUtf8("Перекодер")},
        {".hidden", ""},
        {"", ""},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ApplicationTitle(path), title) << path.toStdString();
}

} // namespace
