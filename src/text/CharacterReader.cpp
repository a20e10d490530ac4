#include "CharacterReader.h"

namespace krlc::text {

bool CharacterReader::Failed()
{
    // Either the decoder found a fault, or the caller stopped on purpose.
    if (decoder_.Error().problem == Utf8Problem::None)
        return false;
    error_ = {position_.Next(), DescribeUtf8Error(decoder_.Error())};
    return false;
}

bool CharacterReader::Finish()
{
    if (encoding_ == TextEncoding::Cp1251 || decoder_.Finish())
        return true;
    return Failed();
}

} // namespace krlc::text
