/*
 * Moves a window along z with the character, from behind to ahead of it, and switches an object
 * only when its extent enters or leaves that window.
 */
#include "content/track_streamer.h"

namespace content {

void TrackStreamer::awake() {
    refresh();
}

void TrackStreamer::update() {
    refresh();
}

void TrackStreamer::refresh() {
    ENGINE_CHECK_OR_RETURN(character, "TrackStreamer: no character wired");
    const float z = character->local_position().z;
    for (Entry& e : entries) {
        const bool live = e.z1 >= z - behind && e.z0 <= z + ahead;
        if (live == e.live) continue;
        e.live = live;
        if (e.object) e.object->set_active(live);
    }
}

}  // namespace content
