/*
 * Refreshes the cell whenever it is enabled: both looks are hidden, then the chosen one returns
 * with its sprite.
 */
#include "runner/indicator.h"

#include "foundation/saved_keys.h"

void Indicator::on_enable() {
    if (flat) flat->object().set_active(false);
    if (ass) ass->object().set_active(false);

    const std::int64_t stage = keys::Stage.get();  // wide: the last block reaches 2147483652
    // Integer division finds the block: stage 8 and index 3 give 3 + 6 = 9, the current level.
    cur = myIndex + (stage / 6) * 6;
    if (text) text->text = std::to_string(cur);

    const engine::Ref<engine::Image>& look = isFlat ? flat : ass;
    if (!look) return;
    look->object().set_active(true);
    const std::int64_t current = stage + 1;
    if (cur < current)
        look->sprite = isFlat ? flat_Pre : ass_Pre;
    else if (cur == current)
        look->sprite = isFlat ? flat_Cur : ass_Cur;
    else
        look->sprite = isFlat ? flat_Next : ass_Next;
}
