// POV-Ray refuses to declare a reserved word or a name that starts with a
// digit, so such identifiers get an "N" in front.
#pragma once

#include <string>
#include <string_view>

namespace zorvex {

bool IsPovReservedWord(std::string_view word);
// The cleaned name as an identifier POV-Ray accepts: "N" + name when it is
// empty, starts with a digit or is a reserved word; the name itself otherwise.
std::string PovName(const std::string& cleanedName);

}  // namespace zorvex
