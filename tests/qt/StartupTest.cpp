// Where no window can open, the built program says why in one line and exits
// with 1, never with Qt's abort().
#include "StartupMessages.h"

#include "Subprocess.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// True when something listens on the X socket of display :number, in the
// abstract namespace (tried first by libxcb) or as a file.
bool XServerListens(int number)
{
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    for (const bool abstract : {true, false}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zeroed, so the byte before an abstract name and the one after a file's path are already
        // the zeros they must be.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.c_str(), path.size());
        // An abstract name is as long as the length says and has no terminator, while a path
        // counts its final zero. For display 99 the path has 18 bytes, so both forms come to 19
        // beyond the start of sun_path.
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
        // A socket file left behind by a server that has ended refuses the connection, so it does
        // not count as listening.
        const bool listens = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        ::close(fd);
        if (listens)
            return true;
    }
    return false;
}

// Counts down from a number far above those usually in use until nothing answers; with 1999 free
// the result is ":1999".
std::string DisplayWithoutServer()
{
    int number = 1999;
    while (XServerListens(number))
        --number;
    return ":" + std::to_string(number);
}

struct Case {
    const char* name;
    Environment environment;
    std::string cause; // empty: whatever the platform says
};

// Runs the built program once per case and checks how it ended, then the shape of what it wrote to
// its error output.
TEST(WindowStart, WithoutAWindowSystemOneLineAndExitOne)
{
    const std::string display = DisplayWithoutServer();
    // The Wayland case leaves its cause empty, so of its message just the fixed beginning and end
    // are checked.
    const std::vector<Case> cases = {
        {"a display with no server", {{"DISPLAY", display}}, "no X server answers at display \"" + display + "\""},
        {"no display at all", {}, "DISPLAY is not set"},
        {"X asked for, no display", {{"QT_QPA_PLATFORM", "xcb"}}, "DISPLAY is not set"},
        {"a platform that does not exist", {{"QT_QPA_PLATFORM", "no-such-platform"}},
         "there is no window platform \"no-such-platform\""},
        {"a Wayland session with nothing behind it", {{"WAYLAND_DISPLAY", "wayland-99"}, {"XDG_SESSION_TYPE", "wayland"}},
         ""},
    };
    for (const Case& c : cases) {
        krlc::test::SubprocessOptions options;
        options.arguments = {KRLC_PROGRAM};
        // Nothing from the session this test runs in.
        options.environment = {{"DISPLAY", std::nullopt},         {"WAYLAND_DISPLAY", std::nullopt},
                               {"QT_QPA_PLATFORM", std::nullopt}, {"XDG_SESSION_TYPE", std::nullopt},
                               {"XDG_RUNTIME_DIR", std::nullopt}, {"LC_ALL", "C.UTF-8"}};
        // Added behind the cleared names, as the case's own value has to take effect for a name
        // that appears in both.
        options.environment.insert(options.environment.end(), c.environment.begin(), c.environment.end());
        const krlc::test::SubprocessResult result = krlc::test::RunSubprocess(std::move(options));
        SCOPED_TRACE(c.name);
        // A program ended by abort() dies of a signal and has no exit status of its own, so this
        // is checked apart from the status.
        EXPECT_EQ(result.signal, 0) << result.Describe() << "\n" << result.errors;
        EXPECT_EQ(result.status, 1) << result.Describe();
        // Exactly one line break, and the next check finds it at the very end: together they prove
        // a single line.
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
        EXPECT_TRUE(result.errors.ends_with(". krlc-cli recodes from a terminal.\n")) << result.errors;
        EXPECT_TRUE(result.errors.starts_with("krlc: cannot open the window: " + c.cause)) << result.errors;
        EXPECT_EQ(result.output, "");
    }
}

// Each case gives the messages that came before the fatal one and the causes expected in the
// finished line, joined by "; " in the order they arrived.
TEST(StartFailureLine, SaysQtsCausesPlainlyAndDropsTheirConsequences)
{
    const QString fatal = "This application failed to start because no Qt platform plugin could be initialized. "
                          "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: xcb.";
    // This only follows from an earlier message, so it appears in none of the expected causes.
    const QString notLoaded = "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.";
    // An empty display name in Qt's message means that DISPLAY is not set. A message of unknown
    // form is kept, but cut to its first line.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"could not connect to display :99", notLoaded}, "no X server answers at display \":99\""},
        {{"could not connect to display ", notLoaded}, "DISPLAY is not set"},
        {{"Could not find the Qt platform plugin \"wayland\" in \"\"", "could not connect to display ", notLoaded},
         "there is no window platform \"wayland\"; DISPLAY is not set"},
        {{"Something new went wrong\nand more"}, "Something new went wrong"},
        {{}, "This application failed to start because no Qt platform plugin could be initialized. "
             "Reinstalling the application may fix this problem."},
    };
    for (const auto& [messages, causes] : cases) {
        EXPECT_EQ(StartFailureLine("krlc", messages, fatal),
                  "krlc: cannot open the window: " + causes + ". krlc-cli recodes from a terminal.")
            << messages.join(" | ").toStdString();
    }
}

// A message handler is a plain function pointer, so the lambda below can capture nothing and has
// to write to a variable at this level.
std::vector<std::pair<QtMsgType, QString>> Received;

TEST(StartupMessages, HeldUntilTheStartThenPassedOn)
{
    // Installed before StartupMessages is made, so this is the handler in place when it starts
    // holding messages and the one they are passed on to.
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) { Received.emplace_back(type, text); });
    {
        StartupMessages startup("krlc");
        qWarning("held back");
        qInfo("this too");
        EXPECT_TRUE(Received.empty());
        // From here on the held messages are out, in their order and with their types, and later
        // ones arrive without waiting.
        startup.Done();
        qWarning("after the start");
    }
    // Put back after the block has ended, when the StartupMessages object is already gone.
    qInstallMessageHandler(before);
    const std::vector<std::pair<QtMsgType, QString>> expected = {
        {QtWarningMsg, "held back"}, {QtInfoMsg, "this too"}, {QtWarningMsg, "after the start"}};
    EXPECT_EQ(Received, expected);
}

} // namespace
