/*
 * Records the world rotation in awake and restores it every late_update.
 */
#include "runner/fix_rotation.h"

void FixRotation::awake() {
    rotation = object().rotation();
}

void FixRotation::late_update() {
    object().set_rotation(rotation);
}
