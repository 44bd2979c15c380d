/*
 * Builds the messages that error objects carry, joining fixed words with the given text or file
 * name, which goes in unaltered.
 */
#include "platform/Exceptions.h"

namespace flarvik {

std::string NotValidIntegerMessage(const std::string& text)
{
    return "'" + text + "' is not a valid integer value";
}

std::string CannotCreateFileMessage(const std::string& fileName)
{
    return "Cannot create file " + fileName;
}

std::string CannotOpenFileMessage(const std::string& fileName)
{
    return "Cannot open file " + fileName;
}

}  // namespace flarvik
