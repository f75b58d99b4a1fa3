/*
 * Refreshes a progress cell whenever it is enabled: the saved stage gives its level number,
 * endingOf tells how that level ends, and the two together choose the image and sprite.
 */
#include "runner/indicator.h"

#include <algorithm>

#include "foundation/saved_keys.h"

void Indicator::on_enable() {
    if (flat) flat->object().set_active(false);
    if (ass) ass->object().set_active(false);

    const std::int64_t stage = keys::Stage.get();  // wide: the last block reaches 2147483652
    // Integer division finds the block: stage 7 with myIndex 2 gives 2 + 1 * 6 = 8, which equals
    // stage + 1 and so shows as current.
    cur = myIndex + (stage / 6) * 6;
    if (text) text->text = std::to_string(cur);
    bool merge = false;
    if (endingOf) {
        const std::string line = endingOf(ResourceOfStage(cur - 1));
        merge = line == "Finish_3";
        isFlat = !merge && line != "Finish_2";
    }

    const engine::Ref<engine::Image>& look = isFlat ? flat : ass;
    ENGINE_CHECK_OR_RETURN(look, "Indicator: its flat or ass image is not wired");
    look->object().set_active(true);
    const std::int64_t current = stage + 1;
    const std::string& pre = isFlat ? flat_Pre : merge ? merge_Pre : ass_Pre;
    const std::string& now = isFlat ? flat_Cur : merge ? merge_Cur : ass_Cur;
    const std::string& next = isFlat ? flat_Next : merge ? merge_Next : ass_Next;
    look->sprite = cur < current ? pre : cur == current ? now : next;
}

int Indicator::ResourceOfStage(std::int64_t stage) {
    // The levels run 1 … 30, then 13 … 30 over and over ("Level" wraps from 30 to 12).
    constexpr std::int64_t kLast = 30, kWrapTo = 12;
    if (stage < kLast) return int(std::max<std::int64_t>(stage, 0) + 1);
    // Stage 30 gives 13, stage 47 gives 12 + 17 + 1 = 30, and stage 48 is back at 13.
    return int(kWrapTo + (stage - kLast) % (kLast - kWrapTo) + 1);
}
