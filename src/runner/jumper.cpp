/*
 * Fires the pad's "Jump" trigger, if it has an animator.
 */
#include "runner/jumper.h"

void Jumper::JumpAnimation() {
    if (animator) animator->set_trigger("Jump");
}
