// The tests' main: the messages they compare are English, whatever the
// language of the developer's desktop (its environment on Linux, its
// interface language on Windows).
#include "i18n/Translate.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    krlc::i18n::SpeakEnglish();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
