// krlc-cli.exe's human text in cmd: in a console, a pipe leads to `more` or
// `findstr`, which show bytes in the console's code page; a file is opened in
// Notepad, which reads UTF-8. Data written to standard output stays byte for
// byte whatever it goes to. Under Wine a program gets a console when it runs
// in a terminal: `script` gives it one, with code page 866 in a Russian locale.
#include "ProgramSupport.h"

#include <iconv.h>

namespace krlc::program_test {
namespace {

// UTF-8 in code page 866, a character it lacks as '?'.
std::string InCp866(std::string_view utf8)
{
    const iconv_t converter = iconv_open("CP866", "UTF-8");
    if (converter == iconv_t(-1)) {
        ADD_FAILURE() << "iconv has no CP866";
        return {};
    }
    std::string result;
    while (!utf8.empty()) {
        const auto lead = static_cast<unsigned char>(utf8.front());
        const std::size_t length =
            std::min<std::size_t>(lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1, utf8.size());
        std::string character(utf8.substr(0, length));
        char out[8];
        char* in = character.data();
        std::size_t inLeft = character.size();
        char* outAt = out;
        std::size_t outLeft = sizeof out;
        if (iconv(converter, &in, &inLeft, &outAt, &outLeft) == std::size_t(-1))
            result += '?';
        else
            result.append(out, std::size_t(outAt - out));
        utf8.remove_prefix(length);
    }
    iconv_close(converter);
    return result;
}

std::string ShellQuoted(std::string_view word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class InWindowsConsole : public testing::Test {
protected:
    void SetUp() override
    {
        if (!OnWindows())
            GTEST_SKIP() << "Windows only: elsewhere text is UTF-8 wherever it goes";
        russian_ = RussianWindowsEnvironment();
        if (!russian_)
            GTEST_SKIP() << "KRLC_CLI_LOCPATH names no folder with the locale ru_RU.UTF-8 for Wine";
    }

    // The program as a shell word, the launcher's words first.
    static std::string Program()
    {
        std::string line;
        for (const std::string& word : TheTarget().command)
            line += (line.empty() ? "" : " ") + ShellQuoted(word);
        return line;
    }

    // A run with pipes and no console, as on a Russian Windows.
    Result RunWithoutConsole(const std::vector<std::string>& arguments, std::string input = {}) const
    {
        test::SubprocessOptions options = folder_.Options(arguments);
        for (const auto& setting : *russian_)
            options.environment.push_back(setting);
        options.input = std::move(input);
        return test::RunSubprocess(std::move(options));
    }

    // A shell line run in a terminal, where Wine gives the program a console.
    Result RunInConsole(const std::string& line) const
    {
        test::SubprocessOptions options;
        options.arguments = {"script", "-qec", line, folder_.Path("typescript").string()};
        options.workingDirectory = folder_.Path();
        options.environment = RunEnvironment();
        for (const auto& setting : *russian_)
            options.environment.push_back(setting);
        options.timeout = 120s;
        Result result = test::RunSubprocess(std::move(options));
        EXPECT_EQ(result.startError, "");
        EXPECT_FALSE(result.timedOut) << line;
        return result;
    }

    Folder folder_;
    std::optional<std::vector<std::pair<std::string, std::optional<std::string>>>> russian_;
};

TEST_F(InWindowsConsole, TextThroughAPipeIsInTheConsolesCodePage)
{
    // A finding on standard output, a reason and a summary on standard
    // error; '€' is no letter of code page 866.
    const std::string name = "ёж€.txt";
    folder_.Write(name, "\xA8\n");
    const std::vector<std::string> arguments{"check", name, "missing.txt"};
    const Result plain = RunWithoutConsole(arguments);
    ASSERT_EQ(plain.status, 2) << plain.Describe();
    ASSERT_NE(plain.output.find(name + ":1:1: "), std::string::npos) << plain.output;
    ASSERT_NE(plain.errors.find("1 находка в 1 файле"), std::string::npos) << plain.errors;

    const std::string command = Program() + " check " + ShellQuoted(name) + " missing.txt";
    const Result piped = RunInConsole("(" + command + " | cat >out.txt) 2>&1 | cat >err.txt");
    EXPECT_EQ(piped.status, 0) << piped.Describe();
    EXPECT_EQ(folder_.Read("out.txt"), InCp866(plain.output));
    EXPECT_EQ(folder_.Read("err.txt"), InCp866(plain.errors));
    EXPECT_NE(folder_.Read("out.txt").find("\xF1\xA6?.txt:1:1: "), std::string::npos);

    // Redirected to files, for Notepad: UTF-8, as without a console.
    const Result redirected = RunInConsole(command + " >out.txt 2>err.txt");
    EXPECT_EQ(redirected.status, 2) << redirected.Describe();
    EXPECT_EQ(folder_.Read("out.txt"), plain.output);
    EXPECT_EQ(folder_.Read("err.txt"), plain.errors);
}

TEST_F(InWindowsConsole, TextInTheConsoleIsUnicode)
{
    // Wine shows its console in the terminal, in the locale's UTF-8 (with
    // control sequences between the lines): '€', which code page 866 lacks,
    // shows only through the console's Unicode call.
    const std::string name = "ёж€.txt";
    folder_.Write(name, "\xA8\n");
    const Result shown = RunInConsole(Program() + " check " + ShellQuoted(name));
    EXPECT_EQ(shown.status, 1) << shown.Describe();
    EXPECT_NE(shown.output.find(name + ":1:1: "), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("1 находка в 1 файле"), std::string::npos) << shown.output;
}

TEST_F(InWindowsConsole, DataThroughAPipeStaysAsItIs)
{
    // The Latin coding's "Мир", recoded to UTF-8: data, not the program's words.
    folder_.Write("in.latin", Recoded(RecodeDirection::CyrillicToLatin, "\xCC\xE8\xF0\n"));
    const Result piped =
        RunInConsole(Program() + " to-cyrillic -e utf-8 -o - in.latin | cat >out.txt");
    EXPECT_EQ(piped.status, 0) << piped.Describe();
    EXPECT_EQ(folder_.Read("out.txt"), "Мир\n");
}

} // namespace
} // namespace krlc::program_test
