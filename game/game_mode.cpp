// The rule set of one game: the base behaviour every mode starts from.
#include "game/game_mode.h"

#include "text/format.h"

GameMode::~GameMode() = default;

// The base reports GameModeNone, so gameModeName gives a mode that keeps this answer an empty
// name.
GameModeType GameMode::type() const { return GameModeNone; }

void GameMode::begin(Game*) {}

void GameMode::update(float) {}

bool GameMode::isGameOver() const { return false; }

bool GameMode::isComplete() const { return false; }

int GameMode::initialLives() const { return 1; }

unsigned int GameMode::musicTrack() { return 0; }

// Maps Waves and Endless to their localised names through getString; every other value,
// GameModeNone included, falls to the default branch and yields an empty string.
std::string gameModeName(GameModeType type) {
    switch (type) {
    case GameModeWaves:
        return getString(StrModeWaves);
    case GameModeEndless:
        return getString(StrModeEndless);
    default:
        return std::string();
    }
}
