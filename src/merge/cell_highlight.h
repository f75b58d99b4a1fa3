// cell_highlight.h - a hero cell's highlight: shown while the finger holds a unit over it.
//
// The cell's only child is its unit, so the highlight's look lies beside the board; this
// component on the cell switches it.
#pragma once

#include "engine/engine.h"

class CellHighlight : public engine::Component {
  public:
    engine::ObjectRef sprite;  // the look, hidden at creation

    void awake() override { Show(false); }
    void Show(bool on) { engine::set_active(sprite, on); }
    bool shown() const { return sprite && sprite->active_self(); }
};
