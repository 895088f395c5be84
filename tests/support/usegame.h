// Runs a test's body with the vocabulary of one game, and puts the game the
// program had back afterwards.
#pragma once

#include "zelk/game.h"

namespace fixture {

class UseGame {
  public:
    explicit UseGame(GameId g) : old_(Game) { Game = g; }
    ~UseGame() { Game = old_; }
    UseGame(const UseGame &) = delete;
    UseGame &operator=(const UseGame &) = delete;

  private:
    GameId old_;
};

} // namespace fixture
