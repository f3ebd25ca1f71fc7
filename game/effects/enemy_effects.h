// Effects of enemies: the death explosion, hit debris and the signature effects of four kinds.
#pragma once

#include "engine/types.h"

class Beamer;
class Enemy;
class Game;
class Missile;
class Patrol;
class Player;
class Tadpole;
struct FxList;
enum class ExplosionSize : int;

// The hexagon flash of a Medium or Large explosion, into fxGlow.
void spawnExplosionFlash(Game& game, ExplosionSize size, float x, float y);
// Three seven-sided hollow rings of growing thickness.
void spawnHollowRings(FxList& list, float radius, float delay, float duration, Color color, float x, float y);
// count triangular shards flying out from a wedge of innerRadius to outerRadius.
void spawnMorphShards(FxList& list, int count, float innerRadius, float outerRadius, Color color, float delay,
                      float x, float y);
// Flash, rings (Large only) and shards at the enemy's position.
void spawnEnemyExplosion(Game& game, const Enemy& enemy);
// Triangles and sprites thrown off a hit enemy, pushed away from the player.
void spawnHitDebris(Game& game, const Player& player, const Enemy& enemy);
// The launch mark of a Patrol leaving its station.
void spawnPatrolLaunch(Game& game, const Patrol& patrol);
// Three streaks along a charging Beamer's aim.
void spawnBeamerChargeStreaks(const Beamer& beamer);
// Five sprites behind a darting Tadpole.
void spawnTadpoleDartTrail(const Tadpole& tadpole);
// A Missile's fade-out; the one that hit the player fades slower.
void spawnMissileDisappear(const Missile& missile, bool wasHitter);

// The same effects from the values they read of their enemy kind, for the kinds' own wrappers above.
// The launch mark at a Patrol's position in its colour.
void spawnPatrolLaunchAt(Game& game, Vec2 position, Color colour);
// The charge streaks of a Beamer at position aiming along aimAngle.
void spawnBeamerChargeStreaksAt(Game& game, Vec2 position, float aimAngle);
// The dart trail of a Tadpole at position heading along heading, in its generation colour.
void spawnTadpoleDartTrailAt(Game& game, Vec2 position, float heading, Color generationColour);
// The fade-out of a Missile from its position, velocity, remaining life and body size.
void spawnMissileDisappearAt(Game& game, Vec2 position, Vec2 velocity, float remainingLife, float bodySize,
                             bool wasHitter);
