// Object names as every output writes them.
#pragma once

#include <string>

#include "core/object_entry.h"

namespace zorvex {

// Cuts at the first line feed and turns every byte that is not an ASCII
// letter or digit into "_". In place; idempotent.
std::string& SanitizeName(std::string& name);
// The entry's name cleaned in place ("" when it has none).
const std::string& SanitizedName(ObjectEntry& entry);

}  // namespace zorvex
