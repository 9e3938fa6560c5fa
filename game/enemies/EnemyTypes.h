#pragma once

namespace bs {
class TypeRegistry;
}

namespace bs::game {

// The enemies folder registers its behaviours family by family.
void registerSpawnerTypes(TypeRegistry& registry);      // Spawners.cpp
void registerMoverTypes(TypeRegistry& registry);        // Movers.cpp: movers and ResetRigidbodies
void registerRemoverTypes(TypeRegistry& registry);      // TimedRemovers.cpp
void registerBossTypes(TypeRegistry& registry);         // bosses with health
void registerActorScriptTypes(TypeRegistry& registry);  // enemy shots and scripted actors

}  // namespace bs::game
