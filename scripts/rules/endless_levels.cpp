/*
 * Turns an endless slot into a level by picking the data pack whose range holds it. The tests
 * climb through the packs' first slots, so an upper bound is enough for each, and the slot is
 * handed on unchanged, counted over all packs and not from the start of one.
 */
#include "scripts/rules/endless_levels.h"

#include "scripts/rules/levels/endless_pack_00.h"
#include "scripts/rules/levels/endless_pack_10.h"
#include "scripts/rules/levels/endless_pack_20.h"
#include "scripts/rules/levels/endless_pack_30.h"
#include "scripts/rules/levels/endless_pack_40.h"
#include "scripts/rules/levels/endless_pack_50.h"
#include "scripts/rules/levels/endless_pack_60.h"
#include "scripts/rules/levels/endless_pack_70.h"
#include "scripts/rules/rules_log.h"

Level EndlessLevels::get_level(int slot) {
    if (slot < EndlessPack10::FIRST) return EndlessPack00::get_level(slot);
    if (slot < EndlessPack20::FIRST) return EndlessPack10::get_level(slot);
    if (slot < EndlessPack30::FIRST) return EndlessPack20::get_level(slot);
    if (slot < EndlessPack40::FIRST) return EndlessPack30::get_level(slot);
    if (slot < EndlessPack50::FIRST) return EndlessPack40::get_level(slot);
    if (slot < EndlessPack60::FIRST) return EndlessPack50::get_level(slot);
    if (slot < EndlessPack70::FIRST) return EndlessPack60::get_level(slot);
    if (slot < EndlessPack80::FIRST) return EndlessPack70::get_level(slot);
    // `SIZE` closes the last range: slot 84 is still served here, 85 goes to the log.
    if (slot < SIZE) return EndlessPack80::get_level(slot);
    RulesLog::error("EndlessLevels.get_level: slot %d out of range", slot);
    return EndlessPack00::get_level(0);
}
