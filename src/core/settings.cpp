/*
 * Resets the whole record first, so every isSet is 0 and every value empty, then puts in each
 * option's default.
 */
#include "core/settings.h"

namespace zorvex {

void InitSettings(Settings& s) {
  s = Settings{};
  s.verbose.defaultValue = 0;
  s.outputType.defaultValue = kOutputPov;
  s.inputType.defaultValue = kInputRaw;
  s.smoothAngle.defaultValue = 70.0;
  s.radius.defaultValue = 1.0;
  s.edgeAngle.defaultValue = 1.0;
  s.swapMode.defaultValue = 0;
  s.absolutePath.defaultValue = 0;
  s.unifyMesh.defaultValue = 0;
  s.sizing.defaultValue = 1.0;
}

}  // namespace zorvex
