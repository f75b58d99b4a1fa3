// army_store.h - the saved army of each lab: read into the hero board, written after every
// change of it, cleared by a loss.
//
// One key per hero cell ("ArmyCell" / "ArmyCell2" by lab), holding the unit's ladder index
// or the empty mark. A value that names no unit leaves its cell empty (reported once); an
// army with no unit left gets the starter in its cell.
#pragma once

class LevelControl;

namespace merge {

class ArmyStore {
  public:
    explicit ArmyStore(LevelControl& board) : board_(board) {}

    void Read();   // the board's heroes from the keys of its lab
    void Write();  // every hero cell into the keys of its lab
    void Clear();  // every key of the lab's army empty

  private:
    LevelControl& board_;
    bool reported_ = false;  // a damaged saved army was reported
};

}  // namespace merge
