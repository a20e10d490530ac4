// krlc-cli run from outside: The table-driven runs: each case a command line, its inputs and what it must
// give; the tables are in the group files.
#include "ProgramSupport.h"

namespace krlc::program_test {
namespace {

// Registered during static initialization, so it is in place before the tests run; googletest owns
// and deletes the object.
[[maybe_unused]] testing::Environment* const warmUp = testing::AddGlobalTestEnvironment(new LauncherWarmUp);

TEST_P(ProgramRun, GivesTheExpectedStatusStreamsAndFiles)
{
    const ProgramCase& c = GetParam();
    if (c.posixOnly)
        SKIP_ON_WINDOWS(c.posixOnly);
    Folder folder;
    // Made in table order, so a folder must be listed before anything placed inside it.
    for (const Entry& entry : c.placed) {
        Make(folder, entry);
        // ASSERT_* and GTEST_SKIP inside Make return only from the helper, so a failed entry or a
        // refused mknod has to end the test here.
        if (HasFatalFailure() || IsSkipped())
            return;
    }
    const bool unprivileged = c.unprivileged;
    const Result result = folder.Run(c.arguments, {.input = Expected(c.standardInput),
                                                   .standardInput = StreamFor(folder, c.input),
                                                   .standardOutput = StreamFor(folder, c.output),
                                                   .beforeExec = [unprivileged] {
                                                       // Set in the child and kept across exec, so the test
                                                       // process keeps its own limit.
                                                       LimitFileSize();
                                                       if (unprivileged)
                                                           WithoutOverridingPermissions();
                                                   }});

    EXPECT_EQ(result.status, c.status) << result.Describe();
    ExpectBytes(result.output, Expected(c.standardOutput), "standard output");
    // Only this stream has placeholders such as {ENOENT} replaced; in the others they are literal
    // bytes.
    ExpectText(result.errors, Expected(c.standardError), "standard error");
    for (const FileCheck& file : c.files) {
        // Type goes first: StillSymlink gives S_IFLNK with null content, which the next branch
        // would take as "must not exist".
        if (file.type != S_IFREG)
            EXPECT_EQ(folder.Type(file.name), file.type) << file.name << " is no longer of its type";
        else if (!file.content)
            EXPECT_FALSE(folder.Exists(file.name)) << file.name << " was written";
        else
            ExpectBytes(folder.Read(file.name), Expected(file.content), file.name);
    }
}

} // namespace
} // namespace krlc::program_test
