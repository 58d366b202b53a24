// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game {

// The now-playing card of the game scene's HUD, under the score in the top-left corner, large
// when a track starts and a small chip a few seconds later (NowPlayingCard): the cover
// ("AudioTexture", a built-in disc until a track brings its own picture) inside the ring that shows
// the track's progress ("Background"), and the title
// ("AudioTitle") with the artist, or why a built-in track plays, under it ("AudioArtist"). The card
// ("AudioData") carries the animator whose state "AudioData Animation" pops a new cover in. Returns
// the card.
engine::Object& buildAudioDisplay(engine::Engine& engine, engine::Object& canvas);

}  // namespace game
