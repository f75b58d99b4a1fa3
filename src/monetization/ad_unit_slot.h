// ad_unit_slot.h - the pieces both network adapters are built from.
//
//   AdUnitIds     the ad unit ids of one format, as values: tried in order when loads fail
//   RewardSink    where an adapter hands "reward earned" (main thread), given by the facade
//   OnMainThread  wraps an SDK callback so that its work runs on the main thread while the
//                 adapter lives (the one way an SDK callback reaches adapter state)
//   AdUnitSlot    one format's ad unit: its ids, the position in them, the record of the last
//                 request and the ad held; the walk through the ids when loads fail
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "monetization/ad_types.h"
#include "monetization/thread_dispatcher.h"

//------------------------------------------------------------------------------------------
// Ids
//------------------------------------------------------------------------------------------
struct AdUnitIds {
    std::vector<std::string> ids;     // the list walked when loads fail
    std::optional<std::string> only;  // one id for every position (test ads, collapsible)

    // The id at `index`; "" past the end of the list (which ends a request).
    std::string At(int index) const {
        if (only) return *only;
        return index >= 0 && std::size_t(index) < ids.size() ? ids[std::size_t(index)]
                                                             : std::string();
    }
    int Count() const { return int(ids.size()); }
};

//------------------------------------------------------------------------------------------
// Rewards
//------------------------------------------------------------------------------------------
// Called on the main thread when the user earned a reward, or when the interstitial shown in
// a rewarded ad's place closed. Empty until the facade gives it.
struct RewardSink {
    std::function<void()> grant;
    void operator()() const {
        if (grant) grant();
    }
};

//------------------------------------------------------------------------------------------
// The hand-over to the main thread
//------------------------------------------------------------------------------------------
// An SDK callback (any thread) that queues `work(adapter, args...)` on the dispatcher; the
// work runs in the next drain if the adapter is still alive. The arguments are copied.
template <class T, class F>
auto OnMainThread(engine::Ref<T> adapter, F work) {
    return [adapter, work](const auto&... args) {
        ThreadDispatcher::EnqueueFor(adapter, [work, args...](T& a) mutable { work(a, args...); });
    };
}

//------------------------------------------------------------------------------------------
// One format's ad unit
//------------------------------------------------------------------------------------------
// The state stays in the adapter's own fields (their names are the adapter's public face):
// the slot refers to them and holds the ids.
template <class Ad>
struct AdUnitSlot {
    AdFormat format;
    std::shared_ptr<Ad>& ad;   // the ad (or view) held
    int& index;                // position in `ids` of the id in use
    AdImpressionData& record;  // index, id and format of the last request
    AdUnitIds ids;

    // The id of the next request; "" ends it.
    std::string Id() const { return ids.At(index); }
    // Writes the record of a request for `id`.
    void Record(const std::string& id) { record = AdImpressionData(index, id, format); }
    // After a failed load: on to the next id. False past the last one, where the position
    // goes back to the first id (unless `keep_at_end`, for a caller that resets it itself).
    bool Next(bool keep_at_end = false) {
        index += 1;
        if (index < ids.Count()) return true;
        if (!keep_at_end) index = 0;
        return false;
    }
    // Destroys and forgets the ad held.
    void Drop() {
        if (ad) {
            ad->Destroy();
            ad.reset();
        }
    }
    // Whether `held` is still the ad held (an answer for a replaced ad changes nothing).
    bool Holds(const Ad* held) const { return ad.get() == held; }
};
