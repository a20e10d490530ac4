// krlc-cli speaks through the translation layer; its commands name its
// functions without the namespace.
#pragma once

#include "i18n/Translate.h"

namespace krlc::cli {
using i18n::Fill;
using i18n::SetUpTranslation;
using i18n::Tr;
using i18n::TrN;
using i18n::N_;
} // namespace krlc::cli
