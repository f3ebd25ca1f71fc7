// Missiles giving up when the player is hit: each fades out and goes back to its emitter.
#pragma once

class Enemy;

// Fades the missile out (slower for the one that hit) and returns it with its trinkets to its emitter.
void recallMissile(Enemy* missile, bool wasHitter);
