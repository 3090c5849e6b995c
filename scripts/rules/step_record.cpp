#include "scripts/rules/step_record.h"

const char* StepRecord::Detonation::kind_name(Kind k) {
    switch (k) {
        case Kind::SPARKLE: return "sparkle";
        case Kind::NOD: return "nod";
        case Kind::SHAKE: return "shake";
        case Kind::RAINBOW: return "rainbow";
    }
    return "";
}
