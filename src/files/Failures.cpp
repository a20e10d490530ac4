/*
 * Builds the whole text of each failure when it is constructed, so a handler can show it without
 * asking the system again. Open and create failures join a fixed phrase, the quoted absolute name
 * and the trimmed system reason; the others carry a fixed sentence.
 */
#include "files/Failures.h"

#include "files/ShownName.h"

namespace krlc::files {
namespace {

std::string FailureMessage(const char* what, const Path& fileName, SystemError reason)
{
    return std::string(what) + " \"" + ShownName(AbsoluteName(fileName)) + "\". " + ReasonText(reason);
}

} // namespace

EFOpenError::EFOpenError(const Path& fileName, SystemError reason)
    : Failure(FailureMessage("Cannot open file", fileName, reason))
{
}

EFCreateError::EFCreateError(const Path& fileName, SystemError reason)
    : Failure(FailureMessage("Cannot create file", fileName, reason))
{
}

EReadError::EReadError() : Failure("Stream read error") {}

EWriteError::EWriteError() : Failure("Stream write error") {}

EInvalidOperation::EInvalidOperation() : Failure("Text exceeds memo capacity") {}

std::string TrimmedReason(std::string reason)
{
    std::size_t length = reason.size();
    // The cast keeps bytes of 128 and up from comparing as negative and being cut. "Denied. \r\n"
    // becomes "Denied".
    while (length > 0 && (static_cast<unsigned char>(reason[length - 1]) <= 32 || reason[length - 1] == '.'))
        --length;
    reason.resize(length);
    return reason;
}

std::string ReasonText(SystemError error)
{
    return TrimmedReason(SystemText(error));
}

} // namespace krlc::files
