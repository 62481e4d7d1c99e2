#pragma once
// What every host does when its GL context goes: the renderer stops drawing the Director's
// frames (its drawer is taken off the Director) and stops being current, and the cached textures, which belong to that context, go
// while it is still current. The host deletes the renderer and then its context.
namespace engine {

class Renderer;

void releaseRenderer(Renderer* renderer);

}  // namespace engine
